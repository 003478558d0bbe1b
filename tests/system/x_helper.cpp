// What the AT-SPI scripts need of the X display besides keys:
//   x_helper screenshot FILE   saves a picture of the whole screen as a PNG
//   x_helper clipboard TEXT    holds TEXT on the clipboard, prints "ready"
//                              once it does, and serves it until killed
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: x_helper screenshot FILE | x_helper clipboard TEXT\n");
        return 2;
    }
    if (std::strcmp(argv[1], "clipboard") == 0) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(argv[2]));
        std::puts("ready");
        std::fflush(stdout);
        return app.exec();
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || !screen->grabWindow(0).toImage().save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "x_helper: could not save %s\n", argv[2]);
        return 1;
    }
    return 0;
}
