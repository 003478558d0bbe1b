// The main window's chart surface: a sunken frame whose interior shows the
// kept chart image.
#pragma once

#include <QFrame>

#include "chart/ImageSurface.h"

class PictureBox : public QFrame {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // The surface the chart draws on; call update() after drawing.
    ImageSurface& Surface() { return surface_; }

    // Sets the outer size in pixels; the kept image takes the interior.
    void SetOuterSize(QSize size);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void FitImage();

    ImageSurface surface_;
};
