#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "chart/surface/Typography.h"
#include "startup/Module1.h"
#include "windows/Display.h"
#include "windows/ToolkitMessages.h"
#include "windows/WindowManager.h"
#include "windows/frmtavo.h"

namespace {

int Refuse(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    return kExitNoDisplay;
}

// The same once the toolkit has started: the program leaves at once, as a
// platform that started without a screen (linuxfb) is not torn down cleanly.
[[noreturn]] void RefuseStarted(const std::string& line) {
    Refuse(line);
    std::fflush(nullptr);
    std::_Exit(kExitNoDisplay);
}

void NoteWithoutJapaneseFont() {
    if (!HaveJapaneseFont())
        std::fputs("pemu-biorhythm: 日本語のフォントが見つからないため、日本語の文字は四角で表示されます"
                   "（fonts-ipafont-gothic か fonts-noto-cjk をインストールして下さい）。\n",
                   stderr);
}

// The toolkit's own texts (context menus, standard buttons) in Japanese.
void TranslateToolkit(QTranslator& texts) {
    if (texts.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&texts);
}

}  // namespace

int main(int argc, char** argv) {
    UseUtf8Locale();
    if (const auto failure = ChooseDisplay()) return Refuse(*failure);
    QuietToolkit();
    DisplayDeadline deadline;
    QApplication app(argc, argv);
    deadline.Met();
    if (const auto failure = CheckScreens()) RefuseStarted(*failure);
    ToolkitDisplayOpened();
    WatchNativeWindows();
    QApplication::setApplicationName(QStringLiteral("pemu-biorhythm"));
    QApplication::setDesktopFileName(QStringLiteral("pemu-biorhythm"));
    NoteWithoutJapaneseFont();
    QTranslator toolkitTexts;
    TranslateToolkit(toolkitTexts);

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
