// The program's own modules, each loaded when what it holds is first needed:
// the windows (pemu-biorhythm-windows.so), the SVG writer
// (pemu-biorhythm-svg.so, Qt SVG) and printing (pemu-biorhythm-print.so,
// Qt Print Support). A start that needs none of them loads none of their
// libraries. Each is found beside the program (the build tree), else where it
// is installed, relative to the program (bin/ to lib/pemu-biorhythm/); never
// from the working folder: without the program's own path there is no module.
#pragma once

#include <string>

struct ModuleEntry {
    void* address = nullptr;  // the entry, or null when the module could not be loaded
    std::string error;        // then why: the loader's words, which name the file
};

// Loads the module `fileName` and looks up its entry `entryName`. A module
// loaded stays for the run; callers keep the entry they got.
ModuleEntry LoadModuleEntry(const char* fileName, const char* entryName);
