// The chart written to a file or standard output: the table, the calendar, the pictures (Export.h).
#include "cli/Export.h"

#include <QGuiApplication>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "cli/RequestedChart.h"
#include "cli/Said.h"
#include "desktop/ToolkitMessages.h"
#include "files/WholeFile.h"
#include "startup/Module1.h"
#include "surface/ChartOutput.h"
#include "surface/ChartPicture.h"
#include "surface/Typography.h"

namespace cli {

namespace {

// `bytes` on standard output, every one of them (WriteOut), and the output
// closed after them: a file on a network's file system may report its
// failure only then. The errno when either fails.
std::optional<int> WriteStandardOutput(const QByteArray& bytes) {
    if (const int error = WriteOut(STDOUT_FILENO, bytes)) return error;
    if (close(STDOUT_FILENO) != 0 && errno != EINTR) return errno;
    return std::nullopt;
}

// The values of the chart on `m`: to standard output for a pipeline, or to
// the file for spreadsheets.
int WriteTable(const Options& options, Module1& m) {
    if (options.standardOutput) {
        if (const auto error = WriteStandardOutput(ValuesTable(m, TableForm::ForPipelines, options.days)))
            return Said(StandardOutputFailure(*error), kExitNotWritten);
        return 0;
    }
    if (const auto failed = WriteWholeFile(options.output, ValuesTable(m, TableForm::ForSpreadsheets, options.days)))
        return Said(QStringLiteral("pemu-biorhythm: ") + *failed, kExitNotWritten);
    return 0;
}

// The critical days of the days asked for from the displayed date on `m`,
// as a calendar file; refused when they run on past the last day a
// calendar can hold.
int WriteCalendar(const Options& options, Module1& m) {
    const int days = options.days.value_or(kDefaultCalendarDays);
    if (CalendarDaysHeld(m, days) < days)
        return Said(QStringLiteral("pemu-biorhythm: ") + CalendarPastItsLastDayMessage() +
                        QStringLiteral("表示する日か「--days」で、その日までにして下さい。"),
                    kExitRefused);
    if (const auto failed = WriteWholeFile(options.output, CriticalDaysCalendar(m, days, options.remindMinutes)))
        return Said(QStringLiteral("pemu-biorhythm: ") + *failed, kExitNotWritten);
    return 0;
}

// The chart on `m` as a picture of `box`, drawn on the offscreen platform.
int WritePicture(const Options& options, Module1& m, QSize box, char* programName) {
    // No display: fonts and images only.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The picture is what its arguments make it: the desktop's scale factors
    // and font resolution are the windows', and the offscreen screen would
    // take them up.
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                             "QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_FONT_DPI",
                             "QT_USE_PHYSICAL_DPI"})
        qunsetenv(name);
    quietToolkitWithoutDisplay();
    int argc = 1;
    char* argv[] = {programName, nullptr};
    QGuiApplication app(argc, argv);

    // Without a Japanese font the picture would hold boxes for its text.
    if (!HaveJapaneseFont()) {
        std::fputs(kNoJapaneseFontPictureLine, stderr);
        return kExitNotWritten;
    }
    ChartPicture picture(m, box);
    picture.setPixelRatio(options.scale);
    if (const auto failed = picture.save(options.output, *options.format))
        return Said(QStringLiteral("pemu-biorhythm: ") + *failed, kExitNotWritten);
    return 0;
}

}  // namespace

int ExportChart(const Options& options, std::chrono::year_month_day today, char* programName) {
    // The dates are checked before any toolkit starts: a refusal is said
    // alike whatever the fonts and the platform.
    Module1 m;
    const QSize box = ChartBox(options.width);
    if (const auto refused = LoadRequestedChart(m, options, today, box)) return Said(*refused, kExitRefused);
    if (*options.format == OutputFormat::Ics) return WriteCalendar(options, m);
    if (!IsPicture(*options.format)) return WriteTable(options, m);
    return WritePicture(options, m, box, programName);
}

}  // namespace cli
