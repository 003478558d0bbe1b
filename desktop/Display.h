// Choosing the display the windows open on, before the toolkit starts, and
// what the program says when there is none or it is lost.
#pragma once

#include <signal.h>

#include <optional>
#include <string>

#include "startup/ExitCodes.h"

// Picks the Qt platform for this run and sets it in the environment:
// the X server named by DISPLAY when it answers (an X11 session, or XWayland
// in a Wayland session), the Wayland compositor named by WAYLAND_DISPLAY
// otherwise. A platform the user chose with QT_QPA_PLATFORM is kept, unless
// it can show no window to anyone: minimal, offscreen, vnc when it cannot
// listen on its port. An X server over the network must complete a
// connection set-up within the time allowed (see DisplayDeadline). Built
// without X11 (haveX11()), the X server is not probed, and with no Wayland
// compositor answering the platform is the toolkit's own default.
// Returns the one-line message to give instead when no display can be
// reached (or none is named).
std::optional<std::string> chooseDisplay();

// After the toolkit has started: the line to give when it has no screen to
// show the windows on (linuxfb without a frame buffer, for one).
std::optional<std::string> checkScreens();

// Before the toolkit starts: the line to give when QT_SCALE_FACTOR, read as
// the toolkit reads it, is a factor no window can be shown at (0, negative,
// not a number, infinite). A value the toolkit cannot read it ignores, and
// so does the program ("2,5", "0x2", a full-width "２": a factor of 1).
std::optional<std::string> checkScaleFactor();

// Once the toolkit has started, before the windows are made: the line to
// give when the scale factor or the font resolution the toolkit came to for
// the screen the windows open on (the primary screen), from whichever
// settings, gives no usable window: a factor below 1 where the toolkit does
// not draw below 1 (Qt 6.4), below 0.5, one that leaves the screen no room
// (0 × 0 logical pixels) or is infinite; a font resolution outside 48 to 120
// dots per inch. The line names the value and the settings in force.
std::optional<std::string> checkScreenScale();

// Once the main window is made (`width` × `height` logical pixels), before
// it is shown: the line to give when the screen's scale factor, above 1,
// makes it larger than every screen. A window too large for its screen at a
// factor of 1 (its row of date fields on a very small screen) is the
// program's own and is shown.
std::optional<std::string> checkWindowFits(int width, int height);

// The line for a display the toolkit itself could not open after all (the
// same as for one that does not answer).
std::string displayFailedMessage();

// The toolkit has opened the display: the connection chooseDisplay() held to
// a local X server meanwhile (so that a server with no other client does not
// reset under the toolkit) is let go.
void releaseDisplayProbe();

// The line for a display lost during the run.
std::string displayLostMessage();

// Ends the program with the no-display line and code when the display has
// not been opened within the time allowed: a display whose socket accepts
// but that never answers (a stuck server, a stuck compositor) would hold the
// toolkit for ever. The time is PEMU_BIORHYTHM_DISPLAY_TIMEOUT seconds, 10
// when it is not set (0: no limit). An X server over the network (or an ssh
// forwarding) is held to that time by chooseDisplay() instead, for its
// connection set-up alone, so that a slow but live link is not given up on
// during the toolkit's many round trips. Made after chooseDisplay(), before
// the application object. Kept by a timer signal (SIGALRM), not a thread:
// nothing is started for it in the run that opens its display in time.
class DisplayDeadline {
public:
    DisplayDeadline();
    ~DisplayDeadline();
    DisplayDeadline(const DisplayDeadline&) = delete;
    DisplayDeadline& operator=(const DisplayDeadline&) = delete;

    // The display is open.
    void met();

private:
    bool armed_ = false;
    std::string line_;  // said when the time is up
    struct sigaction before_ {};
    sigset_t maskBefore_{};
};
