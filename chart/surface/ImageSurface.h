// The chart surface on screen: a white image that keeps what was drawn on it
// between paints, in device pixels for the screen's scale factor.
#pragma once

#include <QImage>
#include <QSize>

#include "chart/surface/PainterSurface.h"

class ImageSurface : public PainterSurface {
public:
    explicit ImageSurface(QSize logicalPixels = {1, 1}, qreal devicePixelRatio = 1.0);
    // The painter ends before the image it paints on goes.
    ~ImageSurface() override { Finish(); }

    // Starts over with a white image of this size; what was drawn is lost.
    void Resize(QSize logicalPixels, qreal devicePixelRatio);

    // The picture so far, with everything drawn up to now on it.
    const QImage& Image();

private:
    QImage image_;
};
