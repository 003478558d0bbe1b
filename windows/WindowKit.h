// Small pieces the windows share: twip geometry, the error box, centring.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <utility>

class QWidget;

// Twips in one logical pixel.
inline constexpr int kTwips = 15;

// Pixels for a twip length.
int Px(int twips);

// A control's rectangle from its twip position and size. Edges are rounded
// separately, so that controls that meet in twips meet in pixels.
QRect TwipRect(int left, int top, int width, int height);

// Shows a modal error box: error icon, one OK button, the message and title.
void ShowErrorBox(QWidget* parent, const QString& message, const QString& title);

// Replaces what ShowErrorBox does (tests record the boxes instead of showing
// them); returns the handler it replaced.
using ErrorBoxHandler = std::function<void(QWidget*, const QString&, const QString&)>;
ErrorBoxHandler SetErrorBoxHandler(ErrorBoxHandler handler);

// Moves a top-level window so that its frame is centred on its screen.
void CentreOnScreen(QWidget* window);

// Places a control at a twip rectangle of its window's client area and
// remembers the twips (read back by TwipsOf).
void PlaceInTwips(QWidget* control, const QRect& twips);
QRect TwipsOf(const QWidget* control);

class QIcon;
// A window's own icon, from its 16 x 16 and 32 x 32 images.
QIcon WindowIcon(const QString& name);

// A control of type W made with `args` (then the parent), named for the
// object tree and placed at a twip rectangle.
template <class W, class... Args>
W* MakeControl(QWidget* parent, const char* name, const QRect& twips, Args&&... args) {
    auto* control = new W(std::forward<Args>(args)..., parent);
    control->setObjectName(QString::fromLatin1(name));
    PlaceInTwips(control, twips);
    return control;
}
