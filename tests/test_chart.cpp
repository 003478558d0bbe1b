// The chart as drawing operations: the summary sentence, the order of the
// drawing, the day strip with its month labels, the axis, the ticks and the
// three rhythm curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "chart/clsTavo.h"
#include "startup/Module1.h"
#include "support/LoadedState.h"
#include "support/RecordingSurface.h"

namespace {

using namespace std::chrono;
using Kind = RecordedOp::Kind;
using Item = PrintItem;

constexpr float kCell = 90.0f;
constexpr float kStripY = 7 * 180.0f;  // the eighth text line
constexpr float kLabelY = 8 * 180.0f;
// Single precision on purpose: the expected curves must use the same rounded value as the drawing,
// since CurvesFollowTheRhythms is tight enough to notice a better pi.
constexpr float kPai = 3.14159f;

// Sets the shared state in Module1, lets clsTavo draw onto a recording surface, and leaves the
// tests to read the operations and captions back. SetUp loads the program and enters a birth date,
// Born replaces that date, and Show must run before operations are examined. The tests address
// operations by index, so they depend on the fixed sequence: Cls, seven bare lines, the blanks,
// the strip, its line end, the labels, the axis, the ticks, then the curves. AxisIndex and
// FirstCurveIndex find the two places that shift with the number of labels and days.
class Chart : public ::testing::Test {
protected:
    Module1 m;
    RecordingSurface surface;  // 13400 x 2475 twips
    std::vector<std::string> captions;
    // Parallel to captions: entry k is the operation count at the moment caption k arrived, which
    // places the caption within the drawing order.
    std::vector<std::size_t> captionAt;  // operations recorded when the caption was written
    // Declared after m, surface and both caption vectors because members are built in declaration
    // order, and tavo is handed the first two and a callback that appends to the others.
    clsTavo tavo{m, surface, [this](const std::string& text) {
                     captions.push_back(text);
                     captionAt.push_back(surface.ops.size());
                 }};

    void SetUp() override {
        StartAndLoad(m, 2026y / December / 22d, surface);
        Born("1990", "5", "12");
        // What a later refused entry left behind never reaches the chart.
        m.sei_nen = "1899";
        m.sei_tuki = "13";
        m.sei_hi = "x";
    }
    // Writes the kaku_ strings directly, so the date goes through none of the entry checks. The
    // texts are kept exactly as given, including leading zeros and full-width digits, because the
    // caption repeats them verbatim.
    void Born(std::string nen, std::string tuki, std::string hi) {
        m.kaku_nen = std::move(nen);
        m.kaku_tuki = std::move(tuki);
        m.kaku_hi = std::move(hi);
    }
    // Clears the records after the state is set and just before drawing, so index 0 is the Cls of
    // this drawing. The surface keeps earlier operations across a Cls, and without the clearing a
    // second Show would leave the indexes pointing into the first picture.
    void Show(int y, int mo, int d, int hyojiSu = 49) {
        m.hyoji_su = static_cast<int16_t>(hyojiSu);
        m.disp_nen = static_cast<int16_t>(y);
        m.disp_tuki = static_cast<int16_t>(mo);
        m.disp_hi = static_cast<int16_t>(d);
        surface.ops.clear();
        captions.clear();
        captionAt.clear();
        tavo.HYOJI();
    }
    const std::vector<RecordedOp>& ops() const { return surface.ops; }

    // Index of the axis, the first line drawn; the month labels end there.
    std::size_t AxisIndex() const {
        for (std::size_t i = 0; i < ops().size(); ++i)
            if (ops()[i].kind == Kind::Line) return i;
        // With no line recorded this is one past the end, so check the size before using the
        // result as an index.
        return ops().size();
    }
    // The first PSet is the starting point of the 23-day curve. Each curve takes 74 operations
    // from its PSet on, so the three begin at this index, +74 and +148.
    std::size_t FirstCurveIndex() const {
        for (std::size_t i = 0; i < ops().size(); ++i)
            if (ops()[i].kind == Kind::PSet) return i;
        return ops().size();
    }
};

// Joins the items as they appear on the surface: a number brings its own blank on both sides, so
// Number(3) followed by 月 gives " 3 月", five cells with 月 counting as two.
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

// Shows the items by kind for failure messages. Text(" ") and Blanks(1) could look the same once
// rendered, yet they are different items to the comparisons.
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

// Compares exactly, floats included, because a repeated drawing from unchanged state should
// reproduce the same bits. The cursor position counts too, so a redraw that began at another place
// would differ.
bool SameOp(const RecordedOp& a, const RecordedOp& b) {
    return a.kind == b.kind && a.items == b.items && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 &&
           a.y2 == b.y2 && a.colour == b.colour && a.atX == b.atX && a.atY == b.atY;
}

// Takes its count from the standard calendar, not from Module1, so an error in the program's own
// day numbers cannot confirm itself.
int DayCount(year_month_day d) { return static_cast<int>(sys_days{d}.time_since_epoch().count()); }

// ---------------------------------------------------------------------------
// The summary sentence

TEST_F(Chart, SummarySentence) {
    // total is signed: a displayed date before the birth gives a negative count, as in -11 for 1
    // May against 12 May. The 1900 row reaches 46376, beyond the 32767 a 16-bit integer holds, so
    // the difference needs a wider type.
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
        ASSERT_EQ(captions.size(), 1u);
        EXPECT_EQ(captions[0], r.sentence);
        // The two day numbers have their own starting point, so the difference is what must agree
        // with the sentence.
        EXPECT_EQ(m.disp_tuusan - m.sei_tuusan, r.total);
    }
    // The totals above, counted independently.
    EXPECT_EQ(DayCount(2014y / 3 / 15) - DayCount(1990y / 5 / 12), 8708);
    EXPECT_EQ(DayCount(1990y / 5 / 1) - DayCount(1990y / 5 / 12), -11);
    EXPECT_EQ(DayCount(1989y / 12 / 31) - DayCount(1990y / 5 / 12), -132);
    EXPECT_EQ(DayCount(2026y / 12 / 22) - DayCount(1900y / 1 / 1), 46376);
}

// Pins the day numbers themselves, where the sentence test sees just their difference: 9205 - 497
// = 8708. A shift of both by the same amount would pass there and fail here.
TEST_F(Chart, DayNumbersOfTheWorkedExample) {
    Show(2014, 3, 15);
    EXPECT_EQ(m.sei_tuusan, 497);
    EXPECT_EQ(m.disp_tuusan, 9205);
}

// ---------------------------------------------------------------------------
// Drawing order

TEST_F(Chart, DrawingOrder) {
    Show(2014, 3, 15);
    std::vector<Kind> expected = {Kind::Cls};
    expected.insert(expected.end(), 7, Kind::Print);      // seven bare lines
    expected.insert(expected.end(), 1 + 49, Kind::Print);  // "  " and the strip
    expected.push_back(Kind::Print);                       // end of the strip line
    expected.insert(expected.end(), 3, Kind::Print);       // three month labels
    expected.push_back(Kind::Line);                        // axis
    expected.insert(expected.end(), 49, Kind::Line);       // ticks
    // At this point the list holds 1 + 7 + 50 + 1 + 3 + 1 + 49 = 112 operations, so the first PSet
    // is expected at index 112.
    const std::size_t curves = expected.size();
    for (int curve = 0; curve < 3; ++curve) {
        expected.push_back(Kind::PSet);
        // The samples run n = 0, 5, ..., 360, which makes 73 segments after the PSet. The whole
        // picture is then 112 + 3 * 74 = 334 operations.
        expected.insert(expected.end(), 73, Kind::LineFromCurrent);
    }
    ASSERT_EQ(ops().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(ops()[i].kind, expected[i]) << "op " << i;

    for (int i = 1; i <= 7; ++i) {
        EXPECT_TRUE(ops()[i].items.empty()) << "op " << i;
        EXPECT_FLOAT_EQ(ops()[i].atY, 180.0f * static_cast<float>(i - 1));
    }
    // Index 58 is the bare Print. The loop after it shows that no second one follows the labels,
    // so the label line is left open and the cursor stays at its end.
    EXPECT_TRUE(ops()[8 + 49 + 1].items.empty());  // the bare Print after the strip
    for (std::size_t i = 8 + 49 + 2; i < curves; ++i) EXPECT_FALSE(ops()[i].kind == Kind::Print && ops()[i].items.empty());

    // The caption is written after the ticks and before the curves.
    ASSERT_EQ(captionAt.size(), 1u);
    EXPECT_EQ(captionAt[0], curves);
}

TEST_F(Chart, DrawingTwiceGivesTheSamePictureAndCaption) {
    Show(2014, 3, 15);
    const auto first = ops();
    const auto firstCaptions = captions;
    // Calls HYOJI directly, since Show would clear the first recording. The second picture follows
    // the first, so its operation i sits at first.size() + i.
    tavo.HYOJI();
    ASSERT_EQ(ops().size(), 2 * first.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_TRUE(SameOp(ops()[first.size() + i], first[i])) << "op " << i;
    ASSERT_EQ(captions.size(), 2u);
    EXPECT_EQ(captions[1], firstCaptions[0]);
}

// ---------------------------------------------------------------------------
// Day strip and month labels

struct StripCase {
    std::string name;
    int y, mo, d, hyojiSu;
    std::string strip;                       // the day cells as written, after the two leading blanks
    // Just the first day after the second month change is narrower: it is written "1 " without its
    // leading blank, and everything after it moves one cell left. The first and later month
    // changes take three cells like other days.
    std::vector<int> twoCell;                // strip positions that take two cells
    // The first label has no Blanks item. The others begin with the distance from the label before
    // them, which may be negative.
    std::vector<std::vector<Item>> labels;   // one Print per label
    // The Print's start, before its Blanks take effect, so it equals the end of the previous label
    // and not the place where the month appears.
    std::vector<long> labelCells;            // where each label Print begins, in cells
    long labelEnd;                           // where the label line ends
    // The test sets this entry to 0 beforehand, so a correct value shows that the drawing filled
    // it in.
    int16_t february;                        // the chart table's February afterwards
    std::vector<std::pair<int, std::vector<Item>>> cells;  // some strip positions' items
};

const Item kMonth = Item::Text("月");

std::vector<StripCase> StripCases() {
    const auto N = [](long n) { return Item::Number(n); };
    const auto B = [](long n) { return Item::Blanks(n); };
    const auto T = [](const char* t) { return Item::Text(t); };
    // Blanks are three cells per day shown of the previous month, less 5 for its label. From 15
    // March: 17 * 3 - 5 = 46, then 30 * 3 - 5 = 85. The 5 stays for a six-cell label such as 12 月.
    // From the 31st it is 3 - 5 = -2, which moves nothing: the label starts at cell 5 and ends at
    // 10. Months past December are a single Text like "1月", three cells wide, with no number
    // blanks.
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
        // Wipes February so that a value left by the preceding case cannot satisfy the check at
        // the end of the loop.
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
        // Starts at 2 for the leading blanks and follows the expected widths, so a day with the
        // wrong width fails at its own position.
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
        // Everything between the line end and the axis must be a label, so the subtraction also
        // catches a surplus or missing one.
        ASSERT_EQ(AxisIndex() - first, c.labels.size());
        for (std::size_t k = 0; k < c.labels.size(); ++k) {
            const auto& op = ops()[first + k];
            EXPECT_EQ(op.items, c.labels[k]) << "label " << k << ": " << Describe(op.items);
            EXPECT_FLOAT_EQ(op.atX, kCell * static_cast<float>(c.labelCells[k])) << "label " << k;
            EXPECT_FLOAT_EQ(op.atY, kLabelY);
        }
        // The axis records the cursor it found, which gives the end of the last label: 56 + 85 + 5
        // = 146 cells for 15 March with 49 days.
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

TEST_F(Chart, AxisAndTicks) {
    const float w = surface.ScaleWidth(), h = surface.ScaleHeight();
    // The counts are drawn in turn on one surface, so a tick spacing kept from the previous
    // drawing would show up.
    for (int hs : {49, 1, 71, 2}) {
        SCOPED_TRACE(hs);
        Show(2014, 3, 15, hs);
        const std::size_t axis = AxisIndex();
        ASSERT_EQ(FirstCurveIndex(), axis + 1 + static_cast<std::size_t>(hs));
        const auto& a = ops()[axis];
        EXPECT_FLOAT_EQ(a.x1, 0.0f);
        EXPECT_FLOAT_EQ(a.y1, h / 2);
        EXPECT_FLOAT_EQ(a.x2, w);
        EXPECT_FLOAT_EQ(a.y2, h / 2);
        EXPECT_EQ(a.colour, (Colour{0, 0, 0}));
        for (int i = 1; i <= hs; ++i) {
            const auto& t = ops()[axis + static_cast<std::size_t>(i)];
            // The width is split into hs + 1 parts, which keeps ticks off both edges. At 13400
            // twips, 49 days give a tick every 268, and one day gives a single tick at 6700.
            const float x = w / static_cast<float>(hs + 1) * static_cast<float>(i);
            EXPECT_EQ(t.kind, Kind::Line);
            EXPECT_FLOAT_EQ(t.x1, x) << "tick " << i;
            EXPECT_FLOAT_EQ(t.x2, x) << "tick " << i;
            // y grows downwards, so a tick reaches 20 above the axis and 40 below it.
            EXPECT_FLOAT_EQ(t.y1, h / 2 - 20);
            EXPECT_FLOAT_EQ(t.y2, h / 2 + 40);
            EXPECT_EQ(t.colour, (Colour{0, 0, 0}));
        }
    }
}

struct Rhythm { int period; int16_t iro; Colour colour; };
// In drawing order. The second value is the iro number belonging to the curve; the last one, 2, is
// what remains in Module1 after a drawing.
const Rhythm kRhythms[3] = {{23, 1, {0, 0, 128}}, {28, 4, {128, 0, 0}}, {33, 2, {0, 128, 0}}};

// The height of a curve at sample n, worked out from the day count alone.
double CurveY(int total, int period, int hyojiSu, double amplitude, double pi, int n) {
    // A total before the birth keeps its sign: -11 % 23 is -11, so r is -12. A remainder folded
    // into 0..22 would give the same curve but another phase value.
    const int r = total % period - 1;  // remainder with the sign of the total
    const double phase = static_cast<double>(r * 360) / period;
    const double step = static_cast<double>(hyojiSu + 1) / period;
    const double theta = (n * step + phase) * pi / 180;
    return 2 * amplitude - amplitude * std::sin(theta);
}
// CurveY at n = 0, written separately because the PSet height is computed before any sample.
double StartY(int total, int period, double amplitude, double pi) {
    const int r = total % period - 1;
    const double phase = static_cast<double>(r * 360) / period;
    return 2 * amplitude - amplitude * std::sin(pi * phase / 180);
}

TEST_F(Chart, CurvesFollowTheRhythms) {
    const float w = surface.ScaleWidth();
    const double a = surface.ScaleHeight() / 4;
    const double pai = kPai;  // the single-precision value, widened
    struct Shown { int y, mo, d, hs, total; };
    // Collects how far the expected heights would move with the exact pi, to prove that the 5e-4
    // tolerance can tell the two apart.
    double largestPiEffect = 0;
    for (const auto& s : {Shown{2014, 3, 15, 49, 8708}, Shown{1990, 5, 1, 49, -11}, Shown{2026, 12, 22, 71, 13373},
                          Shown{1990, 5, 12, 1, 0}}) {
        SCOPED_TRACE(std::to_string(s.y) + "-" + std::to_string(s.mo) + "-" + std::to_string(s.d));
        Show(s.y, s.mo, s.d, s.hs);
        ASSERT_EQ(m.disp_tuusan - m.sei_tuusan, s.total);
        std::size_t i = FirstCurveIndex();
        ASSERT_EQ(ops().size(), i + 3 * 74);
        for (const auto& rhythm : kRhythms) {
            SCOPED_TRACE(rhythm.period);
            const auto& pset = ops()[i++];
            ASSERT_EQ(pset.kind, Kind::PSet);
            EXPECT_FLOAT_EQ(pset.x2, 1.0f);
            EXPECT_NEAR(pset.y2, StartY(s.total, rhythm.period, a, pai), 5e-4);
            EXPECT_EQ(pset.colour, rhythm.colour);
            float lastX = pset.x2, lastY = pset.y2;
            for (int n = 0; n <= 360; n += 5) {
                const auto& seg = ops()[i++];
                ASSERT_EQ(seg.kind, Kind::LineFromCurrent) << "n " << n;
                // Compared exactly: each segment must start at the very point where the one before
                // it ended, the first at the PSet.
                EXPECT_EQ(seg.atX, lastX);
                EXPECT_EQ(seg.atY, lastY);
                EXPECT_FLOAT_EQ(seg.x2, static_cast<float>(n) * w / 360.0f) << "n " << n;
                const double y = CurveY(s.total, rhythm.period, s.hs, a, pai, n);
                EXPECT_NEAR(seg.y2, y, 5e-4) << "n " << n;
                EXPECT_EQ(seg.colour, rhythm.colour);
                largestPiEffect = std::max(largestPiEffect,
                                           std::abs(y - CurveY(s.total, rhythm.period, s.hs, a, std::numbers::pi, n)));
                lastX = seg.x2;
                lastY = seg.y2;
            }
            // The first segment runs from x = 1 to x = 0 at the same height.
            const auto& firstSeg = ops()[i - 73];
            EXPECT_FLOAT_EQ(firstSeg.x2, 0.0f);
            EXPECT_FLOAT_EQ(firstSeg.y2, pset.y2);
        }
        // What is left in the shared state is the last curve's.
        const int r33 = s.total % 33 - 1;
        EXPECT_EQ(m.iro, 2);
        EXPECT_DOUBLE_EQ(m.kizami, (s.hs + 1) / 33.0);
        EXPECT_DOUBLE_EQ(m.isou, r33 * 360 / 33.0);
    }
    // The tolerance above tells 3.14159 from the full value of pi.
    EXPECT_GT(largestPiEffect, 2e-3);
}

// On a day count that is a multiple of a period the curve crosses the axis
// going up (towards smaller y) at tick 1.
TEST_F(Chart, CurveCrossesTheAxisGoingUpAtTick1OnWholePeriods) {
    const float w = surface.ScaleWidth();
    const double axis = surface.ScaleHeight() / 2;
    // The curves swing around 2 * furihaba and the axis lies at half the height. The crossing is
    // meaningful just when these agree.
    ASSERT_DOUBLE_EQ(2 * m.furihaba, axis);
    const sys_days birth = sys_days{1990y / May / 12d};
    // Besides 0, the totals cover multiples of one period, of two and of all three: 23 * 28 = 644
    // brings the first two rhythms to the axis together, and 23 * 28 * 33 = 21252 all of them.
    for (int total : {0, 23 * 100, 28 * 100, 33 * 100, 23 * 28 * 33, 23 * 28, 28 * 33 * 2}) {
        const year_month_day shown{birth + days{total}};
        for (int hs : {49, 71, 1}) {
            SCOPED_TRACE("total " + std::to_string(total) + ", " + std::to_string(hs) + " days");
            Show(static_cast<int>(shown.year()), static_cast<int>(static_cast<unsigned>(shown.month())),
                 static_cast<int>(static_cast<unsigned>(shown.day())), hs);
            ASSERT_EQ(m.disp_tuusan - m.sei_tuusan, total);
            // With 71 days tick 1 falls on sample n = 360 / 72 = 5, with one day on n = 180. With
            // 49 days it is n = 7.2, between the samples 5 and 10, so both branches below are
            // needed.
            const float tick1 = w / static_cast<float>(hs + 1);
            std::size_t i = FirstCurveIndex();
            for (const auto& rhythm : kRhythms) {
                const std::size_t samples = i + 1;
                // Moves to the next curve's PSet before the skip below, so a rhythm that is not on
                // a whole period still uses up its 74 operations.
                i += 74;
                if (total % rhythm.period != 0) continue;
                SCOPED_TRACE(rhythm.period);
                // The samples just before and just after tick 1.
                int matched = 0;
                for (std::size_t k = samples; k + 1 < i; ++k) {
                    const auto& at = ops()[k];
                    const auto& next = ops()[k + 1];
                    if (std::abs(at.x2 - tick1) < 0.01f) {  // a sample on the tick
                        EXPECT_NEAR(at.y2, axis, 1e-3);
                        // The sample before lies below the axis, with a larger y, and the one
                        // after above it. A falling curve would also touch the axis here but fail
                        // these two.
                        EXPECT_GT(ops()[k - 1].y2, axis);
                        EXPECT_LT(next.y2, axis);
                        ++matched;
                    } else if (at.x2 < tick1 - 0.01f && next.x2 > tick1 + 0.01f) {
                        EXPECT_GT(at.y2, axis);
                        EXPECT_LT(next.y2, axis);
                        ++matched;
                    }
                }
                // Exactly one match shows that the tick was found; with zero the comparisons above
                // would have passed without running. The 0.01 margins keep a sample on the tick
                // from also counting as a pair around it.
                EXPECT_EQ(matched, 1);
            }
        }
    }
}

}  // namespace
