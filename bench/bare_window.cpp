// The yardstick for start-up: a bare Qt Widgets window with a title, built
// in the same tree with the same toolkit, doing nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(928, 304);
    window.show();
    return app.exec();
}
