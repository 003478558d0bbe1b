// The birth-date dialog: asks for the birth date, checks it and, once it is
// accepted, draws the chart for today.
#pragma once

#include <QDialog>
#include <array>

#include "startup/Module1.h"

class QLabel;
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
    // The controls, made in three steps: made and placed, named for screen
    // readers, wired to their handlers.
    void MakeControls();
    void NameControls();
    void WireControls();
    void Form_Load();

    Module1& m_;
    frmtavo& main_;
    DateCombo* Combo1_ = nullptr;
    DateCombo* Combo2_ = nullptr;
    DateCombo* Combo3_ = nullptr;
    // Combo1, Combo2, Combo3 by DatePart.
    std::array<DateCombo*, 3> dateFields_{};
    QLabel* lblnen_ = nullptr;
    QLabel* lbltuki_ = nullptr;
    QLabel* lblhi_ = nullptr;
    QPushButton* cmdok_ = nullptr;
    QPushButton* cmdcan_ = nullptr;
};
