#include "windows/PrintModule.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QVBoxLayout>

namespace {

void printOn(QPrinter& printer, const PaintPage& paint) {
    QPainter painter;
    if (!painter.begin(&printer)) return;
    // The printable area less a pixel all round, so that the box's border
    // is not cut at the edges.
    const QRectF page(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    paint(painter, page.adjusted(1, 1, -1, -1));
}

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

}  // namespace

extern "C" __attribute__((visibility("default"))) void pemu_biorhythm_print(QWidget* parent, QPrinter* printer,
                                                                            const PaintPage& paint) {
    if (printer) {
        printOn(*printer, paint);
        return;
    }
    // At the printer's own resolution: the page is laid out in logical
    // pixels and scaled to the paper, lines and text.
    QPrinter chosen(QPrinter::HighResolution);
    chosen.setDocName(QStringLiteral("バイオリズム"));
    chosen.setPageOrientation(QPageLayout::Landscape);  // the chart is wide
    QPrintDialog dialog(&chosen, parent);
    dialog.setObjectName(QStringLiteral("printDialog"));
    dialog.setWindowTitle(QStringLiteral("印刷"));
    dialog.setOptionTabs({new PreviewTab(&chosen, paint)});
    if (dialog.exec() != QDialog::Accepted) return;
    printOn(chosen, paint);
}
