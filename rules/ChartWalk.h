// Walking the main window's chart through the days from the keyboard and the
// wheel: the date texts a step leads to, the step to the nearest critical
// day, and the wheel's turns counted in whole steps.
#pragma once

#include <chrono>

#include "rules/Checks.h"

struct CalendarDate;

// The texts of the date `days` days after the displayed date (before it when
// negative), in decimal as the date fields show a date the program sets.
// Fields: reads disp_*.
DateTexts DisplayedDateTextsPlus(const Module1& m, int days);

// The texts of a date, in decimal as the date fields show a date the program
// sets; and of the day it is by the clock, where Home goes when the key is
// pressed (which may be past the start-up day, now_*, that the checks keep).
DateTexts DateTextsOf(const CalendarDate& date);
DateTexts DateTextsOf(std::chrono::year_month_day date);

// The days from the displayed date to the nearest critical day of any rhythm
// after it (`direction` 1) or before it (-1, a negative count).
// Fields: reads disp_tuusan, sei_tuusan.
int DaysToCriticalDay(const Module1& m, int direction);

// A wheel's turns, or a touchpad's, in whole steps: one for every 120 of
// angle (a mouse wheel's notch), what is left of a step kept for the next
// turn.
class WheelSteps {
public:
    static constexpr int kAnglePerStep = 120;

    // Adds a turn's angle (positive on, negative back); the whole steps it
    // completes, in the same sense.
    int add(int angle);

private:
    int rest_ = 0;
};
