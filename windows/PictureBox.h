// The main window's chart surface: a sunken frame whose interior shows the
// kept chart image, and the keys and the wheel that walk the chart through
// the days once one is shown.
#pragma once

#include <QFrame>
#include <functional>

#include "rules/ChartWalk.h"
#include "surface/ImageSurface.h"

class PictureBox : public QFrame {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // The surface the chart draws on; call update() after drawing.
    ImageSurface& surface() { return surface_; }

    // Sets the outer size in pixels; the kept image takes the interior.
    void setOuterSize(QSize size);

    // What the tooltip says with the pointer at a point of the interior
    // (logical pixels from its top left), and the part of the interior over
    // which that text holds. An empty text shows no tooltip.
    struct Tip {
        QString text;
        QRect area;
    };
    using TipSource = std::function<Tip(QPoint)>;
    void setTipSource(TipSource source) { tipSource_ = std::move(source); }

signals:
    // With a chart shown: ← and → ask for one day back or on, Page Up and
    // Page Down for a chart's days (`byChart`), the wheel, vertical or
    // horizontal, for a day a notch (a chart's days with Shift); down and
    // right go on.
    void stepsAsked(int steps, bool byChart);
    // Home, with a chart shown.
    void todayAsked();
    // Ctrl+← and Ctrl+→, with a chart shown: the critical day before or
    // after (`direction` -1 or 1).
    void criticalDayAsked(int direction);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void fitImage();

    ImageSurface surface_;
    TipSource tipSource_;
    WheelSteps wheel_;
};
