#include "windows/TaskBar.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef BIORHYTHM_HAVE_XCB
#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

// The atoms the hint needs, interned together: every request is sent before
// any reply is read, so the whole table costs one round trip.
enum Atom { NET_WM_STATE, NET_WM_STATE_SKIP_TASKBAR, NET_WM_STATE_SKIP_PAGER, kAtomCount };
constexpr std::array<const char*, kAtomCount> kAtomNames = {
    "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"};

std::array<xcb_atom_t, kAtomCount> InternAtoms(xcb_connection_t* c) {
    std::array<xcb_intern_atom_cookie_t, kAtomCount> cookies{};
    for (std::size_t i = 0; i < kAtomCount; ++i)
        cookies[i] = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(kAtomNames[i])), kAtomNames[i]);
    std::array<xcb_atom_t, kAtomCount> atoms{};
    for (std::size_t i = 0; i < kAtomCount; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookies[i], nullptr);
        atoms[i] = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
    }
    return atoms;
}

}  // namespace

void KeepOutOfTaskBar(QWidget* window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const auto atoms = InternAtoms(c);
    const xcb_atom_t state = atoms[NET_WM_STATE];
    const xcb_atom_t hints[] = {atoms[NET_WM_STATE_SKIP_TASKBAR], atoms[NET_WM_STATE_SKIP_PAGER]};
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
