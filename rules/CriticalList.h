// The critical days the list window shows: those of the year from the
// displayed date, and, where none of them is a triple critical day, the
// first triple one after that year; and the chart they are for, kept apart
// from the main window's.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "chart/Rhythm.h"

struct Module1;

struct CriticalYear {
    CalendarDate first;  // the displayed date (April 31 counted as May 1)
    CalendarDate last;   // the day before the same date a year on
    int days = 0;        // from first to last, both counted: 365 or 366
    std::vector<DayRhythm> critical;      // the critical days among them, in order
    std::optional<DayRhythm> nextTriple;  // after `last`, where `critical` holds no triple day
};

// The year runs to the day before the same date of the next year, a 29
// February's to 28 February. Its days are empty, and there is no next triple
// day, while no birth date has been accepted.
// Fields: reads disp_*, and RhythmOfDay's.
CriticalYear CriticalDaysOfYear(const Module1& m);

// A shared state of its own for the chart `m` shows now: start-up on m's
// today, the birth date m accepted accepted again, m's displayed date, the
// dates numbered (HYOJI). The list window works from it, so that its rows
// and the calendar it writes stay those of the year it opened on while the
// main window's chart walks on. Null while no birth date has been accepted.
// Fields (of m): reads now_*, sei_flg, kaku_*, disp_*.
std::unique_ptr<Module1> ChartOfItsOwn(const Module1& m);
