// The editable drop-down field of a date part, and its Change and Click (DateCombo.h).
#include "windows/DateCombo.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>
#include <algorithm>
#include <limits>

#include "text/NumericText.h"
#include "windows/Accessibility.h"

namespace {

// Keeps a field on one line: tabs and line breaks that a paste brings (a
// spreadsheet cell ends in one) are dropped, so that what the field shows is
// the text that is checked.
class OneLine : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override {
        QString kept;
        kept.reserve(input.size());
        int keptPos = pos;
        for (qsizetype i = 0; i < input.size(); ++i) {
            if (numtext::IsTabOrLineBreak(input[i].unicode())) {
                if (i < pos) --keptPos;
            } else {
                kept += input[i];
            }
        }
        input = kept;
        pos = keptPos;
        return Acceptable;
    }
};

}  // namespace

DateCombo::DateCombo(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    lineEdit()->setValidator(new OneLine(this));
    // The text is checked whole, however long: a paste is not cut (Qt's
    // default cuts at 32767 characters, before the tabs are dropped).
    lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    connect(lineEdit(), &QLineEdit::textEdited, this, &DateCombo::Change);
    connect(this, &QComboBox::activated, this, &DateCombo::Click);
}

void DateCombo::putText(const QString& text) {
    if (text == currentText()) return;
    setCurrentIndex(findText(text, Qt::MatchExactly));
    if (currentText() != text) setEditText(text);
    emit Change();
}

void DateCombo::focusWithTextSelected() {
    setFocus(Qt::OtherFocusReason);
    lineEdit()->selectAll();
}

bool DateCombo::stepFromTypedValue(bool down) {
    const QString typed = currentText();
    if (count() == 0 || (currentIndex() >= 0 && itemText(currentIndex()) == typed)) return false;
    const auto value = numtext::Decimal::Parse(typed.toStdString());
    if (!value) return false;
    // Where the typed value falls in the list, which runs up (days, months)
    // or down (the dialog's years): the item it equals, or the first item
    // that comes after it.
    const bool rising = itemText(0).toLongLong() <= itemText(count() - 1).toLongLong();
    int target = count() - 1 + (down ? 1 : 0);  // beyond the last item
    for (int i = 0; i < count(); ++i) {
        const int c = value->Compare(itemText(i).toLongLong());
        if (c == 0) {
            target = down ? i + 1 : i - 1;
            break;
        }
        if (rising ? c < 0 : c > 0) {
            target = down ? i : i - 1;
            break;
        }
    }
    target = std::clamp(target, 0, count() - 1);
    setCurrentIndex(target);
    setEditText(itemText(target));
    emit Click();
    return true;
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

void DateCombo::focusOutEvent(QFocusEvent* e) {
    QComboBox::focusOutEvent(e);
    tellTextBoxLeft(lineEdit(), e->reason());
}

void DateCombo::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            e->ignore();  // to the window
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // After typing, the arrows step from the typed value, not from
            // the item picked before.
            if (!(e->modifiers() & Qt::AltModifier) && stepFromTypedValue(e->key() == Qt::Key_Down)) return;
            QComboBox::keyPressEvent(e);
            return;
        default:
            QComboBox::keyPressEvent(e);
    }
}
