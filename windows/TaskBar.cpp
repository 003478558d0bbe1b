#include "windows/TaskBar.h"

#include <QWidget>

#ifdef BIORHYTHM_HAVE_XCB
#include "windows/X11.h"

void keepOutOfTaskBar(QWidget* window) {
    const X11Session* x11 = X11();
    if (!x11) return;
    xcb_connection_t* c = x11->connection;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = x11->atoms[NET_WM_STATE];
    const xcb_atom_t hints[] = {x11->atoms[NET_WM_STATE_SKIP_TASKBAR], x11->atoms[NET_WM_STATE_SKIP_PAGER]};
    if (state == XCB_ATOM_NONE || hints[0] == XCB_ATOM_NONE) return;
    // Set before the window is first mapped: the window manager reads it
    // there, and the toolkit keeps the states it finds.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 2, hints);
    xcb_flush(c);
}

#else

void keepOutOfTaskBar(QWidget*) {}

#endif
