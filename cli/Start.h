// What the command line settles before any window opens: its texts printed
// (help, version, a usage error), the chart exported, or the dates of the
// chart asked for checked for the windows.
#pragma once

#include <chrono>
#include <optional>

#include "cli/CommandLine.h"

namespace cli {

// The exit code when the program ends here; nothing when the windows are to
// open (RunWindows, WindowStart.h), the dates asked for having passed.
std::optional<int> RunBeforeWindows(Reading& reading, std::chrono::year_month_day today, char* programName);

}  // namespace cli
