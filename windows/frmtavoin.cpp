#include "windows/frmtavoin.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "windows/rules/Checks.h"
#include "windows/DateCombo.h"
#include "windows/Theme.h"
#include "windows/WindowKit.h"
#include "windows/WindowManager.h"
#include "windows/frmtavo.h"

namespace {

// A rectangle outline with a white border.
class Outline : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(Qt::white, 0));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

}  // namespace

frmtavoin::frmtavoin(Module1& m, frmtavo& main) : QDialog(nullptr), m_(m), main_(main) {
    setObjectName(QStringLiteral("frmtavoin"));
    setWindowTitle(QStringLiteral("誕生日の入力"));
    setWindowIcon(WindowIcon(WindowIconOf::frmtavoin));
    // A sizable frame with a close box and no minimise/maximise; blocks the
    // main window while open.
    SetDialogFrame(this);
    setWindowModality(Qt::ApplicationModal);
    resize(Px(4515), Px(2520));
    MakeControls();
    NameControls();
    WireControls();
    Form_Load();
    cmdok_->setFocus();
    CentreWithFrame(this);
}

void frmtavoin::MakeControls() {
    MakeControl<Outline>(this, "shp1", {360, 720, 3735, 855});

    const QFont small = MakeFont(ProgramFont::PGothic, 9.75, false);
    const QFont smallBold = MakeFont(ProgramFont::PGothic, 9.75, true);
    lblnen_ = MakeLabel(this, "lblnen", QStringLiteral("年"), {720, 840, 615, 255}, Qt::AlignHCenter, smallBold);
    lbltuki_ = MakeLabel(this, "lbltuki", QStringLiteral("月"), {1920, 840, 495, 255}, Qt::AlignHCenter, smallBold);
    lblhi_ = MakeLabel(this, "lblhi", QStringLiteral("日"), {3120, 840, 495, 255}, Qt::AlignHCenter, smallBold);
    QLabel* prompt = MakeLabel(this, "lblbarth", QStringLiteral("誕生日を西暦で入力して下さい。"), {225, 240, 3765, 255},
                               Qt::AlignHCenter, MakeFont(ProgramFont::PGothic, 11.25, true));
    KeepTextReadable(prompt, QColor(0, 0, 255));

    Combo1_ = MakeControl<DateCombo>(this, "Combo1", {480, 1080, 1095, 300});
    Combo2_ = MakeControl<DateCombo>(this, "Combo2", {1680, 1080, 1095, 300});
    Combo3_ = MakeControl<DateCombo>(this, "Combo3", {2880, 1080, 1095, 300});
    dateFields_ = {Combo1_, Combo2_, Combo3_};

    cmdok_ = MakeControl<QPushButton>(this, "cmdok", {480, 1800, 975, 375}, QStringLiteral("ＯＫ"));
    cmdok_->setFont(small);
    cmdok_->setDefault(true);
    cmdcan_ = MakeControl<QPushButton>(this, "cmdcan", {2880, 1800, 975, 375}, QStringLiteral("ｷｬﾝｾﾙ"));
    cmdcan_->setFont(small);

    setTabOrder(cmdok_, cmdcan_);
    setTabOrder(cmdcan_, Combo1_);
    setTabOrder(Combo1_, Combo2_);
    setTabOrder(Combo2_, Combo3_);
}

void frmtavoin::NameControls() {
    // For screen readers: each field named and labelled by the label above it.
    NameFieldByLabel(lblnen_, Combo1_);
    NameFieldByLabel(lbltuki_, Combo2_);
    NameFieldByLabel(lblhi_, Combo3_);
    cmdok_->setAccessibleName(QStringLiteral("ＯＫ"));
    cmdcan_->setAccessibleName(QStringLiteral("ｷｬﾝｾﾙ"));
}

void frmtavoin::WireControls() {
    connect(cmdok_, &QPushButton::clicked, this, &frmtavoin::cmdok_Click);
    connect(cmdcan_, &QPushButton::clicked, this, &frmtavoin::cmdcan_Click);
}

void frmtavoin::Form_Load() {
    const DateLists lists = BirthDialogLists(m_);
    Combo1_->addItems(QtTexts(lists.nen));
    Combo2_->addItems(QtTexts(lists.tuki));
    Combo3_->addItems(QtTexts(lists.hi));
    const DateTexts texts = BirthDialogTexts(m_);
    for (std::size_t i = 0; i < dateFields_.size(); ++i) dateFields_[i]->putText(QString::fromStdString(texts[i]));
}

void frmtavoin::cmdok_Click() {
    const auto refusal = CheckBirthEntry(m_, Combo1_->currentText().toStdString(), Combo2_->currentText().toStdString(),
                                         Combo3_->currentText().toStdString());
    if (refusal) {
        ShowErrorBox(this, QString::fromStdString(refusal->message), QString::fromStdString(refusal->title));
        dateFields_[static_cast<std::size_t>(refusal->focus)]->focusWithTextSelected();
        return;
    }
    AcceptBirthEntry(m_);
    accept();
    main_.Redraw();
    main_.UnlockDateFields();
}

void frmtavoin::cmdcan_Click() { reject(); }
