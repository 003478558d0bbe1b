// FrameWatch: living with the desktop's window manager, for one window: the
// frame it adds after the window is shown, and the window destroyed by
// another program.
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

// Moves a top-level window so that it is centred on its screen with a frame
// of `frame` round it.
void centreOnScreen(QWidget* window, const QMargins& frame);
