// The commands that keep or share the chart: save, print, copy, F1 (ChartActions.h).
#include "windows/ChartActions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>

#include "surface/ChartOutput.h"
#include "surface/ChartPicture.h"
#include "windows/Printing.h"
#include "windows/WindowKit.h"

namespace {

// The formats the save dialog offers, each with the name its list shows.
std::vector<OfferedFile> PictureKinds() {
    return {{"PNG 画像", ExtensionFor(OutputFormat::Png)},
            {"SVG 画像", ExtensionFor(OutputFormat::Svg)},
            {"PDF 文書", ExtensionFor(OutputFormat::Pdf)}};
}

QAction* makeAction(QWidget* window, const char* name, const QString& text, const QKeySequence& key) {
    auto* action = new QAction(text, window);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setEnabled(false);
    return action;
}

}  // namespace

ChartActions::ChartActions(QWidget* window, Module1& m, std::function<QSize()> chartBox, QMenu* file, QAction* before,
                           QAction* help)
    : QObject(window), window_(window), m_(m), chartBox_(std::move(chartBox)) {
    save_ = makeAction(window, "mnu_save", QStringLiteral("画像として保存(&A)…"), QKeySequence(Qt::CTRL | Qt::Key_S));
    print_ = makeAction(window, "mnu_print", QStringLiteral("印刷(&P)…"), QKeySequence(Qt::CTRL | Qt::Key_P));
    copy_ = makeAction(window, "chartCopy", QStringLiteral("グラフをコピー"), QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(save_, &QAction::triggered, this, &ChartActions::saveAsPicture);
    connect(print_, &QAction::triggered, this, &ChartActions::print);
    connect(copy_, &QAction::triggered, this, &ChartActions::copy);
    // After 操作説明 and its separator, before 終了, with a separator of their own.
    file->insertAction(before, save_);
    file->insertAction(before, print_);
    file->insertSeparator(before)->setObjectName(QStringLiteral("mnu_sp2"));
    // Copying is a window key, not a menu item; a date field that has the
    // focus takes Ctrl+C itself, for its text.
    window->addAction(copy_);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::WindowShortcut);
}

void ChartActions::chartDrawn() {
    for (QAction* a : {save_, print_, copy_}) a->setEnabled(true);
}

ChartPicture ChartActions::picture() const { return ChartPicture(m_, chartBox_()); }

void ChartActions::saveAsPicture() {
    // The user's pictures folder at first, then the folder last saved in.
    const QString file = askFileToWrite(window_, QStringLiteral("画像として保存"), PictureKinds(),
                                        QStringLiteral("バイオリズム.") + ExtensionFor(OutputFormat::Png), lastFolder_,
                                        QStandardPaths::PicturesLocation);
    if (!file.isEmpty()) saveTo(file);
}

bool ChartActions::saveTo(const QString& fileName) {
    const auto failure = picture().save(fileName);
    if (failure) showErrorBox(window_, *failure, QStringLiteral("保存エラー"));
    return !failure;
}

bool ChartActions::printOn(QPrinter& printer) { return printWith(&printer); }

void ChartActions::print() { printWith(nullptr); }

bool ChartActions::printWith(QPrinter* printer) {
    const auto failure =
        PrintPage(window_, printer, [this](QPainter& painter, const QRectF& area) { picture().paint(painter, area); });
    if (failure) showErrorBox(window_, *failure, QStringLiteral("印刷エラー"));
    return !failure;
}

void ChartActions::copy() {
    const ChartPicture chart = picture();
    auto* data = new QMimeData;
    data->setImageData(chart.image(window_->devicePixelRatioF()));
    data->setText(chart.sentence());
    // Named with its character set too, the name GTK programs ask for first.
    data->setData(QStringLiteral("text/plain;charset=utf-8"), chart.sentence().toUtf8());
    QApplication::clipboard()->setMimeData(data);
}
