// The help window (Form1.h).
#include "windows/Form1.h"

#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QStringList>
#include <algorithm>

#include "windows/Theme.h"
#include "windows/WindowKit.h"
#include "desktop/FrameWatch.h"

namespace {

// The window's inside at design, twips.
constexpr int kWidth = 5565;
constexpr int kHeight = 4725;

}  // namespace

QString Form1::helpText() {
    static const char* const kLines[] = {
        "【バイオリズム】とは、",
        "人間の身体、感情、知性の規則的な周期のことです。",
        "（通称ＰＳＩ学説とも呼ばれています）",
        "グラフの上部に曲線があるときは高調期、",
        "グラフの下部に曲線があるときは低調期と言われ、",
        "高調期から低調期、低調期から高調期に変わるときが",
        "要注意期（気をつけるとき）と言われています。",
        "また、この３本の線が生まれたときと同じように",
        "重なるときが最も注意すべきときと言われています。",
        "最近の自分の状態をチェックしてみたいときに使用して下さい。",
        "【使用方法】",
        "１．メニューからあなたの生年月日を入力して下さい。",
        "２．バイオリズムが表示されますので、",
        "　　現在の状態を確認してみて下さい。",
        "　　青い線が身体、赤い線が感情、緑の線が知性です。",
        "　　参考までに生まれてから現在までの日数も表示されます。",
        "３．現在日を過去や未来に変更したいときは、",
        "　　下にある日付を修正して「再表示」ボタンを押してください。",
    };
    QString text;
    int line = 0;
    for (const char* l : kLines) {
        if (line > 0) text += QStringLiteral("\r\n");
        if (line == 10) text += QStringLiteral("\r\n");  // an empty line before the instructions
        text += QString::fromUtf8(l);
        ++line;
    }
    return text;
}

Form1::Form1() : QDialog(nullptr) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("操作説明"));
    setWindowIcon(programIcon(WindowIconOf::frmtavo));
    setDialogFrame(this);
    setWindowModality(Qt::ApplicationModal);

    auto* label = label_ = makeControl<QLabel>(this, "Label1", {240, 240, 5055, 3615});
    label->setText(helpText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    label->setAlignment(Qt::AlignLeft);
    keepReadableOnWhite(label);
    // Screen readers get the text as the description of a label named for it.
    label->setAccessibleName(QStringLiteral("操作説明"));
    label->setAccessibleDescription(label->text());

    auto* close = close_ = makeControl<QPushButton>(this, "Command1", {1920, 4080, 1455, 495}, QStringLiteral("閉じる"));
    close->setAccessibleName(QStringLiteral("閉じる"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    close->setFocus();

    // The window opens at its designed size, or larger where the text in
    // the installed fonts needs more room, and never gets smaller than that.
    const QSize text = label->sizeHint();
    const QSize designed = label->size();
    const QSize grow(std::max(0, text.width() - designed.width()), std::max(0, text.height() - designed.height()));
    const QSize size = QSize(px(kWidth), px(kHeight)) + grow;
    setMinimumSize(size);
    resize(size);
    (new FrameWatch(this))->centreWithFrame();
}

void Form1::resizeEvent(QResizeEvent* e) {
    // The text keeps its top left corner and takes what the window gains;
    // the button keeps its distance from the bottom and from the centre.
    QDialog::resizeEvent(e);
    const QSize extra = size() - QSize(px(kWidth), px(kHeight));
    const auto designed = [](const QWidget* w) {
        const QRect t = twipsOf(w);
        return twipRect(t.x(), t.y(), t.width(), t.height());
    };
    label_->setGeometry(designed(label_).adjusted(0, 0, extra.width(), extra.height()));
    close_->setGeometry(designed(close_).translated(extra.width() / 2, extra.height()));
}
