// The chart the command line asks for: its box, the shared state loaded for
// it, and the dates entered through the checks of the birth-date dialog and
// of the 再表示 button, the one check of the dates for a file and for the
// windows alike.
#pragma once

#include <QSize>
#include <QString>
#include <chrono>
#include <optional>

#include "cli/CommandLine.h"

struct Module1;

namespace cli {

// The chart box of a file `width` pixels wide, frame included: as high as
// the main window's chart box.
QSize ChartBox(int width);

// `m` as start-up on `today` and the load for the chart box `box` leave it,
// then the dates of `options` entered: the birth date as the dialog's OK
// takes it, then the date as 再表示 takes it. The line to print when a date
// is refused; nothing when every date passes or none is asked for.
// Fields: Main's, LoadForChartWidth's, then CheckBirthEntry's and
// AcceptBirthEntry's, then CheckRedisplay's.
std::optional<QString> LoadRequestedChart(Module1& m, const Options& options, std::chrono::year_month_day today,
                                          QSize box);

}  // namespace cli
