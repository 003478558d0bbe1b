// What the toolkit says on standard error while the program runs.
#pragma once

// The toolkit's own messages (about fonts, plugins, the session bus...), of
// which a user of this program can act on none, reach standard error only
// when asked for: QT_LOGGING_RULES set, or PEMU_BIORHYTHM_DEBUG set to
// anything but 0.

// For a picture written without a display: from now on the toolkit's
// messages only when asked for, a fatal one as the toolkit gives it. Call
// before the application object exists.
void quietToolkitWithoutDisplay();

// For the windows: from now on the toolkit's messages only when asked for.
// Where the toolkit gives up instead (a fatal error, the display connection
// broken) the program says its own line, once: the no-display line (exit
// code 2) while the display is being opened, the display-lost line (exit
// code 4) once it is open. Call before the application object exists.
void quietToolkit();

// The display is open: a failure from now on is the display lost.
void toolkitDisplayOpened();
