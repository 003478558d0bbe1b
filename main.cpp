#include <cstdio>

#include "chart/surface/ProgramModule.h"
#include "cli/Locale.h"
#include "cli/Start.h"
#include "cli/WindowsModule.h"
#include "startup/Module1.h"

#if !defined(WINDOWS_MODULE)
#error "WINDOWS_MODULE must name the windows' module"
#endif

namespace {

// The windows' module (ProgramModule.h), or null once the reason is printed.
decltype(&pemu_biorhythm_run_windows) loadWindows() {
    const ModuleEntry windows = LoadModuleEntry(WINDOWS_MODULE, "pemu_biorhythm_run_windows");
    if (!windows.address) {
        std::fprintf(stderr, "pemu-biorhythm: ウィンドウの部品を読み込めないため、ウィンドウを開けません（%s）。\n",
                     windows.error.c_str());
        return nullptr;
    }
    return reinterpret_cast<decltype(&pemu_biorhythm_run_windows)>(windows.address);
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
