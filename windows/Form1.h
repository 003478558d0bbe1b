// The help window: what a biorhythm is and how to use the program.
#pragma once

#include <QDialog>

class Form1 : public QDialog {
    Q_OBJECT
public:
    Form1();

    // The help text, lines joined with "\r\n".
    static QString helpText();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    class QLabel* label_ = nullptr;
    class QPushButton* close_ = nullptr;
};
