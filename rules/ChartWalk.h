// Walking the main window's chart through the days from the keyboard and the
// wheel: the date texts a step leads to, and the wheel's turns counted in
// whole steps.
#pragma once

#include "rules/Checks.h"

// The texts of the date `days` days after the displayed date (before it when
// negative), in decimal as the date fields show a date the program sets.
// Fields: reads disp_*.
DateTexts DisplayedDateTextsPlus(const Module1& m, int days);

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
