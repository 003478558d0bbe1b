// Reading UTF-8 texts one character at a time.
#pragma once

#include <cstddef>
#include <string_view>

namespace utf8 {

// What Next returns for a byte that does not start a well-formed sequence.
inline constexpr char32_t kInvalid = 0xFFFFFFFF;

// The character at `pos`, moving `pos` past it. A malformed, overlong or
// surrogate sequence gives kInvalid and moves one byte on.
char32_t Next(std::string_view s, std::size_t& pos);

}  // namespace utf8
