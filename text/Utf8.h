// Reading UTF-8 texts one character at a time, and showing one safely.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

// What Next returns for a byte that does not start a well-formed sequence.
inline constexpr char32_t kInvalid = 0xFFFFFFFF;

// The character at `pos`, moving `pos` past it. A malformed, overlong or
// surrogate sequence gives kInvalid and moves one byte on.
char32_t Next(std::string_view s, std::size_t& pos);

// The text as it may be written to a terminal: control characters written
// as escapes, \x1B for the C0 ones and DEL, \u0085 for the C1 ones, and
// each byte that is not part of a well-formed character as \xFF; all else
// as it stands.
std::string Shown(std::string_view s);

}  // namespace utf8
