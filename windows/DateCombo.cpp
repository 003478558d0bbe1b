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

void DateCombo::Show(const QString& text) {
    // Select the matching item, if any, so that the list opens at it.
    const int index = findText(text, Qt::MatchExactly);
    setCurrentIndex(index);
    if (currentText() != text) setEditText(text);
}

void DateCombo::SetText(const QString& text) {
    if (text == currentText()) return;
    Show(text);
    emit Change();
}

void DateCombo::AddItem(const QString& text) {
    const QString shown = currentText();
    addItem(text);
    Show(shown);
}

void DateCombo::SetFieldName(const QString& name) {
    setAccessibleName(name);
    lineEdit()->setAccessibleName(name);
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
