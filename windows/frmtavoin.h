// The birth-date dialog: asks for the birth date, checks it and, once it is
// accepted, draws the chart for today.
#pragma once

#include <QDialog>
#include <memory>

#include "startup/Module1.h"
#include "windows/rules/Checks.h"

class QPushButton;
class DateFields;
class frmtavo;

class frmtavoin : public QDialog {
    Q_OBJECT
public:
    frmtavoin(Module1& m, frmtavo& main);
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
    frmtavo& main_;
    // Combo1, Combo2, Combo3 and their labels lblnen, lbltuki, lblhi.
    std::unique_ptr<DateFields> dateFields_;
    QPushButton* cmdok_ = nullptr;
    QPushButton* cmdcan_ = nullptr;
};
