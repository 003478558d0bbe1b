// libFuzzer target for the core: the numeric-text rule, the two input checks
// and the two windows' handlers driven through the core.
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
//   '2' actions    Y0 Y1 M D W, then up to kMaxActions actions. W chooses
//                  the screen width (640 + 16·W pixels). Each action is one
//                  byte A; A mod 8 is:
//                    0, 1  type: field (A / 8) mod 6 gets the text that
//                          follows, up to the next 0xFF byte (or the end)
//                    2     pick: field (A / 8) mod 6 gets the item that the
//                          next byte chooses (mod the list's length)
//                    3     OK in the birth-date dialog
//                    4     Cancel in the birth-date dialog
//                    5     ﾌｧｲﾙ → 生年月日の入力 (opens the dialog)
//                    6     再表示 (the button, or Enter in the main window)
//                    7     ﾌｧｲﾙ → 終了 (ends the sequence)
//                  Fields 0-2 are the main window's year, month and day,
//                  3-5 the dialog's. An action the windows would not take
//                  at that moment (typing into a disabled field, OK with no
//                  dialog open, ...) is skipped.
//
// In '1' and '2' every check is compared with the rule it follows, written
// out here again, and must change only what that rule lets it change; every
// chart drawn must count, in its day numbers and its summary sentence, the
// days std::chrono counts between the accepted birth date and the displayed
// date, and give each day under it the calendar date and rhythms that follow
// from them. Whatever fails prints what it saw and aborts.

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
#include "startup/Module1.h"
#include "startup/NumericText.h"
#include "support/LoadedState.h"
#include "support/RecordingSurface.h"
#include "support/Snapshot.h"
#include "windows/rules/Checks.h"
#include "windows/rules/Load.h"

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
// The two checks, as their rules read.

struct Expected {
    std::optional<Refusal> refusal;
    int reached = 0;        // birth entry: how many of the three texts were copied
    bool february = false;  // birth entry: February of the master table set
    int16_t februaryDays = 0;
};

Expected RefBirthEntry(const Module1& m, std::string_view nen, std::string_view tuki, std::string_view hi) {
    Expected e;
    e.reached = 1;
    const auto y = RefParse(nen);
    if (!y || RefCompare(*y, 1900) < 0 || RefCompare(*y, m.now_nen) > 0) {
        e.refusal = Refusal{"入力年が正しくありません。", "入力年エラー", DatePart::nen};
        return e;
    }
    e.reached = 2;
    const auto mo = RefParse(tuki);
    if (!mo) {
        e.refusal = Refusal{"月を入力して下さい。", "未入力エラー", DatePart::tuki};
        return e;
    }
    if (RefCompare(*mo, 1) < 0 || RefCompare(*mo, 12) > 0) {
        e.refusal = Refusal{"入力月が正しくありません。", "入力月エラー", DatePart::tuki};
        return e;
    }
    e.reached = 3;
    const auto d = RefParse(hi);
    if (!d) {
        e.refusal = Refusal{"日を入力して下さい。", "未入力エラー", DatePart::hi};
        return e;
    }
    const Refusal badDay{"入力日が正しくありません。", "入力日エラー", DatePart::hi};
    const Refusal badMonth{"入力月が正しくありません。", "入力月エラー", DatePart::tuki};
    bool shortMonth = false;
    for (const int k : {4, 6, 9, 11}) shortMonth = shortMonth || RefCompare(*mo, k) == 0;
    if (RefCompare(*d, 1) < 0 || RefCompare(*d, 31) > 0 || (shortMonth && RefCompare(*d, 30) > 0)) {
        e.refusal = badDay;
        return e;
    }
    if (RefCompare(*mo, 2) == 0) {
        e.february = true;
        e.februaryDays = RefIsLeap(*RefRound16(*y)) ? 29 : 28;
        if (RefCompare(*d, e.februaryDays) > 0) {
            e.refusal = badDay;
            return e;
        }
    }
    // After today is decided on the rounded date, the one the chart draws.
    const int ry = *RefRound16(*y), rmo = *RefRound16(*mo), rd = *RefRound16(*d);
    const bool thisYear = ry == m.now_nen;
    if (thisYear && rmo > m.now_tuki) {
        e.refusal = badMonth;
        return e;
    }
    if (thisYear && rmo == m.now_tuki && rd > m.now_hi) e.refusal = badDay;
    return e;
}

// A text as the redisplay check compares it: folded, blanks around it
// dropped, as UTF-8; an ill-formed text as its bytes.
std::string CompareForm(std::string_view text) {
    if (auto f = Folded(text)) return EncodeUtf8(*f);
    return std::string(text);
}

// Ordinal comparison of the characters' codes. For UTF-8 the order of the
// bytes, taken as unsigned, is the order of the code points.
bool Less(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

// The outcome the redisplay check must have; `known` is false when a birth
// text the comparison needs is not UTF-8 (which only a state made up by hand
// has), as how long such a text counts is the core's own affair.
struct RedisplayOutcome {
    bool known = true;
    std::optional<Refusal> refusal;
};

RedisplayOutcome RefRedisplay(const Module1& m, std::string_view nen, std::string_view tuki, std::string_view hi) {
    RedisplayOutcome out;
    out.known = DecodeUtf8(m.kaku_tuki).has_value() && DecodeUtf8(m.kaku_hi).has_value();
    const std::string ny = CompareForm(nen), by = CompareForm(m.kaku_nen);
    std::string bm = CompareForm(m.kaku_tuki), tm = CompareForm(tuki);
    std::string bd = CompareForm(m.kaku_hi), td = CompareForm(hi);
    auto length = [](const std::string& s) { return DecodeUtf8(s) ? DecodeUtf8(s)->size() : s.size(); };
    for (auto [b, t] : {std::pair{&bm, &tm}, std::pair{&bd, &td}}) {
        const std::size_t lb = length(*b), lt = length(*t);
        if (lb == lt) continue;
        if (lt == 1) t->insert(0, "0");
        if (lb == 1) b->insert(0, "0");
    }
    const bool sameYear = ny == by;
    const Refusal badYear{"年が正しくありません。", "指定エラー", DatePart::nen};
    const Refusal badMonth{"月が正しくありません。", "指定エラー", DatePart::tuki};
    const Refusal badDay{"日が正しくありません。", "指定エラー", DatePart::hi};
    auto refuse = [&](const Refusal& r) {
        out.refusal = r;
        return out;
    };
    const auto y = RefParse(nen);
    if (!y || Less(ny, by) || !RefRound16(*y)) return refuse(badYear);
    const auto mo = RefParse(tuki);
    if (!mo) return refuse(badMonth);
    if (RefCompare(*mo, 1) < 0 || RefCompare(*mo, 12) > 0 || (sameYear && Less(tm, bm))) return refuse(badMonth);
    const auto d = RefParse(hi);
    if (!d) return refuse(badDay);
    if (RefCompare(*d, 1) < 0 || RefCompare(*d, 31) > 0) return refuse(badDay);
    if (sameYear && tm == bm && Less(td, bd)) return refuse(badDay);
    const bool february = RefCompare(*mo, 2) == 0;
    if (february && RefCompare(*d, 29) > 0) return refuse(badDay);
    if (february && RefCompare(*d, 29) == 0 && !RefIsLeap(*RefRound16(*y))) return refuse(badDay);
    return out;
}

std::string Describe(const std::optional<Refusal>& r) {
    if (!r) return "accepted";
    return "refused (" + r->message + " / " + r->title + ", focus " + std::to_string(static_cast<int>(r->focus)) + ")";
}

// Runs the birth-date dialog's OK check and compares it with the rule. On
// acceptance it does what the dialog does next in the state (AcceptBirthEntry);
// the caller draws.
bool BirthEntry(Module1& m, const std::string& nen, const std::string& tuki, const std::string& hi) {
    const Snapshot before = Take(m);
    const Expected e = RefBirthEntry(m, nen, tuki, hi);
    const auto got = CheckBirthEntry(m, nen, tuki, hi);
    auto what = [&] { return "birth entry " + Show(nen) + " " + Show(tuki) + " " + Show(hi); };
    Expect(got == e.refusal, what() + ": " + Describe(got) + ", the rule says " + Describe(e.refusal));

    Snapshot want = before;
    want.sei_nen = nen;
    if (e.reached >= 2) want.sei_tuki = tuki;
    if (e.reached >= 3) want.sei_hi = hi;
    if (e.february) want.tuki_nissu(2) = e.februaryDays;
    if (got) {
        ExpectSame(want, Take(m), what, " (refused)");
        return false;
    }
    AcceptBirthEntry(m);
    want.sei_flg = 1;
    want.kaku_nen = nen;
    want.kaku_tuki = tuki;
    want.kaku_hi = hi;
    want.disp_nen = m.now_nen;
    want.disp_tuki = m.now_tuki;
    want.disp_hi = m.now_hi;
    ExpectSame(want, Take(m), what, " (accepted)");
    // What was accepted is a usable date for the chart.
    const auto y = RefRound16(nen), mo = RefRound16(tuki), d = RefRound16(hi);
    Expect(y && *y >= 1900 && *y <= m.now_nen && mo && *mo >= 1 && *mo <= 12 && d && *d >= 1 && *d <= 31,
           what() + " was accepted but does not round to a date");
    Expect(std::tuple(*y, *mo, *d) <= std::tuple(m.now_nen, m.now_tuki, m.now_hi),
           what() + " was accepted but rounds to a date after today");
    return true;
}

// Runs the redisplay check and compares it with the rule.
bool Redisplay(Module1& m, clsTavo& tavo, const std::string& nen, const std::string& tuki, const std::string& hi) {
    const Snapshot before = Take(m);
    const RedisplayOutcome expected = RefRedisplay(m, nen, tuki, hi);
    const auto got = CheckRedisplay(m, tavo, nen, tuki, hi);
    // (The birth texts it names are the same before and after the check.)
    auto what = [&] {
        return "redisplay " + Show(nen) + " " + Show(tuki) + " " + Show(hi) + " against birth " + Show(m.kaku_nen) +
               " " + Show(m.kaku_tuki) + " " + Show(m.kaku_hi);
    };
    if (expected.known)
        Expect(got == expected.refusal, what() + ": " + Describe(got) + ", the rule says " + Describe(expected.refusal));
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
// The chart: drawn when the accepted birth date is usable, with the day
// count std::chrono gives.

struct Chart {
    RecordingSurface surface;
    std::string caption;
    int captions = 0;

    Chart(float width, float height) : surface(width, height) {}
    clsTavo::Caption Label() {
        return [this](const std::string& s) {
            caption = s;
            ++captions;
        };
    }
};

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
        Expect(r->date == year_month_day{first + days{k}}, what() + ": day " + std::to_string(k) + " of the chart has the wrong date");
        const int32_t lived = total + k;
        const std::pair<int, int> values[] = {{r->physical, 23}, {r->emotional, 28}, {r->intellectual, 33}};
        for (const auto& [v, period] : values) {
            const long double exact =
                100 * std::sin(2 * std::numbers::pi_v<long double> * (lived % period) / period);
            Expect(std::fabs(v - exact) <= 0.5L + 1e-9L, what() + ": rhythm " + std::to_string(v) + "% of period " +
                                                              std::to_string(period) + " on day " + std::to_string(lived));
        }
        const std::string text = RhythmText(*r);
        Expect(text.starts_with(std::to_string(static_cast<int>(r->date.year())) + "年"),
               what() + ": the day's sentence " + Show(text));
    }
}

void CheckDraw(Module1& m, clsTavo& tavo, Chart& chart) {
    const Snapshot before = Take(m);
    chart.surface.ops.clear();
    const int captionsBefore = chart.captions;
    const std::string captionBefore = chart.caption;
    tavo.HYOJI();
    const auto y = RefRound16(m.kaku_nen), mo = RefRound16(m.kaku_tuki), d = RefRound16(m.kaku_hi);
    const bool usable = y && mo && d && *mo >= 1 && *mo <= 12;
    auto what = [&] {
        return "HYOJI with birth " + Show(m.kaku_nen) + " " + Show(m.kaku_tuki) + " " + Show(m.kaku_hi) +
               ", displayed " + std::to_string(m.disp_nen) + "-" + std::to_string(m.disp_tuki) + "-" +
               std::to_string(m.disp_hi);
    };
    if (!usable) {
        Expect(chart.surface.ops.empty() && chart.captions == captionsBefore && chart.caption == captionBefore,
               what() + ": drew for a birth date that is not usable");
        ExpectSame(before, Take(m), what, " (nothing drawn)");
        RhythmOfDay(m, 0);  // the main window describes the chart after every redraw
        return;
    }
    Expect(!chart.surface.ops.empty() && chart.surface.ops.front().kind == RecordedOp::Kind::Cls,
           what() + ": nothing drawn");
    Expect(chart.captions == captionsBefore + 1, what() + ": the summary sentence was not written once");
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
    for (const RecordedOp& op : chart.surface.ops) {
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
        const auto& ops = chart.surface.ops;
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
    Expect(chart.caption == sentence, what() + ": summary sentence " + Show(chart.caption) + ", expected " + Show(sentence));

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
        const auto at = chart.caption.rfind(mark);
        Expect(at != std::string::npos, what() + ": no まで in the sentence");
        const std::string rest = chart.caption.substr(at + mark.size());
        Expect(rest == std::to_string(expected) + "日になります。", what() + ": the sentence ends " + Show(rest));
    }
    CheckRhythms(m, chart.surface.ScaleWidth(), what);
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

    Module1 m;
    Chart chart(13460, 2475);
    StartAndLoad(m, today, chart.surface);
    m.tuki_nissu(2) = (flags & 4) ? 29 : 28;
    m.koyomi_nissu(2) = (flags & 8) ? 29 : 28;
    m.hyoji_nissu(2) = m.koyomi_nissu(2);
    clsTavo tavo(m, chart.surface, chart.Label());

    if (flags & 1) {
        if (BirthEntry(m, b[0], b[1], b[2])) CheckDraw(m, tavo, chart);
    } else {
        m.sei_nen = m.kaku_nen = b[0];
        m.sei_tuki = m.kaku_tuki = b[1];
        m.sei_hi = m.kaku_hi = b[2];
        m.sei_flg = (flags & 2) ? 1 : 0;
        CheckDraw(m, tavo, chart);
    }
    if (Redisplay(m, tavo, t[0], t[1], t[2])) CheckDraw(m, tavo, chart);
    if (BirthEntry(m, t[0], t[1], t[2])) CheckDraw(m, tavo, chart);
}

// ---------------------------------------------------------------------------
// '2': the two windows, as their handlers use the core.

constexpr int kMaxActions = 48;

class Windows {
public:
    Windows(year_month_day today, int screenPx) : chart_(PictureInterior(screenPx), 2475) {
        StartAndLoad(m_, today, chart_.surface, screenPx * 15);
        Expect(m_.hyoji_su > 0, "no days across the chart");
        const DateTexts shown = TodayTexts(m_);
        std::copy(shown.begin(), shown.end(), field_);
        const DateLists main = MainWindowLists(m_), dialog = BirthDialogLists(m_);
        items_[0] = main.nen, items_[1] = main.tuki, items_[2] = main.hi;
        items_[3] = dialog.nen, items_[4] = dialog.tuki, items_[5] = dialog.hi;
    }

    // Returns false once the program has ended.
    bool Act(Reader& in) {
        const unsigned a = in.Byte();
        const int f = static_cast<int>((a / 8) % 6);
        switch (a % 8) {
            case 0:
            case 1: Type(f, in.Text()); break;
            case 2: Pick(f, in.Byte()); break;
            case 3: Ok(); break;
            case 4: dialogOpen_ = false; break;  // Cancel: nothing else changes
            case 5: OpenDialog(); break;
            case 6: ClickRedisplay(); break;
            default:
                // 終了: the chart object goes first, then the window.
                m_.tavo.reset();
                return false;
        }
        CheckTables(m_);
        Expect(m_.sei_flg == (accepted_ ? 1 : 0), "the entry flag does not follow the accepted entries");
        if (accepted_) {
            Expect(m_.kaku_nen == acceptedTexts_[0] && m_.kaku_tuki == acceptedTexts_[1] &&
                       m_.kaku_hi == acceptedTexts_[2],
                   "the accepted birth date is no longer the last one the dialog accepted");
        }
        return true;
    }

private:
    static float PictureInterior(int screenPx) {
        // The chart's interior: the picture the load sizes, less its sunken
        // border, 2 px a side.
        Module1 probe;
        return static_cast<float>(LoadMainWindow(probe, screenPx * 15, 0).chart - 4 * 15);
    }

    bool MainUsable() const { return !dialogOpen_ && fieldsEnabled_; }

    void Type(int f, std::string text) {
        if (f < 3) {
            if (!MainUsable()) return;
            field_[f] = std::move(text);
            cmddisp_ = true;  // Change
        } else {
            if (!dialogOpen_) return;
            combo_[f - 3] = std::move(text);
        }
    }

    void Pick(int f, unsigned choice) {
        const auto& list = items_[f];
        const std::string& item = list[choice % list.size()];
        if (f < 3) {
            if (!MainUsable()) return;
            field_[f] = item;
            // Click: the button comes on when the picked number is not the
            // displayed one.
            const int16_t shown = f == 0 ? m_.disp_nen : f == 1 ? m_.disp_tuki : m_.disp_hi;
            if (PickChangesDate(item, shown)) cmddisp_ = true;
        } else {
            if (!dialogOpen_) return;
            combo_[f - 3] = item;
        }
    }

    void OpenDialog() {
        if (dialogOpen_) return;
        dialogOpen_ = true;
        const DateTexts texts = BirthDialogTexts(m_);
        std::copy(texts.begin(), texts.end(), combo_);
    }

    clsTavo& Tavo() {
        if (!m_.tavo) m_.tavo = std::make_unique<clsTavo>(m_, chart_.surface, chart_.Label());
        return *m_.tavo;
    }

    void Ok() {
        if (!dialogOpen_) return;
        if (!BirthEntry(m_, combo_[0], combo_[1], combo_[2])) return;  // the dialog stays open
        accepted_ = true;
        for (int i = 0; i < 3; ++i) acceptedTexts_[i] = combo_[i];
        dialogOpen_ = false;
        CheckDraw(m_, Tavo(), chart_);
        // The main window's date fields: enabled, the button off, today in
        // them; a field whose text changes raises Change.
        fieldsEnabled_ = true;
        cmddisp_ = false;
        const DateTexts today = TodayTexts(m_);
        for (int i = 0; i < 3; ++i) {
            if (field_[i] != today[i]) cmddisp_ = true;
            field_[i] = today[i];
        }
    }

    void ClickRedisplay() {
        if (!MainUsable() || !cmddisp_) return;
        if (Redisplay(m_, Tavo(), field_[0], field_[1], field_[2])) CheckDraw(m_, Tavo(), chart_);
    }

    Module1 m_;
    Chart chart_;
    std::string field_[3];  // cmbnen, cmbtuki, cmbhi
    std::string combo_[3];  // Combo1, Combo2, Combo3
    std::vector<std::string> items_[6];
    bool fieldsEnabled_ = false;
    bool cmddisp_ = false;
    bool dialogOpen_ = false;
    bool accepted_ = false;
    std::string acceptedTexts_[3];
};

void RunActions(Reader& in) {
    const year_month_day today = TodayFrom(in);
    const int screenPx = 640 + 16 * static_cast<int>(in.Byte());
    Windows w(today, screenPx);
    for (int n = 0; n < kMaxActions && !in.AtEnd(); ++n)
        if (!w.Act(in)) break;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Reader in(data + 1, size - 1);
    switch (data[0] % 3) {
        case 0: CheckText(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1)); break;
        case 1: RunChecks(in); break;
        default: RunActions(in); break;
    }
    return 0;
}
