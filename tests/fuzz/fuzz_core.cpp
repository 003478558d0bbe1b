// libFuzzer target for the core: the numeric-text rule, the two input checks
// and what the windows decide, driven through the rules the windows call
// (rules/), with properties checked rather than a second
// implementation of the rules.
//
// The first byte of an input chooses what the rest means (its value mod 3;
// the corpus files use the ASCII digits '0', '1' and '2'):
//
//   '0' text       The rest is one text. Decimal::Parse, ToWhole16 (with offsets
//                  0, -1 and +1), Decimal::Compare, Comparable and Length are
//                  checked against a reference worked out here, independently
//                  of the core: its own UTF-8 decoding and folding, and its
//                  own rounding through long double (exact at the sizes it is
//                  used for).
//
//   '1' checks     Y0 Y1 M D F, then texts separated by 0xFF bytes:
//                    B1 0xFF B2 0xFF B3 0xFF T1 0xFF T2 0xFF T3
//                  Today is year 1900 + (Y0 + 256·Y1) mod 300, month
//                  1 + M mod 12, day 1 + D mod (length of that month).
//                  F bit 0 set: B1..B3 are typed into the birth-date dialog
//                  and OK is pressed (accepted or not); clear: B1..B3 are put
//                  straight into the birth fields, as any state at all, and
//                  F bit 1 gives the entry flag. F bits 2 and 3 give the
//                  February entries the month tables start with.
//                  Then T1..T3 go through the redisplay check and, after
//                  it, through the birth-date dialog's OK.
//
//   '2' sequence   Y0 Y1 M D W, then up to kMaxActions actions. W chooses
//                  the screen width (640 + 16·W pixels). Each action is one
//                  byte A; A mod 4 is:
//                    0  the birth-date dialog's OK on the three texts that
//                       follow (each up to the next 0xFF byte or the end)
//                    1  再表示 on the three texts that follow (once a birth
//                       date has been accepted: before that the button is off)
//                    2  a pick from a main-window date field's list: field
//                       (A / 4) mod 3, the item the next byte chooses
//                    3  終了 (ends the sequence)
//
// Whatever is run must not crash or show undefined behaviour (the target is
// built with the sanitizers), and must keep these properties:
//   - a refusal is one of the fixed refusals and leaves every field of the
//     shared state as it was, but for the texts the birth-date dialog copies
//     as it reaches them and the February entries the leap-year rule writes;
//   - an acceptance changes only what it is there to change; the chart drawn
//     after it counts, in its day numbers and its sentence, the days
//     std::chrono counts, and gives each day under it the calendar date and
//     rhythms that follow from them, its curves at those heights;
//   - the sentence names the birth texts as typed;
//   - for texts that are plain whole numbers, each check answers as the
//     calendar (std::chrono) says the date is: accepted when it is one the
//     check lets through, else refused on the first field that is wrong.
// Whatever fails prints what it saw and aborts.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "chart/Rhythm.h"
#include "chart/clsTavo.h"
#include "rules/Checks.h"
#include "rules/Load.h"
#include "startup/Module1.h"
#include "support/CalendarOracle.h"
#include "support/CoreApp.h"
#include "support/DrawnChart.h"
#include "support/LoadedState.h"
#include "support/RecordingSurface.h"
#include "support/Snapshot.h"
#include "text/NumericText.h"

namespace {

using namespace std::chrono;

// ---------------------------------------------------------------------------
// Failing.

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz_core: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// The message is only put together when the condition fails.
#define Expect(holds, what)        \
    do {                           \
        if (!(holds)) Fail(what);  \
    } while (false)

// A text as a C-style escaped literal, for messages.
std::string Show(std::string_view s) {
    std::string out = "\"";
    for (const char ch : s.substr(0, 200)) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c >= 0x20 && c < 0x7F) {
            out += ch;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(c));
            out += buf;
        }
    }
    return out + (s.size() > 200 ? "\"..." : "\"");
}

// ---------------------------------------------------------------------------
// The reference for numeric texts.

// Decodes well-formed UTF-8 (the byte ranges of the Unicode standard's table
// of well-formed sequences); nothing for any ill-formed text.
std::optional<std::u32string> DecodeUtf8(std::string_view s) {
    std::u32string out;
    std::size_t i = 0;
    auto at = [&](std::size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(s[k])); };
    auto in = [&](std::size_t k, unsigned lo, unsigned hi) { return k < s.size() && at(k) >= lo && at(k) <= hi; };
    while (i < s.size()) {
        const unsigned b = at(i);
        if (b <= 0x7F) {
            out.push_back(static_cast<char32_t>(b));
            i += 1;
        } else if (b >= 0xC2 && b <= 0xDF && in(i + 1, 0x80, 0xBF)) {
            out.push_back(static_cast<char32_t>(((b & 0x1Fu) << 6) | (at(i + 1) & 0x3Fu)));
            i += 2;
        } else if ((b == 0xE0 && in(i + 1, 0xA0, 0xBF)) || (b >= 0xE1 && b <= 0xEC && in(i + 1, 0x80, 0xBF)) ||
                   (b == 0xED && in(i + 1, 0x80, 0x9F)) || (b >= 0xEE && b <= 0xEF && in(i + 1, 0x80, 0xBF))) {
            if (!in(i + 2, 0x80, 0xBF)) return std::nullopt;
            out.push_back(static_cast<char32_t>(((b & 0x0Fu) << 12) | ((at(i + 1) & 0x3Fu) << 6) | (at(i + 2) & 0x3Fu)));
            i += 3;
        } else if ((b == 0xF0 && in(i + 1, 0x90, 0xBF)) || (b >= 0xF1 && b <= 0xF3 && in(i + 1, 0x80, 0xBF)) ||
                   (b == 0xF4 && in(i + 1, 0x80, 0x8F))) {
            if (!in(i + 2, 0x80, 0xBF) || !in(i + 3, 0x80, 0xBF)) return std::nullopt;
            out.push_back(static_cast<char32_t>(((b & 0x07u) << 18) | ((at(i + 1) & 0x3Fu) << 12) |
                                                ((at(i + 2) & 0x3Fu) << 6) | (at(i + 3) & 0x3Fu)));
            i += 4;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

std::string EncodeUtf8(const std::u32string& cs) {
    std::string out;
    for (const char32_t c : cs) {
        const auto u = static_cast<uint32_t>(c);
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0u | (u >> 6));
            out += static_cast<char>(0x80u | (u & 0x3Fu));
        } else if (u < 0x10000) {
            out += static_cast<char>(0xE0u | (u >> 12));
            out += static_cast<char>(0x80u | ((u >> 6) & 0x3Fu));
            out += static_cast<char>(0x80u | (u & 0x3Fu));
        } else {
            out += static_cast<char>(0xF0u | (u >> 18));
            out += static_cast<char>(0x80u | ((u >> 12) & 0x3Fu));
            out += static_cast<char>(0x80u | ((u >> 6) & 0x3Fu));
            out += static_cast<char>(0x80u | (u & 0x3Fu));
        }
    }
    return out;
}

// Full-width digits, signs and point, and U+2212, as their ASCII forms.
char32_t FoldChar(char32_t c) {
    if (c >= 0xFF10 && c <= 0xFF19) return static_cast<char32_t>('0' + (c - 0xFF10));
    if (c == 0xFF0B) return '+';
    if (c == 0xFF0D || c == 0x2212) return '-';
    if (c == 0xFF0E) return '.';
    return c;
}

// Unicode's White_Space characters.
bool Blank(char32_t c) {
    static constexpr char32_t kWhite[] = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2028, 0x2029,
                                          0x202F, 0x205F, 0x3000};
    return std::find(std::begin(kWhite), std::end(kWhite), c) != std::end(kWhite) || (c >= 0x2000 && c <= 0x200A);
}

// Folded, with blanks around it dropped; nothing for ill-formed UTF-8.
std::optional<std::u32string> Folded(std::string_view text) {
    auto cs = DecodeUtf8(text);
    if (!cs) return std::nullopt;
    for (char32_t& c : *cs) c = FoldChar(c);
    std::size_t b = 0, e = cs->size();
    while (b < e && Blank((*cs)[b])) ++b;
    while (e > b && Blank((*cs)[e - 1])) --e;
    return cs->substr(b, e - b);
}

// The exact value of a numeric text, scaled by 1000: the whole part, the
// first two decimals, and a third "decimal" that is 1 when any later decimal
// is not zero. That keeps every comparison with a whole number, and the
// rounding to one, exact. Magnitudes of 10^12 and above are only "huge".
struct RefNumber {
    bool negative = false;
    bool huge = false;
    long long scaled = 0;  // magnitude × 1000 (when not huge)

    long long Signed() const { return negative ? -scaled : scaled; }
};

std::optional<RefNumber> RefParse(std::string_view text) {
    const auto cs = Folded(text);
    if (!cs) return std::nullopt;
    std::size_t i = 0;
    RefNumber r;
    if (i < cs->size() && ((*cs)[i] == '+' || (*cs)[i] == '-')) r.negative = (*cs)[i++] == '-';
    std::string whole, frac;
    auto digit = [&](std::size_t k) { return k < cs->size() && (*cs)[k] >= '0' && (*cs)[k] <= '9'; };
    while (digit(i)) whole += static_cast<char>((*cs)[i++]);
    if (i < cs->size() && (*cs)[i] == '.') {
        ++i;
        while (digit(i)) frac += static_cast<char>((*cs)[i++]);
    }
    if (i != cs->size()) return std::nullopt;  // anything else in it
    if (whole.empty() && frac.empty()) return std::nullopt;
    std::size_t lead = 0;
    while (lead < whole.size() && whole[lead] == '0') ++lead;
    whole.erase(0, lead);
    if (whole.size() >= 13) {
        r.huge = true;
        return r;
    }
    long long w = 0;
    for (const char c : whole) w = w * 10 + (c - '0');
    const int d1 = frac.size() > 0 ? frac[0] - '0' : 0;
    const int d2 = frac.size() > 1 ? frac[1] - '0' : 0;
    int sticky = 0;
    for (std::size_t k = 2; k < frac.size(); ++k)
        if (frac[k] != '0') sticky = 1;
    r.scaled = w * 1000 + d1 * 100 + d2 * 10 + sticky;
    if (r.scaled == 0) r.negative = false;
    return r;
}

// -1, 0, 1 as the value is below, equal to or above k.
int RefCompare(const RefNumber& v, long long k) {
    if (v.huge) return v.negative ? -1 : 1;
    const long long a = v.Signed(), b = k * 1000;
    return (a > b) - (a < b);
}

// value + offset rounded to the nearest whole number, halves to even, when
// that fits 16 bits. The quotient of two integers is correctly rounded to
// long double, so a half stays exactly a half and nothing else comes near one;
// nearbyintl rounds halves to even in the default rounding mode.
std::optional<int> RefRound16(const RefNumber& v, int offset = 0) {
    if (v.huge) return std::nullopt;
    const long double x = static_cast<long double>(v.Signed() + 1000LL * offset) / 1000.0L;
    const long double r = std::nearbyintl(x);
    if (r < -32768.0L || r > 32767.0L) return std::nullopt;
    return static_cast<int>(r);
}

std::optional<int> RefRound16(std::string_view text, int offset = 0) {
    const auto v = RefParse(text);
    if (!v) return std::nullopt;
    return RefRound16(*v, offset);
}

// The Gregorian leap-year rule, written as one condition.
bool RefIsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The day a date stands for, counting a day beyond its month on into the
// next (April 31 is May 1), as the day numbering does.
sys_days CountedDay(int y, int mo, int d) {
    return sys_days{year{y} / month{static_cast<unsigned>(mo)} / day{1}} + days{d - 1};
}

// ---------------------------------------------------------------------------
// The numeric-text rule.

void CheckText(std::string_view text) {
    using numtext::Whole16;
    const auto ref = RefParse(text);
    const auto parsed = numtext::Decimal::Parse(text);
    const bool isNumber = parsed.has_value();
    Expect(isNumber == ref.has_value(),
           "Decimal::Parse(" + Show(text) + ") says " + (isNumber ? "a number" : "no number") + ", the rule says otherwise");

    for (const int offset : {0, -1, 1}) {
        const Whole16 w = numtext::ToWhole16(text, offset);
        auto call = [&] { return "ToWhole16(" + Show(text) + ", " + std::to_string(offset) + ")"; };
        if (!ref) {
            Expect(w.status == Whole16::Status::NotANumber, call() + " is not NotANumber for a text that is no number");
            continue;
        }
        const auto expected = RefRound16(*ref, offset);
        if (w.ok()) {
            Expect(expected.has_value(), call() + " = " + std::to_string(w.value) + " but the value is out of range");
            Expect(w.value == *expected,
                   call() + " = " + std::to_string(w.value) + ", rounding halves to even gives " +
                       std::to_string(*expected));
        } else {
            Expect(w.status == Whole16::Status::OutOfRange, call() + " says NotANumber for a number");
            Expect(!expected.has_value(), call() + " says OutOfRange, but the rounded value is " +
                                              std::to_string(expected.value_or(0)));
        }
    }

    if (parsed) {
        for (const long long k : {-32769LL, -32768LL, -1LL, 0LL, 1LL, 2LL, 4LL, 12LL, 28LL, 29LL, 30LL, 31LL,
                                  1900LL, 32767LL, 32768LL}) {
            const int got = parsed->Compare(k);
            Expect(got == RefCompare(*ref, k), "Decimal::Parse(" + Show(text) + ").Compare(" + std::to_string(k) +
                                                   ") = " + std::to_string(got));
        }
    }

    const std::string comparable = numtext::Comparable(text);
    if (const auto folded = Folded(text)) {
        Expect(comparable == EncodeUtf8(*folded), "Comparable(" + Show(text) + ") = " + Show(comparable));
        const auto cs = DecodeUtf8(text);
        Expect(numtext::Length(text) == cs->size(), "Length(" + Show(text) + ") is not its count of characters");
    } else {
        numtext::Length(text);
    }

    // The rounding of doubles, which the main window uses for the number of
    // days across the chart, against the hardware's.
    if (ref && !ref->huge) {
        const double d = static_cast<double>(ref->Signed()) / 1000.0;
        const Whole16 w = numtext::RoundToWhole16(d);
        const double r = std::nearbyint(d);
        if (r >= -32768.0 && r <= 32767.0) {
            Expect(w.ok() && w.value == static_cast<int>(r), "RoundToWhole16 of " + std::to_string(d));
        } else {
            Expect(w.status == Whole16::Status::OutOfRange, "RoundToWhole16 of " + std::to_string(d) + " not OutOfRange");
        }
    }
    for (const double d : {HUGE_VAL, -HUGE_VAL, std::nan("")})
        Expect(numtext::RoundToWhole16(d).status == Whole16::Status::OutOfRange, "RoundToWhole16 of a non-finite");
}

// ---------------------------------------------------------------------------
// The shared state, as a value that can be compared.


std::string Describe(const Snapshot& s) {
    auto table = [](const MonthTable& t) {
        std::string out;
        for (int mo = 1; mo <= 12; ++mo) out += (mo > 1 ? "," : "") + std::to_string(t(mo));
        return out;
    };
    return "now " + std::to_string(s.now_nen) + "-" + std::to_string(s.now_tuki) + "-" + std::to_string(s.now_hi) +
           " sei " + Show(s.sei_nen) + " " + Show(s.sei_tuki) + " " + Show(s.sei_hi) + " kaku " + Show(s.kaku_nen) +
           " " + Show(s.kaku_tuki) + " " + Show(s.kaku_hi) + " flg " + std::to_string(s.sei_flg) + " disp " +
           std::to_string(s.disp_nen) + "-" + std::to_string(s.disp_tuki) + "-" + std::to_string(s.disp_hi) +
           " tuusan " + std::to_string(s.sei_tuusan) + "/" + std::to_string(s.disp_tuusan) + " tuki_nissu " +
           table(s.tuki_nissu) + " koyomi " + table(s.koyomi_nissu) + " hyoji " + table(s.hyoji_nissu);
}

// `what` says what ran; it is called only when the states differ.
template <class What>
void ExpectSame(const Snapshot& want, const Snapshot& got, const What& what, const char* how = "") {
    if (!(want == got))
        Fail(what() + how + " changed the shared state:\n  expected " + Describe(want) + "\n  found    " + Describe(got));
}

void CheckTables(const Module1& m) {
    static constexpr int16_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (const MonthTable* t : {&m.tuki_nissu, &m.koyomi_nissu, &m.hyoji_nissu}) {
        for (int mo = 1; mo <= 12; ++mo) {
            if (mo == 2) Expect((*t)(2) == 28 || (*t)(2) == 29, "a February entry is not 28 or 29");
            else Expect((*t)(mo) == kDays[mo - 1], "month table entry " + std::to_string(mo) + " was changed");
        }
    }
}

// ---------------------------------------------------------------------------
// The chart: drawn when the accepted birth date is usable, with the day
// count std::chrono gives.

// The last summary sentence written, or none.
std::string LastCaption(const CoreApp& app) { return app.captions.empty() ? std::string() : app.captions.back(); }

// The day under each tick of the chart just drawn, as the chart's
// description and its tooltips give it: the calendar date counted on from the
// displayed date, and the three rhythms of the chart's own day count.
template <class What>
void CheckRhythms(const Module1& m, float scaleWidth, const What& what) {
    if (m.sei_flg != 1) {
        Expect(!RhythmOfDay(m, 0), what() + ": a day's rhythms before any birth date was accepted");
        return;
    }
    const int n = m.hyoji_su;
    const double spacing = static_cast<double>(scaleWidth) / (n + 1);
    for (int tick = 1; tick <= n; ++tick)
        Expect(NearestTick(spacing * tick, scaleWidth, n) == tick, what() + ": NearestTick misses tick " + std::to_string(tick));
    Expect(NearestTick(-1e9, scaleWidth, n) == 1 && NearestTick(1e9, scaleWidth, n) == n,
           what() + ": NearestTick beyond the ends");

    const int32_t total = m.disp_tuusan - m.sei_tuusan;
    const sys_days first = CountedDay(m.disp_nen, m.disp_tuki, m.disp_hi);
    for (const int k : {0, 1, n - 1}) {
        const auto r = RhythmOfDay(m, k);
        Expect(r.has_value(), what() + ": no rhythms for day " + std::to_string(k));
        Expect(r->date == calendar_oracle::DateOf(first + days{k}), what() + ": day " + std::to_string(k) + " of the chart has the wrong date");
        const int32_t lived = total + k;
        const std::pair<int, int> values[] = {{r->physical, 23}, {r->emotional, 28}, {r->intellectual, 33}};
        for (const auto& [v, period] : values) {
            const long double exact =
                100 * std::sin(2 * std::numbers::pi_v<long double> * (lived % period) / period);
            Expect(std::fabs(v - exact) <= 0.5L + 1e-9L, what() + ": rhythm " + std::to_string(v) + "% of period " +
                                                              std::to_string(period) + " on day " + std::to_string(lived));
        }
        const std::string text = RhythmText(*r);
        Expect(text.starts_with(std::to_string(r->date.year) + "年"),
               what() + ": the day's sentence " + Show(text));
    }
}

void CheckDraw(CoreApp& app) {
    Module1& m = app.m;
    const Snapshot before = Take(m);
    app.surface.ops.clear();
    const std::size_t captionsBefore = app.captions.size();
    const std::string captionBefore = LastCaption(app);
    clsTavo& tavo = app.tavo;
    tavo.HYOJI();
    const auto y = RefRound16(m.kaku_nen), mo = RefRound16(m.kaku_tuki), d = RefRound16(m.kaku_hi);
    const bool usable = y && mo && d && *mo >= 1 && *mo <= 12;
    auto what = [&] {
        return "HYOJI with birth " + Show(m.kaku_nen) + " " + Show(m.kaku_tuki) + " " + Show(m.kaku_hi) +
               ", displayed " + std::to_string(m.disp_nen) + "-" + std::to_string(m.disp_tuki) + "-" +
               std::to_string(m.disp_hi);
    };
    if (!usable) {
        Expect(app.surface.ops.empty() && app.captions.size() == captionsBefore && LastCaption(app) == captionBefore,
               what() + ": drew for a birth date that is not usable");
        ExpectSame(before, Take(m), what, " (nothing drawn)");
        RhythmOfDay(m, 0);  // the main window describes the chart after every redraw
        return;
    }
    Expect(!app.surface.ops.empty() && app.surface.ops.front().kind == RecordedOp::Kind::Cls,
           what() + ": nothing drawn");
    Expect(app.captions.size() == captionsBefore + 1, what() + ": the summary sentence was not written once");
    CheckTables(m);
    // Drawing sets the day numbers, the curve parameters and the February
    // entries of the calendar and chart tables; nothing else.
    Snapshot want = before;
    want.sei_tuusan = m.sei_tuusan;
    want.disp_tuusan = m.disp_tuusan;
    want.kizami = m.kizami;
    want.isou = m.isou;
    want.iro = m.iro;
    want.koyomi_nissu(2) = m.koyomi_nissu(2);
    want.hyoji_nissu(2) = m.hyoji_nissu(2);
    ExpectSame(want, Take(m), what);
    Expect(m.koyomi_nissu(2) == (RefIsLeap(m.disp_nen) ? 29 : 28), what() + ": the calendar's February is not that of the displayed year");
    Expect(m.hyoji_nissu(2) == (RefIsLeap(m.disp_nen) ? 29 : 28), what() + ": the chart's February is not that of the displayed year");

    // The shape of the picture: three curves of one point and 73 segments,
    // the axis and one tick per day, every point finite and within the
    // curves' band.
    int psets = 0, segments = 0, lines = 0;
    const double a = m.furihaba;
    for (const RecordedOp& op : app.surface.ops) {
        const bool curve = op.kind == RecordedOp::Kind::PSet || op.kind == RecordedOp::Kind::LineFromCurrent;
        psets += op.kind == RecordedOp::Kind::PSet;
        segments += op.kind == RecordedOp::Kind::LineFromCurrent;
        lines += op.kind == RecordedOp::Kind::Line;
        if (curve)
            Expect(std::isfinite(op.x2) && std::isfinite(op.y2) && op.y2 >= a - 1 && op.y2 <= 3 * a + 1,
                   what() + ": a curve point lies outside its band");
    }
    Expect(psets == 3 && segments == 3 * 73 && lines == m.hyoji_su + 1, what() + ": unexpected picture");

    // The day strip: the day of month of each day the chart covers. It takes
    // every February it enters from the displayed year, so a strip reaching a
    // February of a year with another length is left out.
    if (const year_month_day shown{year{m.disp_nen} / month{static_cast<unsigned>(m.disp_tuki)} /
                                   day{static_cast<unsigned>(m.disp_hi)}};
        shown.ok()) {
        const auto& ops = app.surface.ops;
        Expect(ops.size() > static_cast<std::size_t>(9 + m.hyoji_su), what() + ": the day strip is missing");
        bool comparable = true;
        std::string strip, expected;
        for (int k = 0; k < m.hyoji_su; ++k) {
            const year_month_day date{sys_days{shown} + days{k}};
            if (date.month() == February && date.year() != shown.year() &&
                date.year().is_leap() != shown.year().is_leap())
                comparable = false;
            std::string cell;
            for (const PrintItem& item : ops[static_cast<std::size_t>(9 + k)].items) cell += item.Rendered();
            cell.erase(0, cell.find_first_not_of(' '));
            cell.erase(cell.find_last_not_of(' ') + 1);
            strip += cell + " ";
            expected += std::to_string(static_cast<unsigned>(date.day())) + " ";
        }
        if (comparable) Expect(strip == expected, what() + ": the day strip reads " + strip + "instead of " + expected);
    }

    const int32_t total = m.disp_tuusan - m.sei_tuusan;
    const std::string sentence = m.kaku_nen + "年" + m.kaku_tuki + "月" + m.kaku_hi + "日に生まれて、" +
                                 std::to_string(m.disp_nen) + "年" + std::to_string(m.disp_tuki) + "月" +
                                 std::to_string(m.disp_hi) + "日まで" + std::to_string(total) + "日になります。";
    Expect(LastCaption(app) == sentence, what() + ": summary sentence " + Show(LastCaption(app)) + ", expected " + Show(sentence));

    // Day numbers start in the year before the birth year; a displayed year
    // before that (a year text such as 999 passes the redisplay check, which
    // compares years as texts) cannot be counted from there.
    const auto start = RefRound16(m.kaku_nen, -1);
    if (start && m.disp_nen >= *start) {
        const auto birth = CountedDay(*y, *mo, *d);
        const auto shown = CountedDay(m.disp_nen, m.disp_tuki, m.disp_hi);
        const long long expected = (shown - birth).count();
        Expect(total == expected, what() + ": " + std::to_string(total) + " days, std::chrono counts " +
                                      std::to_string(expected));
        // The number in the sentence, read back from between まで and 日.
        const std::string mark = "まで";
        const std::string caption = LastCaption(app);
        const auto at = caption.rfind(mark);
        Expect(at != std::string::npos, what() + ": no まで in the sentence");
        const std::string rest = caption.substr(at + mark.size());
        Expect(rest == std::to_string(expected) + "日になります。", what() + ": the sentence ends " + Show(rest));
    }
    CheckRhythms(m, app.surface.ScaleWidth(), what);

    // At every tick, each curve at the height of the day's value that the
    // chart's description gives, within the sag of its straight segments.
    if (m.sei_flg != 1) return;  // no description before an accepted entry
    const DrawnChart drawn = ReadChart(app.surface.ops);
    Expect(drawn.ticks.size() == static_cast<std::size_t>(m.hyoji_su) && drawn.curves.size() == 3,
           what() + ": not one tick per day and three curves");
    const double amplitude = app.surface.ScaleHeight() / 4.0;
    for (std::size_t k = 0; k < 3; ++k) {
        const int period = kRhythms[k].period;
        const double turn = 2 * std::numbers::pi * (m.hyoji_su + 1) / (72.0 * period);  // between two samples
        const double slack = 0.5 + 100 * (turn * turn / 8) + 0.1;
        for (int i = 1; i <= m.hyoji_su; ++i) {
            const auto said = RhythmOfDay(m, i - 1);
            const int percent = k == 0 ? said->physical : k == 1 ? said->emotional : said->intellectual;
            const double height = drawn.curves[k].HeightAt(drawn.ticks[static_cast<std::size_t>(i - 1)].x1);
            const double shown = 100 * (2 * amplitude - height) / amplitude;
            Expect(std::fabs(shown - percent) <= slack,
                   what() + ": curve " + std::to_string(period) + " at tick " + std::to_string(i) + " shows " +
                       std::to_string(shown) + "%, the chart says " + std::to_string(percent) + "%");
        }
    }
}

// ---------------------------------------------------------------------------
// The two checks, by their properties.

const Refusal kBirthYear{"入力年が正しくありません。", "入力年エラー", DatePart::nen};
const Refusal kNoMonth{"月を入力して下さい。", "未入力エラー", DatePart::tuki};
const Refusal kBirthMonth{"入力月が正しくありません。", "入力月エラー", DatePart::tuki};
const Refusal kNoDay{"日を入力して下さい。", "未入力エラー", DatePart::hi};
const Refusal kBirthDay{"入力日が正しくありません。", "入力日エラー", DatePart::hi};
const Refusal kYear{"年が正しくありません。", "指定エラー", DatePart::nen};
const Refusal kMonth{"月が正しくありません。", "指定エラー", DatePart::tuki};
const Refusal kDay{"日が正しくありません。", "指定エラー", DatePart::hi};

std::string Describe(const std::optional<Refusal>& r) {
    if (!r) return "accepted";
    return "refused (" + r->message + " / " + r->title + ", focus " + std::to_string(static_cast<int>(r->focus)) + ")";
}

// A text that is a plain whole number: one to five ASCII digits, no leading
// zero (so that comparing such texts of one length compares their values).
std::optional<int> Plain(std::string_view s) {
    if (s.empty() || s.size() > 5 || (s.size() > 1 && s[0] == '0')) return std::nullopt;
    int v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// The length of February of a year, from the calendar.
unsigned FebruaryOf(int y) { return static_cast<unsigned>((year{y} / February / last).day()); }

// What the birth-date dialog must answer for plain whole numbers or empty
// texts, from the calendar: the year from 1900 to this year, a month, a day
// that month has, and not after today. Nothing for other texts.
std::optional<std::optional<Refusal>> PlainBirthOutcome(const Module1& m, std::string_view nen,
                                                        std::string_view tuki, std::string_view hi) {
    const auto y = Plain(nen), mo = Plain(tuki), d = Plain(hi);
    if (!y || (!mo && !tuki.empty()) || (!d && !hi.empty())) return std::nullopt;
    if (*y < 1900 || *y > m.now_nen) return kBirthYear;
    if (!mo) return kNoMonth;
    if (*mo < 1 || *mo > 12) return kBirthMonth;
    if (!d) return kNoDay;
    if (*d < 1 || *d > 31) return kBirthDay;
    const year_month_day date{year{*y}, month{static_cast<unsigned>(*mo)}, day{static_cast<unsigned>(*d)}};
    if (!date.ok()) return kBirthDay;
    const year_month_day today{year{m.now_nen}, month{static_cast<unsigned>(m.now_tuki)},
                               day{static_cast<unsigned>(m.now_hi)}};
    if (sys_days{date} > sys_days{today}) return *y == m.now_nen && *mo > m.now_tuki ? kBirthMonth : kBirthDay;
    return std::optional<Refusal>{};
}

// What the redisplay check must answer for plain whole numbers against plain
// birth texts of four-digit years, from the calendar: a year of four digits
// not before the birth year, a month, a day up to 31 (in February up to the
// month's length), the date not before the birth date; refused on the first
// field that is wrong. Nothing for other texts.
std::optional<std::optional<Refusal>> PlainRedisplayOutcome(const Module1& m, std::string_view nen,
                                                            std::string_view tuki, std::string_view hi) {
    const auto by = Plain(m.kaku_nen), bm = Plain(m.kaku_tuki), bd = Plain(m.kaku_hi);
    const auto y = Plain(nen), mo = Plain(tuki), d = Plain(hi);
    if (!by || !bm || !bd || !y || !mo || !d) return std::nullopt;
    if (m.kaku_nen.size() != 4 || nen.size() != 4 || m.kaku_tuki.size() > 2 || m.kaku_hi.size() > 2 ||
        tuki.size() > 2 || hi.size() > 2)
        return std::nullopt;
    if (*y < *by) return kYear;
    if (*mo < 1 || *mo > 12 || (*y == *by && *mo < *bm)) return kMonth;
    if (*d < 1 || *d > 31 || (*mo == 2 && static_cast<unsigned>(*d) > FebruaryOf(*y))) return kDay;
    if (std::tuple(*y, *mo, *d) < std::tuple(*by, *bm, *bd)) return kDay;
    return std::optional<Refusal>{};
}

// Runs the birth-date dialog's OK check and checks its properties. On
// acceptance it does what the dialog does next (AcceptBirthEntry); the caller
// draws.
bool BirthEntry(Module1& m, const std::string& nen, const std::string& tuki, const std::string& hi) {
    const Snapshot before = Take(m);
    const auto got = CheckBirthEntry(m, nen, tuki, hi);
    auto what = [&] { return "birth entry " + Show(nen) + " " + Show(tuki) + " " + Show(hi); };
    if (got) {
        Expect(*got == kBirthYear || *got == kNoMonth || *got == kBirthMonth || *got == kNoDay || *got == kBirthDay,
               what() + ": not one of the dialog's refusals: " + Describe(got));
    }
    if (const auto plain = PlainBirthOutcome(m, nen, tuki, hi))
        Expect(got == *plain, what() + ": " + Describe(got) + ", the calendar says " + Describe(*plain));
    CheckTables(m);

    // Each text is copied as its check is reached, the year's first; the
    // field that gets the focus has been reached; nothing else changes but
    // the master table's February.
    const Snapshot after = Take(m);
    Expect(after.sei_nen == nen, what() + ": the year text was not copied as typed");
    const bool monthCopied = after.sei_tuki == tuki, dayCopied = after.sei_hi == hi;
    Expect(monthCopied || after.sei_tuki == before.sei_tuki, what() + ": the month text became another text");
    Expect(dayCopied || after.sei_hi == before.sei_hi, what() + ": the day text became another text");
    if (got && got->focus != DatePart::nen) Expect(monthCopied, what() + ": refused on a month not copied");
    if (got && got->focus == DatePart::hi) Expect(dayCopied, what() + ": refused on a day not copied");
    if (got && *got == kBirthYear) {
        Expect(after.sei_tuki == before.sei_tuki && after.sei_hi == before.sei_hi,
               what() + ": texts copied after a refused year");
    }
    if (!got) Expect(monthCopied && dayCopied, what() + ": accepted without copying all three texts");
    Snapshot want = before;
    want.sei_nen = after.sei_nen;
    want.sei_tuki = after.sei_tuki;
    want.sei_hi = after.sei_hi;
    want.tuki_nissu(2) = after.tuki_nissu(2);
    ExpectSame(want, after, what, got ? " (refused)" : " (checked)");
    if (got) return false;

    // Accepted: the entry flag, the texts as the chart's birth date, today
    // displayed; nothing else.
    AcceptBirthEntry(m);
    want.sei_flg = 1;
    want.kaku_nen = nen;
    want.kaku_tuki = tuki;
    want.kaku_hi = hi;
    want.disp_nen = m.now_nen;
    want.disp_tuki = m.now_tuki;
    want.disp_hi = m.now_hi;
    ExpectSame(want, Take(m), what, " (accepted)");
    // What was accepted is a date the chart can draw, not after today.
    const auto y = RefRound16(nen), mo = RefRound16(tuki), d = RefRound16(hi);
    Expect(y && *y >= 1900 && *y <= m.now_nen && mo && *mo >= 1 && *mo <= 12 && d && *d >= 1 && *d <= 31,
           what() + " was accepted but does not round to a date");
    Expect(std::tuple(*y, *mo, *d) <= std::tuple(m.now_nen, m.now_tuki, m.now_hi),
           what() + " was accepted but rounds to a date after today");
    // Reopened, the dialog shows the texts as typed.
    Expect((BirthDialogTexts(m) == DateTexts{nen, tuki, hi}), what() + ": reopened, the dialog shows other texts");
    return true;
}

// Runs the redisplay check and checks its properties.
bool Redisplay(Module1& m, clsTavo& tavo, const std::string& nen, const std::string& tuki, const std::string& hi) {
    const Snapshot before = Take(m);
    const auto got = CheckRedisplay(m, tavo, nen, tuki, hi);
    auto what = [&] {
        return "redisplay " + Show(nen) + " " + Show(tuki) + " " + Show(hi) + " against birth " + Show(m.kaku_nen) +
               " " + Show(m.kaku_tuki) + " " + Show(m.kaku_hi);
    };
    if (got) Expect(*got == kYear || *got == kMonth || *got == kDay, what() + ": not one of its refusals: " + Describe(got));
    if (const auto plain = PlainRedisplayOutcome(m, nen, tuki, hi))
        Expect(got == *plain, what() + ": " + Describe(got) + ", the calendar says " + Describe(*plain));
    CheckTables(m);
    Snapshot want = before;
    want.koyomi_nissu(2) = m.koyomi_nissu(2);  // the leap-year test may set it
    if (!got) {
        // The displayed date is the rounded values of the texts.
        const auto y = RefRound16(nen), mo = RefRound16(tuki), d = RefRound16(hi);
        Expect(y && mo && d, what() + " accepted a text that is no 16-bit number");
        want.disp_nen = static_cast<int16_t>(*y);
        want.disp_tuki = static_cast<int16_t>(*mo);
        want.disp_hi = static_cast<int16_t>(*d);
        Expect(want.disp_tuki >= 1 && want.disp_tuki <= 12 && want.disp_hi >= 1 && want.disp_hi <= 31,
               what() + " accepted a month or day outside its range");
    }
    ExpectSame(want, Take(m), what, got ? " (refused)" : " (accepted)");
    return !got;
}

// ---------------------------------------------------------------------------
// Reading an input.

class Reader {
public:
    Reader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool AtEnd() const { return pos_ >= size_; }
    unsigned Byte() { return pos_ < size_ ? data_[pos_++] : 0u; }
    // Bytes up to the next 0xFF (dropped) or the end.
    std::string Text() {
        std::string out;
        while (pos_ < size_ && data_[pos_] != 0xFF) out += static_cast<char>(data_[pos_++]);
        if (pos_ < size_) ++pos_;
        return out;
    }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

year_month_day TodayFrom(Reader& in) {
    const unsigned b0 = in.Byte(), b1 = in.Byte(), b2 = in.Byte(), b3 = in.Byte();
    const int y = 1900 + static_cast<int>((b0 | (b1 << 8)) % 300u);
    const unsigned mo = 1 + b2 % 12;
    const unsigned last = static_cast<unsigned>((year{y} / month{mo} / std::chrono::last).day());
    return year{y} / month{mo} / day{1 + b3 % last};
}

// ---------------------------------------------------------------------------
// '1': both checks on any state.

void RunChecks(Reader& in) {
    const year_month_day today = TodayFrom(in);
    const unsigned flags = in.Byte();
    std::string b[3], t[3];
    for (auto& s : b) s = in.Text();
    for (auto& s : t) s = in.Text();

    CoreApp app(today, 13460, 2475);
    Module1& m = app.m;
    m.tuki_nissu(2) = (flags & 4) ? 29 : 28;
    m.koyomi_nissu(2) = (flags & 8) ? 29 : 28;
    m.hyoji_nissu(2) = m.koyomi_nissu(2);

    if (flags & 1) {
        if (BirthEntry(m, b[0], b[1], b[2])) CheckDraw(app);
    } else {
        // A state no entry leaves: the checks and the chart must stand it.
        m.sei_nen = m.kaku_nen = b[0];
        m.sei_tuki = m.kaku_tuki = b[1];
        m.sei_hi = m.kaku_hi = b[2];
        m.sei_flg = (flags & 2) ? 1 : 0;
        CheckDraw(app);
    }
    if (Redisplay(m, app.tavo, t[0], t[1], t[2])) CheckDraw(app);
    if (BirthEntry(m, t[0], t[1], t[2])) CheckDraw(app);
}

// ---------------------------------------------------------------------------
// '2': a sequence of entries, redisplays and picks, as the windows call the
// rules.

constexpr int kMaxActions = 48;

void RunSequence(Reader& in) {
    const year_month_day today = TodayFrom(in);
    const int screenPx = 640 + 16 * static_cast<int>(in.Byte());
    // The chart's interior: the picture the load sizes, less its sunken
    // border, 2 px a side.
    Module1 probe;
    const float width = static_cast<float>(LoadMainWindow(probe, screenPx * 15, 0).chart - 4 * 15);
    CoreApp app(today, width, 2475, screenPx * 15);
    Module1& m = app.m;
    Expect(m.hyoji_su > 0, "no days across the chart");

    // Today in decimal, as the main window's fields and the dialog show it.
    const DateTexts todayTexts{std::to_string(static_cast<int>(today.year())),
                               std::to_string(static_cast<unsigned>(today.month())),
                               std::to_string(static_cast<unsigned>(today.day()))};
    Expect(TodayTexts(m) == todayTexts, "today's texts are not today in decimal");
    const DateLists lists = MainWindowLists(m);
    std::optional<DateTexts> accepted;
    for (int n = 0; n < kMaxActions && !in.AtEnd(); ++n) {
        const unsigned a = in.Byte();
        if (a % 4 == 3) return;  // 終了
        if (a % 4 == 2) {
            const int f = static_cast<int>((a / 4) % 3);
            const auto& list = f == 0 ? lists.nen : f == 1 ? lists.tuki : lists.hi;
            const std::string& item = list[in.Byte() % list.size()];
            const int16_t shown = f == 0 ? m.disp_nen : f == 1 ? m.disp_tuki : m.disp_hi;
            Expect(PickChangesDate(item, shown) == (*Plain(item) != shown),
                   "a pick of " + item + " against " + std::to_string(shown) + " decides otherwise");
            continue;
        }
        const std::string nen = in.Text(), tuki = in.Text(), hi = in.Text();
        if (a % 4 == 0) {
            if (BirthEntry(m, nen, tuki, hi)) {
                accepted = DateTexts{nen, tuki, hi};
                CheckDraw(app);
            }
        } else if (accepted) {  // 再表示 is off until a birth date is accepted
            if (Redisplay(m, app.tavo, nen, tuki, hi)) CheckDraw(app);
        }
        Expect(m.sei_flg == (accepted ? 1 : 0), "the entry flag does not follow the accepted entries");
        if (accepted) {
            Expect((DateTexts{m.kaku_nen, m.kaku_tuki, m.kaku_hi} == *accepted),
                   "the chart's birth date is no longer the last one the dialog accepted");
            Expect(BirthDialogTexts(m) == (DateTexts{m.sei_nen, m.sei_tuki, m.sei_hi}),
                   "reopened, the dialog does not show the texts of its last OK");
        } else {
            Expect(BirthDialogTexts(m) == todayTexts, "before any accepted entry the dialog does not open on today");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Reader in(data + 1, size - 1);
    switch (data[0] % 3) {
        case 0: CheckText(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1)); break;
        case 1: RunChecks(in); break;
        default: RunSequence(in); break;
    }
    return 0;
}
