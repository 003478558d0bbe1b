// The windows the command line starts: the desktop session opened and the
// main window shown with the chart asked for, its dates entered through the
// birth-date dialog and the 再表示 button.
#pragma once

#include <chrono>

#include "cli/CommandLine.h"

struct Module1;
class frmtavo;

namespace cli {

// The windows: the desktop session opened, the main window shown with the
// chart asked for, until the program ends. Called once RunBeforeWindows
// (Start.h) has left the windows to open; returns the exit code.
int RunWindows(Reading& reading, std::chrono::year_month_day today);

// In the windows, once the main window is made: the birth date entered in
// the birth-date dialog and OK pressed, then the date typed into the main
// window's fields and 再表示 pressed. The dates must have passed
// LoadRequestedChart's checks (RequestedChart.h) on the same `today`.
void ShowRequestedChart(frmtavo& main, Module1& m, const Options& options);

}  // namespace cli
