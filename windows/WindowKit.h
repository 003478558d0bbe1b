// Small pieces the windows share: twip geometry, the one factory for
// controls and labels, text colour, the window frame, field names for screen
// readers, the error box, the file dialog for a file to write and the window
// icons.
#pragma once

#include <QLabel>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

#include "surface/Typography.h"

class QColor;
class QComboBox;
class QFont;
class QIcon;
class QLabel;

// Texts of the core as Qt's (a date field's list items, in one list).
QStringList qtTexts(const std::vector<std::string>& texts);

// Pixels for a twip length.
int px(int twips);

// A control's rectangle from its twip position and size. Edges are rounded
// separately, so that controls that meet in twips meet in pixels.
QRect twipRect(int left, int top, int width, int height);

// Places a control at a twip rectangle of its window's client area and
// remembers the twips (read back by twipsOf).
void placeInTwips(QWidget* control, const QRect& twips);
QRect twipsOf(const QWidget* control);

// A control of type W made with `args` (then the parent), named for the
// object tree and placed at a twip rectangle.
template <class W, class... Args>
W* makeControl(QWidget* parent, const char* name, const QRect& twips, Args&&... args) {
    auto* control = new W(std::forward<Args>(args)..., parent);
    control->setObjectName(QString::fromLatin1(name));
    placeInTwips(control, twips);
    return control;
}

// A label (of type L) made with its text: aligned across as given and at
// the top, as labels are drawn, in a font; labels take no keyboard focus.
template <class L = QLabel>
L* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& twips, Qt::Alignment across,
             const QFont& font) {
    auto* label = makeControl<L>(parent, name, twips, text);
    label->setAlignment(across);
    label->setFont(font);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

// Sets the colour a control's text is drawn in.
void setTextColour(QWidget* control, const QColor& colour);

// The frame all three windows have: a title bar with a close box and no
// minimise or maximise button.
void setDialogFrame(QWidget* window);

// Labels a field by a label for screen readers and names the field (and its
// text box, which Qt on Linux reports the field's text through) as the label
// is named.
void nameFieldByLabel(QLabel* label, QComboBox* field);

// Shows a modal error box: error icon, one OK button, the message and title.
void showErrorBox(QWidget* parent, const QString& message, const QString& title);

// A kind of file the file dialog offers: its name in the dialog's list of
// types, and the extension (without its dot) that asks for it.
struct OfferedFile {
    const char* name;  // "PNG 画像"
    QString extension;
};

// Asks for the name of a file to write, in Qt's own file dialog (the same on
// every desktop, in the toolkit's Japanese) titled `title`: the kinds
// offered, the first chosen at first (a name typed without an extension
// takes the chosen kind's), the name `proposed` in `folder`, or at first
// (`folder` empty) in the user's folder of `firstFolder`, else the home
// folder. The name chosen, whose folder `folder` then keeps; empty when the
// dialog is cancelled.
QString askFileToWrite(QWidget* parent, const QString& title, const std::vector<OfferedFile>& kinds,
                       const QString& proposed, QString& folder, QStandardPaths::StandardLocation firstFolder);

// The windows that have an icon of their own.
enum class WindowIconOf { frmtavo, frmtavoin };

// A window's icon from its 16 x 16 and 32 x 32 images, made once for the run
// so that every opening of a window shows the same pixmaps.
QIcon programIcon(WindowIconOf window);
