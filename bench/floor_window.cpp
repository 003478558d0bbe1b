// Yardsticks for start-up, built in the same tree with the same toolkit:
//   FLOOR_LEVEL 1  a bare window the size of the main window;
//   FLOOR_LEVEL 2  the same showing the program's two Japanese fonts in two
//                  labels, requested by their installed families;
//   FLOOR_LEVEL 3  that plus a menu bar and three editable combo boxes.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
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
    window.menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"))->addAction(QStringLiteral("終了(&X)"));
    for (int i = 0; i < 3; ++i) {
        auto* combo = new QComboBox(client);
        combo->setEditable(true);
        combo->setGeometry(112 + 112 * i, 240, 65, 20);
        QStringList items;
        for (int k = 1; k <= 31; ++k) items << QString::number(k);
        combo->addItems(items);
    }
#endif
    window.show();
    return app.exec();
}
