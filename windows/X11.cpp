/*
 * Looks up the windows' atoms on first use and hands out the same session from then on; a separate
 * check reads the connection's error state without sending anything.
 */
#include "windows/X11.h"

#include <QGuiApplication>

#ifdef BIORHYTHM_HAVE_XCB

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

// In the order of X11Atom, whose values index both this array and the session's atoms.
constexpr std::array<const char*, kX11AtomCount> kAtomNames = {
    "_NET_WM_STATE",       "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_HIDDEN",
    "_NET_FRAME_EXTENTS", "WM_STATE"};

// Every request is sent before any reply is read.
X11Session Open(xcb_connection_t* c) {
    X11Session s{c, {}};
    std::array<xcb_intern_atom_cookie_t, kX11AtomCount> cookies{};
    for (std::size_t i = 0; i < kX11AtomCount; ++i)
        cookies[i] = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(kAtomNames[i])), kAtomNames[i]);
    for (std::size_t i = 0; i < kX11AtomCount; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookies[i], nullptr);
        // The 0 passed above has the server create a missing name, so a null reply means the
        // request failed; free accepts that null.
        s.atoms[i] = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
    }
    return s;
}

}  // namespace

const X11Session* X11() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return nullptr;
    // Initialised on the first call that gets this far, so an earlier null return does not stick.
    static const X11Session session = Open(x11->connection());
    return &session;
}
#endif

bool x11ConnectionBroken() {
#ifdef BIORHYTHM_HAVE_XCB
    // Not X11(): that would ask the server for the atoms on a first call.
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // No connection at all counts as not broken.
    return x11 && x11->connection() && xcb_connection_has_error(x11->connection()) != 0;
#else
    return false;
#endif
}
