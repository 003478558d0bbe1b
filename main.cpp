#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "cli/Locale.h"
#include "cli/Start.h"
#include "cli/WindowsModule.h"
#include "startup/Module1.h"

#if !defined(WINDOWS_MODULE) || !defined(WINDOWS_MODULE_DIR)
#error "WINDOWS_MODULE and WINDOWS_MODULE_DIR must name the windows' module and its folder"
#endif

namespace {

// The folder the program runs from, with a slash, or nothing.
std::string programFolder() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    if (n <= 0 || n == sizeof path) return {};
    const std::string self(path, static_cast<std::size_t>(n));
    return self.substr(0, self.rfind('/') + 1);
}

// The windows' module: next to the program in the build tree, else where it
// is installed, relative to the program (bin/ to lib/pemu-biorhythm/).
// Never from the working folder: without the program's own path there is
// no module.
decltype(&pemu_biorhythm_run_windows) loadWindows() {
    const std::string folder = programFolder();
    std::string path = folder + WINDOWS_MODULE;
    if (access(path.c_str(), F_OK) != 0) path = folder + WINDOWS_MODULE_DIR "/" WINDOWS_MODULE;
    void* module = folder.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = module ? dlsym(module, "pemu_biorhythm_run_windows") : nullptr;
    if (!entry) {
        // dlerror() names the file and says what is wrong with it.
        const char* why = folder.empty() ? nullptr : dlerror();
        std::fprintf(stderr, "pemu-biorhythm: ウィンドウの部品を読み込めないため、ウィンドウを開けません（%s）。\n",
                     why ? why : WINDOWS_MODULE);
        return nullptr;
    }
    return reinterpret_cast<decltype(&pemu_biorhythm_run_windows)>(entry);
}

}  // namespace

int main(int argc, char** argv) {
    useUtf8Locale();
    // The command line first, before any display: help, a picture to write.
    cli::Reading commandLine = cli::ReadCommandLine(argc, argv);
    const auto today = LocalToday();
    if (const auto code = cli::RunBeforeWindows(commandLine, today, argv[0])) return *code;
    const auto runWindows = loadWindows();
    if (!runWindows) return kExitNoWindows;
    return runWindows(commandLine, today);
}
