// A window's three date fields, year, month and day, each with its label:
// made and placed from one table, named for screen readers by their labels,
// reached by DatePart, their lists filled, their texts put in and read, and
// a refusal shown as both windows show it.
#pragma once

#include <QRect>
#include <array>

#include "rules/Checks.h"

class QLabel;
class QWidget;
class DateCombo;

// Where a window has its date fields and their labels, in twips.
struct DateFieldsLayout {
    struct Part {
        const char* field;  // object names
        const char* label;
        const char* caption;  // what the label shows
        QRect fieldTwips;
        QRect labelTwips;
    };
    std::array<Part, 3> parts;  // by DatePart
    Qt::Alignment labelAlignment;
    qreal labelPoints;  // bold, in the proportional program font
};

class DateFields {
public:
    // Made on `parent`, each label before its field.
    DateFields(QWidget* parent, const DateFieldsLayout& layout);

    DateCombo* operator[](DatePart part) const { return fields_[static_cast<std::size_t>(part)]; }
    QLabel* label(DatePart part) const { return labels_[static_cast<std::size_t>(part)]; }
    static constexpr std::array<DatePart, 3> kParts{DatePart::nen, DatePart::tuki, DatePart::hi};

    // Tab goes from `before` to the year, month and day, then to `after`
    // (if any).
    void chainTabOrder(QWidget* before, QWidget* after = nullptr) const;
    // The lists, filled once, before any text is put in.
    void fill(const DateLists& lists);
    // Puts texts in as the program does (see DateCombo::putText); true when
    // any field showed another text before, that is when one raised Change.
    bool putTexts(const DateTexts& texts);
    // The texts as typed.
    DateTexts texts() const;
    void setEnabled(bool enabled);
    // The error box, then the refused field focused with its text selected,
    // so that typing replaces it.
    void showRefusal(QWidget* window, const Refusal& refusal) const;

private:
    std::array<DateCombo*, 3> fields_{};
    std::array<QLabel*, 3> labels_{};
};
