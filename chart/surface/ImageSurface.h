// The chart surface on screen: a white image that keeps what was drawn on it
// between paints, in device pixels for the screen's scale factor.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "chart/ChartSurface.h"
#include "chart/surface/Typography.h"

class ImageSurface : public ChartSurface {
public:
    explicit ImageSurface(QSize logicalPixels = {1, 1}, qreal devicePixelRatio = 1.0);
    ~ImageSurface() override;

    // Starts over with a white image of this size; what was drawn is lost.
    void Resize(QSize logicalPixels, qreal devicePixelRatio);

    // The picture so far, with everything drawn up to now on it.
    const QImage& Image();

    void Cls() override;
    void Print(std::span<const PrintItem> items) override;
    using ChartSurface::Print;
    void Line(float x1, float y1, float x2, float y2, Colour c) override;
    void Line(float x2, float y2, Colour c) override;
    void PSet(float x, float y, Colour c) override;
    float ScaleWidth() const override;
    float ScaleHeight() const override;

private:
    QPainter& Painter();
    // The painter with a one-device-pixel pen of this colour.
    QPainter& PainterWithPen(Colour c);
    void FlushText();
    void Finish();
    // A character in the chart's font: its advance and the width of its
    // cells, in logical pixels.
    struct Glyph { qreal advance, width; };
    // Measured once for each character.
    const Glyph& GlyphOf(char32_t c);

    QImage image_;
    std::unique_ptr<QPainter> painter_;
    // The colour of the painter's line pen, while it has one: consecutive
    // lines of one colour share a pen instead of making one each.
    std::optional<Colour> penColour_;
    QFont font_;
    QFontMetricsF metrics_;
    qreal ascent_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
    PenPosition pen_;
    // Text printed on the current line and not drawn yet, and where it starts:
    // a line of Prints is drawn as one run.
    std::string pendingText_;
    float pendingX_ = 0, pendingY_ = 0;
};
