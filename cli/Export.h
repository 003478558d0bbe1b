// --output: the chart asked for written to a file (a picture, its values as
// a table, or its critical days as a calendar) or its table to standard
// output, with no window and no display.
#pragma once

#include <chrono>

#include "cli/CommandLine.h"

namespace cli {

// The chart of `options` loaded and its dates checked (LoadRequestedChart),
// then written in the format its --output asks for: a table or a calendar
// with no toolkit at all (they need no font), a picture on the offscreen
// platform.
// Prints what went wrong; returns the exit code.
int ExportChart(const Options& options, std::chrono::year_month_day today, char* programName);

}  // namespace cli
