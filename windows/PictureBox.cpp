// The main window's chart box: its frame, the kept image, the day tooltips,
// the keys and the wheel (PictureBox.h).
#include "windows/PictureBox.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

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

void PictureBox::keyPressEvent(QKeyEvent* e) {
    // The arrows of the number pad come with the keypad modifier.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (surface_.IsBlank() || (mods != Qt::NoModifier && mods != Qt::ControlModifier)) {
        QFrame::keyPressEvent(e);
        return;
    }
    // The walk's keys. A key added or changed here is written, too, in the
    // README's opening paragraph, docs/windows-and-keys.md, the KEYS (キー)
    // of both manual pages (packaging/pemu-biorhythm.1, .ja.1), the signals'
    // comment in PictureBox.h, and tested in tests/qt/test_windows.cpp
    // (chartWalks), tests/system/test_desktop.py (walk_the_chart) and, for
    // what a screen reader hears, tests/system/test_atspi.py (walk_the_chart).
    if (mods == Qt::ControlModifier) {
        switch (e->key()) {
            case Qt::Key_Left: emit criticalDayAsked(-1); break;
            case Qt::Key_Right: emit criticalDayAsked(1); break;
            default: QFrame::keyPressEvent(e); return;
        }
        e->accept();
        return;
    }
    switch (e->key()) {
        case Qt::Key_Left: emit stepsAsked(-1, false); break;
        case Qt::Key_Right: emit stepsAsked(1, false); break;
        case Qt::Key_PageUp: emit stepsAsked(-1, true); break;
        case Qt::Key_PageDown: emit stepsAsked(1, true); break;
        case Qt::Key_Home: emit todayAsked(); break;
        default: QFrame::keyPressEvent(e); return;
    }
    e->accept();
}

void PictureBox::wheelEvent(QWheelEvent* e) {
    if (surface_.IsBlank()) {
        QFrame::wheelEvent(e);
        return;
    }
    // A wheel turned towards the user, or to the right, gives negative
    // angles: both go on. A touchpad's small angles add up to whole steps.
    const QPoint angle = e->angleDelta();
    const int steps = wheel_.add(-(angle.x() + angle.y()));
    if (steps != 0) emit stepsAsked(steps, e->modifiers().testFlag(Qt::ShiftModifier));
    e->accept();
}
