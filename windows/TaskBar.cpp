#include "windows/TaskBar.h"

#include <QWidget>

#ifdef BIORHYTHM_HAVE_XCB
#include "windows/X11.h"

void KeepOutOfTaskBar(QWidget* window) {
    const X11Session* x11 = X11();
    if (!x11) return;
    xcb_connection_t* c = x11->connection;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = x11->atoms[NET_WM_STATE];
    const xcb_atom_t hints[] = {x11->atoms[NET_WM_STATE_SKIP_TASKBAR], x11->atoms[NET_WM_STATE_SKIP_PAGER]};
    if (state == XCB_ATOM_NONE || hints[0] == XCB_ATOM_NONE) return;
    if (!window->isVisible()) {
        // Read when the window is mapped; the toolkit keeps states it finds there.
        xcb_change_property(c, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 2, hints);
    } else {
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = id;
        ev.type = state;
        ev.data.data32[0] = 1;  // add
        ev.data.data32[1] = hints[0];
        ev.data.data32[2] = hints[1];
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&ev));
    }
    xcb_flush(c);
}

#else

void KeepOutOfTaskBar(QWidget*) {}

#endif
