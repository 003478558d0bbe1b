// Holds a text on the X clipboard for the AT-SPI tests' pastes:
//   x_helper clipboard TEXT    holds TEXT on the clipboard, prints "ready"
//                              once it does, and serves it until killed
#include <QClipboard>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3 || std::strcmp(argv[1], "clipboard") != 0) {
        std::fprintf(stderr, "usage: x_helper clipboard TEXT\n");
        return 2;
    }
    QGuiApplication::clipboard()->setText(QString::fromUtf8(argv[2]));
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}
