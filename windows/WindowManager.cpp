#include "windows/WindowManager.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <map>

#include "windows/WindowKit.h"

#ifdef BIORHYTHM_HAVE_XCB
#include "windows/X11.h"
#endif

namespace {

struct Placement {
    std::function<void(const QMargins&)> fit;
    QMargins frame;
};

std::map<QWidget*, Placement>& Placements() {
    static std::map<QWidget*, Placement> placements;
    return placements;
}

QMargins FrameOf(const QWidget* window) {
    const QWindow* native = window->windowHandle();
    return native ? native->frameMargins() : QMargins();
}

void Place(QWidget* window, Placement& p) {
    if (p.fit) p.fit(p.frame);
    CentreOnScreen(window, p.frame);
}

// Runs once the toolkit has taken in the event that may have changed the
// window's frame.
void PlaceAgainLater(QWidget* window) {
    if (!Placements().count(window)) return;
    QMetaObject::invokeMethod(
        window,
        [window] {
            const auto it = Placements().find(window);
            if (it == Placements().end()) return;
            const QMargins frame = FrameOf(window);
            if (frame == it->second.frame) return;
            it->second.frame = frame;
            Place(window, it->second);
        },
        Qt::QueuedConnection);
}

#ifdef BIORHYTHM_HAVE_XCB

// One of this program's windows, by its X window.
QWidget* WindowOf(xcb_window_t id) {
    QWidget* w = QWidget::find(static_cast<WId>(id));
    return w && w->isWindow() && w->internalWinId() == static_cast<WId>(id) ? w : nullptr;
}

class X11Watcher : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        switch (e->response_type & 0x7f) {
        case XCB_DESTROY_NOTIFY:
            // Destroyed by someone else while shown (the toolkit itself
            // destroys the windows of hidden tooltips and popups, and of the
            // windows it deletes). Closed at once, so that the window it
            // blocked is free again when the window manager focuses that
            // (the events that follow).
            if (QWidget* w = WindowOf(reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window))
                if (w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog)) w->close();
            break;
        case XCB_REPARENT_NOTIFY:  // framed by a window manager that gives no extents
            if (QWidget* w = WindowOf(reinterpret_cast<const xcb_reparent_notify_event_t*>(e)->window))
                PlaceAgainLater(w);
            break;
        case XCB_PROPERTY_NOTIFY: {
            const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
            if (p->atom == X11()->atoms[NET_FRAME_EXTENTS])
                if (QWidget* w = WindowOf(p->window)) PlaceAgainLater(w);
            break;
        }
        default:
            break;
        }
        return false;
    }
};

#endif

}  // namespace

void CentreWithFrame(QWidget* window, std::function<void(const QMargins& frame)> fit) {
    const bool known = Placements().count(window) != 0;
    Placement& p = Placements()[window];
    p.fit = std::move(fit);
    p.frame = FrameOf(window);
    if (!known) QObject::connect(window, &QObject::destroyed, [window] { Placements().erase(window); });
    Place(window, p);
}

void WatchNativeWindows() {
#ifdef BIORHYTHM_HAVE_XCB
    if (!X11()) return;
    static X11Watcher watcher;
    qGuiApp->installNativeEventFilter(&watcher);
#endif
}
