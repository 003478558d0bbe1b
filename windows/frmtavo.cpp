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
#include "windows/rules/Checks.h"
#include "windows/rules/Load.h"
#include "windows/Accessibility.h"
#include "windows/DateCombo.h"
#include "windows/Form1.h"
#include "windows/KeepOnScreen.h"
#include "windows/PictureBox.h"
#include "windows/SentenceLabel.h"
#include "windows/TaskBar.h"
#include "windows/WindowKit.h"
#include "windows/WindowManager.h"
#include "windows/frmtavoin.h"

namespace {

constexpr int kClientHeightTwips = 4275;
// Room kept between the controls and the window's right edge, and between
// controls that share a row when the window is too narrow for the design.
constexpr int kMarginTwips = 120;
// What a grown summary label keeps clear of the row below it.
constexpr int kRowGapTwips = 60;

}  // namespace

frmtavo::frmtavo(Module1& m)
    : frmtavo(m, QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().width() * kTwipsPerPixel
                                                  : 1024 * kTwipsPerPixel) {}

frmtavo::frmtavo(Module1& m, int screenWidthTwips) : QMainWindow(nullptr), m_(m) {
    setObjectName(QStringLiteral("frmtavo"));
    setWindowTitle(QStringLiteral("pemuのバイオリズム(Ver1.00)"));
    setWindowIcon(WindowIcon(WindowIconOf::frmtavo));
    InstallAccessibleInterfaces();
    // A fixed dialog-style frame with a close box and no minimise/maximise.
    SetDialogFrame(this);
    MakeControls();
    NameControls();
    WireControls();
    BuildMenu();
    // Set before the window is first mapped, where the window manager reads it.
    KeepOutOfTaskBar(this);
    // With no minimise button and no task-bar entry, a window manager that
    // minimises the window anyway would leave no way back to it.
    new KeepOnScreen(this);
    Form_Load(screenWidthTwips);
}

frmtavo::~frmtavo() {
    // The chart draws on this window's surface: it goes with the window.
    m_.tavo.reset();
}

void frmtavo::MakeControls() {
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    setCentralWidget(client_);
    const QFont bold = MakeFont(ProgramFont::PGothic, 11.25, true);

    pictavo_ = MakeControl<PictureBox>(client_, "pictavo", {120, 240, 1335, 2535});
    pictavo_->SetOuterSize(pictavo_->size());

    Label1_ = MakeLabel(client_, "Label1", QStringLiteral("現在日："), {240, 3600, 975, 255}, Qt::AlignLeft, bold);
    lblnen_ = MakeLabel(client_, "lblnen", QStringLiteral("年："), {1200, 3600, 495, 255}, Qt::AlignRight, bold);
    lbltuki_ = MakeLabel(client_, "lbltuki", QStringLiteral("月："), {2880, 3600, 495, 255}, Qt::AlignRight, bold);
    lblhi_ = MakeLabel(client_, "lblhi", QStringLiteral("日："), {4560, 3600, 495, 255}, Qt::AlignRight, bold);

    lblcom1_ = MakeLabel(client_, "lblcom1", QStringLiteral("----- : 身体"), {240, 3000, 1800, 375}, Qt::AlignHCenter, bold);
    lblcom2_ = MakeLabel(client_, "lblcom2", QStringLiteral("----- : 感情"), {2760, 3000, 1800, 375}, Qt::AlignHCenter, bold);
    lblcom3_ = MakeLabel(client_, "lblcom3", QStringLiteral("----- : 知性"), {5280, 3000, 1800, 375}, Qt::AlignHCenter, bold);
    SetTextColour(lblcom1_, QColor(0, 0, 255));
    SetTextColour(lblcom2_, QColor(255, 0, 0));
    SetTextColour(lblcom3_, QColor(0, 128, 0));
    lbltotal_ = MakeLabel<SentenceLabel>(client_, "lbltotal", QString(), {1800, 2040, 6000, 375}, Qt::AlignHCenter,
                                         font());
    for (QLabel* l : std::initializer_list<QLabel*>{lblcom1_, lblcom2_, lblcom3_, lbltotal_}) {
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setLineWidth(1);
    }

    cmbnen_ = MakeControl<DateCombo>(client_, "cmbnen", {1680, 3600, 975, 300});
    cmbtuki_ = MakeControl<DateCombo>(client_, "cmbtuki", {3360, 3600, 975, 300});
    cmbhi_ = MakeControl<DateCombo>(client_, "cmbhi", {5040, 3600, 975, 300});
    dateFields_ = {cmbnen_, cmbtuki_, cmbhi_};

    cmddisp_ = MakeControl<QPushButton>(client_, "cmddisp", {4200, 1080, 1095, 375}, QStringLiteral("再表示"));
    cmddisp_->setDefault(true);

    setTabOrder(pictavo_, cmbnen_);
    setTabOrder(cmbnen_, cmbtuki_);
    setTabOrder(cmbtuki_, cmbhi_);
    setTabOrder(cmbhi_, cmddisp_);
}

void frmtavo::NameControls() {
    // For screen readers: names without the colons and dashes shown, the
    // date fields labelled by their labels, the chart described in words.
    const std::pair<QWidget*, const char*> names[] = {
        {pictavo_, "バイオリズムグラフ"}, {Label1_, "現在日"},   {lblnen_, "年"},
        {lbltuki_, "月"},                  {lblhi_, "日"},         {lblcom1_, "身体：青い線"},
        {lblcom2_, "感情：赤い線"},        {lblcom3_, "知性：緑の線"}, {lbltotal_, "日数"},
        {cmddisp_, "再表示"}};
    for (auto [w, name] : names) w->setAccessibleName(QString::fromUtf8(name));
    NameFieldByLabel(lblnen_, cmbnen_);
    NameFieldByLabel(lbltuki_, cmbtuki_);
    NameFieldByLabel(lblhi_, cmbhi_);
    DescribeChart();
    pictavo_->SetTipSource([this](QPoint at) { return DayTip(at); });
}

void frmtavo::WireControls() {
    for (const DatePart part : {DatePart::nen, DatePart::tuki, DatePart::hi}) {
        DateCombo* field = dateFields_[static_cast<std::size_t>(part)];
        connect(field, &DateCombo::Change, this, &frmtavo::DateField_Change);
        connect(field, &DateCombo::Click, this, [this, part] { DateField_Click(part); });
    }
    connect(cmddisp_, &QPushButton::clicked, this, &frmtavo::cmddisp_Click);
}

void frmtavo::BuildMenu() {
    menuBar()->setAccessibleName(QStringLiteral("メニュー"));
    QMenu* file = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    file->setObjectName(QStringLiteral("mnu_file"));
    file->setAccessibleName(CaptionWithoutAccessKey(file->title()));
    mnu_sei_ = file->addAction(QStringLiteral("生年月日の入力(&S)"), this, &frmtavo::mnu_sei_Click);
    mnu_sei_->setObjectName(QStringLiteral("mnu_sei"));
    mnu_setu_ = file->addAction(QStringLiteral("操作説明(&T)"), this, &frmtavo::mnu_setu_Click);
    mnu_setu_->setObjectName(QStringLiteral("mnu_setu"));
    file->addSeparator()->setObjectName(QStringLiteral("mnu_sp1"));
    mnu_end_ = file->addAction(QStringLiteral("終了(&X)"), this, &frmtavo::mnu_end_Click);
    mnu_end_->setObjectName(QStringLiteral("mnu_end"));
    mnu_end_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    mnu_end_->setShortcutContext(Qt::WindowShortcut);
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

void frmtavo::Form_Load(int screenWidthTwips) {
    const LoadedWidths widths =
        LoadMainWindow(m_, screenWidthTwips, pictavo_->Surface().ScaleHeight(), MinimumClientWidth());
    outerWidthTwips_ = widths.outer;
    QRect pic = TwipsOf(pictavo_);
    pic.setWidth(widths.chart);
    PlaceInTwips(pictavo_, pic);
    pictavo_->SetOuterSize(pictavo_->size());

    // The legend in one row, 10 twips apart; the summary beside it, the
    // button 1000 twips along from the summary, level with the date fields.
    auto moveLeft = [](QWidget* w, int left, std::optional<int> top = std::nullopt) {
        QRect r = TwipsOf(w);
        r.moveLeft(left);
        if (top) r.moveTop(*top);
        PlaceInTwips(w, r);
    };
    const QRect com1 = TwipsOf(lblcom1_);
    moveLeft(lblcom2_, com1.x() + com1.width() + 10);
    const QRect com2 = TwipsOf(lblcom2_);
    moveLeft(lblcom3_, com2.x() + com2.width() + 10);
    const QRect com3 = TwipsOf(lblcom3_);
    moveLeft(lbltotal_, com3.x() + com3.width() + 10, com1.y());
    moveLeft(cmddisp_, TwipsOf(lbltotal_).x() + 1000, TwipsOf(cmbnen_).y());
    designTotal_ = TwipsOf(lbltotal_);
    designDisp_ = TwipsOf(cmddisp_);

    const DateLists lists = MainWindowLists(m_);
    cmbnen_->addItems(QtTexts(lists.nen));
    cmbtuki_->addItems(QtTexts(lists.tuki));
    cmbhi_->addItems(QtTexts(lists.hi));
    ShowToday();
    for (QWidget* w : std::initializer_list<QWidget*>{cmddisp_, cmbnen_, cmbtuki_, cmbhi_}) w->setEnabled(false);

    // The client area; the frame is taken off the outer width once shown.
    client_->setFixedSize(Px(outerWidthTwips_), Px(kClientHeightTwips));
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    FitToWindow();
    pictavo_->setFocus();
}

void frmtavo::ShowToday() {
    const DateTexts today = TodayTexts(m_);
    for (std::size_t i = 0; i < dateFields_.size(); ++i) dateFields_[i]->putText(QString::fromStdString(today[i]));
}

int frmtavo::MinimumClientWidth() const {
    const QRect last = TwipsOf(cmbhi_);
    return last.x() + last.width() + kMarginTwips;
}

void frmtavo::FitToWindow() {
    const int right = client_->width() * kTwipsPerPixel - kMarginTwips;
    const QRect dateRow = TwipsOf(cmbnen_);
    const int rowPitch = dateRow.y() - designTotal_.y();
    const QRect lastField = TwipsOf(cmbhi_);
    const int fieldsEnd = lastField.x() + lastField.width();
    const int rowBelow = dateRow.y() + rowPitch;

    // 再表示 where the load put it; else further left in its row; else in a
    // row of its own under the date fields, at the right.
    QRect disp = designDisp_;
    if (disp.x() + disp.width() > right) disp.moveLeft(right - disp.width());
    const bool dispBelow = disp.x() < fieldsEnd + kMarginTwips;
    if (dispBelow) disp.moveTopLeft({std::max(right, fieldsEnd) - disp.width(), rowBelow});

    // The summary label: its design place and width while the sentence fits
    // there; else as wide as the sentence needs, up to the window's edge;
    // else wrapped onto two lines in its row; else a row of its own under
    // the date fields, wrapped as needed. Its text is never wider than it.
    const int oneLine = lbltotal_->oneLineWidth() * kTwipsPerPixel;
    const auto heightAt = [&](int width) {
        return std::max(designTotal_.height(), lbltotal_->heightForWidth(Px(width)) * kTwipsPerPixel);
    };
    QRect total = designTotal_;
    const int room = right - total.x();
    const int minimum = TwipsOf(lblcom1_).width();
    bool totalBelow = room < minimum;
    if (!totalBelow) {
        if (oneLine <= std::min(total.width(), room)) {
            total.setWidth(std::min(total.width(), room));
        } else if (oneLine <= room) {
            total.setWidth(oneLine);
        } else if (total.y() + heightAt(room) <= dateRow.y() - kRowGapTwips) {
            total.setWidth(room);
            total.setHeight(heightAt(room));
        } else {
            totalBelow = true;
        }
    }
    if (totalBelow) {
        const int left = TwipsOf(lblcom1_).x();
        const int end = dispBelow ? disp.x() - kMarginTwips : right;
        total = QRect(left, rowBelow, end - left, heightAt(end - left));
    }
    PlaceInTwips(cmddisp_, disp);
    PlaceInTwips(lbltotal_, total);

    // The window grows downwards by the rows it gained.
    const int designBottom = std::max(dateRow.y() + dateRow.height(), designDisp_.y() + designDisp_.height());
    const int bottom = std::max({designBottom, disp.y() + disp.height(), total.y() + total.height()});
    client_->setFixedHeight(Px(kClientHeightTwips + std::max(0, bottom - designBottom)));
    layout()->activate();  // the window takes its new size now, not at the next event
}

clsTavo& frmtavo::Tavo() {
    if (!m_.tavo) {
        m_.tavo = std::make_unique<clsTavo>(m_, pictavo_->Surface(), [this](const std::string& caption) {
            lbltotal_->setText(QString::fromStdString(caption));
            SetDescription(lbltotal_, lbltotal_->text());
            FitToWindow();
        });
    }
    return *m_.tavo;
}

void frmtavo::Redraw() {
    Tavo().HYOJI();
    pictavo_->update();
    DescribeChart();
}

void frmtavo::DescribeChart() {
    const auto day = RhythmOfDay(m_, 0);
    SetDescription(pictavo_, day ? QString::fromStdString(RhythmText(*day))
                                 : QStringLiteral("グラフはまだ描かれていません。メニューから生年月日を入力して下さい。"));
}

PictureBox::Tip frmtavo::DayTip(QPoint at) const {
    const double width = pictavo_->Surface().ScaleWidth();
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

void frmtavo::UnlockDateFields() {
    for (QWidget* w : dateFields_) w->setEnabled(true);
    cmddisp_->setEnabled(false);
    ShowToday();
}

void frmtavo::DateField_Change() { cmddisp_->setEnabled(true); }

void frmtavo::DateField_Click(DatePart part) {
    static constexpr int16_t Module1::*kDisplayed[] = {&Module1::disp_nen, &Module1::disp_tuki, &Module1::disp_hi};
    const auto i = static_cast<std::size_t>(part);
    if (PickChangesDate(dateFields_[i]->currentText().toStdString(), m_.*kDisplayed[i])) cmddisp_->setEnabled(true);
}

void frmtavo::cmddisp_Click() {
    const auto refusal = CheckRedisplay(m_, Tavo(), cmbnen_->currentText().toStdString(),
                                        cmbtuki_->currentText().toStdString(), cmbhi_->currentText().toStdString());
    if (refusal) {
        ShowErrorBox(this, QString::fromStdString(refusal->message), QString::fromStdString(refusal->title));
        dateFields_[static_cast<std::size_t>(refusal->focus)]->focusWithTextSelected();
        return;
    }
    Redraw();
}

void frmtavo::mnu_sei_Click() {
    frmtavoin dialog(m_, *this);
    dialog.exec();
}

void frmtavo::mnu_setu_Click() {
    Form1 help;
    help.exec();
}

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
    CentreWithFrame(this, [this](const QMargins& frame) {
        const QRect chart = pictavo_->geometry();
        const int least = std::max(chart.left() + chart.width() + chart.left(), Px(MinimumClientWidth()));
        client_->setFixedWidth(std::max(least, Px(outerWidthTwips_) - frame.left() - frame.right()));
        FitToWindow();
    });
}

void frmtavo::closeEvent(QCloseEvent* e) {
    e->accept();
    QApplication::quit();
}
