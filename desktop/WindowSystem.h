// What the windows ask of the window system beyond what Qt offers: on X11
// (WindowSystemX11.cpp, built with BIORHYTHM_X11) the X display probed before
// the toolkit starts, its resources, the task-bar hint, the window manager's
// events and record of a window's state. Elsewhere (WindowSystemDefault.cpp) none of
// these: the display is Qt's to choose, the frame and the task bar are left
// to the window system, and the windows live by Qt's own events.
#pragma once

#include <functional>
#include <optional>
#include <string>

class QObject;
class QWidget;

// Whether this build talks to X servers itself.
bool haveX11();

// The X display that DISPLAY names, read as libxcb reads it; none when it
// names none (or without X11).
struct XDisplayName {
    std::string host;  // empty, or "unix", for this machine's local socket
    int number = 0;
};
std::optional<XDisplayName> namedXDisplay();

// Whether a connection to the X server that DISPLAY names can be set up (it
// is closed again at once). Blocks for as long as the server takes.
bool xConnects();

// The value of the X resource `name` ("Xft.dpi") of the toolkit's X
// display, found as the toolkit finds it: a line "name:<tab>value" of the
// RESOURCE_MANAGER property on the first screen's root window (what xrdb
// sets). None where it is not set, or the windows are not on X11.
std::optional<std::string> xResource(const char* name);

// Whether the program's connection to its display has broken (the server
// gone, the connection killed); false where that is not known.
bool displayConnectionBroken();

// Asks the window manager not to list the window in the task bar (and the
// pager); called before the window is first shown.
void keepOutOfTaskBar(QWidget* window);

// The window system's events for one top-level window, which the toolkit
// passes on late or not at all.
struct WindowSystemEvents {
    std::function<void()> destroyed;  // its native window destroyed by another program
    std::function<void()> reframed;   // framed anew, or its frame's extents changed
    std::function<void()> restated;   // unmapped, or the window manager's record of its state changed
};

// Watches `window` for these for as long as `owner` lives; false where the
// window system gives none of them (they then never come).
bool watchWindowSystem(QObject* owner, QWidget* window, WindowSystemEvents events);

// Whether the window manager records the window as minimised (X11: ICCCM's
// WM_STATE iconic, or EWMH's _NET_WM_STATE_HIDDEN; not a window that is
// merely unmapped, as on another workspace).
bool minimisedByWindowManager(QWidget* window);

// Asks for the window back on screen (ICCCM: a client takes its window out
// of the iconic state by mapping it).
void askToRestore(QWidget* window);
