#include "windows/KeepOnScreen.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#ifdef BIORHYTHM_HAVE_XCB
#include <cstdlib>

#include "windows/X11.h"
#endif

namespace {

// While the window stays minimised it is mapped again every 100 ms, for at
// most 5 s after it was last seen on screen: a window manager slow to take
// the request in (a busy machine) gets it again, one that refuses it for good
// is not pressed for ever.
constexpr int kRetryMs = 100;
constexpr int kMaxTries = 50;

}  // namespace

// On X11 the window is watched at the X level: the toolkit's own idea of the
// window's state is built from the same events but lags behind them, and in
// a storm of requests it can miss a return to the normal state and so stay
// "normal" while the window is minimised. Elsewhere the toolkit's state is
// all there is.
KeepOnScreen::KeepOnScreen(QWidget* window) : QObject(window), window_(window) {
    check_.setSingleShot(true);
    connect(&check_, &QTimer::timeout, this, &KeepOnScreen::check);
#ifdef BIORHYTHM_HAVE_XCB
    if (X11()) {
        qGuiApp->installNativeEventFilter(this);
        return;
    }
#endif
    window->installEventFilter(this);
}

bool KeepOnScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::WindowStateChange && window_->isMinimized())
        QMetaObject::invokeMethod(
            window_, [w = window_] { w->showNormal(); w->raise(); w->activateWindow(); }, Qt::QueuedConnection);
    return false;
}

bool KeepOnScreen::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
#ifdef BIORHYTHM_HAVE_XCB
    if (type != "xcb_generic_event_t") return false;
    const auto id = static_cast<xcb_window_t>(window_->internalWinId());
    if (!id) return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    switch (e->response_type & 0x7f) {
    case XCB_UNMAP_NOTIFY:
        if (reinterpret_cast<const xcb_unmap_notify_event_t*>(e)->window == id) check_.start(0);
        break;
    case XCB_PROPERTY_NOTIFY: {
        // The window manager's record of the state: ICCCM's and EWMH's.
        const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
        const X11Session* x = X11();
        if (p->window == id && (p->atom == x->atoms[WM_STATE] || p->atom == x->atoms[NET_WM_STATE])) check_.start(0);
        break;
    }
    default:
        break;
    }
#else
    Q_UNUSED(type);
    Q_UNUSED(message);
#endif
    return false;
}

void KeepOnScreen::check() {
#ifdef BIORHYTHM_HAVE_XCB
    const X11Session* x = X11();
    const auto id = static_cast<xcb_window_t>(window_->internalWinId());
    if (!x || !id || !window_->isVisible()) {  // hidden by the program itself
        tries_ = 0;
        return;
    }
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

    // Only the window manager's record of a minimised window counts: a
    // window on another workspace is unmapped too (xfwm4), but not lost.
    if (!iconic && !hidden) {
        tries_ = 0;  // on screen
        return;
    }
    if (tries_ >= kMaxTries) return;
    ++tries_;
    // ICCCM: a client takes its window out of the iconic state by mapping it.
    xcb_map_window(c, id);
    xcb_flush(c);
    check_.start(kRetryMs);
#endif
}
