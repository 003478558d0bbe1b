// The main window's chart box: its frame, the kept image, the day tooltips (PictureBox.h).
#include "windows/PictureBox.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

PictureBox::PictureBox(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setOuterSize(QSize size) {
    resize(size);
    fitImage();
}

void PictureBox::fitImage() {
    const QSize interior = contentsRect().size();
    const qreal dpr = devicePixelRatioF();
    if (surface_.LogicalSize() != interior || surface_.DevicePixelRatio() != dpr)
        surface_.Resize(interior, dpr);
}

bool PictureBox::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip && tipSource_) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QPoint origin = contentsRect().topLeft();
        const Tip tip = tipSource_(help->pos() - origin);
        if (tip.text.isEmpty()) {
            QToolTip::hideText();
            e->ignore();
        } else {
            // Moving off the day hides the text; resting on the next shows its own.
            QToolTip::showText(help->globalPos(), tip.text, this, tip.area.translated(origin));
        }
        return true;
    }
    return QFrame::event(e);
}

void PictureBox::paintEvent(QPaintEvent* e) {
    {
        // The style draws each ring of the frame one device pixel wide: at a
        // scale factor above 1 the rest of the frame is the window's
        // background (the box paints all of itself).
        QPainter under(this);
        under.setClipRegion(QRegion(rect()) - QRegion(contentsRect()));
        under.fillRect(rect(), palette().color(QPalette::Window));
    }
    QFrame::paintEvent(e);
    QPainter p(this);
    // Until the chart is first drawn, its box is white and holds no image.
    if (surface_.IsBlank())
        p.fillRect(contentsRect(), Qt::white);
    else
        p.drawImage(contentsRect().topLeft(), surface_.Image());
}
