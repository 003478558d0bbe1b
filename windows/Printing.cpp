// Printing the chart's page: the dialog, its preview tab, the page on the
// paper or in a PDF file, and the reason a print failed.
#include "windows/Printing.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QtPrintSupport/qtprintsupportglobal.h>
#if QT_CONFIG(printdialog)
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QVBoxLayout>
#endif

#include "files/WholeFile.h"

namespace {

// How far a page got on its device.
enum class Painted { Refused, Unfinished, Done };

// Paints the page on a device laid out as `printer`'s page: the printer
// itself, or a PDF of its page. Unfinished where the device fails to end the
// page or the printer is left in its error state.
Painted paintAsOn(QPagedPaintDevice& device, const QPrinter& printer, const PaintPage& paint) {
    QPainter painter;
    if (!painter.begin(&device)) return Painted::Refused;
    // The printable area less a pixel all round, so that the box's border
    // is not cut at the edges.
    const QRectF page(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    paint(painter, page.adjusted(1, 1, -1, -1));
    const bool erred = printer.printerState() == QPrinter::Error;
    const bool ended = painter.end();
    return ended && !erred && printer.printerState() != QPrinter::Error ? Painted::Done : Painted::Unfinished;
}

// Printed to a file, Qt would write the PDF in place and report no failed
// write: the same page is made in memory, as the printer would make it (its
// paper, orientation, margins, resolution, PDF version and title; in colour
// even where grey was chosen, which QPdfWriter cannot make), and written
// whole.
std::optional<QString> printToFile(const QPrinter& printer, const PaintPage& paint) {
    const QByteArray name = QFile::encodeName(printer.outputFileName());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setPdfVersion(printer.pdfVersion());
    pdf.setResolution(printer.resolution());
    pdf.setPageLayout(printer.pageLayout());
    pdf.setTitle(printer.docName());
    pdf.setCreator(printer.creator());
    if (paintAsOn(pdf, printer, paint) != Painted::Done)
        return QStringLiteral("「%1」に印刷するページを作れませんでした。").arg(ShownFileName(name));
    return WriteWholeFile(name, bytes);
}

// A printer's failure: the printer named and why, as a write's failure names the file.
QString printerFailed(const QPrinter& printer, const QString& why) {
    const QString name = printer.printerName();
    const QString which = name.isEmpty() ? QStringLiteral("プリンター") : QStringLiteral("プリンター「%1」").arg(name);
    return QStringLiteral("%1で印刷できませんでした（%2）。").arg(which, why);
}

std::optional<QString> printOn(QPrinter& printer, const PaintPage& paint) {
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return printToFile(printer, paint);
    switch (paintAsOn(printer, printer, paint)) {
        case Painted::Refused: return printerFailed(printer, QStringLiteral("印刷を始められませんでした"));
        case Painted::Unfinished: return printerFailed(printer, QStringLiteral("印刷を最後まで送れませんでした"));
        case Painted::Done: break;
    }
    return std::nullopt;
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
                         [paint](QPrinter* p) { paintAsOn(*p, *p, paint); });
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

// Qt's print dialog, printing to a file without Qt testing the file. On
// 印刷 Qt's dialog opens the file it is to print to (for appending), asks
// whether to overwrite it and removes it again where it made it: a FIFO there
// blocks that open, and the program with it, until something opens the other
// end; a dangling link loses its name and leaves an empty file where it
// pointed. Qt tests the file only while its name field is enabled, so the
// field is disabled for the moment 印刷 is handled; Qt's other checks stay.
// The file is then the write's (WriteWholeFile), which refuses what it cannot
// write, a FIFO as a folder, with its own reason; only the question whether
// to replace a file is asked here, for a file the write would replace.
class PrintDialog : public QPrintDialog {
public:
    PrintDialog(QPrinter* printer, QWidget* parent) : QPrintDialog(printer, parent) {
        file_ = findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* buttons = findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
        if (!file_ || !buttons) return;
        // A button box says which button was clicked before it says the
        // dialog is accepted, to which Qt's checks answer.
        connect(buttons, &QDialogButtonBox::clicked, this, [this, buttons](QAbstractButton* button) {
            if (buttons->buttonRole(button) != QDialogButtonBox::AcceptRole || !file_->isEnabled()) return;
            hadFocus_ = file_->hasFocus();
            file_->setEnabled(false);
            heldBack_ = true;
        });
        connect(buttons, &QDialogButtonBox::accepted, this, &PrintDialog::giveBackFileField);
    }

    void done(int result) override {
        giveBackFileField();
        if (result == Accepted && !mayReplace()) return;  // the dialog stays, for another name
        QPrintDialog::done(result);
    }

private:
    // The file name field enabled again, with the focus it had.
    void giveBackFileField() {
        if (!heldBack_) return;
        heldBack_ = false;
        file_->setEnabled(true);
        if (hadFocus_ && isVisible()) file_->setFocus();
    }

    // Whether printing may go on: no file is printed to, or none the write
    // would replace (none there, or one it refuses with its reason), or the
    // user answers はい to replacing it. Nothing here opens the file:
    // stat() and access() follow links as the kernel does.
    bool mayReplace() {
        const QPrinter* p = printer();
        if (p->outputFormat() != QPrinter::PdfFormat || p->outputFileName().isEmpty()) return true;
        const QByteArray name = QFile::encodeName(p->outputFileName());
        struct stat there {};
        if (stat(name.constData(), &there) != 0 || !S_ISREG(there.st_mode) || access(name.constData(), W_OK) != 0)
            return true;
        const QString question = QStringLiteral("「%1」は既にあります。置き換えますか？").arg(ShownFileName(name));
        return QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    }

    QLineEdit* file_ = nullptr;
    bool heldBack_ = false;
    bool hadFocus_ = false;
};
#endif

}  // namespace

std::optional<QString> PrintPage(QWidget* parent, QPrinter* printer, const PaintPage& paint) {
    if (printer) return printOn(*printer, paint);
#if QT_CONFIG(printdialog)
    // At the printer's own resolution: the page is laid out in logical
    // pixels and scaled to the paper, lines and text.
    QPrinter chosen(QPrinter::HighResolution);
    chosen.setDocName(QStringLiteral("バイオリズム"));
    chosen.setPageOrientation(QPageLayout::Landscape);  // the chart is wide
    PrintDialog dialog(&chosen, parent);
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
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return printOn(chosen, paint);
#else
    Q_UNUSED(parent);  // a Qt built without printing: no printer to choose
    return std::nullopt;
#endif
}
