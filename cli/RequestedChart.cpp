// The chart asked for: its box, its load and its dates checked (RequestedChart.h).
#include "cli/RequestedChart.h"

#include <cmath>

#include "chart/clsTavo.h"
#include "rules/Checks.h"
#include "rules/Load.h"
#include "startup/Module1.h"
#include "surface/ChartPicture.h"
#include "surface/Typography.h"
#include "text/Utf8.h"

namespace cli {

namespace {

// The two-argument arg() fills both places in one pass, so a "%1" or "%2" typed within the date is
// printed as it stands, not filled in.
QString RefusalLine(const char* what, const WrittenDate& date, const Refusal& refusal) {
    return QStringLiteral("pemu-biorhythm: %1「%2」: %3")
        .arg(QString::fromUtf8(what), QString::fromStdString(utf8::Shown(date.text.toStdString())),
             QString::fromStdString(refusal.message));
}

}  // namespace

QSize ChartBox(int width) {
    // The height doesn't depend on `width`; it is rounded to the nearest pixel, where a bare cast
    // would cut the fraction off.
    return QSize(width, static_cast<int>(std::lround(static_cast<double>(kChartHeightTwips) / kTwipsPerPixel)));
}

std::optional<QString> LoadRequestedChart(Module1& m, const Options& options, std::chrono::year_month_day today,
                                          QSize box) {
    // The empty third argument is where RunWindows passes the step that makes its main window;
    // here only `m` is set up.
    Main(m, today, {});
    // In twips; the frame is taken off the height, top and bottom, but not off the width.
    LoadForChartWidth(m, box.width() * kTwipsPerPixel, (box.height() - 2 * kChartFramePx) * kTwipsPerPixel);
    if (!options.birth) return std::nullopt;
    const auto& b = options.birth->parts;
    if (const auto refusal = CheckBirthEntry(m, b[0], b[1], b[2]))
        return RefusalLine("生年月日", *options.birth, *refusal);
    // Reached only once the birth date has passed, and done before the displayed date is checked,
    // the order ShowRequestedChart keeps too.
    AcceptBirthEntry(m);
    if (!options.date) return std::nullopt;
    clsTavo tavo(m);
    const auto& d = options.date->parts;
    // No accepting step follows, unlike the birth date's: ExportChart writes from `m` as this call
    // leaves it.
    if (const auto refusal = CheckRedisplay(m, tavo, d[0], d[1], d[2]))
        return RefusalLine("表示する日", *options.date, *refusal);
    return std::nullopt;
}

}  // namespace cli
