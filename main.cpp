#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "chart/surface/Typography.h"
#include "cli/Start.h"
#include "startup/Module1.h"
#include "windows/Display.h"
#include "windows/frmtavo.h"

namespace {

// While the toolkit opens the display its messages are held back: when it
// cannot open one after all (an X server that refuses this program, one over
// the network that does not answer), the program's own line is all that is
// said, with exit code 2 instead of the toolkit's abort.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};
QtMessageHandler gToolkitHandler = nullptr;
std::vector<HeldMessage> gHeld;

void OpeningDisplay(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", DisplayFailedMessage().c_str());
        std::_Exit(2);
    }
    gHeld.push_back({type, context.file, context.function, context.category, context.line, text});
}

// The display is open: what was held back is said after all.
void DisplayOpened() {
    qInstallMessageHandler(gToolkitHandler);
    for (const HeldMessage& m : gHeld)
        gToolkitHandler(m.type, QMessageLogContext(m.file.constData(), m.line, m.function.constData(), m.category.constData()),
                        m.text);
    gHeld.clear();
}

}  // namespace

int main(int argc, char** argv) {
    // The command line first, before any display: help, a picture to write.
    cli::Reading commandLine = cli::ReadCommandLine(argc, argv);
    const auto today = LocalToday();
    if (const auto code = cli::RunBeforeWindows(commandLine, today, argv[0])) return *code;
    if (const auto failure = ChooseDisplay()) {
        std::fprintf(stderr, "%s\n", failure->c_str());
        return 2;
    }
    gToolkitHandler = qInstallMessageHandler(OpeningDisplay);
    QApplication app(commandLine.options.toolkitArgc, commandLine.options.toolkitArgs.data());
    DisplayOpened();
    QApplication::setApplicationName(QStringLiteral("pemu-biorhythm"));
    QApplication::setDesktopFileName(QStringLiteral("pemu-biorhythm"));
    if (!HaveJapaneseFont())
        std::fputs("pemu-biorhythm: 日本語のフォントが見つからないため、日本語の文字は四角で表示されます"
                   "（fonts-ipafont-gothic か fonts-noto-cjk をインストールして下さい）。\n",
                   stderr);
    // The toolkit's own texts (context menus, standard buttons) in Japanese.
    QTranslator toolkitTexts;
    if (toolkitTexts.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&toolkitTexts);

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
