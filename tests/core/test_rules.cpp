// What the windows decide in plain C++: the main window's load, the texts and
// lists the date fields get, and what a pick from a list decides.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <tuple>
#include <vector>

#include "rules/Checks.h"
#include "rules/Load.h"
#include "startup/Module1.h"
#include "support/ChartFacts.h"

namespace {

using namespace std::chrono;

struct LoadCase {
    int screenPixels;
    int outer, chart;  // twips
    int16_t hyoji_su;
};

// Screens at 15 twips per pixel; the widths worked out by hand.
const LoadCase kLoads[] = {
    {1024, 13920, 13520, 49},  // 13520 / 280 + 1 = 49.29
    {1920, 27360, 26960, 97},  // 97.29
    {3840, 56160, 55760, 200},  // 200.14
    {800, 10560, 10160, 37},   // 37.29
    {240, 2160, 1760, 7},      // 7.29
    {156, 900, 500, 3},        // 2.79 rounds up
};

TEST(MainWindowLoad, WidthsAndDaysFromTheScreenWidth) {
    for (const LoadCase& c : kLoads) {
        Module1 m;
        Main(m, 2026y / December / 22d, {});
        m.tuki_nissu(2) = 29;  // whatever the master table holds is copied
        const LoadedWidths w = LoadMainWindow(m, c.screenPixels * fact::kTwipsPerPixel, 2475);
        EXPECT_EQ(w.outer, c.outer) << c.screenPixels;
        EXPECT_EQ(w.chart, c.chart) << c.screenPixels;
        EXPECT_EQ(m.hyoji_su, c.hyoji_su) << c.screenPixels;
        EXPECT_EQ(m.furihaba, 2475 / 4.0);
        EXPECT_EQ(m.pai, fact::kPai);
        EXPECT_EQ((std::vector<int>{m.disp_nen, m.disp_tuki, m.disp_hi}), (std::vector<int>{2026, 12, 22}));
        EXPECT_EQ(m.koyomi_nissu, m.tuki_nissu);
        EXPECT_EQ(m.hyoji_nissu, m.tuki_nissu);
    }
}

TEST(MainWindowLoad, NeverNarrowerThanTheWindowsControlsNeed) {
    // The main window needs 6135 twips for its date fields.
    for (const auto& [screenPixels, outer, days] : {std::tuple{1024, 13920, 49}, std::tuple{512, 6240, 22},
                                                    std::tuple{96, 6135, 21}, std::tuple{0, 6135, 21}}) {
        Module1 m;
        const LoadedWidths w = LoadMainWindow(m, screenPixels * fact::kTwipsPerPixel, 2475, 6135);
        EXPECT_EQ(w.outer, outer) << screenPixels;
        EXPECT_EQ(w.chart, outer - 400) << screenPixels;
        EXPECT_EQ(m.hyoji_su, days) << screenPixels;
    }
}

TEST(MainWindowLoad, HalvesOfADayRoundToEven) {
    // chart / 280 + 1 ending in .5: 1260 / 280 = 4.5 -> 5.5 -> 6; 1540 / 280 = 5.5 -> 6.5 -> 6.
    for (const auto& [chart, days] : {std::pair{1260, 6}, std::pair{1540, 6}}) {
        Module1 m;
        LoadMainWindow(m, chart + 1440 + 400, 0);
        EXPECT_EQ(m.hyoji_su, days) << chart;
    }
}

TEST(DateFields, TextsAndLists) {
    Module1 m;
    Main(m, 2026y / June / 5d, {});
    EXPECT_EQ(TodayTexts(m), (DateTexts{"2026", "6", "5"}));
    EXPECT_EQ(BirthDialogTexts(m), TodayTexts(m));
    m.sei_nen = "1985", m.sei_tuki = "13", m.sei_hi = "";  // a refused entry's texts
    EXPECT_EQ(BirthDialogTexts(m), TodayTexts(m));         // until one has been accepted
    m.sei_flg = 1;
    EXPECT_EQ(BirthDialogTexts(m), (DateTexts{"1985", "13", ""}));

    const DateLists main = MainWindowLists(m), dialog = BirthDialogLists(m);
    ASSERT_EQ(main.nen.size(), 21u);
    EXPECT_EQ(main.nen.front(), "2016");
    EXPECT_EQ(main.nen.back(), "2036");
    ASSERT_EQ(dialog.nen.size(), 101u);
    EXPECT_EQ(dialog.nen.front(), "2026");
    EXPECT_EQ(dialog.nen.back(), "1926");
    for (const DateLists* l : {&main, &dialog}) {
        ASSERT_EQ(l->tuki.size(), 12u);
        ASSERT_EQ(l->hi.size(), 31u);
        EXPECT_EQ(l->tuki.front(), "1");
        EXPECT_EQ(l->tuki.back(), "12");
        EXPECT_EQ(l->hi.back(), "31");
    }
}

TEST(DateFields, APickChangesTheDateWhenItsNumberDiffers) {
    EXPECT_FALSE(PickChangesDate("12", 12));
    EXPECT_FALSE(PickChangesDate("１２", 12));  // the same number, full-width
    EXPECT_TRUE(PickChangesDate("3", 12));
    EXPECT_TRUE(PickChangesDate("", 12));
    EXPECT_TRUE(PickChangesDate("99999", 12));
}

}  // namespace
