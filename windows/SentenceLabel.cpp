// The summary label that lays out, wraps and shortens its sentence itself (SentenceLabel.h).
#include "windows/SentenceLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QTextLine>
#include <QToolTip>
#include <cmath>

namespace {

// Every query and the painting run the text through one line-breaking routine, so measuring, hit
// testing and drawing agree on where lines break. The text to show is worked out afresh from the
// current text, font and contents rectangle on each call; nothing is cached, so nothing needs
// invalidating after a change. Callers' indexes refer to the whole text and are mapped to and from
// the shortened one.
constexpr QChar kEllipsis = u'\u2026';

}  // namespace

SentenceLabel::SentenceLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

// Lines are stacked from y = 0 with the inside's top left as origin, so callers add or subtract
// that corner themselves. The loop ends when createLine() finds no text left and returns an
// invalid line.
void SentenceLabel::layOut(QTextLayout& layout, const QString& text, int width) const {
    layout.setText(text);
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

int SentenceLabel::heightOf(const QString& text, int width) const {
    QTextLayout layout;
    layOut(layout, text, width);
    return static_cast<int>(std::ceil(layout.boundingRect().height()));
}

int SentenceLabel::oneLineWidth() const {
    if (text().isEmpty()) return 0;
    QTextLayout layout;
    layOut(layout, text(), 1 << 20);
    const QMargins m = contentsMargins();
    return static_cast<int>(std::ceil(layout.lineAt(0).naturalTextWidth())) + m.left() + m.right() + 2;
}

int SentenceLabel::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    return heightOf(text(), width - m.left() - m.right()) + m.top() + m.bottom();
}

SentenceLabel::Shown SentenceLabel::shown() const {
    const QString whole = text();
    const QRect inside = contentsRect();
    if (whole.isEmpty() || heightOf(whole, inside.width()) <= inside.height()) return {whole, whole.size(), 0, false};
    // The most characters that fit with the ellipsis in the middle, as many
    // from the end as from the start (a pair of surrogates kept together).
    const auto cut = [&](qsizetype kept) {
        Shown s;
        s.shortened = true;
        s.head = (kept + 1) / 2;
        s.tail = kept - s.head;
        // A cut between two surrogates drops the stray half, so head and tail may total less than
        // `kept`; the index mapping relies on these corrected counts.
        if (s.head > 0 && whole[s.head - 1].isHighSurrogate()) --s.head;
        if (s.tail > 0 && whole[whole.size() - s.tail].isLowSurrogate()) --s.tail;
        s.text = whole.left(s.head) + kEllipsis + whole.right(s.tail);
        return s;
    };
    // Binary search: `tooMany` is a count taken as too tall, `fits` one that was measured to fit,
    // or 0. At 0 the ellipsis alone is shown, without being measured.
    qsizetype fits = 0, tooMany = whole.size();
    while (tooMany - fits > 1) {
        const qsizetype mid = (fits + tooMany) / 2;
        if (heightOf(cut(mid).text, inside.width()) <= inside.height()) fits = mid;
        else tooMany = mid;
    }
    return cut(fits);
}

bool SentenceLabel::isShortened() const { return shown().shortened; }

// With 10 characters, head 3 and tail 2, the drawn text has 6: index 8 is 2 from the end and maps
// to 4, while index 5 was left out and maps to 3, the ellipsis.
int SentenceLabel::shownIndex(const Shown& s, int index) const {
    if (!s.shortened || index < s.head) return index;
    const qsizetype fromEnd = text().size() - index;
    if (fromEnd <= s.tail) return static_cast<int>(s.text.size() - fromEnd);
    return static_cast<int>(s.head);  // left out: at the ellipsis
}

QRect SentenceLabel::characterRectAt(int index) const {
    if (index < 0 || index >= text().size()) return {};
    const Shown s = shown();
    const int at = shownIndex(s, index);
    const QRect inside = contentsRect();
    QTextLayout layout;
    layOut(layout, s.text, inside.width());
    const QTextLine line = layout.lineForTextPosition(at);
    if (!line.isValid()) return {};
    const qreal x1 = line.cursorToX(at), x2 = line.cursorToX(at + 1);
    return QRectF(x1, line.y(), x2 - x1, line.height()).toAlignedRect().translated(inside.topLeft());
}

int SentenceLabel::characterAt(QPoint at) const {
    const Shown s = shown();
    const QRect inside = contentsRect();
    QTextLayout layout;
    layOut(layout, s.text, inside.width());
    const QPointF p = at - inside.topLeft();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // The lower edge is exclusive, so a point on a shared boundary belongs to the next line.
        if (p.y() < line.y() || p.y() >= line.y() + line.height()) continue;
        const int c = line.xToCursor(p.x(), QTextLine::CursorOnCharacter);
        // Back to the whole text: the ellipsis stands for its first left-out character.
        if (!s.shortened || c < s.head) return c;
        if (c == s.head) return static_cast<int>(s.head);
        // Tail characters are matched by distance from the end: drawn position 4 of 6 in a text of
        // 10 gives 8.
        return static_cast<int>(c - s.text.size() + text().size());
    }
    return -1;
}

bool SentenceLabel::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        // The whole text where the label shows it shortened.
        auto* help = static_cast<QHelpEvent*>(e);
        if (isShortened()) QToolTip::showText(help->globalPos(), text(), this, rect());
        else QToolTip::hideText();
        return true;
    }
    return QLabel::event(e);
}

void SentenceLabel::paintEvent(QPaintEvent* e) {
    // QLabel's own painting is bypassed, since it would draw the full text as well.
    QFrame::paintEvent(e);  // the border
    const QRect inside = contentsRect();
    QTextLayout layout;
    layOut(layout, shown().text, inside.width());
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    layout.draw(&p, inside.topLeft());
}
