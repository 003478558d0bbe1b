// The floors' picture: the chart's drawing kept as QPainter primitives in
// logical pixels, for the benchmarks to draw straight onto an image.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QSize>
#include <QString>
#include <span>
#include <string>
#include <vector>

#include "chart/ChartSurface.h"
#include "surface/Typography.h"

// The chart's drawing, kept as QPainter primitives in logical pixels: each
// text line as one run, then the lines and points in the order drawn.
class PrimitiveList : public ChartSurface {
public:
    explicit PrimitiveList(QSize logical) : size_(logical) {}

    struct Text { QPointF at; QString text; };
    struct Shape { bool point; QPointF a, b; QColor colour; };
    std::vector<Text> texts;
    std::vector<Shape> shapes;

    void Cls() override { texts.clear(); shapes.clear(); pen_.Home(); lineOpen_ = false; }
    void Print(std::span<const PrintItem> items) override {
        if (items.empty()) { pen_.NewLine(); lineOpen_ = false; return; }
        for (const auto& item : items) {
            const std::string s = item.Rendered();
            if (s.empty()) continue;
            if (!lineOpen_) texts.push_back({Px(pen_.x, pen_.y), {}}), lineOpen_ = true;
            texts.back().text += QString::fromStdString(s);
            pen_.Advance(CellsOf(s));
        }
    }
    void Line(float x1, float y1, float x2, float y2, Colour c) override {
        shapes.push_back({false, Px(x1, y1), Px(x2, y2), QColor(c.r, c.g, c.b)});
        pen_.x = x2, pen_.y = y2, lineOpen_ = false;
    }
    void Line(float x2, float y2, Colour c) override { Line(pen_.x, pen_.y, x2, y2, c); }
    void PSet(float x, float y, Colour c) override {
        shapes.push_back({true, Px(x, y), Px(x, y), QColor(c.r, c.g, c.b)});
        pen_.x = x, pen_.y = y, lineOpen_ = false;
    }
    float ScaleWidth() const override { return static_cast<float>(size_.width() * kTwipsPerPixel); }
    float ScaleHeight() const override { return static_cast<float>(size_.height() * kTwipsPerPixel); }

private:
    static QPointF Px(float x, float y) { return {qreal(x) / kTwipsPerPixel, qreal(y) / kTwipsPerPixel}; }
    QSize size_;
    PenPosition pen_;
    bool lineOpen_ = false;
};

// Draws the kept primitives with `p`, in its font (its ascent given): the
// texts in black, then the lines and points with a one-device-pixel pen,
// changed only where the colour changes.
inline void DrawPrimitives(QPainter& p, const PrimitiveList& prims, qreal ascent) {
    p.setPen(Qt::black);
    for (const auto& t : prims.texts) p.drawText(t.at + QPointF(0, ascent), t.text);
    QColor current = Qt::black;
    p.setPen(QPen(current, 0));
    for (const auto& s : prims.shapes) {
        if (s.colour != current) p.setPen(QPen(current = s.colour, 0));
        if (s.point) p.drawPoint(s.a);
        else p.drawLine(s.a, s.b);
    }
}
