// Keeping a window centred with its frame, and closed when destroyed from outside.
#include "desktop/FrameWatch.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "desktop/WindowSystem.h"

namespace {

QMargins frameOf(const QWidget* window) {
    const QWindow* native = window->windowHandle();
    return native ? native->frameMargins() : QMargins();
}

}  // namespace

void centreOnScreen(QWidget* window, const QMargins& frame) {
    const QScreen* screen = window->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize outer = window->size().grownBy(frame);
    // Placed by its client area: the widget's own idea of its frame can lag
    // behind the window manager's. A window larger than the screen keeps its
    // title bar on it.
    const QPoint client(std::max(area.x(), area.x() + (area.width() - outer.width()) / 2) + frame.left(),
                        std::max(area.y(), area.y() + (area.height() - outer.height()) / 2) + frame.top());
    window->setGeometry(QRect(client, window->size()));
}

FrameWatch::FrameWatch(QWidget* window) : QObject(window), window_(window) {
    WindowSystemEvents events;
    // Destroyed by someone else while shown (the toolkit destroys the native
    // windows of the windows it hides for good or deletes). Closed at once,
    // so that the window it blocked is free again when the window manager
    // focuses that (the events that follow).
    events.destroyed = [this] {
        if (window_->isVisible()) window_->close();
    };
    events.reframed = [this] { placeAgainLater(); };
    watchWindowSystem(this, window, std::move(events));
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
