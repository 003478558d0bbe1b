// The X display's bell, as the XKB extension tells its clients: how many
// times it has rung since the watch was made, whoever rang it (the program's
// beep reaches the X server as a bell). On a connection of its own to the
// display DISPLAY names; where there is none, or where the tests are built
// without X11 (BELL_WATCH not defined), the watch sees nothing.
#pragma once

#ifndef BELL_WATCH

class BellWatch {
public:
    bool watching() const { return false; }
    int rung() { return 0; }
};

#else

#include <X11/XKBlib.h>

class BellWatch {
public:
    BellWatch() {
        int error = 0, major = XkbMajorVersion, minor = XkbMinorVersion, reason = 0;
        display_ = XkbOpenDisplay(nullptr, &xkbEvent_, &error, &major, &minor, &reason);
        if (!display_) return;
        XkbSelectEvents(display_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
        XSync(display_, False);
    }
    ~BellWatch() {
        if (display_) XCloseDisplay(display_);
    }
    BellWatch(const BellWatch&) = delete;
    BellWatch& operator=(const BellWatch&) = delete;

    bool watching() const { return display_ != nullptr; }

    // The bells rung so far, those the server has told of by now.
    int rung() {
        if (!display_) return 0;
        XSync(display_, False);
        while (XPending(display_)) {
            XEvent e;
            XNextEvent(display_, &e);
            if (e.type == xkbEvent_ && reinterpret_cast<XkbEvent*>(&e)->any.xkb_type == XkbBellNotify) ++rung_;
        }
        return rung_;
    }

private:
    Display* display_ = nullptr;
    int xkbEvent_ = 0;
    int rung_ = 0;
};

#endif
