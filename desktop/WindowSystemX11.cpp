// The window system's part on X11, through the toolkit's own X connection
// (libxcb).
#include "desktop/WindowSystem.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

enum X11Atom {
    NET_WM_STATE,
    NET_WM_STATE_SKIP_TASKBAR,
    NET_WM_STATE_SKIP_PAGER,
    NET_WM_STATE_HIDDEN,
    NET_FRAME_EXTENTS,
    WM_STATE,
    kX11AtomCount
};

constexpr std::array<const char*, kX11AtomCount> kAtomNames = {
    "_NET_WM_STATE",       "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_HIDDEN",
    "_NET_FRAME_EXTENTS", "WM_STATE"};

// The X11 connection the windows are on, and the atoms they use, interned
// once for the run and together (one round trip for all of them).
struct X11Session {
    xcb_connection_t* connection;
    xcb_atom_t atoms[kX11AtomCount];  // XCB_ATOM_NONE where the server has none
};

// Every request is sent before any reply is read.
X11Session open(xcb_connection_t* c) {
    X11Session s{c, {}};
    std::array<xcb_intern_atom_cookie_t, kX11AtomCount> cookies{};
    for (std::size_t i = 0; i < kX11AtomCount; ++i)
        cookies[i] = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(kAtomNames[i])), kAtomNames[i]);
    for (std::size_t i = 0; i < kX11AtomCount; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookies[i], nullptr);
        s.atoms[i] = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
    }
    return s;
}

// The toolkit's X connection while the windows are on X11; null otherwise.
xcb_connection_t* toolkitConnection() {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The session while the windows are on X11; null on every other platform.
const X11Session* session() {
    xcb_connection_t* c = toolkitConnection();
    if (!c) return nullptr;
    static const X11Session s = open(c);
    return &s;
}

xcb_window_t idOf(const QWidget* window) { return static_cast<xcb_window_t>(window->internalWinId()); }

// One window's events, as they come from the X server.
class X11WindowEvents : public QObject, public QAbstractNativeEventFilter {
public:
    X11WindowEvents(QObject* owner, QWidget* window, WindowSystemEvents events)
        : QObject(owner), window_(window), events_(std::move(events)) {
        // Taken off the application again when this object goes, with its owner.
        qGuiApp->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        // Only this window's events: its own X window, and only while it has one.
        const xcb_window_t own = idOf(window_);
        if (!own) return false;
        const xcb_atom_t* atoms = session()->atoms;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        switch (e->response_type & 0x7f) {
        case XCB_DESTROY_NOTIFY:
            if (reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window == own) call(events_.destroyed);
            break;
        case XCB_REPARENT_NOTIFY:  // framed by a window manager that gives no extents
            if (reinterpret_cast<const xcb_reparent_notify_event_t*>(e)->window == own) call(events_.reframed);
            break;
        case XCB_UNMAP_NOTIFY:
            if (reinterpret_cast<const xcb_unmap_notify_event_t*>(e)->window == own) call(events_.restated);
            break;
        case XCB_PROPERTY_NOTIFY: {
            const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
            if (p->window != own) break;
            if (p->atom == atoms[NET_FRAME_EXTENTS]) call(events_.reframed);
            // The window manager's record of the state: ICCCM's and EWMH's.
            if (p->atom == atoms[WM_STATE] || p->atom == atoms[NET_WM_STATE]) call(events_.restated);
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    static void call(const std::function<void()>& f) {
        if (f) f();
    }

    QWidget* window_;
    WindowSystemEvents events_;
};

}  // namespace

bool haveX11() { return true; }

std::optional<XDisplayName> namedXDisplay() {
    char* host = nullptr;
    int number = 0;
    if (!xcb_parse_display(nullptr, &host, &number, nullptr)) return std::nullopt;
    XDisplayName name{host ? host : "", number};
    std::free(host);
    return name;
}

bool xConnects() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool connected = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    return connected;
}

std::optional<std::string> xResource(const char* name) {
    xcb_connection_t* c = toolkitConnection();
    if (!c) return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen) return std::nullopt;
    // The whole property at once (in 32-bit units): a few kilobytes at most.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, screen->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1u << 20), nullptr);
    if (!reply) return std::nullopt;
    std::string resources;
    if (reply->format == 8 && reply->type == XCB_ATOM_STRING)
        resources.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                         static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
    const std::string wanted = std::string(name) + ":\t";
    for (std::size_t at = 0; at < resources.size();) {
        const std::size_t end = std::min(resources.find('\n', at), resources.size());
        if (resources.compare(at, wanted.size(), wanted) == 0 && end >= at + wanted.size())
            return resources.substr(at + wanted.size(), end - at - wanted.size());
        at = end + 1;
    }
    return std::nullopt;
}

bool displayConnectionBroken() {
    // Not session(): that would ask the server for the atoms on a first call.
    xcb_connection_t* c = toolkitConnection();
    return c && xcb_connection_has_error(c) != 0;
}

void keepOutOfTaskBar(QWidget* window) {
    const X11Session* x11 = session();
    if (!x11) return;
    const xcb_atom_t state = x11->atoms[NET_WM_STATE];
    const xcb_atom_t hints[] = {x11->atoms[NET_WM_STATE_SKIP_TASKBAR], x11->atoms[NET_WM_STATE_SKIP_PAGER]};
    if (state == XCB_ATOM_NONE || hints[0] == XCB_ATOM_NONE) return;
    // Set before the window is first mapped: the window manager reads it
    // there, and the toolkit keeps the states it finds.
    xcb_change_property(x11->connection, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window->winId()), state,
                        XCB_ATOM_ATOM, 32, 2, hints);
    xcb_flush(x11->connection);
}

bool watchWindowSystem(QObject* owner, QWidget* window, WindowSystemEvents events) {
    if (!session()) return false;
    new X11WindowEvents(owner, window, std::move(events));
    return true;
}

bool minimisedByWindowManager(QWidget* window) {
    const X11Session* x = session();
    const xcb_window_t id = idOf(window);
    if (!x || !id) return false;
    xcb_connection_t* c = x->connection;
    const auto iccStateAsked = xcb_get_property(c, 0, id, x->atoms[WM_STATE], x->atoms[WM_STATE], 0, 1);
    const auto netStateAsked = xcb_get_property(c, 0, id, x->atoms[NET_WM_STATE], XCB_ATOM_ATOM, 0, 64);
    xcb_get_property_reply_t* iccState = xcb_get_property_reply(c, iccStateAsked, nullptr);
    xcb_get_property_reply_t* netState = xcb_get_property_reply(c, netStateAsked, nullptr);

    constexpr uint32_t kIconicState = 3;
    const bool iconic = iccState && iccState->format == 32 && xcb_get_property_value_length(iccState) >= 4 &&
                        *static_cast<const uint32_t*>(xcb_get_property_value(iccState)) == kIconicState;
    bool hidden = false;
    if (netState && netState->format == 32) {
        const auto* states = static_cast<const xcb_atom_t*>(xcb_get_property_value(netState));
        for (int i = 0, n = xcb_get_property_value_length(netState) / 4; i < n; ++i)
            hidden = hidden || states[i] == x->atoms[NET_WM_STATE_HIDDEN];
    }
    std::free(iccState);
    std::free(netState);
    return iconic || hidden;
}

void askToRestore(QWidget* window) {
    const X11Session* x = session();
    const xcb_window_t id = idOf(window);
    if (!x || !id) return;
    xcb_map_window(x->connection, id);
    xcb_flush(x->connection);
}
