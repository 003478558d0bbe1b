// Day numbering and the leap-year rule, checked against std::chrono.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "chart/clsTavo.h"
#include "rules/Checks.h"
#include "startup/Module1.h"
#include "support/CoreApp.h"
#include "support/RecordingSurface.h"

namespace {

using namespace std::chrono;

constexpr year_month_day kToday = kTestToday;

int DayCount(int y, int m, int d) {
    // sys_days counts a day beyond the month's end on into the next month.
    return static_cast<int>(
        (sys_days{year{y} / month{static_cast<unsigned>(m)} / day{1}} + days{d - 1}).time_since_epoch().count());
}
int DayCount(year_month_day ymd) { return static_cast<int>(sys_days{ymd}.time_since_epoch().count()); }

struct Calendar : CoreApp {
    Calendar() : CoreApp(kToday) {}
    // A birth date entered and accepted.
    void Born(const std::string& nen, const std::string& tuki, const std::string& hi) {
        ASSERT_TRUE(::Born(m, nen, tuki, hi)) << nen << "/" << tuki << "/" << hi;
    }
    void Born(int y) { Born(std::to_string(y), "1", "1"); }
    // A birth date no entry is accepted with, as a state made up by hand: the
    // chart and the numbering must stand it all the same.
    void MadeUp(const std::string& nen, const std::string& tuki, const std::string& hi) {
        m.kaku_nen = m.sei_nen = nen;
        m.kaku_tuki = m.sei_tuki = tuki;
        m.kaku_hi = m.sei_hi = hi;
        m.sei_flg = 1;
    }
    int32_t Nisuu(int y, int mo, int d) {
        return tavo.NISUU(static_cast<int16_t>(y), static_cast<int16_t>(mo), static_cast<int16_t>(d));
    }
};

// Collects mismatches of a long sweep and reports the first few; `what`
// names the case, asked for only when it does not match (a sweep of
// hundreds of thousands of cases would spend its time naming them).
class Mismatches {
public:
    template <class What>
    void Check(int32_t got, int32_t expected, const What& what) {
        if (got == expected) return;
        if (++count_ <= 10) ADD_FAILURE() << what() << ": got " << got << ", expected " << expected;
    }
    ~Mismatches() { EXPECT_EQ(count_, 0) << "mismatches in all"; }

private:
    int count_ = 0;
};

std::string Show(year_month_day d) {
    return std::to_string(static_cast<int>(d.year())) + "-" + std::to_string(static_cast<unsigned>(d.month())) +
           "-" + std::to_string(static_cast<unsigned>(d.day()));
}

// Sets the process's time zone (a POSIX TZ value, which the Windows C
// runtime reads too), or restores the one it had.
void SetZone(const std::optional<std::string>& tz) {
#ifdef _WIN32
    _putenv_s("TZ", tz ? tz->c_str() : "");
    _tzset();
#else
    if (tz)
        setenv("TZ", tz->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
#endif
}

// Today on the local calendar, in zones 14 hours ahead of UTC, at UTC and 12
// hours behind it: the UTC date moved by the zone's offset, read before and
// after the call (midnight may pass between them).
TEST(Calendar, LocalTodayInTheProcesssZone) {
    const char* had = std::getenv("TZ");
    const std::optional<std::string> saved = had ? std::optional<std::string>(had) : std::nullopt;
    const std::vector<std::pair<std::string, hours>> zones = {{"AAA-14", 14h}, {"UTC0", 0h}, {"BBB12", -12h}};
    for (const auto& [tz, offset] : zones) {
        SetZone(tz);
        const auto before = floor<days>(system_clock::now() + offset);
        const year_month_day today = LocalToday();
        const auto after = floor<days>(system_clock::now() + offset);
        EXPECT_TRUE(sys_days{today} == before || sys_days{today} == after)
            << "TZ=" << tz << ": " << Show(today) << ", expected " << Show(year_month_day{before});
    }
    SetZone(saved);
}

TEST(Calendar, WorkedExample) {
    Calendar c;
    c.Born("1990", "5", "12");
    EXPECT_EQ(c.Nisuu(1989, 1, 1), 1);
    EXPECT_EQ(c.Nisuu(1990, 5, 12), 497);
    EXPECT_EQ(c.Nisuu(2014, 3, 15), 9205);
    EXPECT_EQ(c.Nisuu(2014, 3, 15) - c.Nisuu(1990, 5, 12), 8708);
    EXPECT_EQ(c.Nisuu(2014, 3, 15) - c.Nisuu(1990, 5, 12), DayCount(2014y / 3 / 15) - DayCount(1990y / 5 / 12));
}

// A chart object with no surface (the checks', the table's) numbers the
// worked example's dates as the drawing one does, and HYOJI leaves every
// field it writes as a drawing leaves it.
TEST(Calendar, NumberingWithoutASurface) {
    Calendar drawn, bare;
    for (Calendar* c : {&drawn, &bare}) {
        c->Born("1990", "5", "12");
        c->m.disp_nen = 2014, c->m.disp_tuki = 3, c->m.disp_hi = 15;
    }
    drawn.tavo.HYOJI();
    clsTavo(bare.m).HYOJI();
    EXPECT_EQ(bare.m.sei_tuusan, 497);
    EXPECT_EQ(bare.m.disp_tuusan, 9205);
    EXPECT_EQ(bare.m.hyoji_nissu, drawn.m.hyoji_nissu);
    EXPECT_EQ(bare.m.koyomi_nissu, drawn.m.koyomi_nissu);
    EXPECT_EQ(std::tie(bare.m.kizami, bare.m.isou, bare.m.iro), std::tie(drawn.m.kizami, drawn.m.isou, drawn.m.iro));
    EXPECT_EQ(clsTavo(bare.m).URUDOSI(2000), 1);
    EXPECT_EQ(bare.m.koyomi_nissu(2), 29);
    EXPECT_EQ(clsTavo(bare.m).URUDOSI(1900), 0);
    EXPECT_EQ(bare.m.koyomi_nissu(2), 28);
}

TEST(Calendar, DayBeyondItsMonthCountsOn) {
    Calendar c;
    c.Born(1990);
    EXPECT_EQ(c.Nisuu(2014, 4, 31), c.Nisuu(2014, 5, 1));
    struct Row { int y, mw, d; };
    for (const auto& r : std::vector<Row>{{2014, 4, 31}, {2014, 2, 30}, {2012, 2, 30}, {2014, 12, 32},
                                          {2014, 1, 0}, {2014, 3, -1}, {2014, 6, 400}}) {
        SCOPED_TRACE(std::to_string(r.y) + "-" + std::to_string(r.mw) + "-" + std::to_string(r.d));
        EXPECT_EQ(c.Nisuu(r.y, r.mw, r.d) - c.Nisuu(2000, 1, 1), DayCount(r.y, r.mw, r.d) - DayCount(2000, 1, 1));
    }
}

// Day 1 is 1 January of the year before the accepted birth year, read with
// the rounding of the numeric-text rule.
TEST(Calendar, StartYearComesFromTheAcceptedBirthYearText) {
    struct Row { std::string text; int start; };
    const std::vector<Row> rows = {
        {"1990", 1989}, {"１９９０", 1989}, {" 1990 ", 1989}, {"1990.5", 1990}, {"1989.5", 1988}, {"1900", 1899},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        Calendar c;
        c.Born(r.text, "1", "1");
        ASSERT_NE(CheckBirthEntry(c.m, "2020", "13", "1"), std::nullopt);  // a refused entry's text is not the origin
        EXPECT_EQ(c.Nisuu(r.start, 1, 1), 1);
        EXPECT_EQ(c.Nisuu(r.start + 1, 1, 1), (r.start % 4 == 0 ? 366 : 365) + 1);
    }
}

// Every birth date from 1900 to today, each against its own birth date, the
// next day, the first day numbered, a few fixed dates and a few spread
// pseudo-randomly from the year before the birth year to the end of 2100.
TEST(Calendar, EveryBirthDateAgainstDatesUpTo2100) {
    Calendar c;
    Mismatches bad;
    const sys_days first = sys_days{1900y / January / 1d};
    const sys_days last = sys_days{kToday};
    const sys_days end = sys_days{2100y / December / 31d};
    const std::vector<year_month_day> fixed = {kToday, 2100y / December / 31d, 2100y / March / 1d,
                                               2000y / February / 29d, 2000y / March / 1d};
    uint32_t lcg = 12345;
    int checked = 0;
    std::vector<year_month_day> shown;  // the dates shown for one birth date; one vector for all of them
    shown.reserve(3 + fixed.size() + 4);
    for (sys_days b = first; b <= last; b += days{1}) {
        const year_month_day birth{b};
        const int by = static_cast<int>(birth.year());
        // The numbering depends on the birth year alone: entered once a year.
        if (birth.month() == January && birth.day() == 1d) c.Born(by);
        const int origin = DayCount(year{by - 1} / January / 1d);
        const int32_t seiTuusan =
            c.Nisuu(by, static_cast<int>(static_cast<unsigned>(birth.month())), static_cast<int>(static_cast<unsigned>(birth.day())));
        bad.Check(seiTuusan, DayCount(birth) - origin + 1, [&] { return "birth " + Show(birth); });

        // Numbering counts from the year before the birth year: no earlier dates.
        const sys_days lo = sys_days{year{by - 1} / January / 1d};
        shown.assign({birth, year_month_day{b + days{1}}, year_month_day{lo}});
        for (const auto& d : fixed)
            if (sys_days{d} >= lo) shown.push_back(d);
        const int span = static_cast<int>((end - lo).count()) + 1;
        for (int k = 0; k < 4; ++k) {
            lcg = lcg * 1664525u + 1013904223u;
            shown.push_back(year_month_day{lo + days{static_cast<int>((lcg >> 8) % static_cast<uint32_t>(span))}});
        }
        for (const auto& d : shown) {
            const int32_t dispTuusan = c.Nisuu(static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
                                               static_cast<int>(static_cast<unsigned>(d.day())));
            bad.Check(dispTuusan - seiTuusan, DayCount(d) - DayCount(birth),
                      [&] { return "birth " + Show(birth) + " to " + Show(d); });
            ++checked;
        }
    }
    EXPECT_GT(checked, 46000 * 9);
}

// Displayed years as far as the year field lets through (the largest 16-bit
// year), for a sample of birth dates.
TEST(Calendar, SampledBirthDatesAgainstYearsUpTo32767) {
    Calendar c;
    Mismatches bad;
    const std::vector<year_month_day> shown = {
        2101y / January / 1d,   2400y / February / 29d, 2400y / March / 1d,   4000y / December / 31d,
        9999y / December / 31d, 10000y / March / 1d,    20000y / July / 15d,  32766y / December / 31d,
        year{32767} / January / 1d, year{32767} / February / 28d, year{32767} / December / 31d,
    };
    for (sys_days b = sys_days{1900y / January / 1d}; b <= sys_days{kToday}; b += days{173}) {
        const year_month_day birth{b};
        c.Born(static_cast<int>(birth.year()));
        const int32_t seiTuusan = c.Nisuu(static_cast<int>(birth.year()), static_cast<int>(static_cast<unsigned>(birth.month())),
                                          static_cast<int>(static_cast<unsigned>(birth.day())));
        for (const auto& d : shown) {
            const int32_t dispTuusan = c.Nisuu(static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
                                               static_cast<int>(static_cast<unsigned>(d.day())));
            bad.Check(dispTuusan - seiTuusan, DayCount(d) - DayCount(birth),
                      [&] { return "birth " + Show(birth) + " to " + Show(d); });
        }
    }
}

TEST(Calendar, LeapYearRule) {
    struct Row { int year; int16_t leap; int16_t february; };
    const std::vector<Row> rows = {
        {1900, 0, 28}, {2000, 1, 29}, {2100, 0, 28}, {2023, 0, 28}, {2024, 1, 29}, {1600, 1, 29},
        {2400, 1, 29}, {1, 0, 28}, {0, 1, 29}, {-4, 1, 29}, {-100, 0, 28}, {-400, 1, 29},
        {32767, 0, 28}, {-32768, 1, 29},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.year);
        Calendar c;
        c.m.koyomi_nissu(2) = 0;
        EXPECT_EQ(c.tavo.URUDOSI(static_cast<int16_t>(r.year)), r.leap);  // 1, never -1
        EXPECT_EQ(c.m.koyomi_nissu(2), r.february);
        int16_t february = 0;
        EXPECT_EQ(ApplyLeapRule(r.year, february), r.leap);
        EXPECT_EQ(february, r.february);
        // Only February of the calendar copy changes.
        MonthTable expected = c.m.tuki_nissu;
        expected(2) = r.february;
        EXPECT_EQ(c.m.koyomi_nissu, expected);
        EXPECT_EQ(c.m.tuki_nissu(2), 28);
        EXPECT_EQ(c.m.hyoji_nissu(2), 28);
    }
}

TEST(Calendar, NumberingLeavesFebruaryOfItsOwnYear) {
    struct Row { int y, mw, d; int16_t february; };
    const std::vector<Row> rows = {
        {2024, 1, 5, 29}, {2023, 12, 31, 28}, {2000, 3, 1, 29}, {2100, 2, 1, 28}, {1989, 1, 1, 28},
        {1988, 6, 1, 29},  // before the first counted year: no years are counted, February still set
        {2028, 13, 1, 29}, {2027, 0, 1, 28},
    };
    Calendar c;
    c.Born(1990);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.y);
        c.m.koyomi_nissu(2) = 0;
        c.Nisuu(r.y, r.mw, r.d);
        EXPECT_EQ(c.m.koyomi_nissu(2), r.february);
    }
}

// Texts left by a refused entry and dates beyond the checks never crash or
// hang the numbering.
TEST(Calendar, NumberingSurvivesJunkBirthYearsAndExtremeDates) {
    const std::vector<std::string> years = {"", "abc", "99999", "-99999", "1990", "-32767", "32767", "1e3"};
    const std::vector<int> ys = {-32768, -1, 0, 1990, 32767};
    const std::vector<int> months = {-32768, -5, 0, 1, 2, 12, 13, 32767};
    const std::vector<int> ds = {-32768, 0, 1, 32767};
    Calendar c;
    for (const auto& text : years) {
        c.m.kaku_nen = text;
        for (int y : ys)
            for (int mw : months)
                for (int d : ds) {
                    c.Nisuu(y, mw, d);
                    EXPECT_TRUE(c.m.koyomi_nissu(2) == 28 || c.m.koyomi_nissu(2) == 29);
                }
    }
    // The other months of the table are never touched.
    MonthTable expected = c.m.tuki_nissu;
    expected(2) = c.m.koyomi_nissu(2);
    EXPECT_EQ(c.m.koyomi_nissu, expected);
}

TEST(Calendar, UnusableStartYearCountsNoWholeYears) {
    for (const std::string text : {"", "abc", "99999", "-32768"}) {
        SCOPED_TRACE(text);
        Calendar c;
        c.m.kaku_nen = text;
        EXPECT_EQ(c.Nisuu(2014, 3, 15), 31 + 28 + 15);
        EXPECT_EQ(c.Nisuu(2012, 3, 15), 31 + 29 + 15);
    }
}

TEST(Calendar, ChartDrawsNothingForAnUnusableBirthDate) {
    struct Row { std::string nen, tuki, hi; };
    const std::vector<Row> rows = {
        {"", "5", "12"},    {"abc", "5", "12"}, {"99999", "5", "12"}, {"1e3", "5", "12"},
        {"1990", "", "12"}, {"1990", "13", "12"}, {"1990", "0", "12"}, {"1990", "-5", "12"},
        {"1990", "x", "12"}, {"1990", "12.6", "12"}, {"1990", "5", ""}, {"1990", "5", "x"},
        {"1990", "5", "40000"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.nen + "/" + r.tuki + "/" + r.hi);
        Calendar c;
        c.MadeUp(r.nen, r.tuki, r.hi);
        c.m.sei_tuusan = 11;
        c.m.disp_tuusan = 22;
        c.m.disp_nen = 2014, c.m.disp_tuki = 3, c.m.disp_hi = 15;
        c.tavo.HYOJI();
        EXPECT_TRUE(c.surface.ops.empty());
        EXPECT_TRUE(c.captions.empty());
        EXPECT_EQ(c.m.sei_tuusan, 11);
        EXPECT_EQ(c.m.disp_tuusan, 22);
    }
}

// Displayed dates beyond anything the checks let through still draw a whole
// chart, without a crash or a hang.
TEST(Calendar, ChartSurvivesExtremeDisplayedDates) {
    const std::vector<int> ys = {-32768, 0, 1989, 32767};
    const std::vector<int> months = {-5, 0, 1, 12, 13, -32768, 32767};
    const std::vector<int> ds = {-32768, 0, 31, 32767};
    for (const std::string birth : {"1990", "1900", "32767"}) {
        Calendar c;
        c.MadeUp(birth, "5", "12");
        for (int y : ys)
            for (int mw : months)
                for (int d : ds) {
                    c.Forget();
                    c.m.disp_nen = static_cast<int16_t>(y);
                    c.m.disp_tuki = static_cast<int16_t>(mw);
                    c.m.disp_hi = static_cast<int16_t>(d);
                    const std::size_t before = c.captions.size();
                    c.tavo.HYOJI();
                    ASSERT_FALSE(c.surface.ops.empty());
                    EXPECT_EQ(c.surface.ops.front().kind, RecordedOp::Kind::Cls);
                    EXPECT_EQ(c.captions.size(), before + 1);
                }
    }
}

}  // namespace
