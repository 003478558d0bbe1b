// The drawing surface the chart is drawn on, as the chart sees it.
//
// Coordinates are twips from the top left of the drawable interior, y down.
// Text is laid out in character cells of a fixed-pitch font: a half-width
// character takes one cell (90 twips), a full-width one two; a text line is
// 180 twips high. The surface keeps one current position.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

struct Colour {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Colour&) const = default;
};

// The colour of a chart colour index (0 black, 1 blue, 2 green, 4 red, ...).
Colour ColourOfIndex(int16_t iro);

// One item of a Print.
struct PrintItem {
    enum class Kind { Text, Number, Advance };
    Kind kind = Kind::Text;
    std::string text;  // Kind::Text
    long value = 0;    // Kind::Number: the number; Kind::Advance: cells

    static PrintItem Text(std::string t) { return {Kind::Text, std::move(t), 0}; }
    static PrintItem Number(long n) { return {Kind::Number, {}, n}; }
    static PrintItem Blanks(long cells) { return {Kind::Advance, {}, cells}; }

    // The characters the item writes: a text as it is, a number as a blank,
    // its digits and a blank, an advance as that many blanks (none when the
    // count is not positive).
    std::string Rendered() const;
    bool operator==(const PrintItem&) const = default;
};

// Cells a UTF-8 text takes: one for ASCII and half-width katakana (and for
// a byte that is not UTF-8), two for every other character.
long CellsOf(std::string_view text);

// The current position and how Print moves it; shared by every surface so
// that they all lay text out alike.
struct PenPosition {
    static constexpr float kCellTwips = 90.0f;
    static constexpr float kLineTwips = 180.0f;

    float x = 0.0f, y = 0.0f;

    void Home() { x = y = 0.0f; }
    void NewLine() { x = 0.0f; y += kLineTwips; }
    void Advance(long cells) { if (cells > 0) x += kCellTwips * static_cast<float>(cells); }
};

class ChartSurface {
public:
    virtual ~ChartSurface() = default;

    // Erase to the background; current position back to the top left.
    virtual void Cls() = 0;
    // Write the items at the current position and move it right past them.
    // No items: move to the left edge of the next text line.
    virtual void Print(std::span<const PrintItem> items) = 0;
    void Print(std::initializer_list<PrintItem> items) { Print(std::span(items.begin(), items.size())); }
    void Print() { Print(std::span<const PrintItem>{}); }
    // A one-pixel line; the current position becomes its end.
    virtual void Line(float x1, float y1, float x2, float y2, Colour c) = 0;
    // A line from the current position.
    virtual void Line(float x2, float y2, Colour c) = 0;
    // One point; the current position becomes it.
    virtual void PSet(float x, float y, Colour c) = 0;
    // Size of the drawable interior, twips.
    virtual float ScaleWidth() const = 0;
    virtual float ScaleHeight() const = 0;
};
