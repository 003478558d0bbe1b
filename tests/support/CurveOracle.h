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
    const double interiorHeight = kBoxHeight - 2 * kFrame;
    const double axis = kFrame + interiorHeight / 2;      // the axis, half way down
    const double amplitude = interiorHeight / 4;          // a quarter of the height
    // The ticks: short black marks across the axis, found just above it and
    // just below it (a curve may cross one of the two rows there). Smoothed
    // edges of a vector rendering make a mark two pixels wide at most.
    std::vector<int> ticks;
    const int above = static_cast<int>(std::floor(axis)) - 1;
    const int below = static_cast<int>(std::ceil(axis)) + 1;
    const auto mark = [&](int x, int y) {
        const QRgb c = img.pixel(x, y);
        const int spread = std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)});
        return qGray(c) < 160 && spread < 40;
    };
    for (int x = kFrame + 1; x < width - kFrame - 1; ++x) {
        if (!mark(x, above) && !mark(x, below)) continue;
        if (!ticks.empty() && ticks.back() >= x - 2) continue;
        ticks.push_back(x);
    }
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
