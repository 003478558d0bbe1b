// The chart colours, the items of a Print and the cells a text takes (ChartSurface.h).
#include "chart/ChartSurface.h"

#include "text/Utf8.h"

// Looks up palette colours, gives the characters a Print item writes and counts their cells, which
// the month labels in clsTavo are spaced by.
Colour ColourOfIndex(int16_t iro) {
    // The classic sixteen-colour palette.
    static constexpr Colour kPalette[16] = {
        {0, 0, 0},       {0, 0, 128},     {0, 128, 0},     {0, 128, 128},
        {128, 0, 0},     {128, 0, 128},   {128, 128, 0},   {192, 192, 192},
        {128, 128, 128}, {0, 0, 255},     {0, 255, 0},     {0, 255, 255},
        {255, 0, 0},     {255, 0, 255},   {255, 255, 0},   {255, 255, 255}};
    // The mask keeps every index inside the table: 16 wraps to 0, and -1 gives 15.
    return kPalette[static_cast<unsigned>(iro) & 15u];
}

std::string PrintItem::Rendered() const {
    switch (kind) {
        case Kind::Text: return text;
        case Kind::Number: return " " + std::to_string(value) + " ";
        case Kind::Advance: return value > 0 ? std::string(static_cast<std::size_t>(value), ' ') : std::string{};
    }
    return {};
}

long CellsOf(std::string_view text) {
    long cells = 0;
    // Next moves pos past the character it reads, so the loop has no step of its own; "3月" counts
    // 1 + 2 = 3 cells.
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = utf8::Next(text, pos);
        const bool halfWidth = c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F) || c == utf8::kInvalid;
        cells += halfWidth ? 1 : 2;
    }
    return cells;
}
