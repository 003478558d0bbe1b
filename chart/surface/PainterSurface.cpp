/*
 * Draws a twips-based Print, Line and PSet interface through QPainter. Print only gathers text;
 * FlushText draws it when a line, a point, a line end or Finish comes, so a row printed in pieces
 * becomes one run. The painter is either the caller's or one made at the first drawing and ended
 * by Finish.
 */
#include "chart/surface/PainterSurface.h"

#include <QFontMetricsF>
#include <QPen>
#include <cmath>

namespace {

constexpr qreal ToPixels(float twips) { return static_cast<qreal>(twips) / kTwipsPerPixel; }

QColor ToQColor(Colour c) { return QColor(c.r, c.g, c.b); }

}  // namespace

// The device may be null, as ImageSurface passes it, provided setDevice supplies one before
// anything is drawn.
PainterSurface::PainterSurface(QPaintDevice* device, QSizeF logicalPixels)
    : device_(device), size_(logicalPixels), font_(MakeFont(ProgramFont::Gothic, 9)) {
    ascent_ = QFontMetricsF(font_).ascent();
}

PainterSurface::PainterSurface(QPainter& painter, QSizeF logicalPixels)
    : size_(logicalPixels), painter_(&painter), given_(true), font_(MakeFont(ProgramFont::Gothic, 9)) {
    ascent_ = QFontMetricsF(font_).ascent();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(font_);
}

PainterSurface::~PainterSurface() { Finish(); }

void PainterSurface::setDevice(QPaintDevice* device, QSizeF logicalPixels) {
    Finish();
    device_ = device;
    size_ = logicalPixels;
    pen_.Home();
}

QPainter& PainterSurface::Painter() {
    if (!painter_) {
        ownPainter_ = std::make_unique<QPainter>(device_);
        painter_ = ownPainter_.get();
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setFont(font_);
        // A new painter has its default pen, so the remembered colour no longer holds.
        penColour_.reset();
    }
    return *painter_;
}

QPainter& PainterSurface::PainterWithPen(Colour c) {
    QPainter& p = Painter();
    if (penColour_ != c) {
        p.setPen(QPen(ToQColor(c), 0));  // cosmetic: one device pixel wide
        penColour_ = c;
    }
    return p;
}

// Text is painted black, so the remembered line colour is dropped and the next line sets its pen
// again. The ascent is added because drawText places the baseline, while the pen marks the top of
// the row.
void PainterSurface::FlushText() {
    if (pendingText_.empty()) return;
    QPainter& p = Painter();
    p.setPen(Qt::black);
    penColour_.reset();
    const QString text = QString::fromStdString(pendingText_);
    const qreal cell = ToPixels(PenPosition::kCellTwips);
    const qreal y = ToPixels(pendingY_) + ascent_;
    qreal x = ToPixels(pendingX_);
    pendingText_.clear();
    const QFontMetricsF metrics(font_);
    if (std::abs(metrics.horizontalAdvance(text) - cell * CellsOf(text.toStdString())) < 0.01) {
        p.drawText(QPointF(x, y), text);  // the font's own cells: one run
        return;
    }
    // A font whose characters are not one or two cells wide: each character
    // is centred on its own cells, so that the day numbers stay under their
    // ticks and the month labels in their places.
    for (const uint cp : text.toUcs4()) {
        const QString c = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
        const qreal width = cell * CellsOf(c.toStdString());
        // A 5-pixel glyph in an 8-pixel cell starts 1.5 pixels in. Spaces draw nothing but still
        // move x.
        if (cp != ' ') p.drawText(QPointF(x + (width - metrics.horizontalAdvance(c)) / 2, y), c);
        x += width;
    }
}

// Ending the painter lets the device be read or replaced; the next drawing call makes another. A
// given painter stays active for its owner, with only the pending text drawn.
void PainterSurface::Finish() {
    FlushText();
    if (given_) return;
    painter_ = nullptr;
    ownPainter_.reset();
}

void PainterSurface::Cls() {
    // Pending text is discarded, not flushed, as the surface is being cleared.
    pendingText_.clear();
    Painter().fillRect(QRectF(QPointF(0, 0), size_), Qt::white);
    pen_.Home();
}

void PainterSurface::Print(std::span<const PrintItem> items) {
    if (items.empty()) {
        FlushText();
        pen_.NewLine();
        return;
    }
    for (const auto& item : items) {
        const std::string text = item.Rendered();
        if (text.empty()) continue;
        // Only the first piece sets the run's start. Line and PSet flush before moving the pen, so
        // later pieces follow on directly.
        if (pendingText_.empty()) { pendingX_ = pen_.x; pendingY_ = pen_.y; }
        pendingText_ += text;
        pen_.Advance(CellsOf(text));
    }
}

void PainterSurface::Line(float x1, float y1, float x2, float y2, Colour c) {
    FlushText();
    PainterWithPen(c).drawLine(QPointF(ToPixels(x1), ToPixels(y1)), QPointF(ToPixels(x2), ToPixels(y2)));
    // The end point becomes the pen position, from which the shorter Line continues.
    pen_.x = x2;
    pen_.y = y2;
}

void PainterSurface::Line(float x2, float y2, Colour c) { Line(pen_.x, pen_.y, x2, y2, c); }

void PainterSurface::PSet(float x, float y, Colour c) {
    FlushText();
    PainterWithPen(c).drawPoint(QPointF(ToPixels(x), ToPixels(y)));
    pen_.x = x;
    pen_.y = y;
}

float PainterSurface::ScaleWidth() const { return static_cast<float>(size_.width() * kTwipsPerPixel); }
float PainterSurface::ScaleHeight() const { return static_cast<float>(size_.height() * kTwipsPerPixel); }
