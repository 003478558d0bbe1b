// The three rhythms of one day of the chart, as numbers and as the sentence
// a screen reader reads for the chart and the tooltip shows over a day; the
// days critical for them (要注意日); and the calendar's count of days that
// names that day.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart/ChartSurface.h"

struct Module1;

// One of the three rhythms: its name, its period in days, the colour index
// of its curve, the colour of its label in the main window's legend (a
// brighter one than the curve's), and that colour's line as a screen reader
// names it.
struct RhythmKind {
    const char* name;
    int period;
    int16_t iro;
    Colour legend;
    const char* line;
};

// Physical, emotional and intellectual, in the order the chart draws them.
inline constexpr RhythmKind kRhythms[3] = {
    {"身体", 23, 1, {0, 0, 255}, "青い線"},
    {"感情", 28, 4, {255, 0, 0}, "赤い線"},
    {"知性", 33, 2, {0, 128, 0}, "緑の線"},
};

// A date on the Gregorian calendar, counted back and on without end, its
// year past std::chrono::year's last (32767) where a chart reaches beyond it.
struct CalendarDate {
    int year = 0;
    unsigned month = 0;  // 1 … 12
    unsigned day = 0;    // 1 … 31
    bool operator==(const CalendarDate&) const = default;
};

// The days from 1970-01-01 to a date, the month and the day counting on past
// the end of their ranges (a 13th month is the next January, April 31 is
// May 1), and back.
int64_t DaysOfDate(int64_t year, int64_t month, int64_t day);
CalendarDate DateOfDays(int64_t days);

// The rhythms critical on a day, one bit a rhythm in kRhythms' order (bit 0
// 身体, bit 1 感情, bit 2 知性); 0 on a day critical for none.
using CriticalSet = unsigned;

// One day of the chart: its date on the calendar, the three rhythms as
// signed whole percentages (100 at a curve's crest, -100 at its trough) and
// the rhythms critical that day.
struct DayRhythm {
    CalendarDate date;
    int physical = 0;      // 身体, 23 days
    int emotional = 0;     // 感情, 28 days
    int intellectual = 0;  // 知性, 33 days
    CriticalSet critical = 0;
    bool operator==(const DayRhythm&) const = default;
};

// sin(2π · day / period) in percent, rounded to the nearest (halves away
// from zero); `day` counts from the birth date (0) and may be negative.
int RhythmPercent(int32_t day, int period);

// A day is critical for a rhythm when its curve is at zero as the day
// starts or crosses zero before the next day starts: the days lived
// (`lived`, the birth date 0, negative before it) modulo the rhythm's period
// are 0 or half the period rounded down (身体 0 and 11, 感情 0 and 14, 知性 0
// and 16). Two rhythms make a double critical day, three a triple one.
CriticalSet CriticalRhythms(int64_t lived);
// How many rhythms are in the set (0 … 3).
int CriticalCount(CriticalSet set);
// The rhythms' names joined with "・" ("身体・知性"); empty for none.
std::string CriticalNames(CriticalSet set);
// "要注意日", "二重の要注意日" or "三重の要注意日" by how many rhythms are
// critical; empty for none.
std::string CriticalKind(CriticalSet set);
// The days from `lived` to the nearest critical day after it (`direction`
// 1, a positive count) or before it (-1, a negative count); never 0, at most
// 12 days away (身体's half cycles are 11 and 12 days long).
int CriticalStep(int64_t lived, int direction);
// The days from `lived` to the first triple critical day after it: at most
// 7 210 (the eight triple days of each 23 · 28 · 33 = 21 252 days lie
// at most that far apart).
int NextTripleCritical(int64_t lived);

// The date `k` days after the displayed date (before it when negative),
// counted on the calendar from disp_*: months and days count on past the
// end of their ranges, as day numbering does, so a displayed April 31 is
// May 1.
// Fields: reads disp_*.
CalendarDate DisplayedDatePlus(const Module1& m, int k);

// The day `k` days after the displayed date (k = 0 is tick 1) of the chart
// HYOJI last drew. The date is counted on the calendar from disp_*, so a
// displayed April 31 is May 1; the values come from the chart's own day
// count (disp_tuusan - sei_tuusan + k), so they always agree with the curves.
// Nothing while no birth date has been accepted.
// Fields: reads sei_flg, disp_*, disp_tuusan, sei_tuusan.
std::optional<DayRhythm> RhythmOfDay(const Module1& m, int k);

// The critical days among the `days` days from the displayed date (k = 0 …
// days - 1, as RhythmOfDay counts them), in order; empty while no birth date
// has been accepted.
// Fields: RhythmOfDay's.
std::vector<DayRhythm> CriticalDaysFrom(const Module1& m, int days);

// "2014年3月15日", as the program's sentences name a date.
std::string DateText(const CalendarDate& d);

// "2014年3月15日：身体 -63%、感情 0%、知性 -69%": a plus sign on positive
// values, and each critical rhythm's value followed by the day's kind in
// brackets ("身体 +14%（要注意日）", "感情 0%（二重の要注意日）"); on a triple
// critical day, where every rhythm is critical, the kind once after the
// three values ("知性 0%（三重の要注意日）"), so that it is not read out three
// times.
std::string RhythmText(const DayRhythm& d);

// The tick (1 … hyojiSu) nearest to `xTwips` on a chart `scaleWidth` twips
// wide, where tick i stands at scaleWidth / (hyojiSu + 1) · i; points beyond
// the first or the last tick give that tick. 0 when there are no ticks.
int NearestTick(double xTwips, double scaleWidth, int hyojiSu);
