// The chart's page written as SVG, with Qt SVG's generator.
#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <functional>

class QPainter;

// A page of `size` logical pixels (whole ones: its width and height are
// written in pixels), with its title and description, and on
// it what `paint` draws (its top left at the painter's origin, one unit a
// logical pixel), written as SVG into `svg`; false when it cannot be.
bool WriteSvg(QSizeF size, const QString& title, const QString& description,
              const std::function<void(QPainter&)>& paint, QByteArray& svg);
