// The birth-date dialog: asks for the birth date, checks it and, once it is
// accepted, draws the chart for today.
#pragma once

#include <QDialog>
#include <memory>

#include "rules/Checks.h"
#include "startup/Module1.h"

class QPushButton;
class DateFields;

// What the dialog tells the main window once it has accepted a birth date.
class BirthDateTaker {
public:
    // The chart drawn for it, the date fields unlocked.
    virtual void birthDateAccepted() = 0;

protected:
    ~BirthDateTaker() = default;
};

class frmtavoin : public QDialog {
    Q_OBJECT
public:
    frmtavoin(Module1& m, BirthDateTaker& main);
    ~frmtavoin() override;

    void cmdok_Click();
    void cmdcan_Click();

    // Texts put into the three date fields as if typed there.
    void putDateTexts(const DateTexts& texts);

private:
    // The controls, made in three steps: made and placed, named for screen
    // readers, wired to their handlers.
    void makeControls();
    void nameControls();
    void wireControls();
    void Form_Load();

    Module1& m_;
    BirthDateTaker& main_;
    // Combo1, Combo2, Combo3 and their labels lblnen, lbltuki, lblhi.
    std::unique_ptr<DateFields> dateFields_;
    QPushButton* cmdok_ = nullptr;
    QPushButton* cmdcan_ = nullptr;
};
