// Yardsticks for start-up, built in the same tree with the same toolkit:
//   FLOOR_LEVEL 1  a bare window the size of the main window;
//   FLOOR_LEVEL 2  the same showing the program's two Japanese fonts in two
//                  labels, requested by their installed families;
//   FLOOR_LEVEL 3  that plus the main window's other plain controls: its
//                  menu bar and File menu, three editable combo boxes with
//                  their lists, its other labels (in the labels' font, the
//                  legend and the summary framed) and a push button with
//                  Japanese text in the toolkit's default font.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("floor"));
    auto* client = new QWidget(&window);
    window.setCentralWidget(client);
    client->setFixedSize(928, 285);
#if FLOOR_LEVEL >= 2
    QFont gothic(QStringLiteral("IPAGothic"));
    gothic.setPixelSize(12);
    QFont pgothic(QStringLiteral("IPAPGothic"));
    pgothic.setPixelSize(15);
    pgothic.setBold(true);
    auto* chart = new QLabel(QStringLiteral("22 23 24 12 月"), client);
    chart->setFont(gothic);
    chart->setGeometry(8, 16, 300, 20);
    auto* legend = new QLabel(QStringLiteral("----- : 身体"), client);
    legend->setFont(pgothic);
    legend->setGeometry(16, 200, 120, 25);
#endif
#if FLOOR_LEVEL >= 3
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    file->addAction(QStringLiteral("生年月日の入力(&S)"));
    file->addAction(QStringLiteral("画像として保存(&A)…"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    file->addAction(QStringLiteral("印刷(&P)…"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    file->addSeparator();
    file->addAction(QStringLiteral("操作説明(&T)"));
    file->addSeparator();
    file->addAction(QStringLiteral("終了(&X)"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    for (int i = 0; i < 3; ++i) {
        auto* combo = new QComboBox(client);
        combo->setEditable(true);
        combo->setGeometry(112 + 112 * i, 240, 65, 20);
        QStringList items;
        for (int k = 1; k <= 31; ++k) items << QString::number(k);
        combo->addItems(items);
        combo->setEnabled(false);  // as the main window shows them until a birth date is given
    }
    const auto label = [&](const char* text, QRect at) {
        auto* l = new QLabel(QString::fromUtf8(text), client);
        l->setFont(pgothic);
        l->setGeometry(at);
        return l;
    };
    label("現在日：", {16, 240, 65, 17});
    label("年：", {80, 240, 33, 17});
    label("月：", {192, 240, 33, 17});
    label("日：", {304, 240, 33, 17});
    for (QLabel* framed : {legend, label("----- : 感情", {136, 200, 120, 25}), label("----- : 知性", {256, 200, 120, 25}),
                           label("", {376, 200, 400, 25})}) {
        framed->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        framed->setLineWidth(1);
    }
    auto* button = new QPushButton(QStringLiteral("再表示"), client);
    button->setGeometry(440, 240, 73, 25);
    button->setDefault(true);
    button->setEnabled(false);
#endif
    window.show();
    return app.exec();
}
