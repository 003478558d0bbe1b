#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>

#include "chart/surface/Typography.h"
#include "startup/Module1.h"
#include "windows/frmtavo.h"

namespace {

// True when there is somewhere to show a window.
bool HaveDisplay() {
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char** argv) {
    if (!HaveDisplay()) {
        std::fputs("pemu-biorhythm: ウィンドウを表示できる画面がありません（DISPLAY も WAYLAND_DISPLAY も未設定です）。\n",
                   stderr);
        return 2;
    }
    QApplication app(argc, argv);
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
    return app.exec();
}
