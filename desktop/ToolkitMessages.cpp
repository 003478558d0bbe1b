// The toolkit's messages kept off standard error, its failures turned into the program's lines (ToolkitMessages.h).
#include "desktop/ToolkitMessages.h"

#include <QGuiApplication>
#include <QString>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "desktop/Display.h"
#include "desktop/WindowSystem.h"

namespace {

QtMessageHandler gToolkitHandler = nullptr;
bool gAsked = false;  // the toolkit's messages shown as it would show them
std::atomic<bool> gOpened{false};

// Whether the display connection is gone. Qt's Wayland plugin says so just
// before it ends the program, from either of its threads; its connection is
// not the program's to look at.
bool displayBroken(const QString& text) {
    return displayConnectionBroken() || (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
                                         text.startsWith(QLatin1String("The Wayland connection")));
}

[[noreturn]] void giveUp() {
    // Once: a second thread that gives up too waits here for the end.
    static std::mutex once;
    once.lock();
    const bool opened = gOpened;
    std::fprintf(stderr, "%s\n", (opened ? displayLostMessage() : displayFailedMessage()).c_str());
    std::fflush(stderr);
    std::_Exit(opened ? kExitDisplayLost : kExitNoDisplay);
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // A fatal one is shown, when asked for, without the toolkit's abort.
    if (gAsked) gToolkitHandler(type == QtFatalMsg ? QtCriticalMsg : type, context, text);
    if (type == QtFatalMsg || (gOpened && displayBroken(text))) giveUp();
}

// Whether the user asked for the toolkit's own messages (about fonts,
// plugins, the session bus...), of which a user of this program can act on
// none: QT_LOGGING_RULES set, or PEMU_BIORHYTHM_DEBUG set to anything but 0.
bool toolkitMessagesAsked() {
    if (!qEnvironmentVariableIsEmpty("QT_LOGGING_RULES")) return true;
    const QByteArray debug = qgetenv("PEMU_BIORHYTHM_DEBUG");
    return !debug.isEmpty() && debug != "0";
}

}  // namespace

void quietToolkitWithoutDisplay() {
    if (toolkitMessagesAsked()) return;
    gToolkitHandler = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtFatalMsg) gToolkitHandler(type, context, text);
    });
}

void quietToolkit() {
    gAsked = toolkitMessagesAsked();
    gToolkitHandler = qInstallMessageHandler(handle);
}

void toolkitDisplayOpened() { gOpened = true; }
