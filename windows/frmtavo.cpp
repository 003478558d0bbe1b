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
#include <cmath>

#include "chart/Rhythm.h"
#include "chart/clsTavo.h"
#include "startup/NumericText.h"
#include "windows/Accessibility.h"
#include "windows/Checks.h"
#include "windows/DateCombo.h"
#include "windows/Form1.h"
#include "windows/PictureBox.h"
#include "windows/TaskBar.h"
#include "windows/WindowKit.h"
#include "windows/frmtavoin.h"

namespace {

constexpr int kClientHeightTwips = 4275;

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& twips,
                  Qt::Alignment align, const QFont& font) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(align | Qt::AlignVCenter);
    label->setFont(font);
    PlaceInTwips(label, twips);
    return label;
}

void Bordered(QLabel* label) {
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(1);
}

void Coloured(QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

QString DecimalText(int v) { return QString::number(v); }

}  // namespace

frmtavo::frmtavo(Module1& m, std::optional<int> screenWidthTwips) : QMainWindow(nullptr), m_(m) {
    setObjectName(QStringLiteral("frmtavo"));
    setWindowTitle(QStringLiteral("pemuのバイオリズム(Ver1.00)"));
    setWindowIcon(WindowIcon(QStringLiteral("frmtavo")));
    InstallAccessibleInterfaces();
    // A fixed dialog-style frame with a close box and no minimise/maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    BuildControls();
    BuildMenu();
    KeepOutOfTaskBar(this);
    const int screenTwips = screenWidthTwips.value_or(screen() ? screen()->geometry().width() * kTwips : 15360);
    Form_Load(screenTwips);
}

frmtavo::~frmtavo() {
    // The chart draws on this window's surface: it goes with the window.
    m_.tavo.reset();
}

void frmtavo::BuildControls() {
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    setCentralWidget(client_);
    const QFont bold = JapaneseFont(QStringLiteral("ＭＳ Ｐゴシック"), 11.25, true);

    pictavo_ = new PictureBox(client_);
    pictavo_->setObjectName(QStringLiteral("pictavo"));
    PlaceInTwips(pictavo_, {120, 240, 1335, 2535});
    pictavo_->SetOuterSize(pictavo_->size());

    Label1_ = MakeLabel(client_, "Label1", QStringLiteral("現在日："), {240, 3600, 975, 255}, Qt::AlignLeft, bold);
    lblnen_ = MakeLabel(client_, "lblnen", QStringLiteral("年："), {1200, 3600, 495, 255}, Qt::AlignRight, bold);
    lbltuki_ = MakeLabel(client_, "lbltuki", QStringLiteral("月："), {2880, 3600, 495, 255}, Qt::AlignRight, bold);
    lblhi_ = MakeLabel(client_, "lblhi", QStringLiteral("日："), {4560, 3600, 495, 255}, Qt::AlignRight, bold);

    lblcom1_ = MakeLabel(client_, "lblcom1", QStringLiteral("----- : 身体"), {240, 3000, 1800, 375}, Qt::AlignHCenter, bold);
    lblcom2_ = MakeLabel(client_, "lblcom2", QStringLiteral("----- : 感情"), {2760, 3000, 1800, 375}, Qt::AlignHCenter, bold);
    lblcom3_ = MakeLabel(client_, "lblcom3", QStringLiteral("----- : 知性"), {5280, 3000, 1800, 375}, Qt::AlignHCenter, bold);
    Coloured(lblcom1_, QColor(0, 0, 255));
    Coloured(lblcom2_, QColor(255, 0, 0));
    Coloured(lblcom3_, QColor(0, 128, 0));
    lbltotal_ = MakeLabel(client_, "lbltotal", QString(), {1800, 2040, 6000, 375}, Qt::AlignHCenter, font());
    for (QLabel* l : {lblcom1_, lblcom2_, lblcom3_, lbltotal_}) Bordered(l);

    cmbnen_ = MakeControl<DateCombo>(client_, "cmbnen", {1680, 3600, 975, 300});
    cmbtuki_ = MakeControl<DateCombo>(client_, "cmbtuki", {3360, 3600, 975, 300});
    cmbhi_ = MakeControl<DateCombo>(client_, "cmbhi", {5040, 3600, 975, 300});

    cmddisp_ = MakeControl<QPushButton>(client_, "cmddisp", {4200, 1080, 1095, 375}, QStringLiteral("再表示"));
    cmddisp_->setDefault(true);

    for (QLabel* l : {Label1_, lblnen_, lbltuki_, lblhi_, lblcom1_, lblcom2_, lblcom3_, lbltotal_})
        l->setFocusPolicy(Qt::NoFocus);

    // For screen readers: names without the colons and dashes shown, the
    // date fields labelled by their labels, the chart described in words.
    const std::pair<QWidget*, const char*> names[] = {
        {pictavo_, "バイオリズムグラフ"}, {Label1_, "現在日"},   {lblnen_, "年"},
        {lbltuki_, "月"},                  {lblhi_, "日"},         {lblcom1_, "身体：青い線"},
        {lblcom2_, "感情：赤い線"},        {lblcom3_, "知性：緑の線"}, {lbltotal_, "日数"},
        {cmddisp_, "再表示"}};
    for (auto [w, name] : names) w->setAccessibleName(QString::fromUtf8(name));
    const std::tuple<QLabel*, DateCombo*, const char*> fieldNames[] = {
        {lblnen_, cmbnen_, "年"}, {lbltuki_, cmbtuki_, "月"}, {lblhi_, cmbhi_, "日"}};
    for (auto [label, field, name] : fieldNames) {
        label->setBuddy(field);
        field->SetFieldName(QString::fromUtf8(name));
    }
    DescribeChart();
    pictavo_->SetTipSource([this](QPoint at) { return DayTip(at); });
    setTabOrder(pictavo_, cmbnen_);
    setTabOrder(cmbnen_, cmbtuki_);
    setTabOrder(cmbtuki_, cmbhi_);
    setTabOrder(cmbhi_, cmddisp_);

    const std::pair<DateCombo*, int16_t Module1::*> fields[] = {
        {cmbnen_, &Module1::disp_nen}, {cmbtuki_, &Module1::disp_tuki}, {cmbhi_, &Module1::disp_hi}};
    for (auto [field, displayed] : fields) {
        connect(field, &DateCombo::Change, this, [this] { cmddisp_->setEnabled(true); });
        connect(field, &DateCombo::Click, this, [this, field = field, displayed = displayed] {
            DateField_Click(field, m_.*displayed);
        });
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
}

void frmtavo::Form_Load(int screenWidthTwips) {
    m_.furihaba = pictavo_->Surface().ScaleHeight() / 4.0;
    m_.pai = 3.14159f;
    outerWidthTwips_ = screenWidthTwips - 1440;
    setProperty("twipsWidth", outerWidthTwips_);

    QRect pic = TwipsOf(pictavo_);
    pic.setWidth(outerWidthTwips_ - 400);
    PlaceInTwips(pictavo_, pic);
    pictavo_->SetOuterSize(pictavo_->size());
    m_.hyoji_su = numtext::RoundToWhole16(pic.width() / 280.0 + 1).value;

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

    cmbnen_->SetText(DecimalText(m_.now_nen));
    m_.disp_nen = m_.now_nen;
    for (int y = m_.now_nen - 10; y <= m_.now_nen + 10; ++y) cmbnen_->AddItem(DecimalText(y));
    cmbtuki_->SetText(DecimalText(m_.now_tuki));
    m_.disp_tuki = m_.now_tuki;
    for (int mo = 1; mo <= 12; ++mo) cmbtuki_->AddItem(DecimalText(mo));
    cmbhi_->SetText(DecimalText(m_.now_hi));
    m_.disp_hi = m_.now_hi;
    for (int d = 1; d <= 31; ++d) cmbhi_->AddItem(DecimalText(d));

    for (int mo = 1; mo <= 12; ++mo) {
        m_.koyomi_nissu(mo) = m_.tuki_nissu(mo);
        m_.hyoji_nissu(mo) = m_.tuki_nissu(mo);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{cmddisp_, cmbnen_, cmbtuki_, cmbhi_}) w->setEnabled(false);

    // The client area; the frame is taken off the outer width once shown.
    client_->setFixedSize(Px(outerWidthTwips_), Px(kClientHeightTwips));
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    pictavo_->setFocus();
}

clsTavo& frmtavo::Tavo() {
    if (!m_.tavo) {
        m_.tavo = std::make_unique<clsTavo>(m_, pictavo_->Surface(), [this](const std::string& caption) {
            lbltotal_->setText(QString::fromStdString(caption));
            SetDescription(lbltotal_, lbltotal_->text());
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
    const int tick = NearestTick((at.x() + 0.5) * kTwips, width, m_.hyoji_su);
    const auto day = tick > 0 ? RhythmOfDay(m_, tick - 1) : std::nullopt;
    if (!day) return {};
    // The text holds from halfway to the tick before to halfway to the next.
    const QSize interior = pictavo_->contentsRect().size();
    const double spacing = width / (m_.hyoji_su + 1) / kTwips;
    const auto edge = [&](double ticks) { return static_cast<int>(std::lround(spacing * ticks - 0.5)); };
    const int left = tick == 1 ? 0 : edge(tick - 0.5);
    const int right = tick == m_.hyoji_su ? interior.width() : edge(tick + 0.5);
    return {QString::fromStdString(RhythmText(*day)),
            QRect(left, 0, right - left, interior.height()) | QRect(at, QSize(1, 1))};
}

void frmtavo::UnlockDateFields() {
    for (QWidget* w : {cmbnen_, cmbtuki_, cmbhi_}) w->setEnabled(true);
    cmddisp_->setEnabled(false);
    cmbnen_->SetText(DecimalText(m_.now_nen));
    cmbtuki_->SetText(DecimalText(m_.now_tuki));
    cmbhi_->SetText(DecimalText(m_.now_hi));
}

void frmtavo::FocusField(Field f) {
    QWidget* target = f == Field::cmbnen ? cmbnen_ : f == Field::cmbtuki ? cmbtuki_ : cmbhi_;
    target->setFocus(Qt::OtherFocusReason);
}

void frmtavo::DateField_Click(DateCombo* field, int16_t displayed) {
    const auto shown = numtext::ToWhole16(field->Text().toStdString());
    if (!shown.ok() || shown.value != displayed) cmddisp_->setEnabled(true);
}

void frmtavo::cmddisp_Click() {
    const auto refusal = CheckRedisplay(m_, Tavo(), cmbnen_->Text().toStdString(), cmbtuki_->Text().toStdString(),
                                        cmbhi_->Text().toStdString());
    if (refusal) {
        ShowErrorBox(this, QString::fromStdString(refusal->message), QString::fromStdString(refusal->title));
        FocusField(refusal->focus);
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
    KeepOutOfTaskBar(this);
    const int frame = frameGeometry().width() - geometry().width();
    if (frame > 0) client_->setFixedWidth(Px(outerWidthTwips_) - frame);
    CentreOnScreen(this);
}

void frmtavo::closeEvent(QCloseEvent* e) {
    e->accept();
    QApplication::quit();
}
