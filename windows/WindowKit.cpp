#include "windows/WindowKit.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace {

ErrorBoxHandler& Handler() {
    static ErrorBoxHandler handler = [](QWidget* parent, const QString& message, const QString& title) {
        QMessageBox box(QMessageBox::Critical, title, message, QMessageBox::Ok, parent);
        box.exec();
    };
    return handler;
}

}  // namespace

int Px(int twips) { return static_cast<int>(std::lround(static_cast<double>(twips) / kTwips)); }

QRect TwipRect(int left, int top, int width, int height) {
    const int l = Px(left), t = Px(top);
    return QRect(l, t, Px(left + width) - l, Px(top + height) - t);
}

void ShowErrorBox(QWidget* parent, const QString& message, const QString& title) {
    Handler()(parent, message, title);
}

ErrorBoxHandler SetErrorBoxHandler(ErrorBoxHandler handler) {
    ErrorBoxHandler old = std::move(Handler());
    Handler() = std::move(handler);
    return old;
}

void CentreOnScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    window->move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
}

void PlaceInTwips(QWidget* control, const QRect& twips) {
    control->setProperty("twips", twips);
    control->setGeometry(TwipRect(twips.x(), twips.y(), twips.width(), twips.height()));
}

QRect TwipsOf(const QWidget* control) { return control->property("twips").toRect(); }

// The icons are XPM images compiled into the program: read by the toolkit's
// own XPM reader, they need none of its image-format plugins at start-up.
#include "windows/icons/frmtavo16.xpm"
#include "windows/icons/frmtavo32.xpm"
#include "windows/icons/frmtavoin16.xpm"
#include "windows/icons/frmtavoin32.xpm"

QIcon WindowIcon(const QString& name) {
    const bool dialog = name == QLatin1String("frmtavoin");
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(QImage(dialog ? frmtavoin16 : frmtavo16)));
    icon.addPixmap(QPixmap::fromImage(QImage(dialog ? frmtavoin32 : frmtavo32)));
    return icon;
}
