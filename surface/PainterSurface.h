// The chart surface on any paint device: the drawing shared by the surface on
// screen (an image) and the chart's pictures (a page on a printer, an SVG or
// a PDF), so that all of them draw the chart alike.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "chart/ChartSurface.h"
#include "surface/Typography.h"

class QPaintDevice;

// A chart colour as the toolkit's.
inline QColor ToQColor(Colour c) { return QColor(c.r, c.g, c.b); }

class PainterSurface : public ChartSurface {
public:
    // Draws on `device` over an interior of this many logical pixels (the
    // device's own units); `device` must outlive the surface or the next
    // setDevice.
    PainterSurface(QPaintDevice* device, QSizeF logicalPixels);
    // Draws through `painter`, already active, in its coordinates as they are
    // (one unit a logical pixel, the interior's top left at the origin),
    // whatever the device's resolution; the painter's state is left as the
    // chart sets it, for the caller to save and restore around the surface.
    PainterSurface(QPainter& painter, QSizeF logicalPixels);
    ~PainterSurface() override;
    PainterSurface(const PainterSurface&) = delete;
    PainterSurface& operator=(const PainterSurface&) = delete;

    // Everything drawn so far reaches the device, and the device is let go
    // until the next drawing (a painter given stays active).
    void Finish();

    // Text cells spaced this many times their 90 twips apart (each character
    // centred on its stretched cells, and narrowed as much where they are
    // narrower, so that it stays within them); lines keep their places. 1 by
    // default.
    void SetTextStretch(qreal stretch) { stretch_ = stretch; }

    // Receives the text instead of the painter: each Print's text without
    // its leading and trailing blanks, centred on its cells as the chart's
    // font measures it, with the point of its baseline's left end and how
    // much narrower than the font it is drawn (1: as the font has it).
    using TextSink = std::function<void(QPointF baseline, const QString& text, qreal narrowed)>;
    void SetTextSink(TextSink sink) { textSink_ = std::move(sink); }

    void Cls() override;
    void Print(std::span<const PrintItem> items) override;
    using ChartSurface::Print;
    void Line(float x1, float y1, float x2, float y2, Colour c) override;
    void Line(float x2, float y2, Colour c) override;
    void PSet(float x, float y, Colour c) override;
    float ScaleWidth() const override;
    float ScaleHeight() const override;

protected:
    // Another device and interior; what was pending is finished first.
    void setDevice(QPaintDevice* device, QSizeF logicalPixels);
    // The device drawn on, asked for as a drawing starts: the one set, by
    // default (a surface may make its device only then).
    virtual QPaintDevice* Device() { return device_; }

private:
    QPainter& Painter();
    // The painter with a line pen of this colour: on an image one device
    // pixel (cosmetic), through a painter given lineWidth_.
    QPainter& PainterWithPen(Colour c);
    void FlushText();
    // A character in the chart's font: its advance and the width of its
    // cells, in logical pixels.
    struct Glyph { qreal advance, width; };
    // Measured once for each character.
    const Glyph& GlyphOf(char32_t c);

    QPaintDevice* device_ = nullptr;
    QSizeF size_;
    // The painter drawn with: one made on device_ while drawing, or one given.
    std::unique_ptr<QPainter> ownPainter_;
    QPainter* painter_ = nullptr;
    bool given_ = false;
    // The width of lines drawn through a painter given, in its units: one
    // logical pixel, and never less than a 96-dpi pixel (0.75 pt) on the
    // device, whatever the painter's scale.
    qreal lineWidth_ = 0;
    qreal stretch_ = 1;
    TextSink textSink_;
    // The colour of the painter's line pen, while it has one: consecutive
    // lines of one colour share a pen instead of making one each.
    std::optional<Colour> penColour_;
    // The chart's font, its family resolved at the first drawing, and its
    // metrics, made at the first text drawn: a surface that draws no text
    // yet (the window's chart before a birth date) loads no font for it.
    const QFont& Font();
    std::optional<QFont> font_;
    const QFontMetricsF& Metrics();
    std::optional<QFontMetricsF> metrics_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    PenPosition pen_;
    // Text printed on the current line and not drawn yet, and where it starts:
    // a line of Prints is drawn as one run.
    std::string pendingText_;
    float pendingX_ = 0, pendingY_ = 0;
    // The same line as each Print wrote it: where its text starts, blanks
    // left out, and the text.
    struct Piece { float x; std::string text; };
    std::vector<Piece> pieces_;
};
