// The main window: the chart, its legend and summary, the three date fields
// that move the displayed date, and the menu.
#pragma once

#include <QMainWindow>
#include <array>

#include "startup/Module1.h"
#include "windows/PictureBox.h"

class QAction;
class QLabel;
class QPushButton;
class DateCombo;
class SentenceLabel;
class clsTavo;
enum class DatePart;

class frmtavo : public QMainWindow {
    Q_OBJECT
public:
    // Laid out for the screen the window opens on.
    explicit frmtavo(Module1& m);
    ~frmtavo() override;

    // The chart object, made on first use.
    clsTavo& Tavo();
    // HYOJI, then shows the new picture.
    void Redraw();
    // After an accepted birth date: the date fields unlock and show today.
    void UnlockDateFields();

    // Menu commands.
    void mnu_sei_Click();
    void mnu_setu_Click();
    void mnu_end_Click();
    void cmddisp_Click();

protected:
    // Laid out for a screen of this width, in twips.
    frmtavo(Module1& m, int screenWidthTwips);

    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The controls, made in three steps: made and placed, named for screen
    // readers, wired to their handlers.
    void MakeControls();
    void NameControls();
    void WireControls();
    void BuildMenu();
    void Form_Load(int screenWidthTwips);
    // Today's date into the three date fields (raising Change where it differs).
    void ShowToday();
    void DateField_Change();
    void DateField_Click(DatePart part);
    // The narrowest inside the window may have: its row of date fields.
    int MinimumClientWidth() const;
    // Keeps the summary label and 再表示 inside the window, in their design
    // places where they fit (see the .cpp), and the window tall enough.
    void FitToWindow();
    // The chart's description for screen readers, from the day it starts at.
    void DescribeChart();
    // The tooltip at a point of the chart's interior: the day of the nearest tick.
    PictureBox::Tip DayTip(QPoint at) const;

    Module1& m_;
    int outerWidthTwips_ = 0;
    bool placed_ = false;
    // Where the load put the summary label and 再表示, twips.
    QRect designTotal_, designDisp_;

    QWidget* client_ = nullptr;
    PictureBox* pictavo_ = nullptr;
    QPushButton* cmddisp_ = nullptr;
    DateCombo* cmbnen_ = nullptr;
    DateCombo* cmbtuki_ = nullptr;
    DateCombo* cmbhi_ = nullptr;
    // cmbnen, cmbtuki, cmbhi by DatePart.
    std::array<DateCombo*, 3> dateFields_{};
    QLabel* Label1_ = nullptr;
    QLabel* lblnen_ = nullptr;
    QLabel* lbltuki_ = nullptr;
    QLabel* lblhi_ = nullptr;
    QLabel* lblcom1_ = nullptr;
    QLabel* lblcom2_ = nullptr;
    QLabel* lblcom3_ = nullptr;
    SentenceLabel* lbltotal_ = nullptr;
    QAction* mnu_sei_ = nullptr;
    QAction* mnu_setu_ = nullptr;
    QAction* mnu_end_ = nullptr;
};
