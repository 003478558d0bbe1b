// The one rule the program uses for texts that hold numbers: which texts are
// numbers, their exact value, and their conversion to a 16-bit whole number.
//
// A text is a number when, after blanks around it are dropped, it reads
//   [sign] digits [ "." [digits] ]   or   [sign] "." digits
// Blanks are all white space: space, tab, CR, LF and the other ASCII
// controls for space, the Unicode line separators and space separators
// (no-break space U+00A0, ideographic space U+3000, ...).
// Full-width digits, signs and point (as a Japanese input method types them)
// count as their ASCII forms; U+2212 MINUS SIGN counts as "-".
// Not numbers: the empty text, exponents, thousands separators, hex, inf/NaN.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace numtext {

// An exactly parsed decimal number.
class Decimal {
public:
    // Nothing when the text is not a number.
    static std::optional<Decimal> Parse(std::string_view text);

    // -1, 0 or 1 as the exact value is below, equal to or above k.
    int Compare(long long k) const;

    bool negative = false;
    std::string intDigits;    // no leading zeros; empty for zero
    std::string fracDigits;   // no trailing zeros; empty for a whole number
};

// The outcome of turning a text into a 16-bit whole number.
struct Whole16 {
    enum class Status { Ok, NotANumber, OutOfRange };
    Status status = Status::NotANumber;
    int16_t value = 0;
    bool ok() const { return status == Status::Ok; }
};

// The text's value plus `offset`, rounded to the nearest whole number with
// halves going to the even neighbour, if that fits 16 bits.
Whole16 ToWhole16(std::string_view text, int offset = 0);

// A double rounded to the nearest whole number, halves to even; values
// outside 16 bits (and NaN) are reported as OutOfRange.
Whole16 RoundToWhole16(double v);

// The text as the program compares it character by character: blanks around
// it dropped and full-width digits, signs and point folded to ASCII, so that
// "１９９０" and "1990 " compare like "1990".
std::string Comparable(std::string_view text);

// The tab and the line breaks: the ASCII controls from tab to carriage
// return, next line U+0085 and the line and paragraph separators. They are
// blanks around a number, and a date field drops them from a paste.
bool IsTabOrLineBreak(char32_t c);

// Whether a character is one of the blanks above, which are dropped around
// a number (and around a date on the command line).
bool IsBlank(char32_t c);

// The UTF-8 text less the blanks around it.
std::string_view Trimmed(std::string_view text);

// Number of characters (Unicode code points) in a UTF-8 text.
std::size_t Length(std::string_view text);

}  // namespace numtext
