// Printing the chart's page: Qt's print dialog with a tab that previews the
// page, or a printer given; a page printed to a PDF file written whole.
#pragma once

#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

class QPainter;
class QPrinter;
class QWidget;

// Paints the page scaled to fit `area`, in the painter's device pixels.
using PaintPage = std::function<void(QPainter& painter, const QRectF& area)>;

// With no `printer`: Qt's print dialog over `parent` (印刷, with a tab that
// previews the page) for a printer at its own resolution, landscape, and the
// page printed when the dialog is accepted. With a printer: the page printed
// on it. Either way the page fills the printable area less a pixel all round.
// Printed to a PDF file, the page is made whole in memory and written as
// WriteWholeFile writes a file (a new file renamed over the old one, which
// is kept on any failure; links followed and kept). The dialog never opens
// the file: it asks whether to replace a file the write would replace (いいえ
// keeps the dialog open), and leaves every other target, a FIFO or a folder
// too, to the write and its reason. When the printing fails (the printer refuses to
// start or to finish, or the file cannot be written) the result is one
// Japanese sentence saying why; a dialog cancelled is no failure.
std::optional<QString> PrintPage(QWidget* parent, QPrinter* printer, const PaintPage& paint);
