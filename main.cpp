#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>

#include "chart/surface/Typography.h"
#include "startup/Module1.h"
#include "windows/Display.h"
#include "windows/WindowManager.h"
#include "windows/frmtavo.h"

namespace {

// While the toolkit opens the display: a failure it would abort on ends the
// program with a message and exit code 2 instead.
QtMessageHandler gToolkitHandler = nullptr;
void OpeningDisplay(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", DisplayFailedMessage().c_str());
        std::_Exit(2);
    }
    gToolkitHandler(type, context, text);
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto failure = ChooseDisplay()) {
        std::fprintf(stderr, "%s\n", failure->c_str());
        return 2;
    }
    gToolkitHandler = qInstallMessageHandler(OpeningDisplay);
    QApplication app(argc, argv);
    qInstallMessageHandler(gToolkitHandler);
    WatchNativeWindows();
    QApplication::setApplicationName(QStringLiteral("pemu-biorhythm"));
    QApplication::setDesktopFileName(QStringLiteral("pemu-biorhythm"));
    if (!HaveJapaneseFont())
        std::fputs("pemu-biorhythm: no Japanese font is installed, so Japanese text shows as boxes "
                   "(install fonts-ipafont-gothic or fonts-noto-cjk).\n",
                   stderr);
    // The toolkit's own texts (context menus, standard buttons) in Japanese.
    QTranslator toolkitTexts;
    if (toolkitTexts.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&toolkitTexts);

    Module1 m;
    std::unique_ptr<frmtavo> main;
    Main(m, LocalToday(), [&] {
        main = std::make_unique<frmtavo>(m);
        main->show();
    });
    const int code = app.exec();
    // Qt's Wayland plugin (6.4) can hang for ever tearing its connection
    // down: its event thread waits for a read that never comes. Nothing is
    // kept between runs, so on Wayland the program leaves without that.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        main.reset();
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
