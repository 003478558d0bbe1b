#include "cli/Start.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "chart/surface/Typography.h"
#include "startup/Module1.h"
#include "windows/DateCombo.h"
#include "windows/Display.h"
#include "windows/ToolkitMessages.h"
#include "windows/frmtavo.h"
#include "windows/frmtavoin.h"

namespace cli {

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
    if (!HaveJapaneseFont()) std::fputs(kNoJapaneseFontLine, stderr);
}

// The toolkit's own texts (context menus, standard buttons) in Japanese.
void translateToolkit(QTranslator& texts) {
    if (texts.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&texts);
}

}  // namespace

int RunWindows(Reading& commandLine, std::chrono::year_month_day today) {
    if (const auto failure = chooseDisplay()) return refuse(*failure);
    quietToolkit();
    DisplayDeadline deadline;
    QApplication app(commandLine.options.toolkitArgc, commandLine.options.toolkitArgs.data());
    deadline.met();
    releaseDisplayProbe();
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
        ShowRequestedChart(*main, m, commandLine.options);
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

void ShowRequestedChart(frmtavo& main, Module1& m, const Options& options) {
    if (!options.birth) return;
    const auto typeInto = [](QWidget* window, const char* field, const std::string& text) {
        if (auto* combo = window->findChild<DateCombo*>(QString::fromLatin1(field)))
            combo->putText(QString::fromStdString(text));
    };
    {
        frmtavoin dialog(m, main);
        const auto& b = options.birth->parts;
        typeInto(&dialog, "Combo1", b[0]);
        typeInto(&dialog, "Combo2", b[1]);
        typeInto(&dialog, "Combo3", b[2]);
        dialog.cmdok_Click();
    }
    if (!options.date) return;
    const auto& d = options.date->parts;
    typeInto(&main, "cmbnen", d[0]);
    typeInto(&main, "cmbtuki", d[1]);
    typeInto(&main, "cmbhi", d[2]);
    main.cmddisp_Click();
}

}  // namespace cli
