// The chart as drawing operations: the summary sentence, the order of the
// drawing, the day strip with its month labels, the axis, the ticks and the
// three rhythm curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <optional>
#include <string>
#include <vector>

#include "chart/Rhythm.h"
#include "chart/clsTavo.h"
#include "rules/Checks.h"
#include "startup/Module1.h"
#include "support/CalendarOracle.h"
#include "support/ChartFacts.h"
#include "support/CoreApp.h"
#include "support/DrawnChart.h"
#include "support/RecordingSurface.h"

namespace {

using namespace std::chrono;
using Kind = RecordedOp::Kind;
using Item = PrintItem;

constexpr float kCell = fact::kCellTwips;
constexpr float kStripY = 7 * fact::kLineTwips;  // the eighth text line
constexpr float kLabelY = 8 * fact::kLineTwips;

class Chart : public ::testing::Test {
protected:
    CoreApp app;  // the chart 13400 x 2475 twips inside
    Module1& m = app.m;

    void SetUp() override {
        ASSERT_TRUE(app.Born("1990", "5", "12"));
        // What a later refused entry leaves behind never reaches the chart.
        ASSERT_NE(CheckBirthEntry(m, "1985", "12", "x"), std::nullopt);
    }
    void Born(const std::string& nen, const std::string& tuki, const std::string& hi) {
        ASSERT_TRUE(app.Born(nen, tuki, hi)) << nen << "/" << tuki << "/" << hi;
    }
    void Show(int y, int mo, int d, int hyojiSu = 49) { app.DrawFrom(y, mo, d, hyojiSu); }
    const std::vector<RecordedOp>& ops() const { return app.surface.ops; }
    const std::vector<std::string>& captions() const { return app.captions; }

    // Index of the axis, the first line drawn; the month labels end there.
    std::size_t AxisIndex() const { return ReadChart(ops()).axisAt; }
};

std::string Rendered(const RecordedOp& op) {
    std::string s;
    for (const auto& item : op.items) s += item.Rendered();
    return s;
}

// Days a..b as the strip shows them, three cells each, right-aligned in two.
std::string Run(int a, int b) {
    std::string s;
    char cell[8];
    for (int d = a; d <= b; ++d) {
        std::snprintf(cell, sizeof cell, "%2d ", d);
        s += cell;
    }
    return s;
}

std::string Describe(const std::vector<Item>& items) {
    std::string s;
    for (const auto& it : items) {
        switch (it.kind) {
            case Item::Kind::Text: s += "Text(\"" + it.text + "\") "; break;
            case Item::Kind::Number: s += "Number(" + std::to_string(it.value) + ") "; break;
            case Item::Kind::Advance: s += "Blanks(" + std::to_string(it.value) + ") "; break;
        }
    }
    return s;
}

bool SameOp(const RecordedOp& a, const RecordedOp& b) {
    return a.kind == b.kind && a.items == b.items && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 &&
           a.y2 == b.y2 && a.colour == b.colour && a.atX == b.atX && a.atY == b.atY;
}

int DayCount(year_month_day d) { return static_cast<int>(sys_days{d}.time_since_epoch().count()); }

// ---------------------------------------------------------------------------
// The summary sentence

TEST_F(Chart, SummarySentence) {
    struct Row { std::string nen, tuki, hi; int y, mo, d; int total; std::string sentence; };
    const std::vector<Row> rows = {
        {"1990", "5", "12", 2014, 3, 15, 8708, "1990年5月12日に生まれて、2014年3月15日まで8708日になります。"},
        {"1990", "5", "12", 1990, 5, 12, 0, "1990年5月12日に生まれて、1990年5月12日まで0日になります。"},
        {"1990", "05", "012", 2014, 3, 15, 8708, "1990年05月012日に生まれて、2014年3月15日まで8708日になります。"},
        {"１９９０", "５", "１２", 2014, 3, 15, 8708, "１９９０年５月１２日に生まれて、2014年3月15日まで8708日になります。"},
        {"1990", "5", "12", 1990, 5, 1, -11, "1990年5月12日に生まれて、1990年5月1日まで-11日になります。"},
        {"1990", "5", "12", 1989, 12, 31, -132, "1990年5月12日に生まれて、1989年12月31日まで-132日になります。"},
        {"1900", "1", "1", 2026, 12, 22, 46376, "1900年1月1日に生まれて、2026年12月22日まで46376日になります。"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.sentence);
        Born(r.nen, r.tuki, r.hi);
        Show(r.y, r.mo, r.d);
        ASSERT_EQ(captions().size(), 1u);
        EXPECT_EQ(captions()[0], r.sentence);
        EXPECT_EQ(m.disp_tuusan - m.sei_tuusan, r.total);
    }
    // The totals above, counted independently.
    EXPECT_EQ(DayCount(2014y / 3 / 15) - DayCount(1990y / 5 / 12), 8708);
    EXPECT_EQ(DayCount(1990y / 5 / 1) - DayCount(1990y / 5 / 12), -11);
    EXPECT_EQ(DayCount(1989y / 12 / 31) - DayCount(1990y / 5 / 12), -132);
    EXPECT_EQ(DayCount(2026y / 12 / 22) - DayCount(1900y / 1 / 1), 46376);
}

TEST_F(Chart, DayNumbersOfTheWorkedExample) {
    Show(2014, 3, 15);
    EXPECT_EQ(m.sei_tuusan, 497);
    EXPECT_EQ(m.disp_tuusan, 9205);
}

// ---------------------------------------------------------------------------
// Drawing order

TEST_F(Chart, DrawingOrder) {
    Show(2014, 3, 15);
    // The picture is cleared first and drawn over afterwards.
    ASSERT_GT(ops().size(), 9u);
    EXPECT_EQ(ops()[0].kind, Kind::Cls);
    EXPECT_EQ(std::count_if(ops().begin(), ops().end(), [](const RecordedOp& op) { return op.kind == Kind::Cls; }), 1);

    // Seven empty lines, so that the text starts on the eighth.
    for (std::size_t i = 1; i <= 7; ++i) {
        EXPECT_EQ(ops()[i].kind, Kind::Print) << "op " << i;
        EXPECT_TRUE(ops()[i].items.empty()) << "op " << i;
        EXPECT_FLOAT_EQ(ops()[i].atY, fact::kLineTwips * static_cast<float>(i - 1));
    }
    EXPECT_FALSE(ops()[8].items.empty());
    EXPECT_FLOAT_EQ(ops()[8].atY, kStripY);

    // Then text only, on the eighth and ninth lines; then the axis and the
    // ticks; then the sentence; then the three curves, each from its opening
    // point: physical, emotional, intellectual.
    const DrawnChart chart = ReadChart(ops());
    ASSERT_TRUE(chart.axis);
    for (std::size_t i = 8; i < chart.axisAt; ++i) {
        EXPECT_EQ(ops()[i].kind, Kind::Print) << "op " << i;
        EXPECT_TRUE(ops()[i].atY == kStripY || ops()[i].atY == kLabelY) << "op " << i << " at y " << ops()[i].atY;
    }
    EXPECT_EQ(chart.ticks.size(), 49u);
    ASSERT_EQ(chart.curves.size(), 3u);
    const std::size_t curvesAt = chart.curves[0].firstOp;
    EXPECT_EQ(curvesAt, chart.axisAt + 1 + 49);  // nothing but the ticks between the axis and the curves
    for (std::size_t i = curvesAt; i < ops().size(); ++i)
        EXPECT_TRUE(ops()[i].kind == Kind::PSet || ops()[i].kind == Kind::LineFromCurrent) << "op " << i;
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(chart.curves[k].colour, fact::kRhythms[k].curve) << fact::kRhythms[k].name;
        EXPECT_EQ(chart.curves[k].x.size(), static_cast<std::size_t>(fact::kSegments)) << fact::kRhythms[k].name;
    }
    ASSERT_EQ(app.captionAt.size(), 1u);
    EXPECT_EQ(app.captionAt[0], curvesAt);
}

TEST_F(Chart, DrawingTwiceGivesTheSamePictureAndCaption) {
    Show(2014, 3, 15);
    const auto first = ops();
    const auto firstCaptions = captions();
    app.tavo.HYOJI();
    ASSERT_EQ(ops().size(), 2 * first.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_TRUE(SameOp(ops()[first.size() + i], first[i])) << "op " << i;
    ASSERT_EQ(captions().size(), 2u);
    EXPECT_EQ(captions()[1], firstCaptions[0]);
}

// ---------------------------------------------------------------------------
// Day strip and month labels

struct StripCase {
    std::string name;
    int y, mo, d, hyojiSu;
    std::string strip;                       // the day cells as written, after the two leading blanks
    std::vector<int> twoCell;                // strip positions that take two cells
    std::vector<std::vector<Item>> labels;   // one Print per label
    std::vector<long> labelCells;            // where each label Print begins, in cells
    long labelEnd;                           // where the label line ends
    int16_t february;                        // the chart table's February afterwards
    std::vector<std::pair<int, std::vector<Item>>> cells;  // some strip positions' items
};

const Item kMonth = Item::Text("月");

std::vector<StripCase> StripCases() {
    const auto N = [](long n) { return Item::Number(n); };
    const auto B = [](long n) { return Item::Blanks(n); };
    const auto T = [](const char* t) { return Item::Text(t); };
    return {
        {"2014-03-15, 49 days", 2014, 3, 15, 49,
         Run(15, 31) + Run(1, 30) + "1 " + Run(2, 2), {48},
         {{N(3), kMonth}, {B(46), N(4), kMonth}, {B(85), N(5), kMonth}}, {0, 5, 56}, 146, 28,
         {{1, {T("15"), T(" ")}}, {17, {T("31"), T(" ")}}, {18, {T(" "), T("1 ")}}, {27, {T("10"), T(" ")}},
          {48, {T("1 ")}}, {49, {T(" "), T("2 ")}}}},
        {"last day of a month", 2014, 3, 31, 49,
         Run(31, 31) + Run(1, 30) + "1 " + Run(2, 18), {32},
         {{N(3), kMonth}, {B(-2), N(4), kMonth}, {B(85), N(5), kMonth}}, {0, 5, 10}, 100, 28,
         {{1, {T("31"), T(" ")}}, {2, {T(" "), T("1 ")}}}},
        {"December start", 2014, 12, 20, 49,
         Run(20, 31) + Run(1, 31) + "1 " + Run(2, 6), {44},
         {{N(12), kMonth}, {B(31), T("1月")}, {B(88), T("2月")}}, {0, 6, 40}, 131, 28, {}},
        {"December start into March, February of 2015", 2015, 12, 20, 73,
         Run(20, 31) + Run(1, 31) + "1 " + Run(2, 28) + Run(1, 2), {44},
         {{N(12), kMonth}, {B(31), T("1月")}, {B(88), T("2月")}, {B(79), T("3月")}}, {0, 6, 40, 131}, 213, 28,
         {{71, {T("28"), T(" ")}}, {72, {T(" "), T("1 ")}}}},
        // The table's February is that of the displayed year, even for the
        // February of the next year.
        {"December start into March, February of 2024", 2024, 12, 20, 73,
         Run(20, 31) + Run(1, 31) + "1 " + Run(2, 29) + Run(1, 1), {44},
         {{N(12), kMonth}, {B(31), T("1月")}, {B(88), T("2月")}, {B(82), T("3月")}}, {0, 6, 40, 131}, 216, 29,
         {{72, {T("29"), T(" ")}}, {73, {T(" "), T("1 ")}}}},
        {"April 31", 2014, 4, 31, 49,
         Run(31, 31) + Run(1, 31) + "1 " + Run(2, 17), {33},
         {{N(4), kMonth}, {B(-2), N(5), kMonth}, {B(88), N(6), kMonth}}, {0, 5, 10}, 103, 28,
         {{1, {T("31"), T(" ")}}, {2, {T(" "), T("1 ")}}}},
        {"a fourth month change prints no fifth label", 2014, 3, 15, 113,
         Run(15, 31) + Run(1, 30) + "1 " + Run(2, 31) + Run(1, 30) + Run(1, 5), {48},
         {{N(3), kMonth}, {B(46), N(4), kMonth}, {B(85), N(5), kMonth}, {B(88), N(6), kMonth}},
         {0, 5, 56, 146}, 239, 28,
         {{79, {T(" "), T("1 ")}}, {109, {T(" "), T("1 ")}}}},
        {"October start, fourth label a January", 2014, 10, 1, 100,
         Run(1, 31) + Run(1, 30) + "1 " + Run(2, 31) + Run(1, 8), {62},
         {{N(10), kMonth}, {B(88), N(11), kMonth}, {B(85), N(12), kMonth}, {B(88), T("1月")}},
         {0, 6, 100, 191}, 282, 28, {}},
        {"November start into February", 2014, 11, 20, 49,
         Run(20, 30) + Run(1, 31) + "1 " + Run(2, 7), {43},
         {{N(11), kMonth}, {B(28), N(12), kMonth}, {B(88), T("1月")}}, {0, 6, 40}, 131, 28, {}},
        {"one day", 2014, 3, 31, 1, Run(31, 31), {}, {{N(3), kMonth}}, {0}, 5, 28, {{1, {T("31"), T(" ")}}}},
        {"one day, one digit", 2016, 2, 1, 1, Run(1, 1), {}, {{N(2), kMonth}}, {0}, 5, 29, {{1, {T(" "), T("1 ")}}}},
    };
}

TEST_F(Chart, DayStripAndMonthLabels) {
    for (const auto& c : StripCases()) {
        SCOPED_TRACE(c.name);
        m.hyoji_nissu(2) = 0;
        Show(c.y, c.mo, c.d, c.hyojiSu);
        const std::size_t hs = static_cast<std::size_t>(c.hyojiSu);

        // The leading blanks on the eighth line.
        ASSERT_GT(ops().size(), 9 + hs);
        EXPECT_EQ(ops()[8].items, std::vector<Item>{Item::Text("  ")});
        EXPECT_FLOAT_EQ(ops()[8].atX, 0.0f);
        EXPECT_FLOAT_EQ(ops()[8].atY, kStripY);

        // One Print per strip position, each where the cells before it end.
        std::string strip;
        long cell = 2;
        for (std::size_t p = 1; p <= hs; ++p) {
            const auto& op = ops()[8 + p];
            SCOPED_TRACE("position " + std::to_string(p));
            ASSERT_EQ(op.kind, Kind::Print);
            EXPECT_FLOAT_EQ(op.atX, kCell * static_cast<float>(cell));
            EXPECT_FLOAT_EQ(op.atY, kStripY);
            const bool two = std::find(c.twoCell.begin(), c.twoCell.end(), static_cast<int>(p)) != c.twoCell.end();
            EXPECT_EQ(CellsOf(Rendered(op)), two ? 2 : 3);
            cell += two ? 2 : 3;
            strip += Rendered(op);
        }
        EXPECT_EQ(strip, c.strip);
        for (const auto& [p, items] : c.cells) {
            EXPECT_EQ(ops()[8 + static_cast<std::size_t>(p)].items, items)
                << "position " << p << ": " << Describe(ops()[8 + static_cast<std::size_t>(p)].items);
        }

        // The bare Print that ends the strip line.
        const auto& end = ops()[9 + hs];
        EXPECT_TRUE(end.items.empty());
        EXPECT_FLOAT_EQ(end.atX, kCell * static_cast<float>(cell));

        // The labels, each Print where the one before it ended.
        const std::size_t first = 10 + hs;
        ASSERT_EQ(AxisIndex() - first, c.labels.size());
        for (std::size_t k = 0; k < c.labels.size(); ++k) {
            const auto& op = ops()[first + k];
            EXPECT_EQ(op.items, c.labels[k]) << "label " << k << ": " << Describe(op.items);
            EXPECT_FLOAT_EQ(op.atX, kCell * static_cast<float>(c.labelCells[k])) << "label " << k;
            EXPECT_FLOAT_EQ(op.atY, kLabelY);
        }
        EXPECT_FLOAT_EQ(ops()[AxisIndex()].atX, kCell * static_cast<float>(c.labelEnd));
        EXPECT_FLOAT_EQ(ops()[AxisIndex()].atY, kLabelY);
        EXPECT_EQ(m.hyoji_nissu(2), c.february);
    }
}

// The worked example's label line as text: the label for 3, 46 blank cells,
// the label for 4, 85 blank cells, the label for 5.
TEST_F(Chart, LabelLineOfTheWorkedExample) {
    Show(2014, 3, 15);
    std::string line;
    for (std::size_t i = 10 + 49; i < AxisIndex(); ++i) line += Rendered(ops()[i]);
    EXPECT_EQ(line, " 3 月" + std::string(46, ' ') + " 4 月" + std::string(85, ' ') + " 5 月");
    EXPECT_EQ(CellsOf(line), 5 + 46 + 5 + 85 + 5);
}

// ---------------------------------------------------------------------------
// Axis, ticks and curves

// The axis across the middle of the chart and one tick per day, the drawable
// width cut into hyoji_su + 1 equal intervals: the chart 13400 x 2475 twips
// inside, positions worked out by hand.
TEST_F(Chart, AxisAndTicks) {
    struct Row { int hs; float first, last; };
    const Row rows[] = {{49, 268, 13132}, {1, 6700, 6700}, {71, 186.1111f, 13213.889f}, {2, 4466.667f, 8933.333f}};
    constexpr float kAxis = 1237.5f;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.hs) + " days");
        Show(2014, 3, 15, r.hs);
        const DrawnChart chart = ReadChart(ops());
        ASSERT_TRUE(chart.axis);
        EXPECT_FLOAT_EQ(chart.axis->x1, 0.0f);
        EXPECT_FLOAT_EQ(chart.axis->x2, 13400.0f);
        EXPECT_FLOAT_EQ(chart.axis->y1, kAxis);
        EXPECT_FLOAT_EQ(chart.axis->y2, kAxis);
        EXPECT_EQ(chart.axis->colour, fact::kBlack);
        ASSERT_EQ(chart.ticks.size(), static_cast<std::size_t>(r.hs));
        EXPECT_NEAR(chart.ticks.front().x1, r.first, 0.01);
        EXPECT_NEAR(chart.ticks.back().x1, r.last, 0.01);
        for (std::size_t i = 0; i < chart.ticks.size(); ++i) {
            const RecordedOp& t = chart.ticks[i];
            SCOPED_TRACE("tick " + std::to_string(i + 1));
            EXPECT_EQ(t.x1, t.x2);
            EXPECT_FLOAT_EQ(t.y1, kAxis - fact::kTickAbove);
            EXPECT_FLOAT_EQ(t.y2, kAxis + fact::kTickBelow);
            EXPECT_EQ(t.colour, fact::kBlack);
            if (i > 0) {
                EXPECT_NEAR(t.x1 - chart.ticks[i - 1].x1, r.first, 0.01);  // evenly spaced
            }
        }
    }
}

// How far the drawn line may stray from the sine between two vertices: the
// sag of a chord over the angle that the rhythm turns through between them.
double ChordSag(double amplitude, int hyojiSu, int period, std::size_t segments) {
    const double perVertex = 2 * std::numbers::pi * (hyojiSu + 1) / (static_cast<double>(segments - 1) * period);
    return amplitude * perVertex * perVertex / 8 + 0.05;
}

// The three curves of the chart just drawn against the rhythms of the days it
// shows, counted with std::chrono from the birth date: at every tick the
// height of the day's rhythm; crossing the axis going up exactly on the days
// that are whole periods from birth; the crest at the amplitude a quarter
// period later; the colour of the rhythm; the values the chart's own
// description gives for the day.
void ExpectCurvesFollowTheDays(const CoreApp& app, sys_days birth, sys_days first) {
    const DrawnChart chart = ReadChart(app.surface.ops);
    const double w = app.surface.ScaleWidth(), h = app.surface.ScaleHeight();
    const double a = h / 4, axis = h / 2;
    const int hs = app.m.hyoji_su;
    ASSERT_EQ(chart.ticks.size(), static_cast<std::size_t>(hs));
    ASSERT_EQ(chart.curves.size(), 3u);
    const double interval = chart.ticks.front().x1;  // tick 1 is one interval from the left edge
    const auto dayX = [&](double d) { return interval * (1 + d); };  // d days after the displayed date
    const long lived0 = (first - birth).count();

    for (std::size_t k = 0; k < 3; ++k) {
        const fact::RhythmFact& rhythm = fact::kRhythms[k];
        const DrawnCurve& c = chart.curves[k];
        SCOPED_TRACE(rhythm.name);
        EXPECT_EQ(c.colour, rhythm.curve);
        ASSERT_EQ(c.x.size(), static_cast<std::size_t>(fact::kSegments));
        // The samples run evenly from the left edge to the right; the opening
        // point is at x = 1 at the height of the first sample.
        for (std::size_t j = 0; j < c.x.size(); ++j) EXPECT_NEAR(c.x[j], w * j / (c.x.size() - 1), 0.01) << j;
        EXPECT_FLOAT_EQ(c.startX, 1.0f);
        EXPECT_FLOAT_EQ(c.startY, c.y.front());
        // Between the crest (a quarter of the height) and the trough.
        for (std::size_t j = 0; j < c.y.size(); ++j) {
            EXPECT_GE(c.y[j], a - 1e-3) << j;
            EXPECT_LE(c.y[j], 3 * a + 1e-3) << j;
        }

        const double sag = ChordSag(a, hs, rhythm.period, c.x.size());
        for (int i = 1; i <= hs; ++i) {
            const long lived = lived0 + i - 1;
            const double drawn = c.HeightAt(chart.ticks[static_cast<std::size_t>(i - 1)].x1);
            EXPECT_NEAR(drawn, HeightOn(lived, rhythm.period, h), sag) << "tick " << i << ", day " << lived;
            // The chart's description and tooltip say the same of that day.
            const auto said = RhythmOfDay(app.m, i - 1);
            ASSERT_TRUE(said) << "tick " << i;
            EXPECT_EQ(said->date, calendar_oracle::DateOf(first + days{i - 1})) << "tick " << i;
            const int percent = k == 0 ? said->physical : k == 1 ? said->emotional : said->intellectual;
            EXPECT_NEAR(100 * (2 * a - drawn) / a, percent, 0.5 + 100 * sag / a) << "tick " << i << ", day " << lived;
        }

        // Upward crossings of the axis, found on the drawn line, against the
        // days a whole number of periods from birth (away from the edges).
        std::vector<double> found, expected;
        for (std::size_t j = 1; j < c.y.size(); ++j) {
            if (c.y[j - 1] > axis && c.y[j] <= axis) {
                const double x = c.x[j - 1] + (axis - c.y[j - 1]) / (c.y[j] - c.y[j - 1]) * (c.x[j] - c.x[j - 1]);
                if (x > 2 && x < w - 2) found.push_back(x);
            }
        }
        for (int d = -1; d <= hs; ++d)
            if ((lived0 + d) % rhythm.period == 0 && dayX(d) > 2 && dayX(d) < w - 2) expected.push_back(dayX(d));
        ASSERT_EQ(found.size(), expected.size()) << "upward crossings of the axis";
        for (std::size_t j = 0; j < found.size(); ++j) EXPECT_NEAR(found[j], expected[j], 1.0) << "crossing " << j;

        // A quarter period after each, the crest: the sample nearest to it
        // stands the amplitude above the axis.
        for (double d = -1; d <= hs; d += 1) {
            if ((lived0 + static_cast<long>(d)) % rhythm.period != 0) continue;
            const double crest = dayX(d + rhythm.period / 4.0);
            if (crest < w / 72 || crest > w - w / 72) continue;
            std::size_t nearest = 0;
            for (std::size_t j = 0; j < c.x.size(); ++j)
                if (std::abs(c.x[j] - crest) < std::abs(c.x[nearest] - crest)) nearest = j;
            EXPECT_NEAR(c.y[nearest], axis - a, sag) << "crest at x " << crest;
        }
    }
}

struct CurveCase {
    std::string nen, tuki, hi;
    year_month_day birth;
    int y, mo, d, hs;
};

TEST_F(Chart, CurvesFollowTheDaysLived) {
    const year_month_day may12 = 1990y / May / 12d;
    const std::vector<CurveCase> cases = {
        {"1990", "5", "12", may12, 2014, 3, 15, 49},    // 8708 days
        {"1990", "5", "12", may12, 1990, 5, 1, 49},     // before birth
        {"1990", "5", "12", may12, 1990, 5, 12, 49},    // the birth date: all three cross at tick 1
        {"1990", "5", "12", may12, 2026, 12, 22, 71},
        {"1990", "5", "12", may12, 2014, 4, 31, 49},    // April 31 is May 1
        {"1990", "5", "12", may12, 1990, 5, 12, 1},
        {"1900", "1", "1", 1900y / January / 1d, 2026, 12, 22, 113},
        {"２０００", "02", "29", 2000y / February / 29d, 2100, 3, 1, 49},  // texts as typed
    };
    for (const CurveCase& c : cases) {
        SCOPED_TRACE("born " + c.nen + "/" + c.tuki + "/" + c.hi + ", shown " + std::to_string(c.y) + "-" +
                     std::to_string(c.mo) + "-" + std::to_string(c.d) + ", " + std::to_string(c.hs) + " days");
        Born(c.nen, c.tuki, c.hi);
        Show(c.y, c.mo, c.d, c.hs);
        ExpectCurvesFollowTheDays(app, sys_days{c.birth}, CountedDate(c.y, c.mo, c.d));
    }
}

// Laid out for a picture: three cells to every day (no two-cell 1), each day
// number the calendar's day, a label for every month the strip enters at two
// cells before its first day's cells, the months and Februaries of the years
// they are in (2016 a leap year, though the strip starts in 2015), and each
// curve in pieces of a quarter of a day, on the sine of the days lived.
TEST_F(Chart, PictureLayoutKeepsThreeCellsADayAndLabelsEveryMonth) {
    app.tavo.SetPictureLayout(true);
    const int hs = 120;  // 2015-12-20 to 2016-04-17
    Show(2015, 12, 20, hs);
    const sys_days first = sys_days{2015y / December / 20d};
    std::vector<std::pair<long, unsigned>> labels{{0, 12}};  // start cell, month
    for (int p = 1; p <= hs; ++p) {
        const RecordedOp& op = ops()[8 + static_cast<std::size_t>(p)];
        SCOPED_TRACE("position " + std::to_string(p));
        EXPECT_FLOAT_EQ(op.atX, kCell * static_cast<float>(2 + 3 * (p - 1)));
        const std::string text = Rendered(op);
        EXPECT_EQ(CellsOf(text), 3);
        const year_month_day date{first + days{p - 1}};
        EXPECT_EQ(std::stoi(text), static_cast<int>(static_cast<unsigned>(date.day())));
        if (p > 1 && date.day() == 1d) labels.emplace_back(3 * (p - 1), static_cast<unsigned>(date.month()));
    }
    ASSERT_EQ(labels.size(), 5u);  // December, January, February, March, April
    const std::size_t firstLabel = 10 + static_cast<std::size_t>(hs);
    ASSERT_EQ(AxisIndex() - firstLabel, labels.size());
    for (std::size_t k = 0; k < labels.size(); ++k) {
        const RecordedOp& op = ops()[firstLabel + k];
        const std::string text = Rendered(op);
        const std::size_t blanks = text.find_first_not_of(' ');  // the label's own blank the last of them
        EXPECT_FLOAT_EQ(op.atX + kCell * static_cast<float>(blanks - 1), kCell * static_cast<float>(labels[k].first))
            << "label " << k;
        EXPECT_EQ(text.substr(blanks), std::to_string(labels[k].second) + " 月") << "label " << k;
    }

    const DrawnChart chart = ReadChart(ops());
    const double w = app.surface.ScaleWidth(), h = app.surface.ScaleHeight();
    const double day = w / (hs + 1);
    const long lived0 = (first - sys_days{1990y / May / 12d}).count();
    ASSERT_EQ(chart.curves.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        const DrawnCurve& c = chart.curves[k];
        SCOPED_TRACE(fact::kRhythms[k].name);
        ASSERT_GE(c.x.size(), 2u);
        EXPECT_NEAR(c.x.back(), w, 0.01);
        for (std::size_t j = 0; j < c.x.size(); ++j) {
            if (j > 0) {
                EXPECT_LE(c.x[j] - c.x[j - 1], day / 4 + 0.01) << j;
            }
            EXPECT_NEAR(c.y[j], HeightOn(lived0 - 1 + c.x[j] / day, fact::kRhythms[k].period, h), 1) << j;
        }
    }
}

// On a day count that is a whole number of periods the curve crosses the
// axis going up at tick 1 (and on every common multiple, all three do).
TEST_F(Chart, CurvesCrossTheAxisGoingUpAtTick1OnWholePeriods) {
    const sys_days birth = sys_days{1990y / May / 12d};
    for (int total : {0, 23 * 100, 28 * 100, 33 * 100, 23 * 28 * 33, 23 * 28, 28 * 33 * 2}) {
        const year_month_day shown{birth + days{total}};
        for (int hs : {49, 71, 1}) {
            SCOPED_TRACE("total " + std::to_string(total) + ", " + std::to_string(hs) + " days");
            Show(static_cast<int>(shown.year()), static_cast<int>(static_cast<unsigned>(shown.month())),
                 static_cast<int>(static_cast<unsigned>(shown.day())), hs);
            const DrawnChart chart = ReadChart(ops());
            ASSERT_EQ(chart.curves.size(), 3u);
            const double axis = app.surface.ScaleHeight() / 2;
            const double tick1 = chart.ticks.front().x1;
            for (std::size_t k = 0; k < 3; ++k) {
                if (total % fact::kRhythms[k].period != 0) continue;
                const DrawnCurve& c = chart.curves[k];
                SCOPED_TRACE(fact::kRhythms[k].name);
                EXPECT_NEAR(c.HeightAt(tick1), axis, 0.1);
                EXPECT_GT(c.HeightAt(tick1 - 20), axis);  // below the axis just before
                EXPECT_LT(c.HeightAt(tick1 + 20), axis);  // above it just after
            }
            ExpectCurvesFollowTheDays(app, birth, sys_days{shown});
        }
    }
}

// The curves take pi from the shared state: with none, every sine is 0 and
// each curve lies flat on the axis.
TEST_F(Chart, CurvesTakePiFromTheSharedState) {
    m.pai = 0;
    Show(2014, 3, 15);
    const DrawnChart chart = ReadChart(ops());
    ASSERT_EQ(chart.curves.size(), 3u);
    for (const DrawnCurve& c : chart.curves) {
        EXPECT_FLOAT_EQ(c.startY, 1237.5f);
        for (const float y : c.y) EXPECT_FLOAT_EQ(y, 1237.5f);
    }
}

// The curve parameters the last curve leaves in the shared state, for the
// worked example (8708 days, 49 days across): 8708 mod 33 = 29.
TEST_F(Chart, LastCurveParametersStayInTheSharedState) {
    Show(2014, 3, 15);
    EXPECT_EQ(m.iro, fact::kRhythms[2].iro);
    EXPECT_DOUBLE_EQ(m.kizami, 50.0 / 33);
    EXPECT_DOUBLE_EQ(m.isou, 28 * 360 / 33.0);
}

}  // namespace
