// Printing the chart's page: Qt's print dialog with a tab that previews the
// page, or a printer given.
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
void PrintPage(QWidget* parent, QPrinter* printer, const PaintPage& paint);
