// The main window: the chart, its legend and summary, the three date fields
// that move the displayed date, and the menu.
#pragma once

#include <QMainWindow>
#include <chrono>
#include <memory>

#include "rules/Checks.h"
#include "startup/Module1.h"
#include "windows/PictureBox.h"
#include "windows/frmtavoin.h"

class QAction;
class ChartActions;
class QLabel;
class QPushButton;
class DateFields;
class FrameWatch;
class SentenceLabel;
class clsTavo;

class frmtavo : public QMainWindow, public BirthDateTaker {
    Q_OBJECT
public:
    // Laid out for the screen the window opens on.
    explicit frmtavo(Module1& m);
    ~frmtavo() override;

    // The chart object, made on first use.
    clsTavo& tavo();
    // HYOJI, then shows the new picture.
    void redraw();
    // After an accepted birth date: the date fields unlock and show today.
    void unlockDateFields();
    // The birth-date dialog accepted a birth date: redraw, then unlockDateFields.
    void birthDateAccepted() override;

    // The menu's commands and 再表示.
    void mnu_sei_Click();
    void mnu_setu_Click();
    void mnu_critical_Click();
    void mnu_end_Click();
    void cmddisp_Click();

    // Texts put into the three date fields as if typed there.
    void putDateTexts(const DateTexts& texts);

protected:
    // Laid out for a screen of this width and height, in twips (a height of
    // 0: the height of the screen the window is on).
    frmtavo(Module1& m, int screenWidthTwips, int screenHeightTwips = 0);

    // The day it is by the clock, read each time (LocalToday): where Home
    // goes. A run that passes midnight goes on checking birth dates against
    // the start-up day (now_*), but Home then shows the day it has become.
    virtual std::chrono::year_month_day clockToday() const;

    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The controls, made in three steps: made and placed, named for screen
    // readers, wired to their handlers.
    void makeControls();
    void nameControls();
    void wireControls();
    void buildMenu();
    void Form_Load(int screenWidthTwips);
    // Today's date into the three date fields (raising Change where it
    // differs); true when they showed another date.
    bool showToday();
    void dateFieldChanged();
    void dateFieldPicked(DatePart part);
    // Keeps the summary label and 再表示 inside the window, in their places
    // from the load where they fit (see the .cpp), and the window tall
    // enough, but no taller than the screen where the screen allows.
    void fitToWindow();
    // The chart's description for screen readers, from the day it starts at.
    void describeChart();
    // The chart walked from its keys and wheel: the date fields set to the
    // new date as the program sets them, and the chart redrawn for it, as
    // an accepted 再表示 does; a date 再表示 would refuse is not reached
    // and the move beeps.
    void walkTo(const DateTexts& texts);
    // The tooltip at a point of the chart's interior: the day of the nearest tick.
    PictureBox::Tip dayTip(QPoint at) const;

    Module1& m_;
    int outerWidthTwips_ = 0;
    int screenHeightTwips_ = 0;
    FrameWatch* frameWatch_ = nullptr;
    bool placed_ = false;
    // The window manager's frame, once it has framed the window.
    QMargins frame_;

    QWidget* client_ = nullptr;
    PictureBox* pictavo_ = nullptr;
    QPushButton* cmddisp_ = nullptr;
    // cmbnen, cmbtuki, cmbhi and their labels lblnen, lbltuki, lblhi.
    std::unique_ptr<DateFields> dateFields_;
    QLabel* Label1_ = nullptr;
    QLabel* lblcom1_ = nullptr;
    QLabel* lblcom2_ = nullptr;
    QLabel* lblcom3_ = nullptr;
    SentenceLabel* lbltotal_ = nullptr;
    QAction* mnu_sei_ = nullptr;
    QAction* mnu_setu_ = nullptr;
    QAction* mnu_end_ = nullptr;
    ChartActions* chartActions_ = nullptr;  // 画像として保存, 印刷, Ctrl+C, F1
    QAction* mnu_critical_ = nullptr;       // 要注意日の一覧
    QString calendarFolder_;                // where the list's calendar was last written
};
