// The chart: its day numbering and its drawing, HYOJI (clsTavo.h).
#include "chart/clsTavo.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/Rhythm.h"
#include "startup/Module1.h"
#include "text/NumericText.h"

namespace {

// Numbers the birth date and the displayed date in days and draws the chart from their difference.
// HYOJI stores both numbers in the shared Module1, then KEISAN clears the surface and draws the
// day strip, the axis and the three curves. The strips write at the surface's current position, so
// they come before the lines, which move it. DrawCurve passes each curve to TAVO through kizami,
// isou and iro in Module1.
constexpr Colour kBlack = {0, 0, 0};

// Table index for a month number; months outside 1-12 use the nearest end.
int TableMonth(int month) { return std::clamp(month, 1, 12); }

// Month `first` counted on by `steps` months, past December into January.
int MonthAfter(int first, int steps) { return (TableMonth(first) - 1 + steps) % 12 + 1; }

// The surface of a chart object with none to draw on: it keeps nothing.
class NoSurface final : public ChartSurface {
public:
    void Cls() override {}
    void Print(std::span<const PrintItem>) override {}
    using ChartSurface::Print;
    void Line(float, float, float, float, Colour) override {}
    void Line(float, float, Colour) override {}
    void PSet(float, float, Colour) override {}
    float ScaleWidth() const override { return 1; }
    float ScaleHeight() const override { return 1; }
};
NoSurface noSurface;

}  // namespace

// The order of the tests matters, as each later one overrides the earlier: 1900 is set to 29, then
// to 28; 2000 goes on to the last test and ends at 29.
int16_t ApplyLeapRule(int a, int16_t& february) {
    int16_t leap = 0;
    if (a % 4 != 0) { february = 28; leap = 0; } else { february = 29; leap = 1; }
    if (a % 100 == 0) { february = 28; leap = 0; }
    if (a % 400 == 0) { february = 29; leap = 1; }
    return leap;
}

clsTavo::clsTavo(Module1& m, ChartSurface& pictavo, Caption lbltotal)
    : m_(m), pictavo_(pictavo), lbltotal_(std::move(lbltotal)) {}

clsTavo::clsTavo(Module1& m) : clsTavo(m, noSurface, {}) {}

void clsTavo::HYOJI() {
    const auto hi = numtext::ToWhole16(m_.kaku_hi);
    const auto tuki = numtext::ToWhole16(m_.kaku_tuki);
    const auto nen = numtext::ToWhole16(m_.kaku_nen);
    if (!hi.ok() || !tuki.ok() || !nen.ok() || tuki.value < 1 || tuki.value > 12) return;
    // Both numbers count from the same first year, taken from kaku_nen, so their difference is the
    // days lived. KEISAN reads them from Module1 and must run after both are set.
    m_.sei_tuusan = NISUU(nen.value, tuki.value, hi.value);
    m_.disp_tuusan = NISUU(m_.disp_nen, m_.disp_tuki, m_.disp_hi);
    KEISAN(m_.disp_nen, m_.disp_tuki, m_.disp_hi);
}

void clsTavo::KEISAN(int16_t p_nen, int16_t p_tuki, int16_t p_hi) {
    pictavo_.Cls();
    const int32_t total = m_.disp_tuusan - m_.sei_tuusan;
    // Seven empty Prints put the strip seven text lines down, at 7 * 180 = 1260 twips.
    for (int i = 0; i < 7; ++i) pictavo_.Print();
    if (pictureLayout_) DrawPictureStrip(p_nen, p_tuki, p_hi);
    else DrawDayStrip(p_nen, p_tuki, p_hi);
    DrawAxis();
    if (lbltotal_) {
        lbltotal_(m_.kaku_nen + "年" + m_.kaku_tuki + "月" + m_.kaku_hi + "日に生まれて、" +
                  std::to_string(p_nen) + "年" + std::to_string(p_tuki) + "月" + std::to_string(p_hi) +
                  "日" + "まで" + std::to_string(total) + "日になります。");
    }
    for (const RhythmKind& rhythm : kRhythms) DrawCurve(rhythm.period, rhythm.iro, total);
}

void clsTavo::DrawDayStrip(int16_t p_nen, int16_t p_tuki, int16_t p_hi) {
    using Item = PrintItem;
    ApplyLeapRule(p_nen, m_.hyoji_nissu(2));
    int day = p_hi;
    int len = m_.hyoji_nissu(TableMonth(p_tuki));
    int changes = 0;
    int run1 = 0;
    int entered[3] = {0, 0, 0};  // lengths of the first months the strip enters

    pictavo_.Print({Item::Text("  ")});
    for (int i = 1; i <= m_.hyoji_su; ++i) {
        std::string cell = std::to_string(day);
        if (cell.size() < 2) cell += ' ';
        if (day > 9) {
            pictavo_.Print({Item::Text(cell), Item::Text(" ")});
        } else if (changes == 2 && day == 1) {
            // Other days take three cells, such as "10 " or " 1 "; this one takes two, so the days
            // after it stand one cell further left.
            pictavo_.Print({Item::Text(cell)});
        } else {
            pictavo_.Print({Item::Text(" "), Item::Text(cell)});
        }
        ++day;
        // The month changes only if another day follows, so a month with no day on the strip gets
        // no label.
        if (i < m_.hyoji_su && day > len) {
            day = 1;
            ++changes;
            if (changes == 1) run1 = i;
            len = m_.hyoji_nissu(MonthAfter(p_tuki, changes));
            if (changes <= 3) entered[changes - 1] = len;
        }
    }
    pictavo_.Print();

    // Month labels: the first month, then each month entered, up to three.
    auto label = [&](int steps) -> std::vector<Item> {
        // From November, two steps give 13, written "1月" without the blanks a Number carries.
        const int month = p_tuki + steps;
        if (month > 12) return {Item::Text(std::to_string(month - 12) + "月")};
        return {Item::Number(month), Item::Text("月")};
    };
    std::vector<Item> first = label(0);
    pictavo_.Print(first);
    // A month of n days spans 3n cells, and a label like " 3 月" takes 5 of them. With run1 = 10,
    // 25 blanks start the next label at cell 30, two before its first day. A gap below 1 writes no
    // blanks.
    const int gaps[3] = {3 * run1 - 5, 3 * entered[0] - 5, 3 * entered[1] - 5};
    for (int k = 1; k <= std::min(changes, 3); ++k) {
        std::vector<Item> items{Item::Blanks(gaps[k - 1])};
        for (auto& it : label(k)) items.push_back(std::move(it));
        pictavo_.Print(items);
    }
}

void clsTavo::DrawPictureStrip(int16_t p_nen, int16_t p_tuki, int16_t p_hi) {
    using Item = PrintItem;
    ApplyLeapRule(p_nen, m_.hyoji_nissu(2));
    int year = p_nen;
    int month = TableMonth(p_tuki);
    int day = p_hi;
    int len = m_.hyoji_nissu(month);
    // Each month's label: the cell it starts at and the month.
    std::vector<std::pair<long, int>> labels{{0, month}};

    pictavo_.Print({Item::Text("  ")});
    for (int i = 1; i <= m_.hyoji_su; ++i) {
        const std::string digits = std::to_string(day);
        pictavo_.Print({Item::Text(digits.size() < 2 ? " " + digits + " " : digits + " ")});
        ++day;
        if (i < m_.hyoji_su && day > len) {
            day = 1;
            if (month == 12) ++year;
            month = MonthAfter(month, 1);
            // A local February follows the year being entered and leaves hyoji_nissu(2) at the
            // length for p_nen.
            int16_t february = 28;
            ApplyLeapRule(year, february);
            len = month == 2 ? february : m_.hyoji_nissu(month);
            // Day i + 1 takes cells 3i + 2 to 3i + 4, after the two leading blanks.
            labels.emplace_back(3L * i, month);
        }
    }
    pictavo_.Print();

    long at = 0;  // the cell the next Print starts at
    for (std::size_t k = 0; k < labels.size(); ++k) {
        const std::vector<Item> label{Item::Number(labels[k].second), Item::Text("月")};
        // The label " 3 月" takes 5 cells and needs one free after it, so from cell 0 it is dropped
        // if the next starts at 3 but kept if that starts at 6. The last label is always written.
        const long cells = CellsOf(label[0].Rendered()) + CellsOf(label[1].Rendered());
        // A month shown for a day or two leaves no room for its label.
        if (k + 1 < labels.size() && labels[k + 1].first < labels[k].first + cells + 1) continue;
        pictavo_.Print({Item::Blanks(labels[k].first - at), label[0], label[1]});
        at = labels[k].first + cells;
    }
}

void clsTavo::DrawAxis() {
    const float w = pictavo_.ScaleWidth();
    const float h = pictavo_.ScaleHeight();
    pictavo_.Line(0.0f, h / 2, w, h / 2, kBlack);
    for (int i = 1; i <= m_.hyoji_su; ++i) {
        // Dividing by hyoji_su + 1 keeps ticks off both edges: four ticks on a width of 1000 stand
        // at 200, 400, 600 and 800.
        const float x = w / static_cast<float>(m_.hyoji_su + 1) * static_cast<float>(i);
        pictavo_.Line(x, h / 2 - 20, x, h / 2 + 40, kBlack);
    }
}

void clsTavo::DrawCurve(int period, int16_t colourIndex, int32_t total) {
    // The curve starts one tick spacing left of tick 1, hence the - 1. For total 28 and period 23,
    // r is 4; by tick 1 the angle has grown by 360 / 23 degrees, which gives day 5 of the cycle.
    const auto r = static_cast<int16_t>(total % period - 1);
    m_.kizami = static_cast<double>(m_.hyoji_su + 1) / period;
    m_.iro = colourIndex;
    m_.isou = static_cast<double>(static_cast<int16_t>(r * 360)) / period;
    TAVO();
}

// With birth year 2000 the count starts in 1999, so 1 March 2000 is 365 + 31 + 29 + 1 = 426.
int32_t clsTavo::NISUU(int16_t y, int16_t mw, int16_t d) {
    const auto start = numtext::ToWhole16(m_.kaku_nen, -1);
    const int first = start.ok() ? start.value : y;
    int32_t sum = 0;
    for (int k = first; k <= y - 1; ++k) {
        URUDOSI(static_cast<int16_t>(k));
        sum += m_.koyomi_nissu(2) == 29 ? 366 : 365;
    }
    // The loop leaves February set for the last year it counted, so it is set again for y before
    // the months are added.
    URUDOSI(y);
    const int lastFull = std::min<int>(mw, 13) - 1;
    for (int j = 1; j <= lastFull; ++j) sum += m_.koyomi_nissu(j);
    return sum + d;
}

int16_t clsTavo::URUDOSI(int16_t a) { return ApplyLeapRule(a, m_.koyomi_nissu(2)); }

int16_t clsTavo::TAVO() {
    const double a = m_.furihaba;
    const float w = pictavo_.ScaleWidth();
    const Colour colour = ColourOfIndex(m_.iro);
    const double theta0 = m_.pai * m_.isou / 180;
    // The same height as the first point of the loop, 2a - a * sin. The curve swings between a and
    // 3a around 2a, which meets the axis when furihaba is a quarter of the surface's height.
    const double y0 = a + (a - a * std::sin(theta0));
    pictavo_.PSet(1.0f, static_cast<float>(y0), colour);
    // The window's pieces (n = 0, 5, ... 360), or a piece for each quarter day.
    const int pieces = pictureLayout_ ? std::max(kWindowCurvePieces, 4 * (m_.hyoji_su + 1)) : kWindowCurvePieces;
    for (int k = 0; k <= pieces; ++k) {
        const double n = 360.0 * k / pieces;
        const double theta = (n * m_.kizami + m_.isou) * m_.pai / 180;
        const double v = a * std::sin(theta) - a;
        const float x = static_cast<float>(n) * w / 360.0f;
        const double y = a - v;
        pictavo_.Line(x, static_cast<float>(y), colour);
    }
    return 0;
}
