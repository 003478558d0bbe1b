#include "windows/DateCombo.h"

#include <QKeyEvent>
#include <QLineEdit>

DateCombo::DateCombo(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, &DateCombo::Change);
    connect(this, &QComboBox::activated, this, &DateCombo::Click);
}

void DateCombo::putText(const QString& text) {
    if (text == currentText()) return;
    setCurrentIndex(findText(text, Qt::MatchExactly));
    if (currentText() != text) setEditText(text);
    emit Change();
}

bool DateCombo::event(QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->matches(QKeySequence::Cut)) {
            // Not claimed here: a window shortcut on Ctrl+X wins, and without
            // one the key press still reaches the text and cuts.
            e->ignore();
            return true;
        }
    }
    return QComboBox::event(e);
}

void DateCombo::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            e->ignore();  // to the window
            return;
        default:
            QComboBox::keyPressEvent(e);
    }
}
