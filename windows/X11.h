// The X11 connection the windows are on, and the atoms they use, interned
// once for the run and together (one round trip for all of them).
#pragma once

#ifdef BIORHYTHM_HAVE_XCB
#include <xcb/xcb.h>

enum X11Atom {
    NET_WM_STATE,
    NET_WM_STATE_SKIP_TASKBAR,
    NET_WM_STATE_SKIP_PAGER,
    NET_WM_STATE_HIDDEN,
    NET_FRAME_EXTENTS,
    WM_STATE,
    kX11AtomCount
};

struct X11Session {
    xcb_connection_t* connection;
    xcb_atom_t atoms[kX11AtomCount];  // XCB_ATOM_NONE where the server has none
};

// The session while the windows are on X11; null on every other platform.
const X11Session* X11();
#endif

// Whether the program's X connection has broken (the server gone, or the
// connection killed); false on every other platform.
bool x11ConnectionBroken();
