// Which texts are numbers, and what they become as 16-bit whole numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "text/NumericText.h"
#include "text/Utf8.h"

namespace {

using numtext::Decimal;
using numtext::ToWhole16;
using Status = numtext::Whole16::Status;

// Short names keep a table row on one line. kNaN here is a status for a text that is not a number,
// not a floating-point value; a text that is a number but does not fit ends in kOut instead.
constexpr auto kNaN = Status::NotANumber;
constexpr auto kOk = Status::Ok;
constexpr auto kOut = Status::OutOfRange;

// One row of the table. A row whose status is not Ok leaves value at 0, and that 0 is not compared
// with anything.
struct ConversionCase {
    std::string label;  // how the case reads in a failure report
    std::string text;
    Status status;
    int16_t value = 0;  // when status is Ok
    // Added to the number before it is rounded, which shows at halves: "1990.5" with -1 is 1989.5
    // and goes to the even 1990, where rounding first would give 1990 - 1 = 1989. The range
    // applies to the sum as well, so "32768" with -1 fits and "-32768" with -1 does not.
    int offset = 0;
};

// For texts that can be read in a report as they stand, so the text is its own label. The offset
// comes last, so a refused row with an offset has to spell out a value of 0.
ConversionCase Case(std::string text, Status status, int16_t value = 0, int offset = 0) {
    return {text, text, status, value, offset};
}
// For texts that are too long, invisible or not valid UTF-8, where the text itself would say
// little in a report. These rows have no offset.
ConversionCase Named(std::string label, std::string text, Status status, int16_t value = 0) {
    return {std::move(label), std::move(text), status, value, 0};
}

// A text of n digits, the first one given separately: Digits(2000, '1', '0') is a 1 followed by
// 1999 zeros. n must be at least 1, since n - 1 is unsigned and would wrap at 0.
std::string Digits(std::size_t n, char first, char rest) { return first + std::string(n - 1, rest); }

// Some literals below are split on purpose. A \x escape takes every hex digit that follows, so
// "\xFF" "12" must not be joined, and "\0" "2" joined would become the single octal escape \02.
// Texts holding a NUL are built with a length, because a string made from the bare literal ends at
// the first NUL.
std::vector<ConversionCase> ConversionCases() {
    // Ties decide the ends of the range: 32767.5 goes to the even 32768 and is out, while -32768.5
    // goes to the even -32768 and still fits. Only past the half, as in -32768.6, does the lower
    // end overflow.
    return {
        // Not numbers: nothing to read.
        Case("", kNaN), Case(" ", kNaN), Case("+", kNaN), Case("-", kNaN), Case(".", kNaN),
        Case("-.", kNaN), Case("+ 1", kNaN), Case("--1", kNaN), Case("+-1", kNaN), Case("1 2", kNaN),
        Case("1.2.3", kNaN), Case("1-", kNaN),
        // Not numbers: other notations.
        Case("1e3", kNaN), Case("1E3", kNaN), Case("1,234", kNaN), Case("&H10", kNaN), Case("0x10", kNaN),
        Case("inf", kNaN), Case("Infinity", kNaN), Case("NaN", kNaN), Case("12abc", kNaN), Case("abc", kNaN),
        // Plain whole numbers.
        Case("5", kOk, 5), Case("05", kOk, 5), Case("-3", kOk, -3), Case("+7", kOk, 7), Case("0", kOk, 0),
        Case("-0", kOk, 0), Case("0000", kOk, 0), Case("1990", kOk, 1990),
        // Halves go to the even neighbour, on both sides of zero.
        Case("2.5", kOk, 2), Case("3.5", kOk, 4), Case("-2.5", kOk, -2), Case("-3.5", kOk, -4),
        Case("0.5", kOk, 0), Case("1.5", kOk, 2), Case("-0.5", kOk, 0), Case("-1.5", kOk, -2),
        Case("2.50000", kOk, 2), Case("2.4", kOk, 2), Case("2.6", kOk, 3), Case("-2.6", kOk, -3),
        Case("-2.4", kOk, -2), Case("11.6", kOk, 12), Case("28.6", kOk, 29),
        // Read exactly: a double would make these exact halves.
        Case("2.5000000000000000001", kOk, 3), Case("0.50000000000000000001", kOk, 1),
        Case("-2.5000000000000000001", kOk, -3), Case("3.4999999999999999999", kOk, 3),
        // A point at either end.
        Case(".5", kOk, 0), Case(".6", kOk, 1), Case("-.5", kOk, 0), Case("5.", kOk, 5), Case("-5.", kOk, -5),
        // The ends of 16 bits.
        Case("32767", kOk, 32767), Case("32767.4", kOk, 32767), Case("32767.5", kOut), Case("32768", kOut),
        Case("-32768", kOk, -32768), Case("-32768.5", kOk, -32768), Case("-32768.6", kOut),
        Case("-32769", kOut), Case("99999", kOut), Case("-99999", kOut),
        Named("2000 digits", Digits(2000, '1', '0'), kOut), Named("-2000 digits", "-" + Digits(2000, '9', '9'), kOut),
        Named("2000 leading zeros then 7", std::string(2000, '0') + "7", kOk, 7),
        Named("7 then 2000 zeros of fraction", "7." + std::string(2000, '0'), kOk, 7),
        Named("0.5 then 2000 zeros", "0.5" + std::string(2000, '0'), kOk, 0),
        Named("0.5 then 2000 zeros and 1", "0.5" + std::string(2000, '0') + "1", kOk, 1),
        // Blanks around the number, but not inside it.
        Case(" 12 ", kOk, 12), Case("\t12", kOk, 12), Named("U+3000 around", "\u3000" "12" "\u3000", kOk, 12),
        Named("U+3000 inside", "1\u30002", kNaN),
        // What a paste brings: a spreadsheet cell's line break, no-break and other spaces.
        Named("CR LF after", "2014\r\n", kOk, 2014), Named("LF after", "2014\n", kOk, 2014),
        Named("CR before", "\r2014", kOk, 2014), Named("tab after", "1990\t", kOk, 1990),
        Named("VT and FF", "\v12\f", kOk, 12), Named("U+00A0 around", "\u00A0" "2014" "\u00A0", kOk, 2014),
        Named("U+2007 figure space", "\u2007" "5", kOk, 5), Named("U+202F narrow no-break", "5\u202F", kOk, 5),
        Named("U+205F, U+1680, U+2000, U+200A", "\u205F\u1680" "5" "\u2000\u200A", kOk, 5),
        Named("U+0085, U+2028, U+2029", "\u0085" "5" "\u2028\u2029", kOk, 5),
        Named("LF inside", "20\n14", kNaN), Named("U+00A0 inside", "20\u00A0" "14", kNaN),
        Named("zero-width space is not white space", "\u200B" "5", kNaN),
        // Full-width forms and the minus sign.
        Named("full-width 12", "１２", kOk, 12), Named("full-width -3", "－３", kOk, -3),
        Named("full-width +4", "＋４", kOk, 4), Named("full-width 1.5", "１．５", kOk, 2),
        Named("U+2212 minus", "\u2212" "3", kOk, -3), Named("mixed widths", "1９9０", kOk, 1990),
        Named("full-width in U+3000", "\u3000１９９０\u3000", kOk, 1990),
        Named("full-width letter", "１ａ", kNaN),
        // Control characters and broken UTF-8.
        Named("NUL inside", std::string("1\0" "2", 3), kNaN), Named("NUL after", std::string("12\0", 3), kNaN),
        Named("lone 0xFF", "\xFF", kNaN), Named("0xFF before digits", "\xFF" "12", kNaN),
        Named("truncated sequence", "12\xC3", kNaN), Named("overlong '1'", "\xC0\xB1", kNaN),
        Named("surrogate", "\xED\xA0\x80" "1", kNaN), Named("lone continuation", "1\x80", kNaN),
        // With an offset (the year before the birth year).
        Case("1990", kOk, 1989, -1), Case("1990.5", kOk, 1990, -1), Case("1989.5", kOk, 1988, -1),
        Case("-0.3", kOk, -1, -1), Case("0.5", kOk, 2, 1), Case("-32768", kOut, 0, -1),
        Case("32768", kOk, 32767, -1), Case("-32767.5", kOk, -32768, -1), Case("abc", kNaN, 0, -1),
    };
}

TEST(NumericText, TextsAsNumbersAndWholeNumbers) {
    for (const auto& c : ConversionCases()) {
        SCOPED_TRACE("text \"" + c.label + "\" offset " + std::to_string(c.offset));
        const auto w = ToWhole16(c.text, c.offset);
        EXPECT_EQ(w.status, c.status);
        EXPECT_EQ(w.ok(), c.status == kOk);
        if (c.status == kOk) {
            EXPECT_EQ(w.value, c.value);
        }
        // Parse knows no 16-bit limit: it fails only for texts that are not numbers, so "99999"
        // parses although its conversion above is out of range.
        EXPECT_EQ(Decimal::Parse(c.text).has_value(), c.status != kNaN);
    }
}

// The result is exactly -1, 0 or 1, seen from the text: "4.9999999999999999999" against 5 gives
// -1. Nothing is rounded, so a digit far behind the point still decides.
TEST(NumericText, CompareIsExactAgainstWholeNumbers) {
    constexpr long long kMax = std::numeric_limits<long long>::max();
    // Has no positive counterpart in long long, so a comparison by magnitude cannot simply negate
    // it; the rows at this end cover that.
    constexpr long long kMin = std::numeric_limits<long long>::min();
    struct Row { std::string text; long long k; int expected; };
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; read as one it would become
    // 9007199254740992 and wrongly compare equal.
    const std::vector<Row> rows = {
        {"5", 5, 0}, {"05.000", 5, 0}, {"5", 4, 1}, {"5", 6, -1},
        {"5.0000000000000000001", 5, 1}, {"4.9999999999999999999", 5, -1},
        {"-5", -5, 0}, {"-5.0000000000000000001", -5, -1}, {"-4.9999999999999999999", -5, 1},
        {"0", 0, 0}, {"-0", 0, 0}, {"-0.0001", 0, -1}, {"0.0001", 0, 1}, {"0.5", 1, -1}, {"-0.5", -1, 1},
        {"12", 12, 0}, {"11.6", 12, -1}, {"12.4", 12, 1}, {"28.6", 29, -1}, {"29", 29, 0},
        {"1900", 1900, 0}, {"1899.9", 1900, -1}, {"2026.1", 2026, 1},
        {Digits(2000, '1', '0'), 32767, 1}, {"-" + Digits(2000, '1', '0'), -32768, -1},
        {Digits(2000, '1', '0'), kMax, 1}, {"-" + Digits(2000, '1', '0'), kMin, -1},
        // Beyond the precision of a double.
        {"9007199254740993", 9007199254740992, 1}, {"9007199254740993", 9007199254740994, -1},
        {"9999999999999999.5", 10000000000000000, -1}, {"10000000000000000", 10000000000000000, 0},
        {"9223372036854775807", kMax, 0}, {"9223372036854775807.1", kMax, 1}, {"9223372036854775806.9", kMax, -1},
        {"-9223372036854775808", kMin, 0}, {"-9223372036854775808.1", kMin, -1}, {"-9223372036854775807", kMin, 1},
        {"9223372036854775808", kMax, 1}, {"-9223372036854775809", kMin, -1},
        {"123", -123, 1}, {"-123", 123, -1}, {"0", kMin, 1}, {"0", kMax, -1},
    };
    for (const auto& r : rows) {
        // The 2000-digit texts are cut to 40 characters to keep the trace readable; shorter ones
        // come through whole.
        SCOPED_TRACE(r.text.substr(0, 40) + " against " + std::to_string(r.k));
        const auto d = Decimal::Parse(r.text);
        // Stops the whole test rather than one row, because the next line dereferences d.
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->Compare(r.k), r.expected);
    }
}

// The same halves and limits as for texts, but a double is never NotANumber: a NaN and both
// infinities come back as OutOfRange, like 1e300.
TEST(NumericText, RoundingDoublesToWholeNumbers) {
    struct Row { double v; Status status; int16_t value; };
    const std::vector<Row> rows = {
        {2.5, kOk, 2}, {3.5, kOk, 4}, {-2.5, kOk, -2}, {-3.5, kOk, -4}, {-0.5, kOk, 0}, {0.49, kOk, 0},
        {49.29, kOk, 49}, {32767.4, kOk, 32767}, {32767.5, kOut, 0}, {-32768.5, kOk, -32768},
        {-32768.6, kOut, 0}, {1e300, kOut, 0}, {std::numeric_limits<double>::quiet_NaN(), kOut, 0},
        {std::numeric_limits<double>::infinity(), kOut, 0}, {-std::numeric_limits<double>::infinity(), kOut, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.v);
        const auto w = numtext::RoundToWhole16(r.v);
        EXPECT_EQ(w.status, r.status);
        if (r.status == kOk) {
            EXPECT_EQ(w.value, r.value);
        }
    }
}

TEST(NumericText, ComparableFormAndLength) {
    // comparable drops blanks at both ends and turns full-width digits, signs and points into
    // their ASCII forms; blanks inside, letters and stray bytes stay. length counts characters of
    // the text as given, blanks included: four full-width digits and a space make 5, though they
    // take 13 bytes. A stray byte counts as one.
    struct Row { std::string text; std::string comparable; std::size_t length; };
    const std::vector<Row> rows = {
        {"１９９０ ", "1990", 5}, {"1990", "1990", 4}, {"\u3000１９９０\t", "1990", 6}, {"\u00A0" "2014\r\n", "2014", 7}, {"－３", "-3", 2},
        {"\u2212" "3", "-3", 2}, {"＋１．５", "+1.5", 4}, {"1 2", "1 2", 3}, {"", "", 0}, {"  ", "", 2},
        {"年", "年", 1}, {"abc", "abc", 3}, {"\xFF" "12", "\xFF" "12", 3},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(numtext::Comparable(r.text), r.comparable);
        EXPECT_EQ(numtext::Length(r.text), r.length);
    }
}

// Blanks dropped from both ends by the bytes of whole characters, and a
// text shown with its controls and stray bytes escaped.
TEST(NumericText, TrimmedAndShownTexts) {
    // Broken sequences are kept, not taken for blanks: "\xE3\x80" is the start of U+3000 without
    // its last byte, so only the plain space behind it goes.
    const struct { std::string text, trimmed; } trims[] = {
        {"\u30001990-05-12\u3000", "1990-05-12"}, {"\u00A0\t日\u2028", "日"}, {"\u3000\u3000", ""}, {"", ""},
        {"a \u3000b", "a \u3000b"}, {"\xFF ", "\xFF"}, {" \x80", "\x80"}, {"\xE3\x80 ", "\xE3\x80"},
        {"年\u200A", "年"},
    };
    for (const auto& t : trims) EXPECT_EQ(numtext::Trimmed(t.text), t.trimmed) << t.text;
    const struct { std::string text, shown; } shows[] = {
        {"\x1B]0;x\a", "\\x1B]0;x\\x07"}, {"a\x7F\tb\n", "a\\x7F\\x09b\\x0A"}, {"\u0085\u009B", "\\u0085\\u009B"},
        {"\xFF\xE6\x97", "\\xFF\\xE6\\x97"}, {"日本\u3000語", "日本\u3000語"}, {"\xC0\x80", "\\xC0\\x80"},
    };
    for (const auto& t : shows) EXPECT_EQ(utf8::Shown(t.text), t.shown) << t.text;
}

}  // namespace
