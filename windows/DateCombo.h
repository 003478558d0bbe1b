// An editable drop-down field for a date part.
//
// Change: the user edited the text, or the program set a text other than
// the one shown. Click: the user picked an item from the list (only Click,
// even though the text changes). Enter and Esc go to the window (default and
// cancel buttons), and Ctrl+X is left to the window's shortcut when it has
// one. The list holds exactly the items added: typed texts are not inserted,
// and nothing is completed while typing.
#pragma once

#include <QComboBox>

class DateCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DateCombo(QWidget* parent = nullptr);

    QString Text() const { return currentText(); }
    void SetText(const QString& text);
    void AddItem(const QString& text);
    // The name screen readers give the field, set on the field and on its text box.
    void SetFieldName(const QString& name);

signals:
    void Change();
    void Click();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Show(const QString& text);
};
