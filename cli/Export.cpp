// What the command line settles before any window: its output, the dates checked, a picture written (Start.h).
#include "cli/Start.h"

#include <QGuiApplication>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unistd.h>

#include "chart/Rhythm.h"
#include "chart/clsTavo.h"
#include "chart/surface/ChartPicture.h"
#include "chart/surface/Typography.h"
#include "chart/surface/WholeFile.h"
#include "startup/Utf8.h"
#include "startup/Module1.h"
#include "desktop/ToolkitMessages.h"
#include "windows/rules/Checks.h"
#include "windows/rules/Load.h"

namespace cli {

namespace {

// A surface that draws nothing: the checks need the chart object only for
// its calendar.
class NoDrawing final : public ChartSurface {
public:
    void Cls() override {}
    void Print(std::span<const PrintItem>) override {}
    using ChartSurface::Print;
    void Line(float, float, float, float, Colour) override {}
    void Line(float, float, Colour) override {}
    void PSet(float, float, Colour) override {}
    float ScaleWidth() const override { return 1; }
    float ScaleHeight() const override { return 1; }
};

QString RefusalLine(const char* what, const WrittenDate& date, const Refusal& refusal) {
    return QStringLiteral("pemu-biorhythm: %1「%2」: %3")
        .arg(QString::fromUtf8(what), QString::fromStdString(utf8::Shown(date.text.toStdString())),
             QString::fromStdString(refusal.message));
}

// The dates entered on `m`, as start-up and the load left it: the birth date
// as the dialog's OK takes it, then the date as 再表示 takes it.
// Fields: CheckBirthEntry's and AcceptBirthEntry's, then CheckRedisplay's.
std::optional<QString> EnterDates(Module1& m, const Options& options) {
    const auto& b = options.birth->parts;
    if (const auto refusal = CheckBirthEntry(m, b[0], b[1], b[2]))
        return RefusalLine("生年月日", *options.birth, *refusal);
    AcceptBirthEntry(m);
    if (!options.date) return std::nullopt;
    NoDrawing none;
    clsTavo tavo(m, none, {});
    const auto& d = options.date->parts;
    if (const auto refusal = CheckRedisplay(m, tavo, d[0], d[1], d[2]))
        return RefusalLine("表示する日", *options.date, *refusal);
    return std::nullopt;
}

// Says `line` on standard error and gives `code`, to end with.
int Said(const QString& line, int code) {
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    return code;
}

int BoxHeight() { return static_cast<int>(std::lround(static_cast<double>(kChartHeightTwips) / kTwipsPerPixel)); }

// The state of the chart asked for, as a picture of the box `box` shows it:
// the load for that width, the dates entered. The line to print when a date
// is refused.
// Fields: Main's, LoadForChartWidth's, then EnterDates'.
std::optional<QString> LoadChart(Module1& m, const Options& options, std::chrono::year_month_day today, QSize box) {
    Main(m, today, {});
    LoadForChartWidth(m, box.width() * kTwipsPerPixel, (box.height() - 2 * kChartFramePx) * kTwipsPerPixel);
    return EnterDates(m, options);
}

// A field as RFC 4180 writes it: in double quotes, with its quotes doubled,
// when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// How a table begins and ends its lines. For spreadsheets a byte-order mark
// (so that they read the Japanese header right) and CRLF, as RFC 4180 has
// them; for a pipeline neither, as the shell's tools read lines.
struct TableForm {
    std::string_view start, lineEnd;
};
constexpr TableForm kForSpreadsheets{"\xEF\xBB\xBF", "\r\n"};
constexpr TableForm kForPipelines{"", "\n"};

// The chart's days as a table: a header row, then each day of the chart
// with its date (ISO 8601), the days lived and the three rhythms in whole
// percent as the chart's description gives them; UTF-8, fields as RFC 4180
// has them.
// Fields: HYOJI's; reads hyoji_su, disp_tuusan, sei_tuusan, and RhythmOfDay's.
QByteArray ValuesTable(Module1& m, const TableForm& form) {
    NoDrawing none;
    clsTavo(m, none, {}).HYOJI();
    std::string table(form.start);
    const auto row = [&](std::initializer_list<std::string> fields) {
        for (const std::string& f : fields) table += (&f == fields.begin() ? "" : ",") + CsvField(f);
        table += form.lineEnd;
    };
    const auto percent = [](const RhythmKind& r) { return std::string(r.name) + "(%)"; };
    row({"日付", "生まれてからの日数", percent(kRhythms[0]), percent(kRhythms[1]), percent(kRhythms[2])});
    for (int k = 0; k < m.hyoji_su; ++k) {
        const auto day = RhythmOfDay(m, k);
        if (!day) break;
        const int year = day->date.year;
        char date[24];
        // Years beyond four digits take their sign, as ISO 8601 extends them.
        std::snprintf(date, sizeof date, year > 9999 ? "+%d-%02u-%02u" : "%04d-%02u-%02u", year, day->date.month,
                      day->date.day);
        row({date, std::to_string(m.disp_tuusan - m.sei_tuusan + k), std::to_string(day->physical),
             std::to_string(day->emotional), std::to_string(day->intellectual)});
    }
    return QByteArray::fromStdString(table);
}

// `bytes` on standard output, every one of them (WriteOut), and the output
// closed after them: a file on a network's file system may report its
// failure only then. The errno when either fails.
std::optional<int> WriteStandardOutput(const QByteArray& bytes) {
    if (const int error = WriteOut(STDOUT_FILENO, bytes)) return error;
    if (close(STDOUT_FILENO) != 0 && errno != EINTR) return errno;
    return std::nullopt;
}

// --output with a .csv, or - for standard output: the values of the chart
// the width asks for, with no toolkit at all (a table needs no font).
int WriteTable(const Options& options, std::chrono::year_month_day today) {
    Module1 m;
    if (const auto refused = LoadChart(m, options, today, QSize(options.width, BoxHeight())))
        return Said(*refused, kExitRefused);
    if (options.standardOutput) {
        if (const auto error = WriteStandardOutput(ValuesTable(m, kForPipelines)))
            return Said(QStringLiteral("pemu-biorhythm: 標準出力に書き出せませんでした（%1）。").arg(WriteFailure(*error)),
                        kExitNotWritten);
        return 0;
    }
    if (const auto failed = WriteWholeFile(options.output, ValuesTable(m, kForSpreadsheets)))
        return Said(QStringLiteral("pemu-biorhythm: ") + *failed, kExitNotWritten);
    return 0;
}

}  // namespace

std::optional<QString> CheckRequestedDates(const Options& options, std::chrono::year_month_day today) {
    if (!options.birth) return std::nullopt;
    Module1 m;
    Main(m, today, {});
    LoadMainWindow(m, kDefaultScreenPixels * kTwipsPerPixel, 1);
    return EnterDates(m, options);
}

int WritePicture(const Options& options, std::chrono::year_month_day today, char* programName) {
    if (!options.picture) return WriteTable(options, today);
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
    Module1 m;
    const QSize box(options.width, BoxHeight());
    if (const auto refused = LoadChart(m, options, today, box)) return Said(*refused, kExitRefused);
    ChartPicture picture(m, box);
    picture.setPixelRatio(options.scale);
    if (const auto failed = picture.save(options.output, *options.picture))
        return Said(QStringLiteral("pemu-biorhythm: ") + *failed, kExitNotWritten);
    return 0;
}

std::optional<int> RunBeforeWindows(Reading& reading, std::chrono::year_month_day today, char* programName) {
    if (reading.exitCode) {
        const int error = WriteOut(STDOUT_FILENO, reading.out.toUtf8());
        std::fputs(reading.err.toUtf8().constData(), stderr);
        // The help or version lost (a full disk, a closed output) is said.
        if (error)
            return Said(QStringLiteral("pemu-biorhythm: 標準出力に書き出せませんでした（%1）。").arg(WriteFailure(error)),
                        kExitNotShown);
        return reading.exitCode;
    }
    if (const auto refused = CheckRequestedDates(reading.options, today)) return Said(*refused, kExitRefused);
    if (!reading.options.output.isEmpty()) return WritePicture(reading.options, today, programName);
    return std::nullopt;
}

}  // namespace cli
