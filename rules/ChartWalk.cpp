// The date a walk through the chart leads to, the step to a critical day, and the wheel's steps (ChartWalk.h).
#include "rules/ChartWalk.h"

#include <string>

#include "chart/Rhythm.h"

DateTexts DisplayedDateTextsPlus(const Module1& m, int days) { return DateTextsOf(DisplayedDatePlus(m, days)); }

DateTexts DateTextsOf(const CalendarDate& date) {
    return {std::to_string(date.year), std::to_string(date.month), std::to_string(date.day)};
}

DateTexts DateTextsOf(std::chrono::year_month_day date) {
    return DateTextsOf(CalendarDate{int(date.year()), unsigned(date.month()), unsigned(date.day())});
}

int DaysToCriticalDay(const Module1& m, int direction) {
    return CriticalStep(int64_t{m.disp_tuusan} - m.sei_tuusan, direction);
}

int WheelSteps::add(int angle) {
    rest_ += angle;
    const int steps = rest_ / kAnglePerStep;  // towards zero: a part step stays
    rest_ -= steps * kAnglePerStep;
    return steps;
}
