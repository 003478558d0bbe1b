#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "chart/surface/Typography.h"
#include "cli/Start.h"
#include "startup/Module1.h"
#include "windows/Display.h"
#include "windows/ToolkitMessages.h"
#include "windows/frmtavo.h"

namespace {

int refuse(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    return kExitNoDisplay;
}

// The same once the toolkit has started: the program leaves at once, as a
// platform that started without a screen (linuxfb) is not torn down cleanly.
[[noreturn]] void refuseStarted(const std::string& line) {
    refuse(line);
    std::fflush(nullptr);
    std::_Exit(kExitNoDisplay);
}

void noteWithoutJapaneseFont() {
    if (!HaveJapaneseFont())
        std::fputs("pemu-biorhythm: 日本語のフォントが見つからないため、日本語の文字は四角で表示されます"
                   "（fonts-ipafont-gothic か fonts-noto-cjk をインストールして下さい）。\n",
                   stderr);
}

// The toolkit's own texts (context menus, standard buttons) in Japanese.
void translateToolkit(QTranslator& texts) {
    if (texts.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&texts);
}

}  // namespace

int main(int argc, char** argv) {
    useUtf8Locale();
    // The command line first, before any display: help, a picture to write.
    cli::Reading commandLine = cli::ReadCommandLine(argc, argv);
    const auto today = LocalToday();
    if (const auto code = cli::RunBeforeWindows(commandLine, today, argv[0])) return *code;
    if (const auto failure = chooseDisplay()) return refuse(*failure);
    quietToolkit();
    DisplayDeadline deadline;
    QApplication app(commandLine.options.toolkitArgc, commandLine.options.toolkitArgs.data());
    deadline.met();
    if (const auto failure = checkScreens()) refuseStarted(*failure);
    toolkitDisplayOpened();
    QApplication::setApplicationName(QStringLiteral("pemu-biorhythm"));
    QApplication::setDesktopFileName(QStringLiteral("pemu-biorhythm"));
    noteWithoutJapaneseFont();
    QTranslator toolkitTexts;
    translateToolkit(toolkitTexts);

    Module1 m;
    std::unique_ptr<frmtavo> main;
    Main(m, today, [&] {
        main = std::make_unique<frmtavo>(m);
        cli::ShowRequestedChart(*main, m, commandLine.options);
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
