#include "windows/PictureBox.h"

#include <QPainter>

PictureBox::PictureBox(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::SetOuterSize(QSize size) {
    resize(size);
    FitImage();
}

void PictureBox::FitImage() {
    const QSize interior = contentsRect().size();
    const qreal dpr = devicePixelRatioF();
    if (surface_.Image().deviceIndependentSize().toSize() != interior || surface_.Image().devicePixelRatio() != dpr)
        surface_.Resize(interior, dpr);
}

void PictureBox::paintEvent(QPaintEvent* e) {
    QFrame::paintEvent(e);
    QPainter p(this);
    p.drawImage(contentsRect().topLeft(), surface_.Image());
}
