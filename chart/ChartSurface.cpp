#include "ChartSurface.h"

Colour ColourOfIndex(int16_t iro) {
    // The classic sixteen-colour palette.
    static constexpr Colour kPalette[16] = {
        {0, 0, 0},       {0, 0, 128},     {0, 128, 0},     {0, 128, 128},
        {128, 0, 0},     {128, 0, 128},   {128, 128, 0},   {192, 192, 192},
        {128, 128, 128}, {0, 0, 255},     {0, 255, 0},     {0, 255, 255},
        {255, 0, 0},     {255, 0, 255},   {255, 255, 0},   {255, 255, 255}};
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
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
        if (i + len > text.size()) len = text.size() - i;
        char32_t cp = b;
        if (len == 3) {
            cp = ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
        }
        const bool halfWidth = len == 1 || (len == 3 && cp >= 0xFF61 && cp <= 0xFF9F);
        cells += halfWidth ? 1 : 2;
        i += len;
    }
    return cells;
}
