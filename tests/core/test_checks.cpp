// The redisplay check and the birth-date dialog's check: which entries are
// refused with which message, title and focus, and what an entry changes.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "chart/clsTavo.h"
#include "rules/Checks.h"
#include "startup/Module1.h"
#include "support/CoreApp.h"
#include "support/Snapshot.h"

std::ostream& operator<<(std::ostream& os, const Refusal& r) {
    return os << "{\"" << r.message << "\", \"" << r.title << "\", focus " << static_cast<int>(r.focus) << "}";
}

// How gtest shows a snapshot (found through the type's namespace).
void PrintTo(const Snapshot& s, std::ostream* os) {
    *os << "{sei " << s.sei_nen << "/" << s.sei_tuki << "/" << s.sei_hi << ", kaku " << s.kaku_nen << "/"
        << s.kaku_tuki << "/" << s.kaku_hi << ", disp " << s.disp_nen << "-" << s.disp_tuki << "-" << s.disp_hi
        << ", tuusan " << s.sei_tuusan << "/" << s.disp_tuusan << ", flg " << s.sei_flg << ", ...}";
}

namespace {

using namespace std::chrono;

constexpr year_month_day kToday = kTestToday;



// The core as the windows drive it, with a birth date entered and accepted
// as the dialog does it.
struct App : CoreApp {
    using CoreApp::CoreApp;
    void Accept(const std::string& nen, const std::string& tuki, const std::string& hi) {
        ASSERT_TRUE(Born(nen, tuki, hi)) << nen << "/" << tuki << "/" << hi;
    }
};

// ---------------------------------------------------------------------------
// Redisplay

const Refusal kYear{"年が正しくありません。", "指定エラー", DatePart::nen};
const Refusal kMonth{"月が正しくありません。", "指定エラー", DatePart::tuki};
const Refusal kDay{"日が正しくありません。", "指定エラー", DatePart::hi};

struct Date { int16_t y, m, d; };

struct RedisplayCase {
    std::string nen, tuki, hi;
    std::optional<Refusal> refusal;
    Date shown{};  // the displayed date when accepted
    std::string birthNen = "1990", birthTuki = "5", birthHi = "12";
};

RedisplayCase Refused(std::string nen, std::string tuki, std::string hi, const Refusal& r) {
    return {std::move(nen), std::move(tuki), std::move(hi), r, {}};
}
RedisplayCase Accepted(std::string nen, std::string tuki, std::string hi, Date shown) {
    return {std::move(nen), std::move(tuki), std::move(hi), std::nullopt, shown};
}
RedisplayCase Against(RedisplayCase c, std::string nen, std::string tuki, std::string hi) {
    c.birthNen = std::move(nen);
    c.birthTuki = std::move(tuki);
    c.birthHi = std::move(hi);
    return c;
}

std::vector<RedisplayCase> RedisplayCases() {
    return {
        // 1: the year is a number not before the birth year as a text (and fits 16 bits).
        Refused("abc", "3", "15", kYear), Refused("", "3", "15", kYear), Refused("1e4", "3", "15", kYear),
        Refused("1989", "12", "31", kYear), Refused("10000", "1", "1", kYear), Refused("99999", "1", "1", kYear),
        Refused("1989", "x", "x", kYear), Refused("-2014", "3", "15", kYear),
        // 2: the month is a number.
        Refused("2014", "x", "15", kMonth), Refused("2014", "", "15", kMonth), Refused("2014", "", "", kMonth),
        // 3: the month lies in 1-12 and, in the birth year, not before the birth month.
        Refused("2014", "13", "15", kMonth), Refused("2014", "0", "15", kMonth),
        Refused("2014", "12.4", "15", kMonth), Refused("2014", "0.6", "15", kMonth),
        Refused("1990", "4", "30", kMonth), Refused("1990", "04", "30", kMonth), Refused("1990", "1", "31", kMonth),
        Refused("1990", "13", "1", kMonth),
        // 4: the day is a number.
        Refused("2014", "3", "", kDay), Refused("2014", "3", "abc", kDay),
        // 5: the day lies in 1-31.
        Refused("2014", "3", "32", kDay), Refused("2014", "3", "0", kDay), Refused("2014", "3", "31.6", kDay),
        Refused("2014", "3", "-1", kDay),
        // 6: in the birth month of the birth year, not before the birth day.
        Refused("1990", "5", "11", kDay), Refused("1990", "05", "11", kDay), Refused("1990", "5", "1", kDay),
        Refused("1990", "５", "11", kDay),
        // 7: February has no day above 29.
        Refused("2014", "2", "30", kDay), Refused("2000", "2", "30", kDay), Refused("2014", "2", "29.6", kDay),
        // 8: February 29 only in a leap year.
        Refused("2014", "2", "29", kDay), Refused("2100", "2", "29", kDay), Refused("2023", "2", "29", kDay),
        // Texts longer than ten characters, whole.
        Refused("2014", "3", "31.0000000001", kDay), Refused("2014", "1.00000000x", "1", kMonth),
        Accepted("          2014          ", "3", "15", {2014, 3, 15}),

        Accepted("1990", "5", "12", {1990, 5, 12}), Accepted("1990", "5", "13", {1990, 5, 13}),
        Accepted("1990", "6", "1", {1990, 6, 1}), Accepted("1990", "12", "1", {1990, 12, 1}),
        Accepted("2014", "3", "15", {2014, 3, 15}), Accepted("999", "1", "1", {999, 1, 1}),
        Accepted("9999", "1", "1", {9999, 1, 1}), Accepted("32767", "12", "31", {32767, 12, 31}),
        Accepted("2000", "2", "29", {2000, 2, 29}), Accepted("2024", "2", "29", {2024, 2, 29}),
        Accepted("2014", "4", "31", {2014, 4, 31}), Accepted("2014", "11.6", "15", {2014, 12, 15}),
        Accepted("2014", "1.6", "30", {2014, 2, 30}), Accepted("2023", "2", "28.6", {2023, 2, 29}),
        Accepted("2014", "3", "30.5", {2014, 3, 30}), Accepted("2014.5", "3", "15", {2014, 3, 15}),
        Accepted(" 2014 ", "3", "15", {2014, 3, 15}), Accepted("２０１４", "３", "１５", {2014, 3, 15}),

        // A leading zero on either side makes 5 and 05 alike.
        Against(Accepted("1990", "5", "12", {1990, 5, 12}), "1990", "05", "12"),
        Against(Refused("1990", "5", "11", kDay), "1990", "05", "12"),
        Against(Refused("1990", "4", "30", kMonth), "1990", "05", "12"),
        Against(Accepted("1990", "05", "12", {1990, 5, 12}), "1990", "5", "12"),
        Against(Refused("1990", "5", "8", kDay), "1990", "5", "09"),
        // Full width in one field and half width in the other compare alike.
        Against(Accepted("２０１４", "5", "12", {2014, 5, 12}), "2014", "5", "12"),
        Against(Refused("２０１４", "4", "30", kMonth), "2014", "5", "12"),
        Against(Refused("２０１４", "5", "11", kDay), "2014", "5", "12"),
        Against(Refused("2014", "5", "11", kDay), "２０１４", "5", "12"),
    };
}

TEST(RedisplayCheck, RefusalsAndDisplayedDates) {
    for (const auto& c : RedisplayCases()) {
        SCOPED_TRACE(c.nen + "/" + c.tuki + "/" + c.hi + " against " + c.birthNen + "/" + c.birthTuki + "/" +
                     c.birthHi);
        App app;
        app.Accept(c.birthNen, c.birthTuki, c.birthHi);
        app.m.disp_nen = 2020, app.m.disp_tuki = 7, app.m.disp_hi = 7;
        app.tavo.HYOJI();
        const Snapshot before = Take(app.m);
        const std::size_t ops = app.surface.ops.size();
        const std::size_t captions = app.captions.size();

        const auto refusal = CheckRedisplay(app.m, app.tavo, c.nen, c.tuki, c.hi);
        EXPECT_EQ(refusal, c.refusal);

        Snapshot expected = before;
        if (!c.refusal) {
            expected.disp_nen = c.shown.y;
            expected.disp_tuki = c.shown.m;
            expected.disp_hi = c.shown.d;
        }
        Snapshot after = Take(app.m);
        after.koyomi_nissu(2) = before.koyomi_nissu(2);  // the leap-year test may set it
        EXPECT_EQ(after, expected);
        // The check itself draws nothing; the caller redraws.
        EXPECT_EQ(app.surface.ops.size(), ops);
        EXPECT_EQ(app.captions.size(), captions);
    }
}

TEST(RedisplayCheck, BirthDateItselfGivesATotalOfZero) {
    App app;
    app.Accept("1990", "5", "12");
    ASSERT_EQ(CheckRedisplay(app.m, app.tavo, "1990", "5", "12"), std::nullopt);
    app.tavo.HYOJI();
    EXPECT_EQ(app.m.disp_tuusan - app.m.sei_tuusan, 0);
}

TEST(RedisplayCheck, LeapYearTestLeavesFebruaryOfTheYear) {
    for (const auto& [nen, february] : std::vector<std::pair<std::string, int16_t>>{{"2100", 28}, {"2000", 29}}) {
        App app;
        app.Accept("1990", "5", "12");
        app.m.koyomi_nissu(2) = 0;
        CheckRedisplay(app.m, app.tavo, nen, "2", "29");
        EXPECT_EQ(app.m.koyomi_nissu(2), february) << nen;
    }
}

// A refused birth-date entry leaves junk in sei_*; the check goes on working
// against the birth date last accepted.
TEST(RedisplayCheck, WorksFromTheAcceptedBirthDate) {
    App app;
    app.Accept("1990", "5", "12");
    ASSERT_NE(CheckBirthEntry(app.m, "2000", "13", "1"), std::nullopt);
    EXPECT_EQ(CheckRedisplay(app.m, app.tavo, "1999", "1", "1"), std::nullopt);
    EXPECT_EQ(CheckRedisplay(app.m, app.tavo, "1990", "5", "11"), kDay);
}

// ---------------------------------------------------------------------------
// Birth-date entry

const Refusal kBirthYear{"入力年が正しくありません。", "入力年エラー", DatePart::nen};
const Refusal kNoMonth{"月を入力して下さい。", "未入力エラー", DatePart::tuki};
const Refusal kBirthMonth{"入力月が正しくありません。", "入力月エラー", DatePart::tuki};
const Refusal kNoDay{"日を入力して下さい。", "未入力エラー", DatePart::hi};
const Refusal kBirthDay{"入力日が正しくありません。", "入力日エラー", DatePart::hi};

struct BirthCase {
    std::string nen, tuki, hi;
    std::optional<Refusal> refusal;
    int reached;              // how many fields were copied into sei_*
    int16_t february = 0;     // the master table's February afterwards (0: as it was)
    year_month_day today = kToday;
};

BirthCase On(year_month_day today, BirthCase c) {
    c.today = today;
    return c;
}

std::vector<BirthCase> BirthCases() {
    constexpr auto june15 = 2026y / June / 15d;
    const std::nullopt_t ok = std::nullopt;
    return {
        // 1: the year is a number from 1900 to this year.
        {"1899", "1", "1", kBirthYear, 1}, {"2027", "1", "1", kBirthYear, 1}, {"1899.9", "1", "1", kBirthYear, 1},
        {"2026.1", "1", "1", kBirthYear, 1}, {"", "1", "1", kBirthYear, 1}, {"abc", "1", "1", kBirthYear, 1},
        {"99999", "1", "1", kBirthYear, 1}, {"1e3", "", "", kBirthYear, 1},
        {"1900", "1", "1", ok, 3}, {"2026", "12", "22", ok, 3}, {"１９９０", "５", "１２", ok, 3},
        // 2: the month is a number.
        {"1990", "", "12", kNoMonth, 2}, {"1990", "x", "12", kNoMonth, 2}, {"1990", "", "", kNoMonth, 2},
        // 3: the month lies in 1-12.
        {"1990", "13", "12", kBirthMonth, 2}, {"1990", "0", "12", kBirthMonth, 2},
        {"1990", "12.5", "12", kBirthMonth, 2}, {"1990", "13", "", kBirthMonth, 2},
        // 4: the day is a number.
        {"1990", "5", "", kNoDay, 3}, {"1990", "5", "x", kNoDay, 3},
        // 5: the day lies in 1-31, 1-30 in April, June, September and November.
        {"1990", "5", "32", kBirthDay, 3}, {"1990", "5", "0", kBirthDay, 3}, {"2001", "4", "31", kBirthDay, 3},
        {"1990", "6", "31", kBirthDay, 3}, {"1990", "9", "31", kBirthDay, 3}, {"1990", "11", "31", kBirthDay, 3},
        {"1990", "5", "31", ok, 3}, {"1990", "4", "30", ok, 3},
        // 6: February by the leap-year rule.
        {"1900", "2", "29", kBirthDay, 3, 28}, {"2000", "2", "29", ok, 3, 29}, {"2023", "2", "29", kBirthDay, 3, 28},
        {"2024", "2", "29", ok, 3, 29}, {"2024", "2", "30", kBirthDay, 3, 29}, {"2023", "2", "28", ok, 3, 28},
        {"2001", "2", "29", kBirthDay, 3, 28},
        // 7 and 8: nothing after today.
        {"2026", "12", "23", kBirthDay, 3}, {"2026", "12", "31", kBirthDay, 3},
        On(june15, {"2026", "7", "1", kBirthMonth, 3}), On(june15, {"2026", "12", "31", kBirthMonth, 3}),
        On(june15, {"2026", "7", "32", kBirthDay, 3}), On(june15, {"2026", "6", "16", kBirthDay, 3}),
        On(june15, {"2026", "6", "15", ok, 3}), On(june15, {"2026", "5", "31", ok, 3}),
        On(june15, {"2025", "12", "31", ok, 3}), On(june15, {"2027", "1", "1", kBirthYear, 1}),
        // ... on the dates the chart draws: the texts rounded to whole numbers.
        {"2025.6", "12", "31", kBirthDay, 3}, {"2025.5", "12", "31", kBirthDay, 3}, {"2024.5", "12", "31", ok, 3}, {"2026", "12", "22.6", kBirthDay, 3},
        {"2026", "12", "22.4", ok, 3}, {"2026", "12", "22.5", ok, 3}, {"2026", "12", "21.5", ok, 3},
        On(june15, {"2025.6", "6", "16", kBirthDay, 3}), On(june15, {"2025.6", "6.6", "1", kBirthMonth, 3}),
        On(june15, {"2026", "6.4", "15", ok, 3}), On(june15, {"2026", "4.5", "16", ok, 3}), On(june15, {"2026", "5.5", "16", kBirthDay, 3}),
        On(june15, {"2026", "6.5", "16", kBirthDay, 3}), On(june15, {"2026", "6.6", "1", kBirthMonth, 3}),
        On(june15, {"2026", "6", "15.4", ok, 3}),
        // Texts longer than ten characters, whole.
        {"1990", "1", "31.0000000001", kBirthDay, 3}, {"1990", "1.00000000x", "1", kNoMonth, 2},
        {"0000000000000000001990", "5", "12", ok, 3},
    };
}

TEST(BirthEntryCheck, RefusalsAndCopiedTexts) {
    for (const auto& c : BirthCases()) {
        SCOPED_TRACE(c.nen + "/" + c.tuki + "/" + c.hi + " today " + std::to_string(static_cast<int>(c.today.year())) +
                     "-" + std::to_string(static_cast<unsigned>(c.today.month())) + "-" +
                     std::to_string(static_cast<unsigned>(c.today.day())));
        App app(c.today);
        app.m.sei_nen = "old year";
        app.m.sei_tuki = "old month";
        app.m.sei_hi = "old day";
        const Snapshot before = Take(app.m);

        EXPECT_EQ(CheckBirthEntry(app.m, c.nen, c.tuki, c.hi), c.refusal);

        // Each field is copied as it stands when its check is reached.
        Snapshot expected = before;
        if (c.reached >= 1) expected.sei_nen = c.nen;
        if (c.reached >= 2) expected.sei_tuki = c.tuki;
        if (c.reached >= 3) expected.sei_hi = c.hi;
        if (c.february != 0) expected.tuki_nissu(2) = c.february;
        EXPECT_EQ(Take(app.m), expected);
        EXPECT_TRUE(app.surface.ops.empty());
    }
}

TEST(BirthEntryCheck, TextsAreStoredAsTyped) {
    App app;
    EXPECT_EQ(CheckBirthEntry(app.m, " 1990 ", "05", "１２"), std::nullopt);
    EXPECT_EQ(app.m.sei_nen, " 1990 ");
    EXPECT_EQ(app.m.sei_tuki, "05");
    EXPECT_EQ(app.m.sei_hi, "１２");
}

TEST(BirthEntryCheck, AcceptingMakesTheEntryTheBirthDateAndTodayDisplayed) {
    App app;
    app.m.disp_nen = 2000, app.m.disp_tuki = 1, app.m.disp_hi = 1;
    ASSERT_EQ(CheckBirthEntry(app.m, "1990", "05", "12"), std::nullopt);
    EXPECT_EQ(app.m.sei_flg, 0);
    AcceptBirthEntry(app.m);
    EXPECT_EQ(app.m.sei_flg, 1);
    EXPECT_EQ(app.m.kaku_nen, "1990");
    EXPECT_EQ(app.m.kaku_tuki, "05");
    EXPECT_EQ(app.m.kaku_hi, "12");
    EXPECT_EQ(app.m.disp_nen, 2026);
    EXPECT_EQ(app.m.disp_tuki, 12);
    EXPECT_EQ(app.m.disp_hi, 22);
}

// A refused entry after an accepted one leaves the texts it reached in sei_*
// (what the dialog shows when reopened) and the chart's birth date alone.
TEST(BirthEntryCheck, RefusalAfterAnAcceptedEntry) {
    App app;
    app.Accept("1990", "5", "12");
    const Snapshot accepted = Take(app.m);

    EXPECT_EQ(CheckBirthEntry(app.m, "1985", "13", "7"), kBirthMonth);
    EXPECT_EQ(app.m.sei_nen, "1985");
    EXPECT_EQ(app.m.sei_tuki, "13");
    EXPECT_EQ(app.m.sei_hi, "12");
    EXPECT_EQ(app.m.sei_flg, 1);
    Snapshot after = Take(app.m);
    after.sei_nen = accepted.sei_nen;
    after.sei_tuki = accepted.sei_tuki;
    EXPECT_EQ(after, accepted);

    app.tavo.HYOJI();
    EXPECT_EQ(app.captions.back(), "1990年5月12日に生まれて、2026年12月22日まで13373日になります。");
}

}  // namespace
