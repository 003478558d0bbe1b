// The rhythms of one day of the chart: values, dates, the critical days, the
// sentence, and the tick under a point.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "chart/Rhythm.h"
#include "chart/clsTavo.h"
#include "rules/Checks.h"
#include "startup/Module1.h"
#include "support/CalendarOracle.h"
#include "support/CoreApp.h"
#include "support/CriticalOracle.h"

namespace {

using namespace std::chrono;
using calendar_oracle::DateOf;
using critical_oracle::CriticalBySign;

// The chart for a birth date entered and accepted, drawn from a displayed
// date.
struct Drawn : CoreApp {
    Drawn(const std::string& nen, const std::string& tuki, const std::string& hi, int y, int mo, int d) {
        EXPECT_TRUE(Born(nen, tuki, hi)) << nen << "/" << tuki << "/" << hi;
        DrawFrom(y, mo, d);
    }
};

std::string Show(year_month_day d) {
    return std::to_string(static_cast<int>(d.year())) + "-" + std::to_string(static_cast<unsigned>(d.month())) +
           "-" + std::to_string(static_cast<unsigned>(d.day()));
}

TEST(Rhythm, PercentOfADay) {
    struct Row { int32_t day; int period; int percent; };
    const std::vector<Row> rows = {
        {0, 23, 0},       {0, 28, 0},        {0, 33, 0},
        {7, 28, 100},     {14, 28, 0},       {21, 28, -100},   // crest, the axis, trough
        {8708, 23, -63},  {8708, 28, 0},     {8708, 33, -69},  // born 1990-05-12, shown 2014-03-15
        {-1, 23, -27},    {-1, 28, -22},     {-1, 33, -19},    // the day before birth
        {6, 23, 100},     {5, 23, 98},       {28 * 1000 + 7, 28, 100},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(RhythmPercent(r.day, r.period), r.percent) << "day " << r.day << ", period " << r.period;
    }
}

// Every day the chart shows, against the calendar, the curve formula and
// the sign of the curve at the day's two ends, counted independently with
// std::chrono.
TEST(Rhythm, EveryTickOfTheChart) {
    struct Row { std::string nen, tuki, hi; year_month_day birth; int y, mo, d; year_month_day first; };
    const year_month_day may12 = 1990y / May / 12d, march1 = 1999y / March / 1d;
    const std::vector<Row> rows = {
        {"1990", "5", "12", may12, 2014, 3, 15, 2014y / March / 15d},
        {"1990", "5", "12", may12, 2014, 4, 31, 2014y / May / 1d},        // April 31 counts on into May
        {"1990", "5", "12", may12, 2014, 12, 20, 2014y / December / 20d},  // into the next year
        {"1990", "5", "12", may12, 1990, 5, 12, 1990y / May / 12d},        // the birth date itself
        {"1990", "5", "12", may12, 1990, 5, 1, 1990y / May / 1d},          // before birth
        {"1999", "3", "1", march1, 2000, 2, 29, 2000y / February / 29d},
        {"1999", "3", "1", march1, 2100, 2, 29, 2100y / March / 1d},       // 2100 is not a leap year
        {"1904", "２", "28.5", 1904y / February / 28d, 2023, 2, 28, 2023y / February / 28d},  // texts as typed
        // The last years std::chrono counts, and on into 32768 (a leap year).
        {"1990", "5", "12", may12, 32767, 12, 31, 32767y / December / 31d},
        {"1990", "5", "12", may12, 32767, 11, 20, 32767y / November / 20d},
    };
    for (const auto& r : rows) {
        Drawn chart(r.nen, r.tuki, r.hi, r.y, r.mo, r.d);
        SCOPED_TRACE("born " + Show(r.birth) + ", shown " + Show(r.first));
        const sys_days birth{r.birth};
        ASSERT_GT(chart.m.hyoji_su, 40);
        for (int k = 0; k < chart.m.hyoji_su; ++k) {
            const sys_days date = sys_days{r.first} + days{k};
            const int lived = static_cast<int>((date - birth).count());
            const auto expected = [&](int period) {
                return static_cast<int>(std::lround(100 * std::sin(2 * std::numbers::pi * lived / period)));
            };
            const auto got = RhythmOfDay(chart.m, k);
            ASSERT_TRUE(got) << "tick " << k + 1;
            EXPECT_EQ(calendar_oracle::Show(got->date), calendar_oracle::Show(DateOf(date))) << "tick " << k + 1;
            EXPECT_EQ(got->physical, expected(23)) << "tick " << k + 1;
            EXPECT_EQ(got->emotional, expected(28)) << "tick " << k + 1;
            EXPECT_EQ(got->intellectual, expected(33)) << "tick " << k + 1;
            EXPECT_EQ(got->critical, CriticalBySign(lived)) << "tick " << k + 1 << ", lived " << lived;
        }
    }
}

// The rule against the sign of each curve at the two ends of the day, over
// two full cycles of the three rhythms (23 · 28 · 33 = 21 252 days) either
// side of the birth date and around the days lived of the last charts
// (born 1900, shown in 32867).
TEST(Rhythm, CriticalDaysAreWhereACurveMeetsTheAxis) {
    const int64_t starts[] = {-2 * 21252, 11'300'000};
    for (const int64_t start : starts) {
        int wrong = 0;
        for (int64_t t = start; t < start + 4 * 21252; ++t)
            if (CriticalRhythms(t) != CriticalBySign(t) && ++wrong <= 5)
                ADD_FAILURE() << "lived " << t << ": " << CriticalRhythms(t) << ", the curves say " << CriticalBySign(t);
        EXPECT_EQ(wrong, 0) << "from " << start;
    }
}

// Worked out by hand for the birth date 1990-05-12: the birth date itself is
// triple (every curve starts there); 身体 crosses the axis at 11.5 days, so
// day 11 (1990-05-23); 感情 is at zero as day 14 starts (1990-05-26); 知性
// crosses at 16.5 days (1990-05-28). Day 115 = 5 · 23 = 3 · 33 + 16 (身体 and
// 知性), day 126 = 5 · 23 + 11 = 4 · 28 + 14 (身体 and 感情). Before the birth
// date: day -12 = -23 + 11, -14 = -28 + 14, -17 = -33 + 16; day 7 210 =
// 313 · 23 + 11 = 257 · 28 + 14 = 218 · 33 + 16 is the first triple day
// after the birth date, and 7 854 = 341 · 23 + 11 = 280 · 28 + 14 = 238 · 33
// the next.
TEST(Rhythm, CriticalDaysWorkedOutByHand) {
    const struct {
        year_month_day date;
        int lived;
        CriticalSet set;
        int count;
        const char* names;
        const char* kind;
    } rows[] = {
        {1990y / May / 12d, 0, 7, 3, "身体・感情・知性", "三重の要注意日"},
        {1990y / May / 13d, 1, 0, 0, "", ""},
        {1990y / May / 23d, 11, 1, 1, "身体", "要注意日"},
        {1990y / May / 26d, 14, 2, 1, "感情", "要注意日"},
        {1990y / May / 27d, 15, 0, 0, "", ""},
        {1990y / May / 28d, 16, 4, 1, "知性", "要注意日"},
        {1990y / September / 4d, 115, 5, 2, "身体・知性", "二重の要注意日"},
        {1990y / September / 15d, 126, 3, 2, "身体・感情", "二重の要注意日"},
        {1990y / May / 11d, -1, 0, 0, "", ""},
        {1990y / April / 30d, -12, 1, 1, "身体", "要注意日"},
        {1990y / April / 28d, -14, 2, 1, "感情", "要注意日"},
        {1990y / April / 25d, -17, 4, 1, "知性", "要注意日"},
        {2010y / February / 6d, 7210, 7, 3, "身体・感情・知性", "三重の要注意日"},
        {2011y / November / 12d, 7854, 7, 3, "身体・感情・知性", "三重の要注意日"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(Show(r.date));
        ASSERT_EQ((sys_days{r.date} - sys_days{1990y / May / 12d}).count(), r.lived);
        EXPECT_EQ(CriticalRhythms(r.lived), r.set);
        EXPECT_EQ(CriticalCount(r.set), r.count);
        EXPECT_EQ(CriticalNames(r.set), r.names);
        EXPECT_EQ(CriticalKind(r.set), r.kind);
        // The chart drawn from that day (before the birth date too) has it first.
        Drawn chart("1990", "5", "12", static_cast<int>(r.date.year()), static_cast<int>(unsigned{r.date.month()}),
                    static_cast<int>(unsigned{r.date.day()}));
        const auto day = RhythmOfDay(chart.m, 0);
        ASSERT_TRUE(day);
        EXPECT_EQ(day->critical, r.set);
    }
}

// The walk to the next or the previous critical day and the next triple
// one, against the sign oracle over a whole cycle from days before the
// birth date: never 0 days; a critical day always within 12 (身体's half
// cycles are 11 and 12 days long, and the longest gap of all is 12), a
// triple one within 7 210 (from one triple day to the next, as the rows
// worked out by hand above show from the birth date).
TEST(Rhythm, StepsToTheNextCriticalDays) {
    constexpr int64_t from = -100, to = from + 21252;
    std::vector<int64_t> critical, triple;
    for (int64_t t = from - 7300; t < to + 7300; ++t) {
        const CriticalSet set = CriticalBySign(t);
        if (set) critical.push_back(t);
        if (set == 7) triple.push_back(t);
    }
    int longest = 0, longestTriple = 0;
    for (int64_t t = from; t < to; ++t) {
        const auto next = std::upper_bound(critical.begin(), critical.end(), t);
        const auto previous = std::lower_bound(critical.begin(), critical.end(), t) - 1;
        ASSERT_EQ(CriticalStep(t, 1), *next - t) << "lived " << t;
        ASSERT_EQ(CriticalStep(t, -1), *previous - t) << "lived " << t;
        longest = std::max({longest, CriticalStep(t, 1), -CriticalStep(t, -1)});
        // The triple walk is a long one: every 61st day, the triple days and the days before them.
        const auto nextTriple = std::upper_bound(triple.begin(), triple.end(), t);
        if (t % 61 == 0 || CriticalBySign(t) == 7 || CriticalBySign(t + 1) == 7) {
            ASSERT_EQ(NextTripleCritical(t), *nextTriple - t) << "lived " << t;
            longestTriple = std::max(longestTriple, NextTripleCritical(t));
        }
    }
    EXPECT_EQ(longest, 12);
    EXPECT_EQ(longestTriple, 7210);
    EXPECT_EQ(NextTripleCritical(0), 7210);
    EXPECT_EQ(NextTripleCritical(-1), 1);
    EXPECT_EQ(NextTripleCritical(7210), 644);
    // From the birth date: 1990-05-23 and 1990-04-30, worked out above.
    EXPECT_EQ(CriticalStep(0, 1), 11);
    EXPECT_EQ(CriticalStep(0, -1), -12);
}

// The critical days of a run from the displayed date: those of its days the
// oracle finds, in order, each with its values; none before a birth date.
TEST(Rhythm, CriticalDaysFromTheDisplayedDate) {
    CoreApp before;
    EXPECT_TRUE(CriticalDaysFrom(before.m, 366).empty());
    Drawn chart("1990", "5", "12", 2027, 1, 1);
    const int lived = static_cast<int>((sys_days{2027y / January / 1d} - sys_days{1990y / May / 12d}).count());
    std::vector<DayRhythm> expected;
    for (int k = 0; k < 366; ++k)
        if (CriticalBySign(lived + k)) expected.push_back(*RhythmOfDay(chart.m, k));
    EXPECT_EQ(CriticalDaysFrom(chart.m, 366), expected);
    EXPECT_GT(expected.size(), 60u);
    EXPECT_EQ(CriticalDaysFrom(chart.m, 1).size(), 0u);  // 2027-01-01 is none
    EXPECT_TRUE(CriticalDaysFrom(chart.m, 0).empty());
}

// The calendar's day count against std::chrono wherever its years reach
// (every day from -32767-01-01 to 32767-12-31, both ways), and beyond them
// against dates worked out by hand: 32768 is a leap year (divisible by 4,
// not by 100), 32800 is too (by 400), 32900 is not (by 100, not by 400).
TEST(Rhythm, DaysAndDatesPastTheLastYearStdChronoCounts) {
    const sys_days from{year::min() / January / 1}, to{year::max() / December / 31};
    int wrong = 0;
    for (sys_days d = from; d <= to; d += days{1}) {
        const year_month_day date{d};
        const CalendarDate got = DateOfDays(d.time_since_epoch().count());
        const int64_t count = DaysOfDate(static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                                         static_cast<unsigned>(date.day()));
        const bool same = got == CalendarDate{static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                                              static_cast<unsigned>(date.day())} &&
                          count == d.time_since_epoch().count();
        if (!same && ++wrong <= 5) ADD_FAILURE() << "day " << d.time_since_epoch().count();
    }
    EXPECT_EQ(wrong, 0);
    // Months and days past their ranges count on, as the chart's first day does.
    EXPECT_EQ(DaysOfDate(2014, 4, 31), sys_days{2014y / May / 1d}.time_since_epoch().count());
    EXPECT_EQ(DaysOfDate(2014, 13, 1), sys_days{2015y / January / 1d}.time_since_epoch().count());
    EXPECT_EQ(DaysOfDate(2014, 0, 1), sys_days{2013y / December / 1d}.time_since_epoch().count());

    const int64_t last = to.time_since_epoch().count();  // 32767-12-31
    const struct { int64_t after; CalendarDate date; } rows[] = {
        {1, {32768, 1, 1}},     {31, {32768, 1, 31}},   {60, {32768, 2, 29}},  {61, {32768, 3, 1}},
        {366, {32768, 12, 31}}, {367, {32769, 1, 1}},   {536, {32769, 6, 19}},
        // 32768 to 32799: 32 years, 8 of them leap; 32800 leap.
        {32 * 365 + 8, {32799, 12, 31}}, {32 * 365 + 8 + 60, {32800, 2, 29}}, {32 * 365 + 8 + 61, {32800, 3, 1}},
        // 32768 to 32899: 132 years, 33 of them divisible by 4 and all leap
        // (32800 among them); 32900 not.
        {132 * 365 + 33 + 59, {32900, 2, 28}}, {132 * 365 + 33 + 60, {32900, 3, 1}},
        // 400 years on: the same day of the calendar, 146 097 days later.
        {146097, {33167, 12, 31}},
        // 32768 to 33199: 432 years, 108 of them divisible by 4, less 32900,
        // 33000 and 33100; 33200 divisible by 400, and leap.
        {432 * 365 + 105 + 60, {33200, 2, 29}},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(DateOfDays(last + r.after), r.date) << "32767-12-31 and " << r.after << " days";
        EXPECT_EQ(DaysOfDate(r.date.year, r.date.month, r.date.day), last + r.after) << calendar_oracle::Show(r.date);
    }
}

TEST(Rhythm, NothingBeforeABirthDate) {
    CoreApp app;
    EXPECT_FALSE(RhythmOfDay(app.m, 0));
    // Nor after a refused entry.
    ASSERT_NE(CheckBirthEntry(app.m, "1990", "13", "1"), std::nullopt);
    EXPECT_FALSE(RhythmOfDay(app.m, 0));
}

TEST(Rhythm, Sentence) {
    struct Row { DayRhythm day; std::string text; };
    const std::vector<Row> rows = {
        {{{2014, 3, 15}, -63, 0, -69}, "2014年3月15日：身体 -63%、感情 0%、知性 -69%"},
        // Critical days: each critical rhythm's value with the day's kind, a
        // triple day's kind once, after the three values.
        {{{2014, 3, 15}, -63, 0, -69, 2}, "2014年3月15日：身体 -63%、感情 0%（要注意日）、知性 -69%"},
        {{{2027, 1, 16}, -14, 0, 0, 6}, "2027年1月16日：身体 -14%、感情 0%（二重の要注意日）、知性 0%（二重の要注意日）"},
        {{{1990, 5, 12}, 0, 0, 0, 7},
         "1990年5月12日：身体 0%、感情 0%、知性 0%（三重の要注意日）"},
        {{{2014, 5, 1}, 100, 1, -100}, "2014年5月1日：身体 +100%、感情 +1%、知性 -100%"},
        {{{999, 1, 1}, 0, 0, 0}, "999年1月1日：身体 0%、感情 0%、知性 0%"},
        {{{32768, 1, 1}, -27, 43, 100}, "32768年1月1日：身体 -27%、感情 +43%、知性 +100%"},
    };
    for (const auto& r : rows) EXPECT_EQ(RhythmText(r.day), r.text);
    // A day of a chart worked out by hand (1990-05-12 to 2027-01-15 is 13 397
    // days: 582 · 23 + 11, 478 · 28 + 13, 405 · 33 + 32): 身体 crosses the
    // axis that day, at sin(π/23) ≈ 0.136; 感情 sin(π/14) ≈ 0.223; 知性
    // -sin(2π/33) ≈ -0.189.
    Drawn chart("1990", "5", "12", 2027, 1, 15);
    EXPECT_EQ(RhythmText(*RhythmOfDay(chart.m, 0)), "2027年1月15日：身体 +14%（要注意日）、感情 +22%、知性 -19%");
}

TEST(Rhythm, NearestTick) {
    // 49 ticks on a chart 13500 twips wide: one every 270 twips.
    struct Row { double x; int tick; };
    const std::vector<Row> rows = {
        {270, 1},   {0, 1},     {404, 1},    {406, 2},    {540, 2},
        {13230, 49}, {13500, 49}, {-50, 1},  {1e9, 49},
    };
    for (const auto& r : rows) EXPECT_EQ(NearestTick(r.x, 13500, 49), r.tick) << "x = " << r.x;
    EXPECT_EQ(NearestTick(100, 13500, 0), 0);
    EXPECT_EQ(NearestTick(100, 0, 49), 0);
}

}  // namespace
