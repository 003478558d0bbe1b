// Opening the desktop session and leaving it (Session.h).
#include "desktop/Session.h"

#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "desktop/Display.h"
#include "desktop/ToolkitMessages.h"
#include "startup/ExitCodes.h"
#include "surface/Typography.h"

namespace {

[[noreturn]] void refuse(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    // At once, also once the toolkit has started: a platform that started
    // without a screen (linuxfb) is not torn down cleanly.
    std::fflush(nullptr);
    // Runs no destructors or atexit handlers and flushes no stdio buffers, hence the flush of
    // every stream first.
    std::_Exit(kExitNoDisplay);
}

}  // namespace

DesktopSession::DesktopSession(int& argc, char** argv) {
    if (const auto failure = checkScaleFactor()) refuse(*failure);
    if (const auto failure = chooseDisplay()) refuse(*failure);
    // Before the application is made, so that a fatal message from its constructor already ends in
    // the no-display line.
    quietToolkit();
    DisplayDeadline deadline;
    app_.emplace(argc, argv);
    deadline.met();
    releaseDisplayProbe();
    if (const auto failure = checkScreens()) refuse(*failure);
    if (const auto failure = checkScreenScale()) refuse(*failure);
    // Only after the screen checks: a fatal toolkit message up to here exits with kExitNoDisplay,
    // a later one with kExitDisplayLost.
    toolkitDisplayOpened();
    QApplication::setApplicationName(QStringLiteral("pemu-biorhythm"));
    QApplication::setDesktopFileName(QStringLiteral("pemu-biorhythm"));
    if (!HaveJapaneseFont()) std::fputs(kNoJapaneseFontLine, stderr);
    // Needs the application to install its translators on; declared after app_, it is destroyed
    // first and removes them while the application still exists.
    toolkitTexts_.emplace();
}

void DesktopSession::requireRoomFor(const QWidget& window) {
    if (const auto failure = checkWindowFits(window.width(), window.height())) refuse(*failure);
}

int DesktopSession::exec() { return QApplication::exec(); }

int DesktopSession::leave(int code) {
    // A prefix match, so that variants such as "wayland-egl" count too.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
