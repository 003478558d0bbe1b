// The main window's summary label: a label that lays its text out itself,
// aligned as set and, where the label is too narrow for one line, wrapped at
// the places the language allows, or anywhere in a run too long for a line,
// so that the text is never wider than the label. Where even the wrapped
// text is taller than the label, it is shortened in the middle with an
// ellipsis; the tooltip then shows the whole text, and text() (which screen
// readers read) is always the whole text.
#pragma once

#include <QLabel>
#include <QTextLayout>

class SentenceLabel : public QLabel {
    Q_OBJECT
public:
    explicit SentenceLabel(const QString& text = {}, QWidget* parent = nullptr);

    // The outer width that shows the whole text on one line.
    int oneLineWidth() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // Whether the text is shown shortened at the label's present size.
    bool isShortened() const;
    // Where a character of the text is drawn, in the label's coordinates; a
    // character left out of a shortened text is where the ellipsis is.
    QRect characterRectAt(int index) const;
    // The character drawn at a point of the label, or -1.
    int characterAt(QPoint at) const;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    // What is drawn: the whole text, or its first `head` and last `tail`
    // characters with an ellipsis between them.
    struct Shown {
        QString text;
        qsizetype head = 0, tail = 0;
        bool shortened = false;
    };
    Shown shown() const;
    // A text laid out in lines for a width of the inside.
    void layOut(QTextLayout& layout, const QString& text, int width) const;
    int heightOf(const QString& text, int width) const;
    // Where character `index` of the whole text is in the text drawn.
    int shownIndex(const Shown& s, int index) const;
};
