// The main window (frmtavo.h): its controls, their load and fit, the chart, the menu.
#include "windows/frmtavo.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <optional>

#include "chart/Rhythm.h"
#include "chart/clsTavo.h"
#include "desktop/FrameWatch.h"
#include "desktop/KeepOnScreen.h"
#include "desktop/WindowSystem.h"
#include "rules/ChartWalk.h"
#include "rules/Checks.h"
#include "rules/Load.h"
#include "surface/PainterSurface.h"
#include "windows/Accessibility.h"
#include "windows/ChartActions.h"
#include "windows/CriticalDaysWindow.h"
#include "windows/DateCombo.h"
#include "windows/DateFields.h"
#include "windows/Form1.h"
#include "windows/PictureBox.h"
#include "windows/SentenceLabel.h"
#include "windows/Theme.h"
#include "windows/WindowKit.h"

namespace {

// The window as designed, in twips: its client area's height and where each
// control is made. The load then widens the chart and moves the legend's
// second and third labels, the summary label and 再表示 (Loaded below).
constexpr int kClientHeightTwips = 4275;
namespace design {
constexpr QRect pictavo{120, 240, 1335, kChartHeightTwips};
constexpr QRect Label1{240, 3600, 975, 255};
constexpr QRect lblcom1{240, 3000, 1800, 375};
constexpr QRect lblcom2{2760, 3000, 1800, 375};
constexpr QRect lblcom3{5280, 3000, 1800, 375};
constexpr QRect lbltotal{1800, 2040, 6000, 375};
constexpr QRect cmddisp{4200, 1080, 1095, 375};
constexpr DateFieldsLayout dateFields{{{
    {"cmbnen", "lblnen", "年：", {1680, 3600, 975, 300}, {1200, 3600, 495, 255}},
    {"cmbtuki", "lbltuki", "月：", {3360, 3600, 975, 300}, {2880, 3600, 495, 255}},
    {"cmbhi", "lblhi", "日：", {5040, 3600, 975, 300}, {4560, 3600, 495, 255}},
}}, Qt::AlignRight, 11.25};
constexpr QRect dateRow = dateFields.parts[0].fieldTwips;
constexpr QRect lastField = dateFields.parts[2].fieldTwips;
}  // namespace design

constexpr QRect movedTo(QRect r, int left, int top) { return QRect(left, top, r.width(), r.height()); }
constexpr int rightOf(QRect r) { return r.x() + r.width(); }

// Where the load moves controls: the legend in one row, 10 twips apart; the
// summary beside it, 再表示 1000 twips along from the summary, level with
// the date fields.
namespace loaded {
constexpr QRect lblcom2 = movedTo(design::lblcom2, rightOf(design::lblcom1) + 10, design::lblcom2.y());
constexpr QRect lblcom3 = movedTo(design::lblcom3, rightOf(lblcom2) + 10, design::lblcom3.y());
constexpr QRect lbltotal = movedTo(design::lbltotal, rightOf(lblcom3) + 10, design::lblcom1.y());
constexpr QRect cmddisp = movedTo(design::cmddisp, lbltotal.x() + 1000, design::dateRow.y());
}  // namespace loaded

// Room kept between the controls and the window's right edge, and between
// controls that share a row when the window is too narrow for the design.
constexpr int kMarginTwips = 120;
// What a grown summary label keeps clear of the row below it.
constexpr int kRowGapTwips = 60;
// The narrowest inside the window may have: its row of date fields.
constexpr int kMinimumClientWidthTwips = rightOf(design::lastField) + kMarginTwips;

}  // namespace

frmtavo::frmtavo(Module1& m)
    : frmtavo(m, QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().width() * kTwipsPerPixel
                                                  : kDefaultScreenPixels * kTwipsPerPixel) {}

frmtavo::frmtavo(Module1& m, int screenWidthTwips, int screenHeightTwips)
    : QMainWindow(nullptr), m_(m), screenHeightTwips_(screenHeightTwips) {
    setObjectName(QStringLiteral("frmtavo"));
    setWindowTitle(QStringLiteral("pemuのバイオリズム(Ver1.00)"));
    setWindowIcon(programIcon(WindowIconOf::frmtavo));
    installAccessibleInterfaces();
    // A fixed dialog-style frame with a close box and no minimise/maximise.
    setDialogFrame(this);
    frameWatch_ = new FrameWatch(this);
    makeControls();
    nameControls();
    wireControls();
    buildMenu();
    // Set before the window is first mapped, where the window manager reads it.
    keepOutOfTaskBar(this);
    // With no minimise button and no task-bar entry, a window manager that
    // minimises the window anyway would leave no way back to it.
    new KeepOnScreen(this);
    Form_Load(screenWidthTwips);
}

// Fields: writes tavo (released).
frmtavo::~frmtavo() {
    // The chart draws on this window's surface: it goes with the window.
    m_.tavo.reset();
}

void frmtavo::makeControls() {
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    setCentralWidget(client_);
    const QFont bold = MakeFont(ProgramFont::PGothic, 11.25, true);

    pictavo_ = makeControl<PictureBox>(client_, "pictavo", design::pictavo);
    pictavo_->setOuterSize(pictavo_->size());

    Label1_ = makeLabel(client_, "Label1", QStringLiteral("現在日："), design::Label1, Qt::AlignLeft, bold);
    dateFields_ = std::make_unique<DateFields>(client_, design::dateFields);

    // The legend: a label for each rhythm, in its colour.
    const auto legendLabel = [&](int i, const char* name, const QRect& twips) {
        return makeLabel(client_, name, QStringLiteral("----- : ") + QString::fromUtf8(kRhythms[i].name), twips,
                         Qt::AlignHCenter, bold);
    };
    lblcom1_ = legendLabel(0, "lblcom1", design::lblcom1);
    lblcom2_ = legendLabel(1, "lblcom2", design::lblcom2);
    lblcom3_ = legendLabel(2, "lblcom3", design::lblcom3);
    keepLegendReadable({lblcom1_, lblcom2_, lblcom3_},
                       {ToQColor(kRhythms[0].legend), ToQColor(kRhythms[1].legend), ToQColor(kRhythms[2].legend)});
    lbltotal_ = makeLabel<SentenceLabel>(client_, "lbltotal", QString(), design::lbltotal, Qt::AlignHCenter,
                                         sentenceFont(font()));
    for (QLabel* l : std::initializer_list<QLabel*>{lblcom1_, lblcom2_, lblcom3_, lbltotal_}) {
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setLineWidth(1);
    }

    cmddisp_ = makeControl<QPushButton>(client_, "cmddisp", design::cmddisp, QStringLiteral("再表示"));
    cmddisp_->setDefault(true);

    dateFields_->chainTabOrder(pictavo_, cmddisp_);
}

void frmtavo::nameControls() {
    // For screen readers: names without the colons and dashes shown, the
    // chart described in words (the date fields are named by their labels).
    const std::pair<QWidget*, const char*> names[] = {
        {pictavo_, "バイオリズムグラフ"}, {Label1_, "現在日"}, {lbltotal_, "日数"}, {cmddisp_, "再表示"}};
    for (auto [w, name] : names) w->setAccessibleName(QString::fromUtf8(name));
    QLabel* const legend[3] = {lblcom1_, lblcom2_, lblcom3_};
    for (int i = 0; i < 3; ++i)
        legend[i]->setAccessibleName(QString::fromUtf8(kRhythms[i].name) + QStringLiteral("：") +
                                     QString::fromUtf8(kRhythms[i].line));
    describeChart();
    pictavo_->setTipSource([this](QPoint at) { return dayTip(at); });
}

// Fields (the chart's steps): reads hyoji_su, disp_* (Home: the clock), disp_tuusan, sei_tuusan; then walkTo's.
void frmtavo::wireControls() {
    for (const DatePart part : DateFields::kParts) {
        DateCombo* field = (*dateFields_)[part];
        connect(field, &DateCombo::Change, this, &frmtavo::dateFieldChanged);
        connect(field, &DateCombo::Click, this, [this, part] { dateFieldPicked(part); });
    }
    connect(cmddisp_, &QPushButton::clicked, this, &frmtavo::cmddisp_Click);
    connect(pictavo_, &PictureBox::stepsAsked, this, [this](int steps, bool byChart) {
        walkTo(DisplayedDateTextsPlus(m_, steps * (byChart ? m_.hyoji_su : 1)));
    });
    connect(pictavo_, &PictureBox::todayAsked, this, [this] { walkTo(DateTextsOf(clockToday())); });
    connect(pictavo_, &PictureBox::criticalDayAsked, this, [this](int direction) {
        walkTo(DisplayedDateTextsPlus(m_, DaysToCriticalDay(m_, direction)));
    });
}

std::chrono::year_month_day frmtavo::clockToday() const { return LocalToday(); }

void frmtavo::buildMenu() {
    menuBar()->setAccessibleName(QStringLiteral("メニュー"));
    QMenu* file = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    file->setObjectName(QStringLiteral("mnu_file"));
    file->setAccessibleName(captionWithoutAccessKey(file->title()));
    mnu_sei_ = file->addAction(QStringLiteral("生年月日の入力(&S)"), this, &frmtavo::mnu_sei_Click);
    mnu_sei_->setObjectName(QStringLiteral("mnu_sei"));
    mnu_setu_ = file->addAction(QStringLiteral("操作説明(&T)"), this, &frmtavo::mnu_setu_Click);
    mnu_setu_->setObjectName(QStringLiteral("mnu_setu"));
    file->addSeparator()->setObjectName(QStringLiteral("mnu_sp1"));
    mnu_end_ = file->addAction(QStringLiteral("終了(&X)"), this, &frmtavo::mnu_end_Click);
    mnu_end_->setObjectName(QStringLiteral("mnu_end"));
    mnu_end_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    mnu_end_->setShortcutContext(Qt::WindowShortcut);
    chartActions_ = new ChartActions(this, m_, [this] { return pictavo_->size(); }, file, mnu_end_, mnu_setu_);
    // After 印刷, so that the items before it keep their places; it waits
    // for a chart too.
    mnu_critical_ = new QAction(QStringLiteral("要注意日の一覧(&K)…"), this);
    mnu_critical_->setObjectName(QStringLiteral("mnu_critical"));
    mnu_critical_->setEnabled(false);
    connect(mnu_critical_, &QAction::triggered, this, &frmtavo::mnu_critical_Click);
    const QList<QAction*> items = file->actions();
    file->insertAction(items.at(items.indexOf(chartActions_->printAction()) + 1), mnu_critical_);
    // F10 opens the menu, as on other desktops.
    auto* menuKey = new QAction(this);
    menuKey->setObjectName(QStringLiteral("menuKey"));
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    menuKey->setShortcutContext(Qt::WindowShortcut);
    connect(menuKey, &QAction::triggered, this, [this, file] {
        menuBar()->setActiveAction(file->menuAction());
        file->setActiveAction(mnu_sei_);
    });
    addAction(menuKey);
}

// Fields: LoadMainWindow's; reads now_* (the fields' lists and texts).
void frmtavo::Form_Load(int screenWidthTwips) {
    const LoadedWidths widths =
        LoadMainWindow(m_, screenWidthTwips, pictavo_->surface().ScaleHeight(), kMinimumClientWidthTwips);
    outerWidthTwips_ = widths.outer;
    QRect pic = design::pictavo;
    pic.setWidth(widths.chart);
    placeInTwips(pictavo_, pic);
    pictavo_->setOuterSize(pictavo_->size());
    placeInTwips(lblcom2_, loaded::lblcom2);
    placeInTwips(lblcom3_, loaded::lblcom3);
    placeInTwips(lbltotal_, loaded::lbltotal);
    placeInTwips(cmddisp_, loaded::cmddisp);

    dateFields_->fill(MainWindowLists(m_));
    showToday();
    dateFields_->setEnabled(false);
    cmddisp_->setEnabled(false);

    // The client area; the frame is taken off the outer width once shown.
    client_->setFixedSize(px(outerWidthTwips_), px(kClientHeightTwips));
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    fitToWindow();
    pictavo_->setFocus();
}

// Fields: reads now_*.
bool frmtavo::showToday() { return dateFields_->putTexts(TodayTexts(m_)); }

void frmtavo::fitToWindow() {
    const int right = client_->width() * kTwipsPerPixel - kMarginTwips;
    const int rowPitch = design::dateRow.y() - loaded::lbltotal.y();
    const int fieldsEnd = rightOf(design::lastField);
    const int rowBelow = design::dateRow.y() + rowPitch;
    const int designBottom = std::max(design::dateRow.y() + design::dateRow.height(), loaded::cmddisp.y() + loaded::cmddisp.height());

    // 再表示 where the load put it; else further left in its row; else in a
    // row of its own under the date fields, at the right.
    QRect disp = loaded::cmddisp;
    if (rightOf(disp) > right) disp.moveLeft(right - disp.width());
    const bool dispBelow = disp.x() < fieldsEnd + kMarginTwips;
    if (dispBelow) disp.moveTopLeft({std::max(right, fieldsEnd) - disp.width(), rowBelow});

    // The summary label: its place from the load and its width while the
    // sentence fits there; else as wide as the sentence needs, up to the
    // window's edge; else wrapped onto two lines in its row; else a row of
    // its own under the date fields, wrapped as needed. Its text is never
    // wider than it. A row of its own grows the window no further than the
    // screen's height (once the window fits the screen at all); what does
    // not fit then is shortened on screen (see SentenceLabel).
    const int oneLine = lbltotal_->oneLineWidth() * kTwipsPerPixel;
    const auto heightAt = [&](int width) {
        return std::max(loaded::lbltotal.height(), lbltotal_->heightForWidth(px(width)) * kTwipsPerPixel);
    };
    QRect total = loaded::lbltotal;
    const int room = right - total.x();
    bool totalBelow = room < design::lblcom1.width();
    if (!totalBelow) {
        if (oneLine <= std::min(total.width(), room)) {
            total.setWidth(std::min(total.width(), room));
        } else if (oneLine <= room) {
            total.setWidth(oneLine);
        } else if (total.y() + heightAt(room) <= design::dateRow.y() - kRowGapTwips) {
            total.setWidth(room);
            total.setHeight(heightAt(room));
        } else {
            totalBelow = true;
        }
    }
    if (totalBelow) {
        const int left = design::lblcom1.x();
        const int end = dispBelow ? disp.x() - kMarginTwips : right;
        total = QRect(left, rowBelow, end - left, heightAt(end - left));
        // The inside of the window as tall as the screen leaves it, below
        // the frame and the menu bar.
        const int screenHeight = screenHeightTwips_ > 0 ? screenHeightTwips_
                                 : screen()             ? screen()->availableGeometry().height() * kTwipsPerPixel
                                                        : 0;
        const int screenRoom =
            screenHeight - (frame_.top() + frame_.bottom() + menuBar()->sizeHint().height()) * kTwipsPerPixel;
        const int tallest = screenRoom - kClientHeightTwips + designBottom - total.y();
        if (tallest >= loaded::lbltotal.height()) total.setHeight(std::min(total.height(), tallest));
    }
    placeInTwips(cmddisp_, disp);
    placeInTwips(lbltotal_, total);

    // The window grows downwards by the rows it gained.
    const int bottom = std::max({designBottom, disp.y() + disp.height(), total.y() + total.height()});
    client_->setFixedHeight(px(kClientHeightTwips + std::max(0, bottom - designBottom)));
    layout()->activate();  // the window takes its new size now, not at the next event

    // Once on screen, a window that grew past the screen's bottom moves up
    // as far as it must (never above the screen's top) to be seen whole.
    if (placed_ && isVisible() && screen()) {
        const QRect area = screen()->availableGeometry();
        const QRect inside = geometry();
        const int below = inside.bottom() + frame_.bottom() - area.bottom();
        const int above = inside.top() - frame_.top() - area.top();
        if (below > 0 && above > 0) setGeometry(inside.translated(0, -std::min(below, above)));
    }
}

// Fields: reads tavo; writes it the first time.
clsTavo& frmtavo::tavo() {
    if (!m_.tavo) {
        m_.tavo = std::make_unique<clsTavo>(m_, pictavo_->surface(), [this](const std::string& caption) {
            lbltotal_->setText(QString::fromStdString(caption));
            setDescription(lbltotal_, lbltotal_->text());
            fitToWindow();
        });
    }
    return *m_.tavo;
}

// Fields: HYOJI's, then describeChart's.
void frmtavo::redraw() {
    tavo().HYOJI();
    pictavo_->update();
    chartActions_->chartDrawn();
    mnu_critical_->setEnabled(true);
    describeChart();
}

// Fields: RhythmOfDay's (reads).
void frmtavo::describeChart() {
    const auto day = RhythmOfDay(m_, 0);
    setDescription(pictavo_, day ? QString::fromStdString(RhythmText(*day))
                                 : QStringLiteral("グラフはまだ描かれていません。メニューから生年月日を入力して下さい。"));
}

// Fields: reads hyoji_su, and RhythmOfDay's.
PictureBox::Tip frmtavo::dayTip(QPoint at) const {
    const double width = pictavo_->surface().ScaleWidth();
    const int tick = NearestTick((at.x() + 0.5) * kTwipsPerPixel, width, m_.hyoji_su);
    const auto day = tick > 0 ? RhythmOfDay(m_, tick - 1) : std::nullopt;
    if (!day) return {};
    // The text holds from halfway to the tick before to halfway to the next.
    const QSize interior = pictavo_->contentsRect().size();
    const double spacing = width / (m_.hyoji_su + 1) / kTwipsPerPixel;
    const auto edge = [&](double ticks) { return static_cast<int>(std::lround(spacing * ticks - 0.5)); };
    const int left = tick == 1 ? 0 : edge(tick - 0.5);
    const int right = tick == m_.hyoji_su ? interior.width() : edge(tick + 0.5);
    return {QString::fromStdString(RhythmText(*day)),
            QRect(left, 0, right - left, interior.height()) | QRect(at, QSize(1, 1))};
}

// Fields: redraw's, then unlockDateFields'.
void frmtavo::birthDateAccepted() {
    redraw();
    unlockDateFields();
}

// Fields: showToday's (reads now_*).
void frmtavo::unlockDateFields() {
    dateFields_->setEnabled(true);
    // 再表示 is enabled when the fields showed another date than today (the
    // one now displayed), so that the date they showed can be drawn again.
    const bool showedAnotherDate = showToday();
    cmddisp_->setEnabled(showedAnotherDate);
}

void frmtavo::dateFieldChanged() { cmddisp_->setEnabled(true); }

// Fields: reads disp_*.
void frmtavo::dateFieldPicked(DatePart part) {
    static constexpr int16_t Module1::*kDisplayed[] = {&Module1::disp_nen, &Module1::disp_tuki, &Module1::disp_hi};
    const std::string picked = (*dateFields_)[part]->currentText().toStdString();
    if (PickChangesDate(picked, m_.*kDisplayed[static_cast<std::size_t>(part)])) cmddisp_->setEnabled(true);
}

// Fields: CheckRedisplay's, then redraw's once it passes.
void frmtavo::cmddisp_Click() {
    const DateTexts shown = dateFields_->texts();
    if (const auto refusal = CheckRedisplay(m_, tavo(), shown[0], shown[1], shown[2])) {
        dateFields_->showRefusal(this, *refusal);
        return;
    }
    redraw();
}

// Fields: CheckRedisplay's, then redraw's once it passes.
void frmtavo::walkTo(const DateTexts& texts) {
    // A refusal box would name a field the user did not type in and take the
    // focus from the chart, so the end of the walk is a beep.
    if (CheckRedisplay(m_, tavo(), texts[0], texts[1], texts[2])) {
        QApplication::beep();
        return;
    }
    dateFields_->putTexts(texts);
    redraw();
}

void frmtavo::putDateTexts(const DateTexts& texts) { dateFields_->putTexts(texts); }

// Fields: the birth-date dialog's (Form_Load, cmdok_Click).
void frmtavo::mnu_sei_Click() {
    frmtavoin dialog(m_, *this);
    dialog.exec();
}

void frmtavo::mnu_setu_Click() {
    Form1 help;
    help.exec();
}

// Fields: ChartOfItsOwn's (reads); a walk from a row, walkTo's.
void frmtavo::mnu_critical_Click() {
    CriticalDaysWindow list(m_, [this](const DateTexts& texts) { walkTo(texts); }, calendarFolder_);
    list.exec();
}

// Fields: writes tavo (released).
void frmtavo::mnu_end_Click() {
    m_.tavo.reset();
    close();
}

void frmtavo::keyPressEvent(QKeyEvent* e) {
    // Enter anywhere in the window presses the default button.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (cmddisp_->isEnabled()) cmddisp_->click();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

void frmtavo::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (placed_) return;
    placed_ = true;
    // The width the load set is the outer one: the frame comes off the client,
    // but never so much that the chart would not fit (a frame thicker than the
    // margins beside the chart makes the window wider instead).
    frameWatch_->centreWithFrame([this](const QMargins& frame) {
        frame_ = frame;
        const QRect chart = pictavo_->geometry();
        const int least = std::max(chart.left() + chart.width() + chart.left(), px(kMinimumClientWidthTwips));
        client_->setFixedWidth(std::max(least, px(outerWidthTwips_) - frame.left() - frame.right()));
        fitToWindow();
    });
}

void frmtavo::closeEvent(QCloseEvent* e) {
    e->accept();
    QApplication::quit();
}
