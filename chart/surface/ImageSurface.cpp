/*
 * Gives the inherited drawing calls a QImage to paint on, replaced whole on Resize and finished
 * before it is read.
 */
#include "chart/surface/ImageSurface.h"

ImageSurface::ImageSurface(QSize logicalPixels, qreal devicePixelRatio) : PainterSurface(nullptr, {}) {
    Resize(logicalPixels, devicePixelRatio);
}

void ImageSurface::Resize(QSize logicalPixels, qreal devicePixelRatio) {
    Finish();
    // A width of 100 at 1.5 gives 150 device pixels.
    const QSize device = (QSizeF(logicalPixels.expandedTo({1, 1})) * devicePixelRatio).toSize();
    image_ = QImage(device, QImage::Format_RGB32);
    image_.setDevicePixelRatio(devicePixelRatio);
    image_.fill(Qt::white);
    setDevice(&image_, image_.deviceIndependentSize());
}

const QImage& ImageSurface::Image() {
    Finish();
    return image_;
}
