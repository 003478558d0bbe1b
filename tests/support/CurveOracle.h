// The curves read off a picture of the chart box, against the days lived
// worked out with std::chrono: for the tests of the exported files, the
// printed page and the window's chart alike.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "support/ChartFacts.h"

namespace curve_oracle {

// The chart box's height, frame included: 2535 twips at 15 to the pixel, and
// its frame on each side.
inline constexpr int kBoxHeight = 169;
inline constexpr int kFrame = 2;

// Which rhythm's colour a pixel has, by its dominant component (so that
// smoothed edges in the rendered SVG and PDF count too): 0 physical (navy),
// 1 emotional (maroon), 2 intellectual (green), else -1.
inline int RhythmOfColour(QRgb c) {
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    if (b > r + 40 && b > g + 40) return 0;
    if (r > g + 40 && r > b + 40) return 1;
    if (g > r + 40 && g > b + 40) return 2;
    return -1;
}

// The chart box's axis, half way down its interior, and the curves' amplitude,
// a quarter of the interior's height (continuous coordinates, pixels).
inline constexpr double kAxis = kFrame + (kBoxHeight - 2 * kFrame) / 2.0;
inline constexpr double kAmplitude = (kBoxHeight - 2 * kFrame) / 4.0;

// Whether a pixel is black or grey: the axis, the ticks and the text.
inline bool IsInk(QRgb c) {
    const int spread = std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)});
    return qGray(c) < 160 && spread < 40;
}

// The columns of the ticks of a picture of the chart box, left to right.
inline std::vector<int> FindTicks(const QImage& img, int width) {
    // Short black marks across the axis, found just above it; just below it
    // (where the day numbers reach up to the ticks' lower ends) only where a
    // curve hides the row above, and only a day's spacing away from those
    // found above. Smoothed edges of a vector rendering make a mark two
    // pixels wide at most.
    const int above = static_cast<int>(std::floor(kAxis)) - 1;
    const int below = static_cast<int>(std::ceil(kAxis)) + 1;
    const auto mark = [&](int x, int y) { return IsInk(img.pixel(x, y)); };
    std::vector<int> seen, hidden;
    for (int x = kFrame + 1; x < width - kFrame - 1; ++x) {
        const bool curveAbove = RhythmOfColour(img.pixel(x, above)) >= 0;
        const bool curveBelow = RhythmOfColour(img.pixel(x, below)) >= 0;
        // Above the axis a mark may be mixed with a curve crossing it in the
        // row next to the axis, where the row above it still shows the mark
        // (how far a smoothed tick reaches differs between toolkit versions).
        const bool markAbove = mark(x, above) || mark(x, above - 1);
        // (A mark above with nothing below is where two smoothed curves cross.)
        std::vector<int>& into = markAbove && (mark(x, below) || curveBelow) ? seen : hidden;
        if (&into == &hidden && !(curveAbove && mark(x, below))) continue;
        if (!into.empty() && into.back() >= x - 2) continue;
        into.push_back(x);
    }
    std::vector<int> gaps;
    for (std::size_t k = 1; k < seen.size(); ++k) gaps.push_back(seen[k] - seen[k - 1]);
    std::nth_element(gaps.begin(), gaps.begin() + static_cast<long>(gaps.size() / 2), gaps.end());
    const double spacing = gaps.empty() ? 0 : gaps[gaps.size() / 2];
    std::vector<int> ticks = seen;
    for (const int x : hidden)
        if (std::all_of(seen.begin(), seen.end(), [&](int t) { return std::abs(t - x) > 0.6 * spacing; })) ticks.push_back(x);
    std::sort(ticks.begin(), ticks.end());
    return ticks;
}

// The days between the two dates; the rhythm's height at a day after the
// first, as a fraction of the amplitude, is sin(2π · days lived / period).
inline int DaysBetween(std::chrono::year_month_day from, std::chrono::year_month_day to) {
    using std::chrono::sys_days;
    return (sys_days(to) - sys_days(from)).count();
}

// Checks a picture of the chart box (its top left kBoxHeight rows) for the
// birth date and first day given: one tick per day, each curve at each tick
// where the days lived put it. `days` is the number of ticks expected.
inline void ExpectCurves(const QImage& picture, int width, int days, std::chrono::year_month_day birth,
                         std::chrono::year_month_day first, const std::string& what) {
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    ASSERT_GE(img.width(), width) << what;
    ASSERT_GE(img.height(), kBoxHeight) << what;
    const double axis = kAxis, amplitude = kAmplitude;
    const std::vector<int> ticks = FindTicks(img, width);
    ASSERT_EQ(static_cast<int>(ticks.size()), days) << what;
    const int lived = DaysBetween(birth, first);
    int checked = 0;
    for (int k = 0; k < days; ++k) {
        double expected[3];
        for (int i = 0; i < 3; ++i)
            expected[i] = axis - amplitude * std::sin(2 * M_PI * (lived + k) / fact::kRhythms[i].period);
        for (int i = 0; i < 3; ++i) {
            // A curve drawn later over this one, or the axis and the day strip,
            // may hide it here.
            bool hidden = std::abs(expected[i] - axis) < 3;
            for (int j = i + 1; j < 3; ++j) hidden = hidden || std::abs(expected[j] - expected[i]) < 3;
            bool found = false;
            for (int x = ticks[k] - 1; x <= ticks[k] + 1 && !found; ++x)
                for (int y = static_cast<int>(expected[i]) - 2; y <= static_cast<int>(expected[i]) + 3 && !found; ++y)
                    found = RhythmOfColour(img.pixel(x, y)) == i;
            if (!hidden) {
                EXPECT_TRUE(found) << what << ": rhythm " << i << " at day " << k << " (x " << ticks[k] << ", y "
                                   << expected[i] << ")";
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, days * 2) << what;
}

// The runs of columns with ink in rows `top` to `bottom` of the box's
// interior, as [first, last] columns; ink at most `gap` columns on from a
// run's last column belongs to it (the two narrow strokes of an "11" too).
inline std::vector<std::pair<int, int>> InkRuns(const QImage& img, int width, int top, int bottom, int gap) {
    std::vector<std::pair<int, int>> runs;
    for (int x = kFrame; x < width - kFrame; ++x) {
        bool ink = false;
        for (int y = top; y <= bottom && !ink; ++y) ink = IsInk(img.pixel(x, y));
        if (!ink) continue;
        if (!runs.empty() && x - runs.back().second <= gap) runs.back().second = x;
        else runs.emplace_back(x, x);
    }
    return runs;
}

// The day strip and the month labels of a picture of the chart box whose
// first day is `first`, `days` days long: under each tick one day number,
// centred within a quarter of a day of it; a label at the strip's start and
// one for each month the strip enters, reaching from at most a day before
// its first day's tick across that tick. The strip's text line is 1260 to
// 1440 twips down the interior, the labels' the next; the rows read leave
// out the ticks' lower ends and the text's top and bottom pixels.
inline void ExpectDaysUnderTicks(const QImage& picture, int width, int days, std::chrono::year_month_day first,
                                 const std::string& what) {
    using namespace std::chrono;
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    const std::vector<int> ticks = FindTicks(img, width);
    ASSERT_EQ(static_cast<int>(ticks.size()), days) << what;
    const double spacing = static_cast<double>(ticks.back() - ticks.front()) / (days - 1);
    const auto numbers = InkRuns(img, width, kFrame + 87, kFrame + 94, 6);
    ASSERT_EQ(static_cast<int>(numbers.size()), days) << what << ": day numbers";
    for (int k = 0; k < days; ++k) {
        const double centre = (numbers[k].first + numbers[k].second + 1) / 2.0;
        EXPECT_LE(std::abs(centre - (ticks[k] + 0.5)), spacing / 4)
            << what << ": the number of day " << k + 1 << " at " << centre << ", its tick at " << ticks[k];
    }
    std::vector<int> starts;  // the days that begin a month
    for (int k = 1; k < days; ++k)
        if (year_month_day(sys_days(first) + std::chrono::days(k)).day() == day{1}) starts.push_back(k);
    // Two curves crossing in the labels' rows can blend to a grey pixel; a
    // label is wider than one.
    auto labels = InkRuns(img, width, kFrame + 99, kFrame + 106, static_cast<int>(spacing));
    std::erase_if(labels, [](const std::pair<int, int>& run) { return run.first == run.second; });
    ASSERT_EQ(labels.size(), starts.size() + 1) << what << ": month labels";
    EXPECT_LT(labels[0].first, ticks[0]) << what;
    for (std::size_t j = 0; j < starts.size(); ++j) {
        const int tick = ticks[starts[j]];
        EXPECT_LE(labels[j + 1].first, tick) << what << ": label " << j + 1;
        EXPECT_GE(labels[j + 1].second, tick) << what << ": label " << j + 1;
        EXPECT_GE(labels[j + 1].first, tick - spacing) << what << ": label " << j + 1;
    }
}

// Each curve at every pixel column of the interior within 1 % of its swing
// (twice the amplitude) of the true sine there, beyond the half pixel a
// line's pixels stand for: the chart's days are its interior's width in
// equal parts, one more than there are ticks, and tick k (from 1) is
// the (lived + k - 1)-th day. Columns where another curve drawn later, the
// axis or the text (or their smoothed edges) hide a curve are passed over.
inline void ExpectCurvesAtEveryColumn(const QImage& picture, int width, int days, std::chrono::year_month_day birth,
                                      std::chrono::year_month_day first, const std::string& what) {
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    const double dayPx = (width - 2.0 * kFrame) / (days + 1);
    const int lived = DaysBetween(birth, first);
    const double allowed = 0.5 + 0.01 * 2 * kAmplitude;
    int checked = 0, off = 0;
    std::string firstOff;
    for (int x = kFrame; x < width - kFrame; ++x) {
        const double t = lived - 1 + (x - kFrame + 0.5) / dayPx;
        double expected[3];
        for (int i = 0; i < 3; ++i) expected[i] = kAxis - kAmplitude * std::sin(2 * M_PI * t / fact::kRhythms[i].period);
        for (int i = 0; i < 3; ++i) {
            double nearest = 1e9;
            for (int y = kFrame; y < kBoxHeight - kFrame; ++y)
                if (RhythmOfColour(img.pixel(x, y)) == i) nearest = std::min(nearest, std::abs(y + 0.5 - expected[i]));
            if (nearest <= allowed) { ++checked; continue; }
            bool hidden = false;
            for (int j = i + 1; j < 3; ++j) hidden = hidden || std::abs(expected[j] - expected[i]) < 2.5;
            for (int y = static_cast<int>(expected[i]) - 1; y <= static_cast<int>(expected[i]) + 1; ++y) {
                const QRgb c = img.pixel(x, y) | 0xff000000u;
                hidden = hidden || (c != 0xffffffffu && RhythmOfColour(c) != i);
            }
            if (hidden) continue;
            if (off++ == 0)
                firstOff = "rhythm " + std::to_string(i) + " at column " + std::to_string(x) + ": " +
                           std::to_string(nearest) + " px from " + std::to_string(expected[i]);
        }
    }
    EXPECT_EQ(off, 0) << what << ": columns off the curve, the first " << firstOff;
    EXPECT_GT(checked, 3 * (width - 2 * kFrame) * 8 / 10) << what;
}

// A vector page (SVG or PDF) rendered at 96 pixels to the inch, one pixel a
// logical pixel, as `dir`/rendered.png.
inline QImage Rendered(const QString& file, const QString& dir) {
    const QString png = dir + QStringLiteral("/rendered");
    QProcess p;
    if (file.endsWith(QLatin1String(".svg")))
        p.start(QStringLiteral("rsvg-convert"), {file, QStringLiteral("-o"), png + QStringLiteral(".png")});
    else
        p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), file, png});
    p.waitForFinished(30000);
    return QImage(png + QStringLiteral(".png"));
}

}  // namespace curve_oracle
