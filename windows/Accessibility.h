// What screen readers are told about the program's own kinds of control: the
// chart surface is a chart (on Qt before 6.8 with its day, which takes the
// focus as the walk changes it), a menu item is named by its caption without
// the access key, "生年月日の入力(&S)" being read as 生年月日の入力, the
// summary label's text can be read with where each character is drawn, and a
// date field's text box is said to lose the focus when the field does.
#pragma once

#include <QString>
#include <Qt>

class QWidget;

// Makes the interfaces above the ones the toolkit gives; once is enough, more
// calls do nothing.
void installAccessibleInterfaces();

// A menu caption as a screen reader names it: "(&S)" and a lone "&" dropped,
// "&&" read as "&".
QString captionWithoutAccessKey(const QString& caption);

// Sets a control's accessible description; screen readers are told when it
// changes, and only then. On Qt before 6.8 a new description of the chart
// while it has the keyboard focus is also its day, a list item named by it,
// taking the focus.
void setDescription(QWidget* control, const QString& description);

// Tells screen readers that an editable drop-down field's text box lost the
// keyboard focus for `reason` (from the field's focusOutEvent).
void tellTextBoxLeft(QWidget* textBox, Qt::FocusReason reason);
