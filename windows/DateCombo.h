// An editable drop-down field for a date part.
//
// Change: the user edited the text, or the program set a text other than
// the one shown. Click: the user picked an item from the list (only Click,
// even though the text changes). Enter and Esc go to the window (default and
// cancel buttons), and Ctrl+X is left to the window's shortcut when it has
// one. The list holds exactly the items added: typed texts are not inserted,
// and nothing is completed while typing. The text stays on one line (pasted
// line breaks and tabs are dropped) and holds at most ten characters.
//
// Fill the list (addItems, in one call) before the program puts a text in:
// Qt shows the first item when a list fills from empty.
#pragma once

#include <QComboBox>

class DateCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DateCombo(QWidget* parent = nullptr);

    // Puts a text in the field as the program does: the matching list item,
    // if any, becomes current (so that the list opens at it), and Change is
    // raised when the text differs from the one shown. (Qt's setEditText
    // does neither.)
    void putText(const QString& text);
    // Takes the keyboard focus with the whole text selected, so that typing
    // replaces it (after a refusal).
    void focusWithTextSelected();

signals:
    void Change();
    void Click();

protected:
    bool event(QEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Up (false) or Down (true) from a typed text that is not the item
    // shown: to the item next to the typed value. False when there is no
    // such step to take (nothing typed, or not a number).
    bool stepFromTypedValue(bool down);
};
