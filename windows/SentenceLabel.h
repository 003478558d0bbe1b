// The main window's summary label: a label that lays its text out itself,
// aligned as set and, where the label is too narrow for one line, wrapped at
// the places the language allows, or anywhere in a run too long for a line,
// so that the text is never wider than the label.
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
    // Where a character of the text is drawn, in the label's coordinates.
    QRect characterRectAt(int index) const;
    // The character drawn at a point of the label, or -1.
    int characterAt(QPoint at) const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    // The text laid out in lines for a width of the inside.
    void layOut(QTextLayout& layout, int width) const;
};
