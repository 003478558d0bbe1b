// What the toolkit says on standard error while the program runs.
#pragma once

#include <QByteArray>
#include <QtGlobal>

// Whether the user asked for the toolkit's own messages: QT_LOGGING_RULES
// set, or PEMU_BIORHYTHM_DEBUG set to anything but 0. (Inline: the command
// line's export, which loads no windows, keeps to the same rule.)
inline bool toolkitMessagesAsked() {
    if (!qEnvironmentVariableIsEmpty("QT_LOGGING_RULES")) return true;
    const QByteArray debug = qgetenv("PEMU_BIORHYTHM_DEBUG");
    return !debug.isEmpty() && debug != "0";
}

// From now on the toolkit's own messages (about fonts, plugins, the session
// bus...) reach standard error only when asked for: with QT_LOGGING_RULES
// set, or PEMU_BIORHYTHM_DEBUG set to anything but 0. A user of this program
// can act on none of them. Where the toolkit gives up instead (a fatal error,
// the display connection broken) the program says its own line, once: the
// no-display line (exit code 2) while the display is being opened, the
// display-lost line (exit code 4) once it is open. Call before the
// application object exists.
void quietToolkit();

// The display is open: a failure from now on is the display lost.
void toolkitDisplayOpened();
