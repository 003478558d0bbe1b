#include "windows/WindowManager.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include "windows/WindowKit.h"

#ifdef BIORHYTHM_HAVE_XCB
#include "windows/X11.h"
#endif

namespace {

QMargins frameOf(const QWidget* window) {
    const QWindow* native = window->windowHandle();
    return native ? native->frameMargins() : QMargins();
}

}  // namespace

FrameWatch::FrameWatch(QWidget* window) : QObject(window), window_(window) {
#ifdef BIORHYTHM_HAVE_XCB
    // Taken off the application again when this object goes, with its window.
    if (X11()) qGuiApp->installNativeEventFilter(this);
#endif
}

void FrameWatch::centreWithFrame(std::function<void(const QMargins& frame)> fit) {
    centred_ = true;
    fit_ = std::move(fit);
    frame_ = frameOf(window_);
    place();
}

void FrameWatch::place() {
    if (fit_) fit_(frame_);
    centreOnScreen(window_, frame_);
}

void FrameWatch::placeAgainLater() {
    if (!centred_) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            const QMargins frame = frameOf(window_);
            if (frame == frame_) return;
            frame_ = frame;
            place();
        },
        Qt::QueuedConnection);
}

bool FrameWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
#ifdef BIORHYTHM_HAVE_XCB
    if (type != "xcb_generic_event_t") return false;
    // Only this window's events: its own X window, and only while it has one.
    const WId own = window_->internalWinId();
    if (!own) return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    switch (e->response_type & 0x7f) {
    case XCB_DESTROY_NOTIFY:
        // Destroyed by someone else while shown (the toolkit destroys the
        // native windows of the windows it hides for good or deletes).
        // Closed at once, so that the window it blocked is free again when
        // the window manager focuses that (the events that follow).
        if (reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window == own && window_->isVisible())
            window_->close();
        break;
    case XCB_REPARENT_NOTIFY:  // framed by a window manager that gives no extents
        if (reinterpret_cast<const xcb_reparent_notify_event_t*>(e)->window == own) placeAgainLater();
        break;
    case XCB_PROPERTY_NOTIFY: {
        const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
        if (p->window == own && p->atom == X11()->atoms[NET_FRAME_EXTENTS]) placeAgainLater();
        break;
    }
    default:
        break;
    }
#else
    (void)type;
    (void)message;
#endif
    return false;
}
