// The command line's texts printed, the chart exported, the dates checked for the windows (Start.h).
#include "cli/Start.h"

#include <cstdio>
#include <unistd.h>

#include "cli/Export.h"
#include "cli/RequestedChart.h"
#include "cli/Said.h"
#include "files/WholeFile.h"
#include "startup/Module1.h"

namespace cli {

std::optional<int> RunBeforeWindows(Reading& reading, std::chrono::year_month_day today, char* programName) {
    if (reading.exitCode) {
        const int error = WriteOut(STDOUT_FILENO, reading.out.toUtf8());
        std::fputs(reading.err.toUtf8().constData(), stderr);
        // The help or version lost (a full disk, a closed output) is said.
        if (error) return Said(StandardOutputFailure(error), kExitNotShown);
        return reading.exitCode;
    }
    if (!reading.options.output.isEmpty()) return ExportChart(reading.options, today, programName);
    // The windows enter the dates through their own dialogs; refused here,
    // on a state of its own, the windows never open.
    Module1 m;
    if (const auto refused = LoadRequestedChart(m, reading.options, today, ChartBox(reading.options.width)))
        return Said(*refused, kExitRefused);
    return std::nullopt;
}

}  // namespace cli
