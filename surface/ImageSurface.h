// The chart surface on screen: a white image that keeps what was drawn on it
// between paints, in device pixels for the screen's scale factor. The image
// is made at the first drawing (or when it is asked for): a window whose
// chart is not drawn yet holds none.
#pragma once

#include <QImage>
#include <QSize>

#include "surface/PainterSurface.h"

class ImageSurface : public PainterSurface {
public:
    explicit ImageSurface(QSize logicalPixels = {1, 1}, qreal devicePixelRatio = 1.0);
    // The painter ends before the image it paints on goes.
    ~ImageSurface() override { Finish(); }

    // Starts over with a white image of this size; what was drawn is lost.
    void Resize(QSize logicalPixels, qreal devicePixelRatio);

    // The image's size in logical pixels and its scale factor, as Resize set
    // them.
    QSize LogicalSize() const;
    qreal DevicePixelRatio() const { return devicePixelRatio_; }

    // Whether nothing was drawn since the last Resize: the picture is all white.
    bool IsBlank() const { return image_.isNull(); }

    // The picture so far, with everything drawn up to now on it.
    const QImage& Image();

protected:
    QPaintDevice* Device() override;

private:
    QSize deviceSize_;
    qreal devicePixelRatio_ = 1.0;
    QImage image_;
};
