// The desktop session the windows are shown in: the display chosen and
// opened within the time allowed, the toolkit started on it and kept quiet,
// its own texts in Japanese; the one line and exit code 2 where there is no
// display to show the windows on (Display.h, ToolkitMessages.h), and the
// run's end.
#pragma once

#include <QApplication>
#include <optional>

#include "desktop/ToolkitTexts.h"

class DesktopSession {
public:
    // Opens the session with the toolkit's options (`argc` and `argv` are
    // kept for the run). Where no display can be reached, or the toolkit has
    // no screen, the program says so in one line and ends with
    // kExitNoDisplay, as where the desktop's scale factor or font resolution
    // gives no usable window (checkScaleFactor, checkScreenScale). Says
    // once, too, when no Japanese font is installed.
    DesktopSession(int& argc, char** argv);
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // Ends the program with the no-display line and code where the screen's
    // scale factor makes `window` (made, not yet shown) larger than the
    // largest screen (checkWindowFits).
    void requireRoomFor(const QWidget& window);

    // The toolkit's event loop, until the last window closes: its exit code.
    int exec();

    // The end of the run with `code`, once the windows are gone. On Wayland
    // the program leaves at once: Qt's Wayland plugin (6.4) can hang for
    // ever tearing its connection down, its event thread waiting for a read
    // that never comes, and nothing is kept between runs.
    int leave(int code);

private:
    std::optional<QApplication> app_;
    std::optional<ToolkitTexts> toolkitTexts_;
};
