// Printing the chart's page: the dialog, its preview tab, the page on the paper.
#include "windows/Printing.h"

#include <QPainter>
#include <QPrinter>
#include <QtPrintSupport/qtprintsupportglobal.h>
#if QT_CONFIG(printdialog)
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QVBoxLayout>
#endif

namespace {

void printOn(QPrinter& printer, const PaintPage& paint) {
    QPainter painter;
    if (!painter.begin(&printer)) return;
    // The printable area less a pixel all round, so that the box's border
    // is not cut at the edges.
    const QRectF page(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    paint(painter, page.adjusted(1, 1, -1, -1));
}

#if QT_CONFIG(printdialog)
// The print dialog's tab that shows the page as it will print.
class PreviewTab : public QWidget {
public:
    PreviewTab(QPrinter* printer, const PaintPage& paint) {
        setWindowTitle(QStringLiteral("プレビュー"));
        setObjectName(QStringLiteral("printPreview"));
        auto* layout = new QVBoxLayout(this);
        preview_ = new QPrintPreviewWidget(printer, this);
        preview_->setObjectName(QStringLiteral("printPreviewWidget"));
        preview_->setMinimumSize(320, 240);
        QObject::connect(preview_, &QPrintPreviewWidget::paintRequested, this,
                         [paint](QPrinter* p) { printOn(*p, paint); });
        layout->addWidget(preview_);
    }

protected:
    // Drawn again as the tab comes up, with the paper and orientation chosen meanwhile.
    void showEvent(QShowEvent* e) override {
        QWidget::showEvent(e);
        preview_->updatePreview();
        preview_->fitToWidth();
    }

private:
    QPrintPreviewWidget* preview_;
};
#endif

}  // namespace

void PrintPage(QWidget* parent, QPrinter* printer, const PaintPage& paint) {
    if (printer) {
        printOn(*printer, paint);
        return;
    }
#if QT_CONFIG(printdialog)
    // At the printer's own resolution: the page is laid out in logical
    // pixels and scaled to the paper, lines and text.
    QPrinter chosen(QPrinter::HighResolution);
    chosen.setDocName(QStringLiteral("バイオリズム"));
    chosen.setPageOrientation(QPageLayout::Landscape);  // the chart is wide
    QPrintDialog dialog(&chosen, parent);
    dialog.setObjectName(QStringLiteral("printDialog"));
    dialog.setWindowTitle(QStringLiteral("印刷"));
    dialog.setOptionTabs({new PreviewTab(&chosen, paint)});
    // Printed to a file: バイオリズム.pdf in the folder Qt proposes, on every
    // platform (Qt adds the name on X11 only), with one slash between them.
    if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) {
        const QString proposed = file->text();
        const QString folder = proposed.endsWith(u'/') ? proposed : QFileInfo(proposed).path();
        file->setText(QDir::cleanPath(folder + QStringLiteral("/バイオリズム.pdf")));
    }
    if (dialog.exec() != QDialog::Accepted) return;
    printOn(chosen, paint);
#else
    Q_UNUSED(parent);  // a Qt built without printing: no printer to choose
#endif
}
