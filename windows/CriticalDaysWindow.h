// The list of critical days (要注意日の一覧): the critical days of the year
// from the displayed date, a row each, read as a sentence; the next triple
// critical day after the year where none falls in it. Enter or a double
// click on a row walks the main window's chart to its day; カレンダーに書き出す
// writes the year's critical days as an iCalendar file, with a reminder on
// each day where one is chosen beside it; Esc or 閉じる closes the window.
// Made afresh each time it is asked for.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "rules/Checks.h"
#include "rules/CriticalList.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTimeEdit;

class CriticalDaysWindow : public QDialog {
    Q_OBJECT
public:
    // Walks the main window's chart to a date, as a step of the chart's
    // walk does.
    using Walk = std::function<void(const DateTexts&)>;

    // The list for the chart `m` shows now (a birth date accepted). `folder`
    // is the folder a calendar was last written to, kept for the next time
    // by the caller.
    CriticalDaysWindow(const Module1& m, Walk walk, QString& folder);
    ~CriticalDaysWindow() override;

    // A row's sentence: "2027年1月15日（金曜日）：身体の要注意日",
    // "2027年1月26日（火曜日）：身体・知性の二重の要注意日".
    static QString rowText(const DayRhythm& day);
    // The row after the year's: "次の三重の要注意日：2048年3月3日（火曜日）".
    static QString nextTripleText(const DayRhythm& day);

    // Walks the chart to the day of a row.
    void walkToRow(int row);
    // カレンダーに書き出す: asks for a file name in the file dialog, then
    // writes to it.
    void exportCalendar();
    // Writes the year's calendar to a file, with the reminder chosen; a
    // Japanese error box (保存エラー) where that fails. True when written.
    bool writeCalendarTo(const QString& fileName);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    std::unique_ptr<Module1> chart_;  // the chart the list is for, of its own
    CriticalYear year_;
    Walk walk_;
    QString& folder_;
    QLabel* heading_ = nullptr;
    QListWidget* list_ = nullptr;
    QCheckBox* remind_ = nullptr;
    QTimeEdit* remindAt_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* close_ = nullptr;
};
