// The date a walk through the chart leads to, and the wheel's steps (ChartWalk.h).
#include "rules/ChartWalk.h"

#include <string>

#include "chart/Rhythm.h"

DateTexts DisplayedDateTextsPlus(const Module1& m, int days) {
    const CalendarDate date = DisplayedDatePlus(m, days);
    return {std::to_string(date.year), std::to_string(date.month), std::to_string(date.day)};
}

DateTexts DateTextsOf(std::chrono::year_month_day date) {
    return {std::to_string(int(date.year())), std::to_string(unsigned(date.month())), std::to_string(unsigned(date.day()))};
}

int WheelSteps::add(int angle) {
    rest_ += angle;
    const int steps = rest_ / kAnglePerStep;  // towards zero: a part step stays
    rest_ -= steps * kAnglePerStep;
    return steps;
}
