#include "cli/Start.h"

#include <QGuiApplication>
#include <cmath>
#include <cstdio>

#include "chart/clsTavo.h"
#include "chart/surface/ChartPicture.h"
#include "chart/surface/Typography.h"
#include "startup/Module1.h"
#include "windows/ToolkitMessages.h"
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
        .arg(QString::fromUtf8(what), date.text, QString::fromStdString(refusal.message));
}

// The dates entered on `m`, as start-up and the load left it: the birth date
// as the dialog's OK takes it, then the date as 再表示 takes it.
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

int BoxHeight() { return static_cast<int>(std::lround(static_cast<double>(kChartHeightTwips) / kTwipsPerPixel)); }

}  // namespace

std::optional<QString> CheckRequestedDates(const Options& options, std::chrono::year_month_day today) {
    if (!options.birth) return std::nullopt;
    Module1 m;
    Main(m, today, {});
    LoadMainWindow(m, 1024 * kTwipsPerPixel, 1);
    return EnterDates(m, options);
}

int WritePicture(const Options& options, std::chrono::year_month_day today, char* programName) {
    // No display: fonts and images only. The toolkit's own messages (its
    // runtime folder, fonts) are for those who ask for them, as in the windows.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QtMessageHandler toolkitHandler = nullptr;
    if (!toolkitMessagesAsked())
        toolkitHandler = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (type == QtFatalMsg) toolkitHandler(type, context, text);
        });
    int argc = 1;
    char* argv[] = {programName, nullptr};
    QGuiApplication app(argc, argv);

    Module1 m;
    Main(m, today, {});
    const QSize box(options.width, BoxHeight());
    LoadForChartWidth(m, box.width() * kTwipsPerPixel, (box.height() - 2 * kChartFramePx) * kTwipsPerPixel);
    if (const auto refused = EnterDates(m, options)) {
        std::fprintf(stderr, "%s\n", refused->toUtf8().constData());
        return kExitRefused;
    }
    ChartPicture picture(m, box);
    picture.setPixelRatio(options.scale);
    if (const auto failed = picture.save(options.output)) {
        std::fprintf(stderr, "pemu-biorhythm: %s\n", failed->toUtf8().constData());
        return kExitNotWritten;
    }
    return 0;
}

std::optional<int> RunBeforeWindows(Reading& reading, std::chrono::year_month_day today, char* programName) {
    if (reading.exitCode) {
        std::fputs(reading.out.toUtf8().constData(), stdout);
        std::fputs(reading.err.toUtf8().constData(), stderr);
        return reading.exitCode;
    }
    if (const auto refused = CheckRequestedDates(reading.options, today)) {
        std::fprintf(stderr, "%s\n", refused->toUtf8().constData());
        return kExitRefused;
    }
    if (!reading.options.output.isEmpty()) return WritePicture(reading.options, today, programName);
    return std::nullopt;
}

}  // namespace cli
