// What the command line starts: a picture written without a display, or
// the main window showing the chart asked for. Both reach the dates through
// the checks of the birth-date dialog and of the 再表示 button.
#pragma once

#include <QString>
#include <chrono>
#include <optional>

#include "cli/CommandLine.h"

struct Module1;
class frmtavo;

namespace cli {

// Everything the command line settles before the windows open: help,
// version and usage errors printed, the dates checked, a picture written.
// The exit code when the program ends there; nothing when the windows are
// to open.
std::optional<int> RunBeforeWindows(Reading& reading, std::chrono::year_month_day today, char* programName);

// The refusal of --birth or --date by the checks, on a state of its own as
// start-up leaves it on `today`: the line to print, if any.
std::optional<QString> CheckRequestedDates(const Options& options, std::chrono::year_month_day today);

// --output: the chart written to the file (a picture on the offscreen
// platform, or its values as a table, to standard output for -), no window
// and no display. Prints what went wrong; returns the exit code.
int WritePicture(const Options& options, std::chrono::year_month_day today, char* programName);

// The windows: the desktop session opened, the main window shown with the
// chart asked for, until the program ends. Called once RunBeforeWindows has
// left the windows to open; returns the exit code.
int RunWindows(Reading& reading, std::chrono::year_month_day today);

// In the windows, once the main window is made: the birth date entered in
// the birth-date dialog and OK pressed, then the date typed into the main
// window's fields and 再表示 pressed. The dates must have passed
// CheckRequestedDates on the same `today`.
void ShowRequestedChart(frmtavo& main, Module1& m, const Options& options);

}  // namespace cli
