// The chart read back from its recorded operations (the axis, the ticks and
// the three curves as drawn), and what a curve must show on a day, worked
// out from the days lived rather than from the chart's arithmetic.
#pragma once

#include <chrono>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>
#include <vector>

#include "support/RecordingSurface.h"

struct DrawnCurve {
    Colour colour;
    float startX = 0, startY = 0;  // the opening point
    std::vector<float> x, y;       // the vertices the segments run to, left to right
    std::size_t firstOp = 0;       // index of the opening point among the operations

    // The height of the drawn line at x, between the two vertices around it.
    double HeightAt(double at) const {
        if (x.empty()) return 0;
        if (at <= x.front()) return y.front();
        for (std::size_t k = 1; k < x.size(); ++k) {
            if (at <= x[k]) {
                const double t = x[k] == x[k - 1] ? 0 : (at - x[k - 1]) / (x[k] - x[k - 1]);
                return y[k - 1] + t * (y[k] - y[k - 1]);
            }
        }
        return y.back();
    }
};

struct DrawnChart {
    std::optional<RecordedOp> axis;  // the first line drawn
    std::vector<RecordedOp> ticks;   // the lines after it
    std::vector<DrawnCurve> curves;  // each an opening point and the segments from it
    std::size_t axisAt = 0;          // index of the axis among the operations
};

inline DrawnChart ReadChart(const std::vector<RecordedOp>& ops) {
    using Kind = RecordedOp::Kind;
    DrawnChart c;
    c.axisAt = ops.size();
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const RecordedOp& op = ops[i];
        if (op.kind == Kind::Line) {
            if (!c.axis) {
                c.axis = op;
                c.axisAt = i;
            } else {
                c.ticks.push_back(op);
            }
        } else if (op.kind == Kind::PSet) {
            c.curves.push_back({op.colour, op.x2, op.y2, {}, {}, i});
        } else if (op.kind == Kind::LineFromCurrent && !c.curves.empty()) {
            c.curves.back().x.push_back(op.x2);
            c.curves.back().y.push_back(op.y2);
        }
    }
    return c;
}

// The date a displayed date stands for: a day beyond its month counts on into
// the next (April 31 is May 1).
inline std::chrono::sys_days CountedDate(int y, int mo, int d) {
    using namespace std::chrono;
    return sys_days{(year{y} / January + months{mo - 1}) / day{1}} + days{d - 1};
}

// A rhythm's value `lived` days after the birth date: sin(2π·lived/P). A
// fraction of a day gives the value between two days on the same sine.
inline double RhythmOn(double lived, int period) {
    return std::sin(2 * std::numbers::pi * std::fmod(lived, period) / period);
}

// Where the curve must stand then on a chart `height` twips high: at the axis
// (half the height) for 0, a quarter of the height (the amplitude) above it
// at the crest, as far below it at the trough.
inline double HeightOn(double lived, int period, double height) {
    const double a = height / 4;
    return 2 * a - a * RhythmOn(lived, period);
}
