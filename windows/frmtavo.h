// The main window: the chart, its legend and summary, the three date fields
// that move the displayed date, and the menu.
#pragma once

#include <QMainWindow>
#include <optional>

#include "startup/Module1.h"
#include "windows/PictureBox.h"

class QAction;
class QLabel;
class QPushButton;
class DateCombo;
class clsTavo;
enum class Field;

class frmtavo : public QMainWindow {
    Q_OBJECT
public:
    // `screenWidthTwips` stands in for the screen's width (tests); by default
    // the width of the screen the window opens on is used.
    explicit frmtavo(Module1& m, std::optional<int> screenWidthTwips = std::nullopt);
    ~frmtavo() override;

    // The chart object, made on first use.
    clsTavo& Tavo();
    // HYOJI, then shows the new picture.
    void Redraw();
    // After an accepted birth date: the date fields unlock and show today.
    void UnlockDateFields();
    // Moves the keyboard focus to a field after a refusal.
    void FocusField(Field f);

    // Menu commands.
    void mnu_sei_Click();
    void mnu_setu_Click();
    void mnu_end_Click();
    void cmddisp_Click();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void BuildControls();
    void BuildMenu();
    void Form_Load(int screenWidthTwips);
    void DateField_Click(DateCombo* field, int16_t displayed);
    // The chart's description for screen readers, from the day it starts at.
    void DescribeChart();
    // The tooltip at a point of the chart's interior: the day of the nearest tick.
    PictureBox::Tip DayTip(QPoint at) const;

    Module1& m_;
    int outerWidthTwips_ = 0;
    bool placed_ = false;

    QWidget* client_ = nullptr;
    PictureBox* pictavo_ = nullptr;
    QPushButton* cmddisp_ = nullptr;
    DateCombo* cmbnen_ = nullptr;
    DateCombo* cmbtuki_ = nullptr;
    DateCombo* cmbhi_ = nullptr;
    QLabel* Label1_ = nullptr;
    QLabel* lblnen_ = nullptr;
    QLabel* lbltuki_ = nullptr;
    QLabel* lblhi_ = nullptr;
    QLabel* lblcom1_ = nullptr;
    QLabel* lblcom2_ = nullptr;
    QLabel* lblcom3_ = nullptr;
    QLabel* lbltotal_ = nullptr;
    QAction* mnu_sei_ = nullptr;
    QAction* mnu_setu_ = nullptr;
    QAction* mnu_end_ = nullptr;
};
