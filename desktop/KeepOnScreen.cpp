// Bringing the main window back whenever it is minimised (KeepOnScreen.h).
#include "desktop/KeepOnScreen.h"

#include <QEvent>
#include <QWidget>

#include "desktop/WindowSystem.h"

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
    WindowSystemEvents events;
    events.restated = [this] { check_.start(0); };
    if (!watchWindowSystem(this, window, std::move(events))) window->installEventFilter(this);
}

bool KeepOnScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::WindowStateChange && window_->isMinimized())
        QMetaObject::invokeMethod(
            window_, [w = window_] { w->showNormal(); w->raise(); w->activateWindow(); }, Qt::QueuedConnection);
    return false;
}

void KeepOnScreen::check() {
    if (!window_->internalWinId() || !window_->isVisible()) {  // hidden by the program itself
        tries_ = 0;
        return;
    }
    // Only the window manager's record of a minimised window counts: a
    // window on another workspace is unmapped too (xfwm4), but not lost.
    if (!minimisedByWindowManager(window_)) {
        tries_ = 0;  // on screen
        return;
    }
    if (tries_ >= kMaxTries) return;
    ++tries_;
    askToRestore(window_);
    check_.start(kRetryMs);
}
