// The birth-date dialog: asks for the birth date, checks it and, once it is
// accepted, draws the chart for today.
#pragma once

#include <QDialog>

#include "startup/Module1.h"

class QPushButton;
class DateCombo;
class frmtavo;

class frmtavoin : public QDialog {
    Q_OBJECT
public:
    frmtavoin(Module1& m, frmtavo& main);

    void cmdok_Click();
    void cmdcan_Click();

private:
    void Form_Load();

    Module1& m_;
    frmtavo& main_;
    DateCombo* Combo1_ = nullptr;
    DateCombo* Combo2_ = nullptr;
    DateCombo* Combo3_ = nullptr;
    QPushButton* cmdok_ = nullptr;
    QPushButton* cmdcan_ = nullptr;
};
