// The date a walk through the chart leads to, and the wheel's steps (ChartWalk.h).
#include "windows/rules/ChartWalk.h"

#include <chrono>
#include <string>

#include "chart/Rhythm.h"

DateTexts DisplayedDateTextsPlus(const Module1& m, int days) {
    const std::chrono::year_month_day date = DisplayedDatePlus(m, days);
    return {std::to_string(static_cast<int>(date.year())), std::to_string(static_cast<unsigned>(date.month())),
            std::to_string(static_cast<unsigned>(date.day()))};
}

int WheelSteps::add(int angle) {
    rest_ += angle;
    const int steps = rest_ / kAnglePerStep;  // towards zero: a part step stays
    rest_ -= steps * kAnglePerStep;
    return steps;
}
