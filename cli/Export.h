// --output: the chart asked for written to a file (a picture, or its values
// as a table) or its table to standard output, with no window and no display.
#pragma once

#include <chrono>

#include "cli/CommandLine.h"

namespace cli {

// The chart of `options` loaded and its dates checked (LoadRequestedChart),
// then written in the format its --output asks for: a table with no toolkit
// at all (a table needs no font), a picture on the offscreen platform.
// Prints what went wrong; returns the exit code.
int ExportChart(const Options& options, std::chrono::year_month_day today, char* programName);

}  // namespace cli
