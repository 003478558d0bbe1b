// The pieces the windows share (WindowKit.h).
#include "windows/WindowKit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "desktop/FrameWatch.h"

// Helpers for laying out and dressing windows, for error boxes and save dialogs, and for the
// program's icons. Positions are given in twips and turned into pixels by px(); placeInTwips also
// keeps the twips on the control as a property, from which twipsOf reads them back unrounded. The
// icons are built once and shared by later calls, until the application object is destroyed.
QStringList qtTexts(const std::vector<std::string>& texts) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(texts.size()));
    for (const auto& text : texts) out.append(QString::fromStdString(text));
    return out;
}

int px(int twips) { return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel)); }

// The edges are rounded and the size taken between them, so controls that share an edge in twips
// share it in pixels. If a pixel were 15 twips, left 100 and width 100 would give edges 7 and 13,
// a width of 6, though 100 twips alone round to 7.
QRect twipRect(int left, int top, int width, int height) {
    const int l = px(left), t = px(top);
    return QRect(l, t, px(left + width) - l, px(top + height) - t);
}

void placeInTwips(QWidget* control, const QRect& twips) {
    control->setProperty("twips", twips);
    control->setGeometry(twipRect(twips.x(), twips.y(), twips.width(), twips.height()));
}

// A control never placed by placeInTwips gives a null rectangle.
QRect twipsOf(const QWidget* control) { return control->property("twips").toRect(); }

// Starts from the control's own palette, so its other colours stay as set.
void setTextColour(QWidget* control, const QColor& colour) {
    QPalette p = control->palette();
    p.setColor(QPalette::WindowText, colour);
    control->setPalette(p);
}

// To be called before the window is shown: setWindowFlags hides a visible one. CustomizeWindowHint
// drops the default buttons, leaving those listed.
void setDialogFrame(QWidget* window) {
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint);
}

// The field must be editable, since lineEdit() is null otherwise. The name is copied once and does
// not follow later changes of the label.
void nameFieldByLabel(QLabel* label, QComboBox* field) {
    const QString name = label->accessibleName().isEmpty() ? label->text() : label->accessibleName();
    label->setBuddy(field);
    field->setAccessibleName(name);
    field->lineEdit()->setAccessibleName(name);
}

void showErrorBox(QWidget* parent, const QString& message, const QString& title) {
    QMessageBox box(QMessageBox::Critical, title, message, QMessageBox::Ok, parent);
    new FrameWatch(&box);  // closed as OK closes it when destroyed from outside
    box.exec();
}

// `kinds` must not be empty: its first entry gives the initial suffix. `folder` is read and
// written: an empty one is filled in even if the user then cancels, and an accepted file's folder
// replaces it. A cancelled dialog returns an empty string.
QString askFileToWrite(QWidget* parent, const QString& title, const std::vector<OfferedFile>& kinds,
                       const QString& proposed, QString& folder, QStandardPaths::StandardLocation firstFolder) {
    QFileDialog dialog(parent, title);
    dialog.setObjectName(QStringLiteral("saveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const OfferedFile& kind : kinds)
        filters << QStringLiteral("%1 (*.%2)").arg(QString::fromUtf8(kind.name), kind.extension);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(kinds.front().extension);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &kinds, filters](const QString& filter) {
        // `filters` and `kinds` run in the same order, so an index in one serves the other; a
        // filter not found (-1) falls back to the first kind.
        dialog.setDefaultSuffix(kinds[static_cast<std::size_t>(std::max<qsizetype>(0, filters.indexOf(filter)))].extension);
    });
    // Looked up only now: it reads the user's folder settings.
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(firstFolder);
        // writableLocation may name a folder that has not been created, hence the test for
        // existence.
        if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    }
    dialog.setDirectory(folder);
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const QString file = dialog.selectedFiles().constFirst();
    folder = QFileInfo(file).absolutePath();
    return file;
}

// The icons are XPM images compiled into the program: read by the toolkit's
// own XPM reader, they need none of its image-format plugins at start-up.
#include "windows/icons/frmtavo16.xpm"
#include "windows/icons/frmtavo32.xpm"
#include "windows/icons/frmtavoin16.xpm"
#include "windows/icons/frmtavoin32.xpm"

namespace {

QIcon iconOf(const char* const* small, const char* const* large) {
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(QImage(small)));
    icon.addPixmap(QPixmap::fromImage(QImage(large)));
    return icon;
}

// Made at the first use; let go before the application object goes, while
// the toolkit can still release pixmaps.
std::optional<std::array<QIcon, 2>>& iconCache() {
    // An optional, so that the icons can be dropped before static objects are destroyed, which
    // comes after main has returned.
    static std::optional<std::array<QIcon, 2>> icons;
    return icons;
}

}  // namespace

QIcon programIcon(WindowIconOf window) {
    auto& icons = iconCache();
    if (!icons) {
        icons.emplace(std::array<QIcon, 2>{iconOf(frmtavo16, frmtavo32), iconOf(frmtavoin16, frmtavoin32)});
        // Registered each time the cache is filled; Qt runs it as the application object is
        // destroyed.
        qAddPostRoutine([] { iconCache().reset(); });
    }
    // The enum's value is the index into the pair, unchecked, so it must be 0 or 1 in the order
    // the icons are listed above.
    return (*icons)[static_cast<std::size_t>(window)];
}
