// The chart as it comes out on the real surface: one known chart rendered on
// an ImageSurface and checked pixel by pixel against the curve formula, the
// axis and the text rows, at device pixel ratios 1 and 2.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <array>
#include <chrono>
#include <vector>
#include <cmath>
#include <functional>
#include <string>

#include "chart/clsTavo.h"
#include "startup/Module1.h"
#include "support/ChartFacts.h"
#include "support/DrawnChart.h"
#include "support/LoadedState.h"
#include "support/QtTestMain.h"
#include "support/RecordingSurface.h"
#include "surface/ImageSurface.h"

namespace {

using namespace std::chrono_literals;

// The chart of the main window on a 1024-pixel screen: pictavo 13520 twips
// wide outside (901 px), the interior inside its 2-px sunken border.
constexpr int kTwips = fact::kTwipsPerPixel;
constexpr int kWidthPx = 13520 / kTwips - 4;   // 897
constexpr int kHeightPx = 2535 / kTwips - 4;   // 165
constexpr int kHyojiSu = 49;
constexpr double kW = kWidthPx * kTwips;        // 13455 twips
constexpr double kH = kHeightPx * kTwips;       // 2475 twips
constexpr double kA = kH / 4;                   // amplitude
// Born 1990-05-12, shown from 2014-03-15.
const long kTotal = (std::chrono::sys_days{std::chrono::year{2014} / 3 / 15} -
                     std::chrono::sys_days{std::chrono::year{1990} / 5 / 12}).count();

QRgb Rgb(Colour c) { return qRgb(c.r, c.g, c.b); }

constexpr double kAxisY = kH / 2;  // twips
// Rows of the day strip and of the month labels: text lines 8 and 9.
constexpr double kStripTop = 7 * fact::kLineTwips, kStripBottom = 8 * fact::kLineTwips,
                 kLabelsBottom = 9 * fact::kLineTwips;

// How close (logical px) another drawing may come to a point that is checked.
constexpr double kClearance = 5;

// The tick interval as the chart drew it: tick 1 is one interval from the
// left edge.
double gInterval = kW / (kHyojiSu + 1);
// Where a rhythm's curve must stand at x, from the days lived: x is `d` days
// after the displayed date, which tick 1 stands for.
double CurveY(const fact::RhythmFact& r, double xTwips) {
    return HeightOn(static_cast<double>(kTotal) + xTwips / gInterval - 1, r.period, kH);
}

bool NearAnotherCurve(const fact::RhythmFact& self, double x) {
    for (const auto& other : fact::kRhythms)
        if (other.period != self.period && std::abs(CurveY(other, x) - CurveY(self, x)) / kTwips < kClearance)
            return true;
    return false;
}
bool NearAxisOrText(double yTwips) {
    return yTwips / kTwips > kAxisY / kTwips - kClearance && yTwips / kTwips < kLabelsBottom / kTwips + kClearance;
}
bool AnyCurveNear(double x, double yTwips) {
    for (const auto& r : fact::kRhythms)
        if (std::abs(CurveY(r, x) - yTwips) / kTwips < kClearance) return true;
    return false;
}

bool IsWhite(QRgb p) { return (p & 0xffffff) == 0xffffff; }
bool IsBlack(QRgb p) { return (p & 0xffffff) == 0; }
// Text is black on white, smoothed in shades of grey; curves are coloured.
bool IsDarkGrey(QRgb p) { return qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) < 128; }

// Whether a pixel of this colour lies within one device pixel of the point
// (x, y) given in twips.
bool ColourNear(const QImage& img, double xTwips, double yTwips, QRgb colour) {
    const double dpr = img.devicePixelRatio();
    const int cx = static_cast<int>(std::floor(xTwips / kTwips * dpr));
    const int cy = static_cast<int>(std::floor(yTwips / kTwips * dpr));
    for (int y = cy - 1; y <= cy + 1; ++y)
        for (int x = cx - 1; x <= cx + 1; ++x)
            if (img.valid(x, y) && (img.pixel(x, y) & 0xffffff) == (colour & 0xffffff)) return true;
    return false;
}

int CountInColumn(const QImage& img, int x, int y0, int y1, const std::function<bool(QRgb)>& what) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) n += what(img.pixel(x, y)) ? 1 : 0;
    return n;
}

void Save(const QImage& img, const QString& name) {
    QDir().mkpath(QStringLiteral(ARTEFACT_DIR));
    img.save(QStringLiteral(ARTEFACT_DIR "/") + name);
}

class ImageSurfaceChart : public ::testing::TestWithParam<qreal> {
protected:
    void SetUp() override {
        surface_.Resize({kWidthPx, kHeightPx}, GetParam());
        // Start-up and the main window's load on 2014-03-15, and the birth
        // date entered and accepted: the chart starts at today.
        StartAndLoad(m_, 2014y / 3 / 15, surface_);
        ASSERT_EQ(m_.hyoji_su, kHyojiSu);
        ASSERT_TRUE(Born(m_, "1990", "5", "12"));
        // The same chart recorded: where it put its ticks.
        clsTavo(m_, recorded_, {}).HYOJI();
        ticks_ = ReadChart(recorded_.ops).ticks;
        ASSERT_EQ(ticks_.size(), static_cast<std::size_t>(kHyojiSu));
        gInterval = ticks_.front().x1;
    }

    QImage Render() {
        tavo_.HYOJI();
        return surface_.Image().copy();
    }
    double TickX(int i) const { return i == 0 ? 0.0 : i > kHyojiSu ? kW : ticks_[static_cast<std::size_t>(i - 1)].x1; }

    qreal Dpr() const { return GetParam(); }
    int Row(double yTwips) const { return static_cast<int>(std::floor(yTwips / kTwips * Dpr())); }
    int Column(double xTwips) const { return static_cast<int>(std::floor(xTwips / kTwips * Dpr())); }

    Module1 m_;
    ImageSurface surface_;
    RecordingSurface recorded_{static_cast<float>(kW), static_cast<float>(kH)};
    std::vector<RecordedOp> ticks_;
    std::string caption_;
    clsTavo tavo_{m_, surface_, [this](const std::string& s) { caption_ = s; }};
};

// Each curve, in its rhythm's colour, where the rhythm of the day puts it:
// checked every quarter of a day across the chart, away from the other
// curves, the axis and the text.
TEST_P(ImageSurfaceChart, CurvesStandWhereTheDaysRhythmsPutThem) {
    const QImage img = Render();
    Save(img, QStringLiteral("chart_1990-05-12_2014-03-15_dpr%1.png").arg(Dpr()));
    ASSERT_EQ(img.size(), QSize(kWidthPx, kHeightPx) * Dpr());
    ASSERT_NE(caption_.find("まで" + std::to_string(kTotal) + "日"), std::string::npos) << caption_;

    for (const auto& r : fact::kRhythms) {
        int checked = 0;
        for (double d = -0.75; d <= kHyojiSu; d += 0.25) {
            const double x = gInterval * (1 + d), y = CurveY(r, x);
            if (x < 2 * kTwips || x > kW - 2 * kTwips || NearAnotherCurve(r, x) || NearAxisOrText(y)) continue;
            EXPECT_TRUE(ColourNear(img, x, y, Rgb(r.curve)))
                << r.name << " " << d << " days after the displayed date, at (" << x / kTwips << ", " << y / kTwips
                << ") px";
            ++checked;
        }
        EXPECT_GE(checked, 40) << r.name;
    }
}

TEST_P(ImageSurfaceChart, AxisIsOneDevicePixelThickWithATickAtEveryDay) {
    const QImage img = Render();
    const int axisRow = Row(kAxisY);
    // From well above the tick tops down to just above the day strip.
    const int top = Row(kAxisY - 60), bottom = Row(kStripTop) - 1;
    int columns = 0;
    for (int i = 0; i <= kHyojiSu; ++i) {
        // Half-way between two ticks: the axis alone, one device pixel.
        const double x = (TickX(i) + TickX(i + 1)) / 2;
        if (AnyCurveNear(x, kAxisY)) continue;
        const int col = Column(x);
        EXPECT_EQ(CountInColumn(img, col, top, bottom, IsBlack), 1) << "between ticks " << i << " and " << i + 1;
        EXPECT_TRUE(IsBlack(img.pixel(col, axisRow)) || IsBlack(img.pixel(col, axisRow - 1)) ||
                    IsBlack(img.pixel(col, axisRow + 1)))
            << "between ticks " << i << " and " << i + 1;
        ++columns;
    }
    EXPECT_GE(columns, 20);

    // Each tick rises above the axis, one device pixel wide.
    const int aboveAxis = Row(kAxisY - 10);
    for (int i = 1; i <= kHyojiSu; ++i) {
        if (AnyCurveNear(TickX(i), kAxisY)) continue;
        const int col = Column(TickX(i));
        int black = 0;
        for (int x = col - 2; x <= col + 2; ++x) black += IsBlack(img.pixel(x, aboveAxis)) ? 1 : 0;
        EXPECT_EQ(black, 1) << "tick " << i;
    }
}

TEST_P(ImageSurfaceChart, TextOnlyInTheTextRowsAndNothingFarFromTheDrawing) {
    const QImage img = Render();
    // (The day numbers under the ticks: DayNumbersStayUnderTheirTicks.)
    // The first month label ("3月") at the left of the label row.
    int label = 0;
    for (int x = 0; x < Column(5 * 90); ++x) label += CountInColumn(img, x, Row(kStripBottom), Row(kLabelsBottom) - 1, IsDarkGrey);
    EXPECT_GT(label, 0);

    // Curves keep between a quarter and three quarters of the height; above
    // and below that, and a margin, the picture stays white.
    const int clearTop = Row(kA) - 2 * static_cast<int>(Dpr()), clearBottom = Row(3 * kA) + 2 * static_cast<int>(Dpr());
    for (int y = 0; y < img.height(); ++y) {
        if (y >= clearTop && y <= clearBottom) continue;
        int painted = 0;
        for (int x = 0; x < img.width(); ++x) painted += IsWhite(img.pixel(x, y)) ? 0 : 1;
        EXPECT_EQ(painted, 0) << "row " << y;
    }
}

// Whatever the font's own widths, the day strip keeps to its cells of 90
// twips, three to a day, which run under the ticks: under every tick a day
// number, and the blank cell that closes each day's three cells (cell 3i + 1
// after the two leading blanks) stays white.
TEST_P(ImageSurfaceChart, DayNumbersStayUnderTheirTicks) {
    const QImage img = Render();
    Save(img, QStringLiteral("day_strip_%1_x%2.png").arg(qEnvironmentVariable("FONT_CASE", "system")).arg(Dpr()));
    const int stripTop = Row(kAxisY + 60), stripBottom = Row(kStripBottom) - 1;
    for (int i = 1; i <= kHyojiSu; ++i) {
        int dark = 0;
        for (int x = Column(TickX(i) - 90); x <= Column(TickX(i) + 90); ++x)
            dark += CountInColumn(img, x, stripTop, stripBottom, IsDarkGrey);
        EXPECT_GT(dark, 0) << "no day number under tick " << i;
        const double blank = (3 * i + 1.5) * 90;
        EXPECT_EQ(CountInColumn(img, Column(blank), stripTop, stripBottom, IsDarkGrey), 0)
            << "text in the blank cell after day " << i << " (" << blank << " twips): the strip is off its cells";
    }
}

TEST_P(ImageSurfaceChart, ClsLeavesItAllWhiteAndRedrawingGivesTheSamePicture) {
    const QImage first = Render();
    surface_.Cls();
    const QImage& cleared = surface_.Image();
    QImage white(cleared.size(), cleared.format());
    white.fill(Qt::white);
    EXPECT_TRUE(cleared == white);
    EXPECT_TRUE(Render() == first);
}

INSTANTIATE_TEST_SUITE_P(DevicePixelRatio, ImageSurfaceChart, ::testing::Values(1.0, 2.0),
                         [](const auto& info) { return info.param == 1.0 ? "x1" : "x2"; });

// A single line on a bare surface: one device pixel across, at the device
// pixel ratio times its logical place.
TEST(ImageSurfaceLine, OneDevicePixelThickAtScaledCoordinates) {
    for (const qreal dpr : {1.0, 2.0}) {
        ImageSurface s({100, 60}, dpr);
        s.Line(150, 300, 1350, 300, {0, 0, 128});  // (10, 20) to (90, 20) px
        s.Line(1350, 750, {128, 0, 0});            // on down to (90, 50) px
        const QImage& img = s.Image();
        int horizontal = 0, vertical = 0, rowOf = -1, colOf = -1;
        for (int y = 0; y < img.height(); ++y)
            if (img.pixel(static_cast<int>(50 * dpr), y) == qRgb(0, 0, 128)) ++horizontal, rowOf = y;
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, static_cast<int>(35 * dpr)) == qRgb(128, 0, 0)) ++vertical, colOf = x;
        EXPECT_EQ(horizontal, 1) << "dpr " << dpr;
        EXPECT_EQ(vertical, 1) << "dpr " << dpr;
        EXPECT_NEAR(rowOf, 20 * dpr, 1) << "dpr " << dpr;
        EXPECT_NEAR(colOf, 90 * dpr, 1) << "dpr " << dpr;
    }
}

}  // namespace

int main(int argc, char** argv) { return RunTestsIn<QGuiApplication>(argc, argv); }

// The surface's scale: every logical pixel of it fifteen twips, across and
// down, at any device pixel ratio (a scale one pixel short squeezes the
// ticks and curves by a pixel's part that the pictures' checks allow).
TEST(ImageSurfaceScale, FifteenTwipsToEachLogicalPixel) {
    for (const QSize size : {QSize(kWidthPx, kHeightPx), QSize(1, 1), QSize(640, 165), QSize(9996, 165)})
        for (const qreal dpr : {1.0, 2.0}) {
            const ImageSurface surface(size, dpr);
            EXPECT_EQ(surface.ScaleWidth(), static_cast<float>(size.width() * kTwips)) << size.width() << " at " << dpr;
            EXPECT_EQ(surface.ScaleHeight(), static_cast<float>(size.height() * kTwips)) << size.height() << " at " << dpr;
        }
}
