// The birth-date dialog (frmtavoin.h): its controls, their load, its OK and キャンセル.
#include "windows/frmtavoin.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "desktop/FrameWatch.h"
#include "rules/Checks.h"
#include "windows/DateCombo.h"
#include "windows/DateFields.h"
#include "windows/Theme.h"
#include "windows/WindowKit.h"

namespace {

// A rectangle outline with a white border.
class Outline : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The outline is one pixel wide at any scale, as a pen of width 0 is cosmetic. drawRect paints
    // its right and bottom edges one pixel beyond the given size, so the rectangle is shrunk by
    // one: in a widget 100 pixels wide the right edge lands on x = 99, not on 100, where it would
    // be clipped away.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(Qt::white, 0));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

}  // namespace

// The dialog has no parent widget and keeps both arguments as references, so `m` and `main` must
// outlive it. The controls have to exist before they are named, wired and filled.
frmtavoin::frmtavoin(Module1& m, BirthDateTaker& main) : QDialog(nullptr), m_(m), main_(main) {
    setObjectName(QStringLiteral("frmtavoin"));
    setWindowTitle(QStringLiteral("誕生日の入力"));
    setWindowIcon(programIcon(WindowIconOf::frmtavoin));
    // A sizable frame with a close box and no minimise/maximise; blocks the
    // main window while open.
    setDialogFrame(this);
    setWindowModality(Qt::ApplicationModal);
    resize(px(4515), px(2520));
    makeControls();
    nameControls();
    wireControls();
    Form_Load();
    cmdok_->setFocus();
    (new FrameWatch(this))->centreWithFrame();
}

// Defined here, where DateFields is a complete type, because the unique_ptr in the header only
// sees a forward declaration and could not delete it there.
frmtavoin::~frmtavoin() = default;

void frmtavoin::makeControls() {
    makeControl<Outline>(this, "shp1", {360, 720, 3735, 855});

    const QFont small = MakeFont(ProgramFont::PGothic, 9.75, false);
    static constexpr DateFieldsLayout kDateFields{{{
        {"Combo1", "lblnen", "年", {480, 1080, 1095, 300}, {720, 840, 615, 255}},
        {"Combo2", "lbltuki", "月", {1680, 1080, 1095, 300}, {1920, 840, 495, 255}},
        {"Combo3", "lblhi", "日", {2880, 1080, 1095, 300}, {3120, 840, 495, 255}},
    }}, Qt::AlignHCenter, 9.75};
    dateFields_ = std::make_unique<DateFields>(this, kDateFields);
    QLabel* prompt = makeLabel(this, "lblbarth", QStringLiteral("誕生日を西暦で入力して下さい。"), {225, 240, 3765, 255},
                               Qt::AlignHCenter, MakeFont(ProgramFont::PGothic, 11.25, true));
    keepTextReadable(prompt, QColor(0, 0, 255));

    cmdok_ = makeControl<QPushButton>(this, "cmdok", {480, 1800, 975, 375}, QStringLiteral("ＯＫ"));
    cmdok_->setFont(small);
    cmdok_->setDefault(true);
    cmdcan_ = makeControl<QPushButton>(this, "cmdcan", {2880, 1800, 975, 375}, QStringLiteral("ｷｬﾝｾﾙ"));
    cmdcan_->setFont(small);

    // Tab goes from OK to cancel and then on to the date fields, which are chained behind the
    // cancel button.
    setTabOrder(cmdok_, cmdcan_);
    dateFields_->chainTabOrder(cmdcan_);
}

void frmtavoin::nameControls() {
    // For screen readers (the fields are named by the labels above them).
    cmdok_->setAccessibleName(QStringLiteral("ＯＫ"));
    cmdcan_->setAccessibleName(QStringLiteral("ｷｬﾝｾﾙ"));
}

void frmtavoin::wireControls() {
    connect(cmdok_, &QPushButton::clicked, this, &frmtavoin::cmdok_Click);
    connect(cmdcan_, &QPushButton::clicked, this, &frmtavoin::cmdcan_Click);
}

// Fields: reads now_*, sei_flg, sei_* (BirthDialogLists and BirthDialogTexts).
void frmtavoin::Form_Load() {
    dateFields_->fill(BirthDialogLists(m_));
    dateFields_->putTexts(BirthDialogTexts(m_));
}

// Fields: CheckBirthEntry's; once it passes, AcceptBirthEntry's and the main window's redraw.
void frmtavoin::cmdok_Click() {
    const DateTexts typed = dateFields_->texts();
    // A refusal leaves the dialog open for another try, and neither the birth date in use nor the
    // main window is touched.
    if (const auto refusal = CheckBirthEntry(m_, typed[0], typed[1], typed[2])) {
        dateFields_->showRefusal(this, *refusal);
        return;
    }
    // The shared state must hold the new birth date before the main window is told, since its
    // redraw works from that state. The dialog is closed in between, so it no longer blocks the
    // main window.
    AcceptBirthEntry(m_);
    accept();
    main_.birthDateAccepted();
}

void frmtavoin::cmdcan_Click() { reject(); }

void frmtavoin::putDateTexts(const DateTexts& texts) { dateFields_->putTexts(texts); }
