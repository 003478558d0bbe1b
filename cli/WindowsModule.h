// The windows are a module of their own (pemu-biorhythm-windows.so, built
// with the program and installed in a folder of its own), which the program
// loads only when it opens a window: a picture written from the command line,
// the help and the usage errors then load neither Qt Widgets nor Qt Print
// Support. This is the module's one entry, found by its name.
#pragma once

#include <chrono>

#include "cli/CommandLine.h"

// cli::RunWindows, from the module.
extern "C" int pemu_biorhythm_run_windows(cli::Reading& reading, std::chrono::year_month_day today);
