// The rhythms of one day of the chart: values, dates, the sentence, and the
// tick under a point.
#include <gtest/gtest.h>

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

namespace {

using namespace std::chrono;
using calendar_oracle::DateOf;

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

// Every day the chart shows, against the calendar and the curve formula,
// counted independently with std::chrono.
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
        }
    }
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
        {{{2014, 5, 1}, 100, 1, -100}, "2014年5月1日：身体 +100%、感情 +1%、知性 -100%"},
        {{{999, 1, 1}, 0, 0, 0}, "999年1月1日：身体 0%、感情 0%、知性 0%"},
        {{{32768, 1, 1}, -27, 43, 100}, "32768年1月1日：身体 -27%、感情 +43%、知性 +100%"},
    };
    for (const auto& r : rows) EXPECT_EQ(RhythmText(r.day), r.text);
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
