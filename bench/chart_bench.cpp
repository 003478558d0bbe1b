// How long a chart redraw takes on the real surface, against a floor: the
// same picture's primitives drawn straight onto an image of the same size with
// QPainter and nothing else, also paired (the two drawn in turn, the median of
// the rounds' ratios); and the redraw the 再表示 button triggers through the
// main window (HYOJI plus the chart widget's repaint). Also the slowest day
// numbering the program can be asked for.
//
// Run: chart_bench --benchmark_repetitions=5
// (add --benchmark_enable_random_interleaving=true on a busy machine).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "ChartPrimitives.h"
#include "chart/clsTavo.h"
#include "rules/Load.h"
#include "startup/Module1.h"
#include "support/LoadedState.h"
#include "surface/ImageSurface.h"
#include "windows/PictureBox.h"
#include "windows/frmtavo.h"

namespace {

using namespace std::chrono_literals;

// The chart as the main window lays it out on a screen this many pixels wide.
struct Screen {
    int16_t hyoji_su;
    QSize interior;  // logical pixels inside pictavo's 2-px border
};

Screen ScreenOf(int screenPixels) {
    Module1 m;
    const LoadedWidths widths = LoadMainWindow(m, screenPixels * kTwipsPerPixel, 0);
    const int width = static_cast<int>(std::lround(static_cast<double>(widths.chart) / kTwipsPerPixel)) - 4;
    return {m.hyoji_su, QSize(width, 2535 / kTwipsPerPixel - 4)};
}

// The shared state after start-up, the main window's load for a screen this
// many pixels wide and an accepted birth date of 1990-05-12, showing
// 2014-03-15.
void LoadChart(Module1& m, const ChartSurface& pictavo, int screenPixels) {
    StartAndLoad(m, 2014y / 3 / 15, pictavo, screenPixels * kTwipsPerPixel);
    m.disp_nen = 2014, m.disp_tuki = 3, m.disp_hi = 15;
    Born(m, "1990", "5", "12");
}

constexpr int kScreens[] = {1024, 1920, 3840};
constexpr int kPairedRounds = 4000;

void ScreenArgs(benchmark::internal::Benchmark* b) {
    for (int px : kScreens) b->Arg(px);
}

void SetCounters(benchmark::State& state, const Screen& screen) {
    state.counters["hyoji_su"] = screen.hyoji_su;
    state.counters["width_px"] = screen.interior.width();
}

// A full redraw as the windows ask for it: HYOJI, then the finished image.
class Redraw {
public:
    explicit Redraw(int screenPixels)
        : screen_(ScreenOf(screenPixels)), surface_(screen_.interior, 1.0),
          tavo_(Loaded(m_, surface_, screenPixels), surface_, [this](const std::string& s) { caption_ = s; }) {}
    void operator()() {
        tavo_.HYOJI();
        benchmark::DoNotOptimize(surface_.Image().constBits());
    }
    const Screen& screen() const { return screen_; }

private:
    static Module1& Loaded(Module1& m, const ChartSurface& surface, int screenPixels) {
        LoadChart(m, surface, screenPixels);
        return m;
    }
    Screen screen_;
    ImageSurface surface_;
    Module1 m_;
    std::string caption_;
    clsTavo tavo_;
};

// The floor: the same primitives straight onto a same-size image.
class Floor {
public:
    explicit Floor(int screenPixels)
        : screen_(ScreenOf(screenPixels)), prims_(screen_.interior), font_(MakeFont(ProgramFont::Gothic, 9)),
          ascent_(QFontMetricsF(font_).ascent()), image_(screen_.interior, QImage::Format_RGB32) {
        Module1 m;
        LoadChart(m, prims_, screenPixels);
        clsTavo(m, prims_, {}).HYOJI();
        image_.fill(Qt::white);
    }
    // Whether the chart drew what the floor stands for.
    bool complete() const {
        return prims_.texts.size() == 2 && prims_.shapes.size() == std::size_t(1 + screen_.hyoji_su + 3 * 74);
    }
    void operator()() {
        QPainter p(&image_);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(QRectF(QPointF(0, 0), image_.deviceIndependentSize()), Qt::white);
        p.setFont(font_);
        DrawPrimitives(p, prims_, ascent_);
        p.end();
        benchmark::DoNotOptimize(image_.constBits());
    }
    const Screen& screen() const { return screen_; }

private:
    Screen screen_;
    PrimitiveList prims_;
    QFont font_;
    qreal ascent_;
    QImage image_;
};

void BM_ChartRedraw(benchmark::State& state) {
    Redraw redraw(static_cast<int>(state.range(0)));
    for (auto _ : state) redraw();
    SetCounters(state, redraw.screen());
}

void BM_DirectFloor(benchmark::State& state) {
    Floor floor(static_cast<int>(state.range(0)));
    if (!floor.complete()) {
        state.SkipWithError("unexpected chart primitives");
        return;
    }
    for (auto _ : state) floor();
    SetCounters(state, floor.screen());
}

// The redraw against its floor, paired: the two drawn in turn, one of each a
// round (which goes first alternating), and the median of the rounds'
// ratios. A shared machine that slows down or speeds up for a while slows
// both alike, where the separate medians above take it for the program's.
double PairedRatio(int screenPixels, int rounds) {
    Redraw redraw(screenPixels);
    Floor floor(screenPixels);
    if (!floor.complete()) return 0;
    const auto timed = [](auto& draw) {
        const auto start = std::chrono::steady_clock::now();
        draw();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (int i = 0; i < 50; ++i) redraw(), floor();  // warm: the glyph caches filled
    std::vector<double> ratios;
    ratios.reserve(rounds);
    for (int i = 0; i < rounds; ++i) {
        double r = 0, f = 0;
        if (i % 2 == 0) r = timed(redraw), f = timed(floor);
        else f = timed(floor), r = timed(redraw);
        ratios.push_back(r / f);
    }
    std::nth_element(ratios.begin(), ratios.begin() + rounds / 2, ratios.end());
    return ratios[rounds / 2];
}

// The slowest day numbering: birth year 1900 (counting from 1899) up to the
// largest year the redisplay fields let through.
void BM_NisuuWorstCase(benchmark::State& state) {
    ImageSurface surface;
    Module1 m;
    LoadChart(m, surface, 1024);
    m.kaku_nen = m.sei_nen = std::string("1900");
    clsTavo tavo(m, surface, {});
    int32_t days = 0;
    for (auto _ : state) {
        days = tavo.NISUU(32767, 12, 31);
        benchmark::DoNotOptimize(days);
    }
    state.counters["days"] = days;
}

// The main window laid out for a screen of a given width.
class WindowOnScreen : public frmtavo {
public:
    WindowOnScreen(Module1& m, int screenPixels) : frmtavo(m, screenPixels * kTwipsPerPixel) {}
};

// The redraw through the main window: HYOJI, then the chart widget repaints
// at once from the kept image.
void BM_WindowRedraw(benchmark::State& state) {
    Module1 m;
    std::unique_ptr<frmtavo> window;
    Main(m, 2014y / 3 / 15, [&] {
        window = std::make_unique<WindowOnScreen>(m, static_cast<int>(state.range(0)));
        window->show();
    });
    Born(m, "1990", "5", "12");
    auto* pictavo = window->findChild<PictureBox*>(QStringLiteral("pictavo"));
    QCoreApplication::processEvents();
    for (auto _ : state) {
        window->redraw();
        pictavo->repaint();
    }
    state.counters["hyoji_su"] = m.hyoji_su;
    state.counters["width_px"] = pictavo->contentsRect().width();
}

BENCHMARK(BM_ChartRedraw)->Apply(ScreenArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowRedraw)->Apply(ScreenArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectFloor)->Apply(ScreenArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NisuuWorstCase)->Unit(benchmark::kMicrosecond);

// Whether a run ended in an error: Google Benchmark 1.7 says so in
// `error_occurred`, 1.8 and later in `skipped`.
template <class Run>
bool RunFailed(const Run& r) {
    if constexpr (requires { r.error_occurred; })
        return r.error_occurred;
    else
        return static_cast<int>(r.skipped) != 0;
}

// The console report, plus a closing table of redraw against floor per
// screen width, from the medians (or the single runs without repetitions).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            if (RunFailed(r)) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            if (!median && !single) continue;
            const double us = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e6;
            times_[{r.run_name.function_name, r.run_name.args}] = us;
        }
    }

    void Summary() const {
        std::printf("\n%-8s %-9s %-9s %-14s %-14s %-14s %-13s %s\n", "screen", "hyoji_su", "width_px",
                    "redraw (us)", "window (us)", "floor (us)", "redraw/floor", "window/floor");
        for (int px : kScreens) {
            const auto redraw = times_.find({"BM_ChartRedraw", std::to_string(px)});
            const auto window = times_.find({"BM_WindowRedraw", std::to_string(px)});
            const auto floor = times_.find({"BM_DirectFloor", std::to_string(px)});
            if (redraw == times_.end() || floor == times_.end() || window == times_.end()) continue;
            const Screen s = ScreenOf(px);
            std::printf("%-8d %-9d %-9d %-14.1f %-14.1f %-14.1f %-13.3f %.3f\n", px, s.hyoji_su, s.interior.width(),
                        redraw->second, window->second, floor->second, redraw->second / floor->second,
                        window->second / floor->second);
        }
        const auto nisuu = times_.find({"BM_NisuuWorstCase", ""});
        if (nisuu != times_.end()) std::printf("NISUU(32767, 12, 31) from 1899: %.1f us\n", nisuu->second);
    }

private:
    std::map<std::pair<std::string, std::string>, double> times_;
};

// Colour as --benchmark_color asks, else only on a terminal.
benchmark::ConsoleReporter::OutputOptions ConsoleOptions(int argc, char** argv) {
    bool colour = isatty(fileno(stdout)) != 0;
    const std::string flag = "--benchmark_color=";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind(flag, 0) != 0) continue;
        const std::string v = arg.substr(flag.size());
        colour = v == "true" || v == "yes" || v == "1" || (v == "auto" && colour);
    }
    return colour ? benchmark::ConsoleReporter::OO_ColorTabular : benchmark::ConsoleReporter::OO_Tabular;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto options = ConsoleOptions(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(options);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Summary();
    std::printf("redraw/floor paired (median of %d rounds):", kPairedRounds);
    for (int px : kScreens) std::printf(" %d px %.3f", px, PairedRatio(px, kPairedRounds));
    std::printf("\n");
    benchmark::Shutdown();
    return 0;
}
