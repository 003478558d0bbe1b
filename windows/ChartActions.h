// The main window's commands that keep or share the chart: 画像として保存
// (Ctrl+S, PNG, SVG or PDF), 印刷 (Ctrl+P, Qt's print dialog with a preview
// of the page) and copying (Ctrl+C: the chart as an image with the sentence
// as text), and F1 for the help. All three draw through ChartPicture, the
// one rendering of the chart for a picture; they are disabled until a chart
// is drawn.
#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <functional>

class ChartPicture;
class QAction;
class QMenu;
class QPrinter;
class QWidget;
struct Module1;

class ChartActions : public QObject {
    Q_OBJECT
public:
    // Adds the two menu items to `file` before `before` (終了), with a
    // separator of their own before it, and Ctrl+C and F1 (for `help`, the
    // 操作説明 item) to `window`.
    // `chartBox` is the size of the window's chart box, frame included.
    ChartActions(QWidget* window, Module1& m, std::function<QSize()> chartBox, QMenu* file, QAction* before,
                 QAction* help);

    // After the chart is drawn: the commands become available.
    void chartDrawn();

    // The commands.
    void saveAsPicture();
    void print();
    void copy();

    // Writes the chart to a file, a Japanese error box where that fails;
    // true when written.
    bool saveTo(const QString& fileName);
    // Prints the page on `printer`, scaled to its printable area, a Japanese
    // error box where that fails; true when printed.
    bool printOn(QPrinter& printer);

    QAction* saveAction() const { return save_; }
    QAction* printAction() const { return print_; }
    QAction* copyAction() const { return copy_; }

private:
    ChartPicture picture() const;
    // The page printed on `printer`, or through the print dialog when there
    // is none; a Japanese error box (印刷エラー) where printing fails. False
    // only for a failure.
    bool printWith(QPrinter* printer);

    QWidget* window_;
    Module1& m_;
    std::function<QSize()> chartBox_;
    QAction* save_ = nullptr;
    QAction* print_ = nullptr;
    QAction* copy_ = nullptr;
    QString lastFolder_;
};
