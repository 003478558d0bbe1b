// The main window's chart surface: a sunken frame whose interior shows the
// kept chart image.
#pragma once

#include <QFrame>
#include <functional>

#include "chart/surface/ImageSurface.h"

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

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void fitImage();

    ImageSurface surface_;
    TipSource tipSource_;
};
