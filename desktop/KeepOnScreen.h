// A window with neither a minimise button nor a task-bar entry has no way
// back once it is minimised; this puts it back on screen whatever minimised
// it (another program asking the window manager, as `xdotool windowminimize`
// does, however many times and however fast).
#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

class KeepOnScreen : public QObject {
public:
    // Watches `window` for as long as it lives (it owns this object).
    explicit KeepOnScreen(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where the window system tells (X11): the window's state as the window
    // manager records it, and the window asked back while it is minimised.
    void check();

    QWidget* window_;
    QTimer check_;
    int tries_ = 0;  // maps sent since the window was last seen on screen
};
