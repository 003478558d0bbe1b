// Qt Print Support is in a module of its own (pemu-biorhythm-print.so, built
// with the program and installed beside its windows' module), loaded the
// first time the chart is printed (ChartActions): the windows load no Qt
// Print Support until then. This is the module's one entry.
#pragma once

#include <QRectF>
#include <functional>

class QPainter;
class QPrinter;
class QWidget;

// Paints the page scaled to fit `area`, in the painter's device pixels.
using PaintPage = std::function<void(QPainter& painter, const QRectF& area)>;

// With no `printer`: Qt's print dialog over `parent` (印刷, with a tab that
// previews the page) for a printer at its own resolution, landscape, and the
// page printed when the dialog is accepted. With a printer: the page printed
// on it. Either way the page fills the printable area less a pixel all round.
extern "C" void pemu_biorhythm_print(QWidget* parent, QPrinter* printer, const PaintPage& paint);
