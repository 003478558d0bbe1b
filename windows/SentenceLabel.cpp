#include "windows/SentenceLabel.h"

#include <QPainter>
#include <QTextLine>
#include <cmath>

SentenceLabel::SentenceLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void SentenceLabel::layOut(QTextLayout& layout, int width) const {
    layout.setText(text());
    layout.setFont(font());
    QTextOption option(alignment());
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}

int SentenceLabel::oneLineWidth() const {
    if (text().isEmpty()) return 0;
    QTextLayout layout;
    layOut(layout, 1 << 20);
    const QMargins m = contentsMargins();
    return static_cast<int>(std::ceil(layout.lineAt(0).naturalTextWidth())) + m.left() + m.right() + 2;
}

int SentenceLabel::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    QTextLayout layout;
    layOut(layout, width - m.left() - m.right());
    return static_cast<int>(std::ceil(layout.boundingRect().height())) + m.top() + m.bottom();
}

QRect SentenceLabel::characterRectAt(int index) const {
    const QRect inside = contentsRect();
    QTextLayout layout;
    layOut(layout, inside.width());
    const QTextLine line = layout.lineForTextPosition(index);
    if (!line.isValid()) return {};
    const qreal x1 = line.cursorToX(index), x2 = line.cursorToX(index + 1);
    return QRectF(x1, line.y(), x2 - x1, line.height()).toAlignedRect().translated(inside.topLeft());
}

int SentenceLabel::characterAt(QPoint at) const {
    const QRect inside = contentsRect();
    QTextLayout layout;
    layOut(layout, inside.width());
    const QPointF p = at - inside.topLeft();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (p.y() >= line.y() && p.y() < line.y() + line.height()) return line.xToCursor(p.x(), QTextLine::CursorOnCharacter);
    }
    return -1;
}

void SentenceLabel::paintEvent(QPaintEvent* e) {
    QFrame::paintEvent(e);  // the border
    const QRect inside = contentsRect();
    QTextLayout layout;
    layOut(layout, inside.width());
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    layout.draw(&p, inside.topLeft());
}
