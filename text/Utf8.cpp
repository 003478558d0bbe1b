// Reading UTF-8 one character at a time, and showing a text safely (Utf8.h).
#include "text/Utf8.h"

#include <cstdio>

namespace utf8 {

char32_t Next(std::string_view s, std::size_t& pos) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    int len = 0;
    char32_t cp = 0;
    if (b0 < 0x80) { ++pos; return b0; }
    if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; }
    else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; }
    else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; }
    else { ++pos; return kInvalid; }
    if (pos + len > s.size()) { ++pos; return kInvalid; }
    for (int i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) { ++pos; return kInvalid; }
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kInvalid;
    }
    pos += len;
    return cp;
}

std::string Shown(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t pos = 0; pos < s.size();) {
        const std::size_t start = pos;
        const char32_t c = Next(s, pos);
        char escape[8] = {};
        if (c == kInvalid || c < 0x20 || c == 0x7F)
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(s[start]));
        else if (c >= 0x80 && c < 0xA0)
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
        if (escape[0]) out += escape;
        else out.append(s.substr(start, pos - start));
    }
    return out;
}

}  // namespace utf8
