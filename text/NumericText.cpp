// The numeric-text rule: what is a number, its value, its 16-bit conversion (NumericText.h).
#include "text/NumericText.h"

#include <cmath>
#include <limits>
#include <vector>

#include "text/Utf8.h"

namespace numtext {

bool IsTabOrLineBreak(char32_t c) {
    switch (c) {
        case U'\t': case U'\n': case U'\v': case U'\f': case U'\r':
        case U'\u0085': case U'\u2028': case U'\u2029':
            return true;
        default:
            return false;
    }
}

bool IsBlank(char32_t c) {
    if (IsTabOrLineBreak(c)) return true;
    switch (c) {
        case U' ': case U'\u00A0': case U'\u1680': case U'\u202F': case U'\u205F': case U'\u3000':
            return true;
        default:
            return c >= U'\u2000' && c <= U'\u200A';
    }
}

std::string_view Trimmed(std::string_view text) {
    // From the first character that is not blank to the end of the last.
    std::size_t b = std::string_view::npos, e = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        if (IsBlank(utf8::Next(text, pos))) continue;
        if (b == std::string_view::npos) b = start;
        e = pos;
    }
    return b == std::string_view::npos ? std::string_view() : text.substr(b, e - b);
}

namespace {

// The ASCII character a full-width digit, sign or point stands for, or the
// character itself.
char32_t Fold(char32_t c) {
    if (c >= U'\uFF10' && c <= U'\uFF19') return U'0' + (c - U'\uFF10');
    switch (c) {
        case U'\uFF0B': return U'+';
        case U'\uFF0D': case U'\u2212': return U'-';
        case U'\uFF0E': return U'.';
        default: return c;
    }
}

std::vector<char32_t> FoldedTrimmed(std::string_view text, bool& valid) {
    std::vector<char32_t> out;
    out.reserve(text.size());  // never more characters than bytes: one allocation
    valid = true;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = utf8::Next(text, pos);
        if (c == utf8::kInvalid) valid = false;
        out.push_back(c == utf8::kInvalid ? c : Fold(c));
    }
    std::size_t b = 0, e = out.size();
    while (b < e && IsBlank(out[b])) ++b;
    while (e > b && IsBlank(out[e - 1])) --e;
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(e), out.end());
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(b));
    return out;
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// How the dropped fraction of a number compares with one half.
enum class Frac { Zero, BelowHalf, Half, AboveHalf };

Frac Classify(const std::string& frac) {
    if (frac.empty()) return Frac::Zero;
    if (frac[0] < '5') return Frac::BelowHalf;
    if (frac[0] > '5') return Frac::AboveHalf;
    return frac.size() == 1 ? Frac::Half : Frac::AboveHalf;  // no trailing zeros kept
}

Frac Complement(Frac f) {  // the class of 1 - f, for 0 < f < 1
    switch (f) {
        case Frac::BelowHalf: return Frac::AboveHalf;
        case Frac::AboveHalf: return Frac::BelowHalf;
        default: return f;
    }
}

// floor + fraction class of a value, rounded half to even.
long long RoundHalfEven(long long floorPart, Frac frac) {
    switch (frac) {
        case Frac::Zero: case Frac::BelowHalf: return floorPart;
        case Frac::AboveHalf: return floorPart + 1;
        case Frac::Half: return (floorPart % 2 == 0) ? floorPart : floorPart + 1;
    }
    return floorPart;
}

constexpr std::size_t kMaxExactDigits = 15;  // far beyond 16 bits, far within 64

}  // namespace

std::optional<Decimal> Decimal::Parse(std::string_view text) {
    bool valid = false;
    const auto cs = FoldedTrimmed(text, valid);
    if (!valid || cs.empty()) return std::nullopt;
    Decimal d;
    std::size_t i = 0;
    if (cs[i] == U'+' || cs[i] == U'-') d.negative = cs[i++] == U'-';
    std::string whole, frac;
    while (i < cs.size() && IsDigit(cs[i])) whole.push_back(static_cast<char>(cs[i++]));
    if (i < cs.size() && cs[i] == U'.') {
        ++i;
        while (i < cs.size() && IsDigit(cs[i])) frac.push_back(static_cast<char>(cs[i++]));
    }
    if (i != cs.size()) return std::nullopt;
    if (whole.empty() && frac.empty()) return std::nullopt;  // "", "+", ".", "-."
    const auto firstNonZero = whole.find_first_not_of('0');
    d.intDigits = firstNonZero == std::string::npos ? std::string{} : whole.substr(firstNonZero);
    const auto lastNonZero = frac.find_last_not_of('0');
    d.fracDigits = lastNonZero == std::string::npos ? std::string{} : frac.substr(0, lastNonZero + 1);
    if (d.intDigits.empty() && d.fracDigits.empty()) d.negative = false;  // -0 is 0
    return d;
}

int Decimal::Compare(long long k) const {
    // Signs first, then the magnitudes as digit strings (both without leading
    // zeros), so that no digit count is too large to compare exactly.
    const int sign = intDigits.empty() && fracDigits.empty() ? 0 : negative ? -1 : 1;
    const int kSign = (k > 0) - (k < 0);
    if (sign != kSign) return sign < kSign ? -1 : 1;
    if (sign == 0) return 0;
    const unsigned long long kMagnitude =
        k < 0 ? 0ULL - static_cast<unsigned long long>(k) : static_cast<unsigned long long>(k);
    const std::string kDigits = std::to_string(kMagnitude);
    int magnitude = 0;
    if (intDigits.size() != kDigits.size()) magnitude = intDigits.size() < kDigits.size() ? -1 : 1;
    else if (const int c = intDigits.compare(kDigits); c != 0) magnitude = c < 0 ? -1 : 1;
    else magnitude = fracDigits.empty() ? 0 : 1;
    return sign * magnitude;
}

Whole16 ToWhole16(std::string_view text, int offset) {
    const auto d = Decimal::Parse(text);
    if (!d) return {Whole16::Status::NotANumber, 0};
    if (d->intDigits.size() > kMaxExactDigits) return {Whole16::Status::OutOfRange, 0};
    const long long whole = d->intDigits.empty() ? 0 : std::stoll(d->intDigits);
    const Frac frac = Classify(d->fracDigits);
    // Write value + offset as floor + fraction, then round.
    long long floorPart = 0;
    Frac rest = frac;
    if (!d->negative || frac == Frac::Zero) {
        floorPart = (d->negative ? -whole : whole) + offset;
    } else {
        floorPart = -whole - 1 + offset;
        rest = Complement(frac);
    }
    const long long r = RoundHalfEven(floorPart, rest);
    if (r < std::numeric_limits<int16_t>::min() || r > std::numeric_limits<int16_t>::max())
        return {Whole16::Status::OutOfRange, 0};
    return {Whole16::Status::Ok, static_cast<int16_t>(r)};
}

Whole16 RoundToWhole16(double v) {
    if (!std::isfinite(v)) return {Whole16::Status::OutOfRange, 0};
    const double fl = std::floor(v);
    const double diff = v - fl;
    double r = fl;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(fl, 2.0) != 0.0)) r = fl + 1;
    if (r < std::numeric_limits<int16_t>::min() || r > std::numeric_limits<int16_t>::max())
        return {Whole16::Status::OutOfRange, 0};
    return {Whole16::Status::Ok, static_cast<int16_t>(r)};
}

std::string Comparable(std::string_view text) {
    bool valid = false;
    const auto cs = FoldedTrimmed(text, valid);
    if (!valid) return std::string(text);  // not UTF-8: compared byte for byte as it stands
    std::string out;
    for (char32_t c : cs) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::size_t Length(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < text.size(); ++n) utf8::Next(text, pos);
    return n;
}

}  // namespace numtext
