// Living with the desktop's window manager: frames it adds after a window is
// shown, and windows that other programs destroy.
#pragma once

#include <QMargins>
#include <functional>

class QWidget;

// Centres the window on its screen, frame included, now and again whenever
// the window manager frames it anew; `fit` runs first with the frame's
// margins (all 0 before there is a frame).
void CentreWithFrame(QWidget* window, std::function<void(const QMargins& frame)> fit = {});

// From now on a window whose native window is destroyed by another program
// (on X11) is closed as its close box would close it, so that a modal loop
// waiting for it ends. Call once, after the application object exists.
void WatchNativeWindows();
