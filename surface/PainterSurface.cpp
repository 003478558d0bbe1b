// The chart's drawing on any paint device: lines, points and text in cells (PainterSurface.h).
#include "surface/PainterSurface.h"

#include <QPen>
#include <algorithm>
#include <cmath>

namespace {

// Turns the chart's calls in twips into QPainter drawing in pixels, through a painter made on
// demand or one given by the caller. Lines and points are drawn at once, while Print only gathers
// text and moves the pen. FlushText later draws that text as one line, or hands it piece by piece
// to a sink. Lines, points, an empty Print and Finish all flush first, so text and lines reach the
// device in the order they were asked for.
constexpr qreal ToPixels(float twips) { return static_cast<qreal>(twips) / kTwipsPerPixel; }

// Works out one 96-dpi pixel in the painter's own units, but at least one unit. At 1200 dpi and a
// scale of 6.25 that is 1200 / 96 / 6.25 = 2 units; a transform that collapses an axis gives 1
// instead of a division by zero.
qreal LineWidthThrough(const QPainter& p) {
    const QTransform t = p.deviceTransform();
    // The device pixels one unit of the painter takes, the narrower way.
    const qreal scale = std::min(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
    const qreal dpi = p.device() ? p.device()->logicalDpiX() : 96;
    return scale > 0 ? std::max<qreal>(1, dpi / 96 / scale) : 1;
}

}  // namespace

PainterSurface::PainterSurface(QPaintDevice* device, QSizeF logicalPixels)
    : device_(device),
      size_(logicalPixels) {}

PainterSurface::PainterSurface(QPainter& painter, QSizeF logicalPixels)
    : size_(logicalPixels),
      painter_(&painter),
      given_(true),
      lineWidth_(LineWidthThrough(painter)) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(Font());
}

// Text still held goes out here, so the given painter, or whatever a text sink captures, must
// still be alive.
PainterSurface::~PainterSurface() { Finish(); }

void PainterSurface::setDevice(QPaintDevice* device, QSizeF logicalPixels) {
    // Pending text belongs to the old device, so it is drawn before the device changes.
    Finish();
    device_ = device;
    size_ = logicalPixels;
    pen_.Home();
}

QPainter& PainterSurface::Painter() {
    if (!painter_) {
        ownPainter_ = std::make_unique<QPainter>(Device());
        painter_ = ownPainter_.get();
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setFont(Font());
        // A new painter starts with its default pen, so the remembered colour no longer holds.
        penColour_.reset();
    }
    return *painter_;
}

QPainter& PainterSurface::PainterWithPen(Colour c) {
    QPainter& p = Painter();
    if (penColour_ != c) {
        p.setPen(QPen(ToQColor(c), lineWidth_));  // 0 on an image: cosmetic, one device pixel wide
        penColour_ = c;
    }
    return p;
}

const QFont& PainterSurface::Font() {
    if (!font_) font_ = MakeFont(ProgramFont::Gothic, 9);
    return *font_;
}

const QFontMetricsF& PainterSurface::Metrics() {
    if (!metrics_) metrics_.emplace(Font());
    return *metrics_;
}

const PainterSurface::Glyph& PainterSurface::GlyphOf(char32_t c) {
    const auto [at, added] = glyphs_.try_emplace(c);
    if (added) {
        const QString text = QString::fromUcs4(&c, 1);
        at->second = {Metrics().horizontalAdvance(text),
                      ToPixels(PenPosition::kCellTwips) * static_cast<qreal>(CellsOf(text.toStdString()))};
    }
    return at->second;
}

void PainterSurface::FlushText() {
    if (pendingText_.empty()) return;
    const qreal y = ToPixels(pendingY_) + Metrics().ascent();
    // Wider cells leave the glyphs at their natural width; only a stretch below 1 squeezes them.
    const qreal narrowed = std::min<qreal>(1, stretch_);
    if (textSink_) {
        for (const Piece& piece : pieces_) {
            const QString text = QString::fromStdString(piece.text);
            // At 6 pixels a cell, two cells stretched by 1.5 take 18 pixels; an advance of 12 then
            // starts 3 pixels in.
            const qreal cells = ToPixels(PenPosition::kCellTwips) * static_cast<qreal>(CellsOf(piece.text)) * stretch_;
            const qreal advance = Metrics().horizontalAdvance(text) * narrowed;
            textSink_(QPointF(ToPixels(piece.x) * stretch_ + (cells - advance) / 2, y), text, narrowed);
        }
        pendingText_.clear();
        pieces_.clear();
        return;
    }
    pieces_.clear();
    QPainter& p = Painter();
    p.setPen(Qt::black);
    // The black text pen has replaced the line pen, so the next line must set its own again.
    penColour_.reset();
    qreal x = ToPixels(pendingX_) * stretch_;
    const QString text = QString::fromStdString(pendingText_);
    pendingText_.clear();
    const QList<uint> chars = text.toUcs4();
    // One run is possible only unstretched and when each character's advance matches its cells to
    // within 0.01 pixel.
    const bool inCells = stretch_ == 1 && std::all_of(chars.begin(), chars.end(), [this](char32_t c) {
        const Glyph& g = GlyphOf(c);
        return std::abs(g.advance - g.width) < 0.01;
    });
    if (inCells) {
        p.drawText(QPointF(x, y), text);  // the font's own cells: one run
        return;
    }
    // A font whose characters are not one or two cells wide: each character
    // is centred on its own cells, so that the day numbers stay under their
    // ticks and the month labels in their places.
    for (const char32_t c : chars) {
        const Glyph& g = GlyphOf(c);
        // A blank draws nothing but still moves x on by its cells.
        if (c == U' ') {
        } else if (narrowed == 1) {
            p.drawText(QPointF(x + (g.width * stretch_ - g.advance) / 2, y), QString::fromUcs4(&c, 1));
        } else {
            p.save();
            // Moving the origin to the glyph's left end first makes the scaling narrow the glyph
            // without shifting it.
            p.translate(x + (g.width * stretch_ - g.advance * narrowed) / 2, y);
            p.scale(narrowed, 1);
            p.drawText(QPointF(0, 0), QString::fromUcs4(&c, 1));
            p.restore();
        }
        x += g.width * stretch_;
    }
}

void PainterSurface::Finish() {
    FlushText();
    // A painter given belongs to the caller, so it is neither ended nor forgotten.
    if (given_) return;
    painter_ = nullptr;
    ownPainter_.reset();
}

void PainterSurface::Cls() {
    // Text not yet drawn is dropped, since the white fill would cover it anyway.
    pendingText_.clear();
    pieces_.clear();
    Painter().fillRect(QRectF(QPointF(0, 0), size_), Qt::white);
    pen_.Home();
}

void PainterSurface::Print(std::span<const PrintItem> items) {
    if (items.empty()) {
        FlushText();
        pen_.NewLine();
        return;
    }
    std::string printed;
    const float start = pen_.x;
    for (const auto& item : items) {
        const std::string text = item.Rendered();
        if (text.empty()) continue;
        // Only the first text of a line sets the start; later items follow on from it by their
        // cells.
        if (pendingText_.empty()) { pendingX_ = pen_.x; pendingY_ = pen_.y; }
        pendingText_ += text;
        if (textSink_) printed += text;
        pen_.Advance(CellsOf(text));
    }
    // Each Print's text one piece, for a text sink only.
    if (!textSink_) return;
    // Leading blanks shift the piece's start: two of them at 90 twips each put it 180 twips right
    // of the pen. A Print of blanks alone adds no piece.
    const std::size_t first = printed.find_first_not_of(' ');
    if (first == std::string::npos) return;
    const std::size_t last = printed.find_last_not_of(' ');
    pieces_.push_back({start + PenPosition::kCellTwips * static_cast<float>(first), printed.substr(first, last - first + 1)});
}

void PainterSurface::Line(float x1, float y1, float x2, float y2, Colour c) {
    FlushText();
    PainterWithPen(c).drawLine(QPointF(ToPixels(x1), ToPixels(y1)), QPointF(ToPixels(x2), ToPixels(y2)));
    // The pen rests at the line's end, where the overload without a start point begins its next
    // segment.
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
