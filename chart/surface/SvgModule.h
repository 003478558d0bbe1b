// Qt SVG is in a module of its own (pemu-biorhythm-svg.so, built with the
// program and installed beside its windows' module), loaded the first time
// an SVG picture is written (ChartPicture::encoded): the windows and the
// other pictures load no Qt SVG. This is the module's one entry.
#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <functional>

class QPainter;

// A page of `size` logical pixels, with its title and description, and on
// it what `paint` draws (its top left at the painter's origin, one unit a
// logical pixel), written as SVG into `svg`; false when it cannot be.
extern "C" bool pemu_biorhythm_write_svg(QSizeF size, const QString& title, const QString& description,
                                         const std::function<void(QPainter&)>& paint, QByteArray& svg);
