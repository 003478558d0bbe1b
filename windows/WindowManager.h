// Living with the desktop's window manager: frames it adds after a window is
// shown, and windows that other programs destroy.
#pragma once

#include <QMargins>
#include <QObject>
#include <functional>

class QWidget;

// Made for one window, as its child, and watching that window only:
// - once centred, the window is centred on its screen with its frame, now
//   and again whenever the window manager frames it anew;
// - when another program destroys its native window while it is shown, the
//   window is closed as its close box would close it, so that a modal loop
//   waiting for it ends.
// Both where the window system tells (WindowSystem.h: X11); elsewhere the
// window is centred once, with the frame the toolkit knows then.
class FrameWatch : public QObject {
public:
    explicit FrameWatch(QWidget* window);

    // Centres the window; `fit` runs first, then and at every new frame,
    // with the frame's margins (all 0 before there is a frame).
    void centreWithFrame(std::function<void(const QMargins& frame)> fit = {});

private:
    void place();
    // Runs once the toolkit has taken in the event that may have changed the
    // window's frame.
    void placeAgainLater();

    QWidget* window_;
    bool centred_ = false;
    std::function<void(const QMargins&)> fit_;
    QMargins frame_;
};
