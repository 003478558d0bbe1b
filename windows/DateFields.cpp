// A window's three date fields and their labels (DateFields.h).
#include "windows/DateFields.h"

#include <QLabel>

#include "windows/DateCombo.h"
#include "windows/WindowKit.h"

// Builds label and field pairs from a layout table and moves text between them and the rule code's
// plain strings. Slots 0, 1 and 2 are year, month and day in the table, both arrays and the text
// arrays alike, so reordering one breaks the others. Lists go in before texts.
DateFields::DateFields(QWidget* parent, const DateFieldsLayout& layout) {
    static const char* const kNames[] = {"年", "月", "日"};
    const QFont font = MakeFont(ProgramFont::PGothic, layout.labelPoints, true);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const DateFieldsLayout::Part& part = layout.parts[i];
        labels_[i] = makeLabel(parent, part.label, QString::fromUtf8(part.caption), part.labelTwips,
                               layout.labelAlignment, font);
        labels_[i]->setAccessibleName(QString::fromUtf8(kNames[i]));
        fields_[i] = makeControl<DateCombo>(parent, part.field, part.fieldTwips);
        // For screen readers: each field named and labelled by its label.
        nameFieldByLabel(labels_[i], fields_[i]);
    }
}

void DateFields::chainTabOrder(QWidget* before, QWidget* after) const {
    // Qt links tab stops in pairs, so each field becomes the start of the next link; with no
    // `after`, the chain ends at the day.
    QWidget* previous = before;
    for (DateCombo* f : fields_) {
        QWidget::setTabOrder(previous, f);
        previous = f;
    }
    if (after) QWidget::setTabOrder(previous, after);
}

void DateFields::fill(const DateLists& lists) {
    fields_[0]->addItems(qtTexts(lists.nen));
    fields_[1]->addItems(qtTexts(lists.tuki));
    fields_[2]->addItems(qtTexts(lists.hi));
}

bool DateFields::putTexts(const DateTexts& texts) {
    bool changed = false;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const QString text = QString::fromStdString(texts[i]);
        // Compared before putText, which replaces the shown text. Change is raised inside this
        // loop, so a handler reading texts() during the year's turn still sees the old month and
        // day.
        changed = changed || fields_[i]->currentText() != text;
        fields_[i]->putText(text);
    }
    return changed;
}

DateTexts DateFields::texts() const {
    DateTexts out;
    // Unchecked text, possibly empty or not a number, as UTF-8.
    for (std::size_t i = 0; i < fields_.size(); ++i) out[i] = fields_[i]->currentText().toStdString();
    return out;
}

void DateFields::setEnabled(bool enabled) {
    for (DateCombo* f : fields_) f->setEnabled(enabled);
}

void DateFields::showRefusal(QWidget* window, const Refusal& refusal) const {
    showErrorBox(window, QString::fromStdString(refusal.message), QString::fromStdString(refusal.title));
    (*this)[refusal.focus]->focusWithTextSelected();
}
