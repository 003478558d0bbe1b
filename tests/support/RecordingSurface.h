// A chart surface that keeps every operation with its arguments, for tests.
#pragma once

#include <string>
#include <vector>

#include "chart/ChartSurface.h"

// Records drawing calls in the order they arrive while moving a pen as the drawing goes, so a test
// can check both what was drawn and where. Each operation is stored with the pen position from
// before it moves the pen, and the next one starts where it ended. The list grows across Cls, so a
// second drawing follows the first in it.
struct RecordedOp {
    enum class Kind { Cls, Print, Line, LineFromCurrent, PSet };
    Kind kind;
    std::vector<PrintItem> items;         // Print
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // Line: both ends; PSet: (x2, y2)
    Colour colour;
    float atX = 0, atY = 0;               // current position before the op
};

class RecordingSurface : public ChartSurface {
public:
    RecordingSurface(float width = 13400, float height = 2475) : width_(width), height_(height) {}

    void Cls() override {
        pen_.Home();
        ops.push_back({RecordedOp::Kind::Cls, {}, 0, 0, 0, 0, {}, 0, 0});
    }
    void Print(std::span<const PrintItem> items) override {
        RecordedOp op{RecordedOp::Kind::Print, {items.begin(), items.end()}, 0, 0, 0, 0, {}, pen_.x, pen_.y};
        ops.push_back(std::move(op));
        // A Print without items ends the line; one with items leaves the pen behind its last cell,
        // so a label " 3 月" of 5 cells puts the next Print 5 cells further on.
        if (items.empty()) { pen_.NewLine(); return; }
        for (const auto& item : items) {
            if (item.kind == PrintItem::Kind::Advance) pen_.Advance(item.value);
            else pen_.Advance(CellsOf(item.Rendered()));
        }
    }
    void Line(float x1, float y1, float x2, float y2, Colour c) override {
        ops.push_back({RecordedOp::Kind::Line, {}, x1, y1, x2, y2, c, pen_.x, pen_.y});
        pen_.x = x2; pen_.y = y2;
    }
    void Line(float x2, float y2, Colour c) override {
        // The start is the pen's position, so it has to be stored before the pen moves to the new
        // end.
        ops.push_back({RecordedOp::Kind::LineFromCurrent, {}, pen_.x, pen_.y, x2, y2, c, pen_.x, pen_.y});
        pen_.x = x2; pen_.y = y2;
    }
    void PSet(float x, float y, Colour c) override {
        ops.push_back({RecordedOp::Kind::PSet, {}, 0, 0, x, y, c, pen_.x, pen_.y});
        pen_.x = x; pen_.y = y;
    }
    float ScaleWidth() const override { return width_; }
    float ScaleHeight() const override { return height_; }

    const PenPosition& Pen() const { return pen_; }

    std::vector<RecordedOp> ops;

private:
    float width_, height_;
    PenPosition pen_;
};
