#include "windows/WindowKit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

QStringList QtTexts(const std::vector<std::string>& texts) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(texts.size()));
    for (const auto& text : texts) out.append(QString::fromStdString(text));
    return out;
}

int Px(int twips) { return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel)); }

QRect TwipRect(int left, int top, int width, int height) {
    const int l = Px(left), t = Px(top);
    return QRect(l, t, Px(left + width) - l, Px(top + height) - t);
}

void PlaceInTwips(QWidget* control, const QRect& twips) {
    control->setProperty("twips", twips);
    control->setGeometry(TwipRect(twips.x(), twips.y(), twips.width(), twips.height()));
}

QRect TwipsOf(const QWidget* control) { return control->property("twips").toRect(); }

void SetTextColour(QWidget* control, const QColor& colour) {
    QPalette p = control->palette();
    p.setColor(QPalette::WindowText, colour);
    control->setPalette(p);
}

void SetDialogFrame(QWidget* window) {
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint);
}

void NameFieldByLabel(QLabel* label, QComboBox* field) {
    const QString name = label->accessibleName().isEmpty() ? label->text() : label->accessibleName();
    label->setBuddy(field);
    field->setAccessibleName(name);
    field->lineEdit()->setAccessibleName(name);
}

void ShowErrorBox(QWidget* parent, const QString& message, const QString& title) {
    QMessageBox box(QMessageBox::Critical, title, message, QMessageBox::Ok, parent);
    box.exec();
}

void CentreOnScreen(QWidget* window, const QMargins& frame) {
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

// The icons are XPM images compiled into the program: read by the toolkit's
// own XPM reader, they need none of its image-format plugins at start-up.
#include "windows/icons/frmtavo16.xpm"
#include "windows/icons/frmtavo32.xpm"
#include "windows/icons/frmtavoin16.xpm"
#include "windows/icons/frmtavoin32.xpm"

namespace {

QIcon IconOf(const char* const* small, const char* const* large) {
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(QImage(small)));
    icon.addPixmap(QPixmap::fromImage(QImage(large)));
    return icon;
}

// Made at the first use; let go before the application object goes, while
// the toolkit can still release pixmaps.
std::optional<std::array<QIcon, 2>>& Icons() {
    static std::optional<std::array<QIcon, 2>> icons;
    return icons;
}

}  // namespace

QIcon WindowIcon(WindowIconOf window) {
    auto& icons = Icons();
    if (!icons) {
        icons.emplace(std::array<QIcon, 2>{IconOf(frmtavo16, frmtavo32), IconOf(frmtavoin16, frmtavoin32)});
        qAddPostRoutine([] { Icons().reset(); });
    }
    return (*icons)[static_cast<std::size_t>(window)];
}
