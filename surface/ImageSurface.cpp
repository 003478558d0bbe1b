// The chart surface on screen, an image made at the first drawing (ImageSurface.h).
#include "surface/ImageSurface.h"

// Keeps the chart in a QImage that is allocated only when a drawing or a caller first needs it.
// Resize drops it, and the painter is ended before the pixels are replaced or handed out.
ImageSurface::ImageSurface(QSize logicalPixels, qreal devicePixelRatio) : PainterSurface(nullptr, {}) {
    Resize(logicalPixels, devicePixelRatio);
}

void ImageSurface::Resize(QSize logicalPixels, qreal devicePixelRatio) {
    Finish();
    deviceSize_ = (QSizeF(logicalPixels.expandedTo({1, 1})) * devicePixelRatio).toSize();
    devicePixelRatio_ = devicePixelRatio;
    image_ = QImage();
    // The interior comes back from the rounded device size: 101 pixels at 1.25 make 126, so 100.8
    // logical.
    setDevice(nullptr, QSizeF(deviceSize_) / devicePixelRatio);
}

QSize ImageSurface::LogicalSize() const { return (QSizeF(deviceSize_) / devicePixelRatio_).toSize(); }

QPaintDevice* ImageSurface::Device() {
    if (image_.isNull()) {
        image_ = QImage(deviceSize_, QImage::Format_RGB32);
        image_.setDevicePixelRatio(devicePixelRatio_);
        image_.fill(Qt::white);
    }
    return &image_;
}

const QImage& ImageSurface::Image() {
    Finish();
    Device();
    return image_;
}
