#include "chart/surface/ProgramModule.h"

#include <dlfcn.h>
#include <unistd.h>

#if !defined(PROGRAM_MODULE_DIR)
#error "PROGRAM_MODULE_DIR must name the modules' folder, relative to the program's"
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

}  // namespace

ModuleEntry LoadModuleEntry(const char* fileName, const char* entryName) {
    const std::string folder = programFolder();
    if (folder.empty()) return {nullptr, fileName};
    std::string path = folder + fileName;
    if (access(path.c_str(), F_OK) != 0) path = folder + PROGRAM_MODULE_DIR "/" + fileName;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = module ? dlsym(module, entryName) : nullptr;
    if (entry) return {entry, {}};
    // dlerror() names the file and says what is wrong with it.
    const char* why = dlerror();
    return {nullptr, why ? why : fileName};
}
