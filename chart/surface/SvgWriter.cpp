// The chart's page written as SVG, with Qt SVG's generator.
#include "chart/surface/SvgWriter.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

// Runs the caller's paint on a painter over the SVG generator, which writes through a buffer into
// the caller's byte array.
bool WriteSvg(QSizeF size, const QString& title, const QString& description,
              const std::function<void(QPainter&)>& paint, QByteArray& svg) {
    QBuffer buffer(&svg);
    if (!buffer.open(QIODevice::WriteOnly)) return false;
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size.toSize());
    generator.setViewBox(QRectF(QPointF(0, 0), size));
    generator.setResolution(96);
    generator.setTitle(title);
    generator.setDescription(description);
    QPainter p;
    if (!p.begin(&generator)) return false;
    paint(p);
    // The generator writes the document out as painting ends, so the array is complete only after
    // this call.
    return p.end();
}
