#include "windows/frmtavoin.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "chart/ImageSurface.h"
#include "windows/Checks.h"
#include "windows/DateCombo.h"
#include "windows/WindowKit.h"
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

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& twips, const QFont& font) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(font);
    label->setFocusPolicy(Qt::NoFocus);
    PlaceInTwips(label, twips);
    return label;
}

}  // namespace

frmtavoin::frmtavoin(Module1& m, frmtavo& main) : QDialog(nullptr), m_(m), main_(main) {
    setObjectName(QStringLiteral("frmtavoin"));
    setWindowTitle(QStringLiteral("誕生日の入力"));
    setWindowIcon(WindowIcon(QStringLiteral("frmtavoin")));
    // A sizable frame with a close box and no minimise/maximise; blocks the
    // main window while open.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    resize(Px(4515), Px(2520));

    auto* shp1 = new Outline(this);
    shp1->setObjectName(QStringLiteral("shp1"));
    PlaceInTwips(shp1, {360, 720, 3735, 855});

    const QFont small = JapaneseFont(QStringLiteral("ＭＳ Ｐゴシック"), 9.75, false);
    const QFont smallBold = JapaneseFont(QStringLiteral("ＭＳ Ｐゴシック"), 9.75, true);
    QLabel* lblnen = MakeLabel(this, "lblnen", QStringLiteral("年"), {720, 840, 615, 255}, smallBold);
    QLabel* lbltuki = MakeLabel(this, "lbltuki", QStringLiteral("月"), {1920, 840, 495, 255}, smallBold);
    QLabel* lblhi = MakeLabel(this, "lblhi", QStringLiteral("日"), {3120, 840, 495, 255}, smallBold);
    QLabel* prompt = MakeLabel(this, "lblbarth", QStringLiteral("誕生日を西暦で入力して下さい。"),
                               {225, 240, 3765, 255}, JapaneseFont(QStringLiteral("ＭＳ Ｐゴシック"), 11.25, true));
    QPalette blue = prompt->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    prompt->setPalette(blue);

    Combo1_ = MakeControl<DateCombo>(this, "Combo1", {480, 1080, 1095, 300});
    Combo2_ = MakeControl<DateCombo>(this, "Combo2", {1680, 1080, 1095, 300});
    Combo3_ = MakeControl<DateCombo>(this, "Combo3", {2880, 1080, 1095, 300});

    cmdok_ = MakeControl<QPushButton>(this, "cmdok", {480, 1800, 975, 375}, QStringLiteral("ＯＫ"));
    cmdok_->setFont(small);
    cmdok_->setDefault(true);
    cmdcan_ = MakeControl<QPushButton>(this, "cmdcan", {2880, 1800, 975, 375}, QStringLiteral("ｷｬﾝｾﾙ"));
    cmdcan_->setFont(small);

    // For screen readers: each field named and labelled by the label above it.
    const std::tuple<QLabel*, DateCombo*, const char*> fieldNames[] = {
        {lblnen, Combo1_, "年"}, {lbltuki, Combo2_, "月"}, {lblhi, Combo3_, "日"}};
    for (auto [label, field, name] : fieldNames) {
        label->setBuddy(field);
        field->SetFieldName(QString::fromUtf8(name));
    }
    cmdok_->setAccessibleName(QStringLiteral("ＯＫ"));
    cmdcan_->setAccessibleName(QStringLiteral("ｷｬﾝｾﾙ"));

    setTabOrder(cmdok_, cmdcan_);
    setTabOrder(cmdcan_, Combo1_);
    setTabOrder(Combo1_, Combo2_);
    setTabOrder(Combo2_, Combo3_);
    connect(cmdok_, &QPushButton::clicked, this, &frmtavoin::cmdok_Click);
    connect(cmdcan_, &QPushButton::clicked, this, &frmtavoin::cmdcan_Click);

    Form_Load();
    cmdok_->setFocus();
    CentreOnScreen(this);
}

void frmtavoin::Form_Load() {
    Combo1_->SetText(QString::number(m_.now_nen));
    for (int y = m_.now_nen; y >= m_.now_nen - 100; --y) Combo1_->AddItem(QString::number(y));
    Combo2_->SetText(QString::number(m_.now_tuki));
    for (int mo = 1; mo <= 12; ++mo) Combo2_->AddItem(QString::number(mo));
    Combo3_->SetText(QString::number(m_.now_hi));
    for (int d = 1; d <= 31; ++d) Combo3_->AddItem(QString::number(d));
    if (m_.sei_flg == 1) {
        Combo1_->SetText(QString::fromStdString(m_.sei_nen));
        Combo2_->SetText(QString::fromStdString(m_.sei_tuki));
        Combo3_->SetText(QString::fromStdString(m_.sei_hi));
    }
}

void frmtavoin::cmdok_Click() {
    const auto refusal = CheckBirthEntry(m_, Combo1_->Text().toStdString(), Combo2_->Text().toStdString(),
                                         Combo3_->Text().toStdString());
    if (refusal) {
        ShowErrorBox(this, QString::fromStdString(refusal->message), QString::fromStdString(refusal->title));
        DateCombo* target = refusal->focus == Field::Combo1 ? Combo1_ : refusal->focus == Field::Combo2 ? Combo2_ : Combo3_;
        target->setFocus(Qt::OtherFocusReason);
        return;
    }
    AcceptBirthEntry(m_);
    accept();
    main_.Redraw();
    main_.UnlockDateFields();
}

void frmtavoin::cmdcan_Click() { reject(); }
