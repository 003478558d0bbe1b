// The chart's page written as SVG, with Qt SVG's generator.
#include "surface/SvgWriter.h"

#include <QBuffer>
#include <QPainter>
#include <QRegularExpression>
#include <QString>
#include <QSvgGenerator>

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
    if (!p.end()) return false;
    // The size in pixels, as the view box has it: the generator's millimetres
    // are rounded, which a viewer rasters as a pixel more, half covered.
    static const QRegularExpression attributes(QStringLiteral("^<svg width=\"[^\"]*\" height=\"[^\"]*\""),
                                               QRegularExpression::MultilineOption);
    const QString written = QString::fromUtf8(svg);
    const QRegularExpressionMatch found = attributes.match(written);
    if (!found.hasMatch()) return false;
    svg = (written.left(found.capturedStart()) +
           QStringLiteral("<svg width=\"%1\" height=\"%2\"").arg(size.width()).arg(size.height()) +
           written.mid(found.capturedEnd()))
              .toUtf8();
    return true;
}
