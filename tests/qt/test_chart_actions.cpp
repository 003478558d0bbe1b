// The main window's commands that keep or share the chart, driven by their
// keys: F1, Ctrl+S through Qt's file dialog, Ctrl+P's print dialog with its
// preview, all in Japanese, Ctrl+C with the chart and with a date field
// focused; a failed save, prints to a file of each kind (new, replaced,
// through links, a FIFO, a folder; one kept whole on a full disk), and
// printers that fail.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPaintEngine>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "desktop/ToolkitTexts.h"
#include "startup/Module1.h"
#include "support/LegendOracle.h"
#include "support/ModalWatch.h"
#include "support/NamedChild.h"
#include "support/TestUsers.h"
#include "surface/ChartPicture.h"
#include "windows/ChartActions.h"
#include "windows/DateCombo.h"
#include "windows/Form1.h"
#include "windows/PictureBox.h"
#include "windows/frmtavo.h"
#include "windows/frmtavoin.h"

using namespace std::chrono;

// The main window of a 1024-pixel screen, whose 901-pixel chart a picture
// draws as the window does.
class WindowOf1024 : public frmtavo {
public:
    explicit WindowOf1024(Module1& m) : frmtavo(m, 1024 * 15) {}
};

// A printer that fails as a printer can: refusing to start, failing to end
// the job, or left in its error state though the job ended. Its engine draws
// nothing; the page is A4 landscape at 96 dots to the inch.
enum class PrinterFault { Refuses, EndFails, Errs };

class FailingPrinter : public QPrinter {
public:
    explicit FailingPrinter(PrinterFault fault) : engine_(fault) { setEngines(&engine_, &engine_); }

private:
    class Engine : public QPaintEngine, public QPrintEngine {
    public:
        explicit Engine(PrinterFault fault) : QPaintEngine(AllFeatures), fault_(fault) {}
        bool begin(QPaintDevice*) override {
            state_ = fault_ == PrinterFault::Refuses ? QPrinter::Error : QPrinter::Active;
            return fault_ != PrinterFault::Refuses;
        }
        bool end() override {
            state_ = fault_ == PrinterFault::Errs ? QPrinter::Error : QPrinter::Idle;
            return fault_ != PrinterFault::EndFails;
        }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        Type type() const override { return User; }
        void setProperty(PrintEnginePropertyKey, const QVariant&) override {}
        QVariant property(PrintEnginePropertyKey key) const override {
            switch (key) {
                case PPK_QPageLayout: return QVariant::fromValue(layout_);
                case PPK_Resolution: return 96;
                case PPK_PrinterName: return QStringLiteral("テスト");
                default: return QVariant();
            }
        }
        bool newPage() override { return true; }
        bool abort() override { return true; }
        int metric(QPaintDevice::PaintDeviceMetric m) const override {
            const QSize pixels = layout_.paintRectPixels(96).size();
            switch (m) {
                case QPaintDevice::PdmWidth: return pixels.width();
                case QPaintDevice::PdmHeight: return pixels.height();
                case QPaintDevice::PdmWidthMM: return qRound(layout_.paintRect(QPageLayout::Millimeter).width());
                case QPaintDevice::PdmHeightMM: return qRound(layout_.paintRect(QPageLayout::Millimeter).height());
                case QPaintDevice::PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
                case QPaintDevice::PdmDevicePixelRatio: return 1;
                case QPaintDevice::PdmNumColors: return INT_MAX;
                case QPaintDevice::PdmDepth: return 32;
                default: return 96;  // the dots to the inch
            }
        }
        QPrinter::PrinterState printerState() const override { return state_; }

    private:
        PrinterFault fault_;
        QPrinter::PrinterState state_ = QPrinter::Idle;
        QPageLayout layout_{QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10)};
    };
    Engine engine_;
};

// Watches a step that must not block opening `path`: where the step has
// not ended within `bound`, the other end of a FIFO there is opened, again
// and again until the step ends (for reading and writing at once, which lets
// an open for either go on), so that the step ends, and fails, rather than
// hanging.
class OpenWatchdog {
public:
    OpenWatchdog(QByteArray path, std::chrono::seconds bound)
        : thread_([this, path = std::move(path), bound] {
              std::unique_lock lock(mutex_);
              if (endedChanged_.wait_for(lock, bound, [this] { return ended_; })) return;
              fired_ = true;
              do {
                  const int fd = open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0) close(fd);
              } while (!endedChanged_.wait_for(lock, std::chrono::milliseconds(100), [this] { return ended_; }));
          }) {}
    ~OpenWatchdog() { fired(); }
    OpenWatchdog(const OpenWatchdog&) = delete;
    OpenWatchdog& operator=(const OpenWatchdog&) = delete;
    // The step has ended: whether the watch had to release it.
    bool fired() {
        {
            std::lock_guard lock(mutex_);
            ended_ = true;
        }
        endedChanged_.notify_all();
        if (thread_.joinable()) thread_.join();
        return fired_;
    }

private:
    std::mutex mutex_;
    std::condition_variable endedChanged_;
    bool ended_ = false;
    bool fired_ = false;
    std::thread thread_;  // last: it starts once the rest is there
};

class ChartActionsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Module1> m;
    std::unique_ptr<frmtavo> w;
    ModalWatch* watch = nullptr;

    QAction* Action(const char* name) { return Child<QAction>(w.get(), name); }

    void Start() {
        w.reset();
        m = std::make_unique<Module1>();
        Main(*m, 2026y / December / 22, [this] {
            w = std::make_unique<WindowOf1024>(*m);
            w->show();
        });
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    void EnterBirth() {
        frmtavoin dialog(*m, *w);
        Child<DateCombo>(&dialog, "Combo1")->putText(QStringLiteral("1990"));
        Child<DateCombo>(&dialog, "Combo2")->putText(QStringLiteral("5"));
        Child<DateCombo>(&dialog, "Combo3")->putText(QStringLiteral("12"));
        Child<QPushButton>(&dialog, "cmdok")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    // Runs `handle` on the next modal window that comes up (while a key's
    // handler is blocked in it); any other fails the case at once.
    void WhenModal(ModalWatch::Handler handle) { watch->ExpectOnce(std::move(handle)); }
    // What a message box said, read as it comes up and closed.
    struct SeenBox {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };
    void WhenBox(SeenBox& seen) {
        WhenModal([&seen](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            seen = {box->windowTitle(), box->text(), box->icon()};
            box->accept();
        });
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key(key), mods);
    }
    // Types a file name into Qt's own file dialog and presses Enter.
    static void TypeFileName(QWidget* modal, const QString& name) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY2(dialog, qPrintable(modal->metaObject()->className()));
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Every text a window's controls show or explain, shown now or not.
    static QStringList TextsOf(const QWidget* window) {
        QStringList texts;
        for (const QWidget* c : window->findChildren<QWidget*>()) {
            texts << c->toolTip();
            if (auto* l = qobject_cast<const QLabel*>(c)) texts << l->text();
            if (auto* b = qobject_cast<const QAbstractButton*>(c)) texts << b->text();
            if (auto* g = qobject_cast<const QGroupBox*>(c)) texts << g->title();
            if (auto* t = qobject_cast<const QTabWidget*>(c))
                for (int i = 0; i < t->count(); ++i) texts << t->tabText(i);
        }
        texts.removeAll(QString());
        return texts;
    }
    // What became of 印刷 in the print dialog.
    struct Printed {
        QMessageBox::StandardButton answer = QMessageBox::Yes;  // to the question whether to replace the file
        QString asked;          // the text of a box that came up over the dialog (that question)
        bool keptOpen = false;  // the dialog was still open afterwards (then cancelled)
        bool blocked = false;   // 印刷 had not returned within kMostForPrintButton
    };
    // However loaded the machine, 印刷 returns (the dialog closed, or a
    // question answered) within this; a 印刷 that blocks on the file then
    // has its FIFO's other end opened, so that the case fails instead of
    // hanging.
    static constexpr std::chrono::seconds kMostForPrintButton{40};
    // In the print dialog: the printer chosen is 「PDF ファイルに出力」, the
    // file `name`; then 印刷, and `printed.answer` when the program asks
    // whether to replace the file that is there (that question comes up in
    // a loop of its own, inside this handler, where the case's ModalWatch
    // cannot reach it: a timer of its own answers it, and closes any other
    // box that comes up there).
    static void PrintToFile(QWidget* dialog, const QString& name, Printed* printed) {
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        QVERIFY(printers);
        const int pdf = printers->findText(QStringLiteral("PDF ファイルに出力"));
        QVERIFY2(pdf >= 0, qPrintable(printers->currentText()));
        printers->setCurrentIndex(pdf);
        auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        QVERIFY(file && file->isEnabled());
        file->setText(name);
        QTimer question;
        connect(&question, &QTimer::timeout, dialog, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box == dialog || !box->isVisible()) return;
            printed->asked = box->text();
            if (QAbstractButton* answer = box->button(printed->answer)) answer->click();
            else box->reject();
        });
        question.start(5);
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(buttons && buttons->button(QDialogButtonBox::Ok));
        {
            OpenWatchdog watchdog(QFile::encodeName(name), kMostForPrintButton);
            buttons->button(QDialogButtonBox::Ok)->click();
            printed->blocked = watchdog.fired();
        }
        QVERIFY(file->isEnabled());
        printed->keptOpen = dialog->isVisible();
        if (printed->keptOpen) qobject_cast<QDialog*>(dialog)->reject();
    }
    // What is in a folder: each entry's name and kind, a link with where it
    // points, a regular file as a PDF or as `old`'s bytes.
    static QStringList Listing(const QString& folder, const QByteArray& old) {
        QStringList listing;
        const auto flags = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        for (const QString& name : QDir(folder).entryList(flags, QDir::Name)) {
            const QString path = QDir(folder).filePath(name);
            struct stat st {};
            if (lstat(QFile::encodeName(path).constData(), &st) != 0) {
                listing << name + QStringLiteral(" gone");
                continue;
            }
            QFile file(path);
            const QByteArray bytes = S_ISREG(st.st_mode) && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            listing << name + (S_ISLNK(st.st_mode)    ? QStringLiteral(" → ") + QFile::symLinkTarget(path).section(u'/', -1)
                               : S_ISFIFO(st.st_mode) ? QStringLiteral(" fifo")
                               : S_ISDIR(st.st_mode)  ? QStringLiteral(" folder")
                               : !S_ISREG(st.st_mode) ? QStringLiteral(" other")
                               : bytes == old         ? QStringLiteral(" old")
                               : bytes.startsWith("%PDF") ? QStringLiteral(" pdf")
                                                          : QStringLiteral(" file of %1 bytes").arg(bytes.size()));
        }
        return listing;
    }

    // What a folder holds before a print to a file in it (beside nothing, a
    // file of old bytes: old.pdf, with link.pdf pointing at it; dangling.pdf
    // pointing at made.pdf, which is not there; fifo.pdf; folder.pdf).
    enum class Setup { Nothing, File, LinkToFile, DanglingLink, Fifo, Folder };
    // The window's chart as it shows it: the kept image inside the frame.
    QImage ShownChart() { return Child<PictureBox>(w.get(), "pictavo")->surface().Image().convertToFormat(QImage::Format_RGB32); }

private slots:
    void initTestCase() { watch = new ModalWatch(this); }
    void init() {
        watch->Reset();
        Start();
    }
    void cleanup() { w.reset(); }

    // The new items sit between 操作説明 and 終了, each side a separator, and
    // wait for a chart; F1 belongs to 操作説明.
    void itemsWaitForAChart() {
        for (const char* name : {"mnu_save", "mnu_print", "chartCopy"}) QVERIFY2(!Action(name)->isEnabled(), name);
        QCOMPARE(Action("mnu_save")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
        QCOMPARE(Action("mnu_print")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        QCOMPARE(Action("chartCopy")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
        QCOMPARE(Action("mnu_setu")->shortcut(), QKeySequence(Qt::Key_F1));
        // Ctrl+S before there is a chart: no dialog comes up (one that did
        // would fail the case as unexpected before the key returned).
        Key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!QApplication::activeModalWidget());
        EnterBirth();
        for (const char* name : {"mnu_save", "mnu_print", "chartCopy"}) QVERIFY2(Action(name)->isEnabled(), name);
    }

    void f1OpensTheHelp() {
        QString seen;
        QIcon icon;
        WhenModal([&](QWidget* modal) {
            seen = modal->objectName();
            icon = modal->windowIcon();
            modal->close();
        });
        Key(Qt::Key_F1);
        QCOMPARE(seen, QStringLiteral("Form1"));
        QCOMPARE(icon.cacheKey(), w->windowIcon().cacheKey());  // the program's icon
    }

    // Ctrl+S, a name typed into the dialog, Enter: the file in that format.
    // The PNG inside its frame is the window's chart, pixel for pixel; a name
    // without an extension takes the chosen format's.
    void ctrlSSavesThroughTheDialog_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("starts");
        QTest::newRow("png") << "chart.png" << "chart.png" << QByteArray("\x89PNG");
        QTest::newRow("svg") << "chart.svg" << "chart.svg" << QByteArray("<?xml");
        QTest::newRow("pdf") << "chart.pdf" << "chart.pdf" << QByteArray("%PDF");
        QTest::newRow("no extension") << "chart" << "chart.png" << QByteArray("\x89PNG");
    }
    void ctrlSSavesThroughTheDialog() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QByteArray, starts);
        EnterBirth();
        QTemporaryDir dir;
        WhenModal([&](QWidget* modal) { TypeFileName(modal, dir.filePath(typed)); });
        Key(Qt::Key_S, Qt::ControlModifier);
        QFile file(dir.filePath(written));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(written));
        QVERIFY(file.readAll().startsWith(starts));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);  // nothing else left behind
        if (written.endsWith(QLatin1String(".png"))) {
            const QImage saved(dir.filePath(written));
            const QSize box = Child<PictureBox>(w.get(), "pictavo")->size();
            QCOMPARE(saved.size(), box);
            const QImage shown = ShownChart();
            const QRect inside((box.width() - shown.width()) / 2, (box.height() - shown.height()) / 2, shown.width(),
                               shown.height());
            QCOMPARE(saved.copy(inside).convertToFormat(QImage::Format_RGB32), shown);
        }
    }

    // A save that cannot be done says why in Japanese and leaves the file as it was.
    void failedSaveShowsABoxAndKeepsTheFile() {
        EnterBirth();
        QTemporaryDir dir;
        const QString kept = dir.filePath(QStringLiteral("kept.jpg"));
        QFile f(kept);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("before");
        f.close();
        auto* actions = w->findChild<ChartActions*>();
        QVERIFY(actions);
        for (const QString& target : {kept, dir.filePath(QStringLiteral("no such folder/chart.png"))}) {
            SeenBox box;
            WhenBox(box);
            QVERIFY(!actions->saveTo(target));
            QCOMPARE(box.title, QStringLiteral("保存エラー"));
            QCOMPARE(box.icon, QMessageBox::Critical);
            QVERIFY2(box.text.contains(QChar(0x3002)), qPrintable(box.text));  // a Japanese sentence
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("before"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.jpg"});
    }

    // A link another user laid in a shared folder (sticky, 1777) to the
    // user's file is not followed by a save nor by a print to a PDF file: the
    // 保存エラー and 印刷エラー boxes say why, and the file keeps its bytes.
    // Its own CTest test runs it (chart_actions_shared_folder), which shows as
    // not run where no user can be made.
    void savingAndPrintingRefuseAnotherUsersLinkInASharedFolder() {
        if (qEnvironmentVariableIsEmpty("RUN_CASES_WITH_USERS")) QSKIP("run by chart_actions_shared_folder");
        const TestUser other;
        if (!other.made()) QSKIP(qPrintable(QStringLiteral("no user of the test's own: ") + other.why()));
        EnterBirth();
        QTemporaryDir dir;
        QVERIFY(chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);  // for the other user to reach
        const QString shared = dir.filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkdir(shared));
        QVERIFY(chmod(QFile::encodeName(shared).constData(), 01777) == 0);
        const QString kept = dir.filePath(QStringLiteral("kept.pdf"));
        QFile f(kept);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("before");
        f.close();
        auto* actions = w->findChild<ChartActions*>();
        QVERIFY(actions);
        for (const bool printing : {false, true}) {
            const QString link = shared + (printing ? QStringLiteral("/chart.pdf") : QStringLiteral("/chart.png"));
            const QByteArray from = QFile::encodeName(kept), at = QFile::encodeName(link);
            QVERIFY(other.run([&] { return symlink(from.constData(), at.constData()) == 0; }));
            SeenBox box;
            WhenBox(box);
            if (printing) {
                QPrinter printer;
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(link);
                QVERIFY(!actions->printOn(printer));
            } else {
                QVERIFY(!actions->saveTo(link));
            }
            QCOMPARE(box.title, printing ? QStringLiteral("印刷エラー") : QStringLiteral("保存エラー"));
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(box.text, QStringLiteral("「%1」はだれでも書き込める共有のフォルダ（/tmp など）にある別のユーザーの"
                                              "シンボリックリンクなので、書き込みません。")
                                   .arg(link));
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("before"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.pdf"});
    }

    // Ctrl+C: the chart box as an image with the sentence beside it; in a
    // date field, the field's selected text only.
    void ctrlCCopiesTheChartOrTheFieldsText() {
        EnterBirth();
        QApplication::clipboard()->clear();
        Child<PictureBox>(w.get(), "pictavo")->setFocus();
        Key(Qt::Key_C, Qt::ControlModifier);
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data && data->hasImage());
        const QImage image = qvariant_cast<QImage>(data->imageData());
        QCOMPARE(image.size() / image.devicePixelRatio(), Child<PictureBox>(w.get(), "pictavo")->size());
        QCOMPARE(data->text(), Child<QLabel>(w.get(), "lbltotal")->text());
        QCOMPARE(QString::fromUtf8(data->data(QStringLiteral("text/plain;charset=utf-8"))), data->text());
        QVERIFY(data->text().contains(QStringLiteral("1990年5月12日")));

        DateCombo* nen = Child<DateCombo>(w.get(), "cmbnen");
        nen->setFocus();
        QTRY_VERIFY(nen->hasFocus());
        nen->lineEdit()->selectAll();
        QTest::keyClick(nen->lineEdit(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("2026"));
        QVERIFY(!QApplication::clipboard()->mimeData()->hasImage());
    }

    // Ctrl+P: Qt's print dialog, with a tab that previews the page; printed
    // to a PDF file, the page holds the chart.
    void ctrlPOpensThePrintDialogWithAPreview() {
        EnterBirth();
        bool preview = false;
        QString cls;
        WhenModal([&](QWidget* modal) {
            cls = QString::fromLatin1(modal->metaObject()->className());
            preview = modal->findChild<QWidget*>(QStringLiteral("printPreviewWidget")) != nullptr;
            modal->close();
        });
        Key(Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(cls, QStringLiteral("QPrintDialog"));
        QVERIFY(preview);

        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);  // as printing uses it
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
        w->findChild<ChartActions*>()->printOn(printer);
        QFile pdf(printer.outputFileName());
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().startsWith("%PDF"));
    }

    // Ctrl+P printed to a PDF file through the dialog, for each kind of
    // target. The dialog never opens the file itself (a FIFO would hold the
    // program in open() until something opened its other end; a dangling
    // link would be replaced by a file), asks whether to replace only a file
    // the write would replace, and leaves the rest to the write, as Ctrl+S
    // does. What it writes is a whole PDF of one landscape page with the
    // chart's legend, as poppler reads it; a link, dangling or not, is kept
    // and the file it names written. What cannot be written (a FIFO, a
    // folder, a name in no folder, a full disk: a file-size limit, the
    // writes failing as on a full disk) is refused in a 印刷エラー box with
    // the write's reason and left as it was, a file that was there every
    // byte of it; nothing is left beside it. いいえ to replacing a file
    // keeps the dialog open, for another name.
    void printToFileGoesThroughTheWrite_data() {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("name");       // printed to, in the test's folder
        QTest::addColumn<bool>("yes");           // the answer to replacing a file
        QTest::addColumn<bool>("full");          // the disk full
        QTest::addColumn<bool>("asked");         // whether to replace the file
        QTest::addColumn<QString>("reason");     // the box's sentence (%1: the name); none: no box
        QTest::addColumn<QStringList>("after");  // the folder afterwards (Listing)
        const QString unwritten = QStringLiteral("「%1」を書き込めませんでした（%2）。");
        const QString kept = QStringLiteral("元のファイルはそのままです。");
        QTest::newRow("a new file") << Setup::Nothing << "new.pdf" << true << false << false << QString()
                                    << QStringList{"new.pdf pdf"};
        QTest::newRow("over a file") << Setup::File << "old.pdf" << true << false << true << QString()
                                     << QStringList{"old.pdf pdf"};
        QTest::newRow("over a file, いいえ") << Setup::File << "old.pdf" << false << false << true << QString()
                                            << QStringList{"old.pdf old"};
        QTest::newRow("over a file, disk full")
            << Setup::File << "old.pdf" << true << true << true
            << unwritten.arg(QStringLiteral("%1"), QStringLiteral("ディスクがいっぱいです")) + kept
            << QStringList{"old.pdf old"};
        QTest::newRow("through a link to a file") << Setup::LinkToFile << "link.pdf" << true << false << true
                                                  << QString() << QStringList{"link.pdf → old.pdf", "old.pdf pdf"};
        QTest::newRow("through a dangling link") << Setup::DanglingLink << "dangling.pdf" << true << false << false
                                                 << QString() << QStringList{"dangling.pdf → made.pdf", "made.pdf pdf"};
        QTest::newRow("a FIFO")
            << Setup::Fifo << "fifo.pdf" << true << false << false
            << QStringLiteral("「%1」は普通のファイルではない（装置や名前付きパイプなど）ので、書き込みません。")
            << QStringList{"fifo.pdf fifo"};
        QTest::newRow("a folder") << Setup::Folder << "folder.pdf" << true << false << false
                                  << QStringLiteral("「%1」はフォルダなので、書き込みません。")
                                  << QStringList{"folder.pdf folder"};
        QTest::newRow("in no folder") << Setup::Nothing << "none/chart.pdf" << true << false << false
                                      << unwritten.arg(QStringLiteral("%1"), QStringLiteral("そのフォルダがありません"))
                                      << QStringList{};
    }
    void printToFileGoesThroughTheWrite() {
        QFETCH(Setup, setup);
        QFETCH(QString, name);
        QFETCH(bool, yes);
        QFETCH(bool, full);
        QFETCH(bool, asked);
        QFETCH(QString, reason);
        QFETCH(QStringList, after);
        const ToolkitTexts japanese;
        EnterBirth();
        QTemporaryDir dir;
        const QString target = dir.filePath(name);
        const QByteArray old(1200, 'x');
        const QByteArray at = QFile::encodeName(dir.path()) + '/';
        if (setup == Setup::File || setup == Setup::LinkToFile) {
            QFile file(dir.filePath(QStringLiteral("old.pdf")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(old), old.size());
        }
        if (setup == Setup::LinkToFile) QCOMPARE(symlink("old.pdf", at + "link.pdf"), 0);
        if (setup == Setup::DanglingLink) QCOMPARE(symlink("made.pdf", at + "dangling.pdf"), 0);
        if (setup == Setup::Fifo) QCOMPARE(mkfifo(at + "fifo.pdf", 0600), 0);
        if (setup == Setup::Folder) QCOMPARE(mkdir(at + "folder.pdf", 0700), 0);
        Printed printed;
        printed.answer = yes ? QMessageBox::Yes : QMessageBox::No;
        WhenModal([&](QWidget* dialog) { PrintToFile(dialog, target, &printed); });
        SeenBox box;
        if (!reason.isEmpty()) WhenBox(box);
        // No file of this process may grow past 4 KiB meanwhile: the page's
        // PDF is larger, and its write fails as on a full disk (EFBIG, with
        // the signal that would end the process ignored).
        rlimit was {};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &was) == 0);
        struct sigaction ignore {}, keptAction {};
        ignore.sa_handler = SIG_IGN;
        if (full) {
            const rlimit small{4096, was.rlim_max};
            QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
            sigaction(SIGXFSZ, &ignore, &keptAction);
        }
        Key(Qt::Key_P, Qt::ControlModifier);
        if (full) {
            setrlimit(RLIMIT_FSIZE, &was);
            sigaction(SIGXFSZ, &keptAction, nullptr);
        }
        QVERIFY2(!printed.blocked, "印刷 blocked on the file until its other end was opened");
        QCOMPARE(printed.asked, asked ? QStringLiteral("「%1」は既にあります。置き換えますか？").arg(target) : QString());
        QCOMPARE(printed.keptOpen, asked && !yes);
        QCOMPARE(Listing(dir.path(), old), after);
        if (!reason.isEmpty()) {
            QCOMPARE(box.title, QStringLiteral("印刷エラー"));
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(box.text, reason.arg(target));
        }
        for (const QString& entry : after) {
            if (!entry.endsWith(QLatin1String(" pdf"))) continue;
            const QString pdf = dir.filePath(entry.section(u' ', 0, 0));
            QProcess info;
            info.start(QStringLiteral("pdfinfo"), {pdf});
            QVERIFY(info.waitForFinished(30000));
            const QString facts = QString::fromUtf8(info.readAllStandardOutput());
            QCOMPARE(info.exitCode(), 0);
            QVERIFY2(QRegularExpression(QStringLiteral("\\nPages: +1\\n")).match(facts).hasMatch(), qPrintable(facts));
            const auto size = QRegularExpression(QStringLiteral("Page size: +([0-9.]+) x ([0-9.]+) pts")).match(facts);
            QVERIFY2(size.hasMatch() && size.captured(1).toDouble() > size.captured(2).toDouble(), qPrintable(facts));
            QTemporaryDir pages;
            const std::string wrong = legend_oracle::LegendMismatch(pdf, pages.path());
            QVERIFY2(wrong.empty(), wrong.c_str());
        }
    }

    // A page printed to a file is the page Qt's own printer writes in place:
    // the same pixels for pdftoppm and the same title, creator, page size
    // and PDF version for pdfinfo, whatever the paper, orientation, margins
    // and resolution.
    void printedFileIsThePageQtWouldWrite_data() {
        QTest::addColumn<int>("resolution");
        QTest::addColumn<QPageLayout>("layout");
        QTest::newRow("A4 landscape, 1200 dpi")
            << 1200 << QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10));
        QTest::newRow("Letter portrait, 300 dpi, wide margins")
            << 300 << QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(40, 25, 15, 60));
    }
    void printedFileIsThePageQtWouldWrite() {
        QFETCH(int, resolution);
        QFETCH(QPageLayout, layout);
        EnterBirth();
        QTemporaryDir dir;
        const auto printerTo = [&](const QString& name) {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(dir.filePath(name));
            printer->setResolution(resolution);
            printer->setPageLayout(layout);
            printer->setDocName(QStringLiteral("バイオリズム"));
            printer->setCreator(QStringLiteral("試験"));
            return printer;
        };
        const auto ours = printerTo(QStringLiteral("ours.pdf"));
        QVERIFY(w->findChild<ChartActions*>()->printOn(*ours));
        // Qt's printer writing the file itself, the page filling its
        // printable area less a pixel all round.
        const auto qts = printerTo(QStringLiteral("qts.pdf"));
        {
            QPainter painter(qts.get());
            const QRectF area(QPointF(0, 0), qts->pageLayout().paintRectPixels(qts->resolution()).size());
            ChartPicture(*m, Child<PictureBox>(w.get(), "pictavo")->size()).paint(painter, area.adjusted(1, 1, -1, -1));
        }
        const auto run = [&](const QString& tool, const QStringList& args) {
            QProcess p;
            p.start(tool, args);
            p.waitForFinished(30000);
            return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray("failed");
        };
        const auto facts = [&](const QString& pdf) {
            QStringList kept;
            for (const QString& line : QString::fromUtf8(run(QStringLiteral("pdfinfo"), {pdf})).split(u'\n'))
                if (!line.startsWith(QLatin1String("CreationDate")) && !line.startsWith(QLatin1String("ModDate")) &&
                    !line.startsWith(QLatin1String("File size")))
                    kept << line;
            return kept;
        };
        QCOMPARE(facts(ours->outputFileName()), facts(qts->outputFileName()));
        QVERIFY(facts(ours->outputFileName()).contains(QStringLiteral("Title:           バイオリズム")));
        for (const char* name : {"ours", "qts"})
            run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), dir.filePath(QLatin1String(name) + ".pdf"),
                                             dir.filePath(QLatin1String(name))});
        const QImage ourPage(dir.filePath(QStringLiteral("ours.png"))), qtPage(dir.filePath(QStringLiteral("qts.png")));
        QVERIFY(!ourPage.isNull());
        QCOMPARE(ourPage, qtPage);
    }

    // A printer that refuses the job, fails to end it or is left in its
    // error state: a 印刷エラー box naming the printer and why.
    void failedPrintShowsABox_data() {
        QTest::addColumn<PrinterFault>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("refuses to start") << PrinterFault::Refuses << "（印刷を始められませんでした）";
        QTest::newRow("end fails") << PrinterFault::EndFails << "（印刷を最後まで送れませんでした）";
        QTest::newRow("error state") << PrinterFault::Errs << "（印刷を最後まで送れませんでした）";
    }
    void failedPrintShowsABox() {
        QFETCH(PrinterFault, fault);
        QFETCH(QString, reason);
        EnterBirth();
        FailingPrinter printer(fault);
        SeenBox box;
        WhenBox(box);
        QVERIFY(!w->findChild<ChartActions*>()->printOn(printer));
        QCOMPARE(box.title, QStringLiteral("印刷エラー"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QVERIFY2(box.text.contains(QStringLiteral("プリンター「テスト」")) && box.text.endsWith(reason + QChar(0x3002)),
                 qPrintable(box.text));
    }

    // The printed page's legend: beside each rhythm's name, the line in that
    // rhythm's curve colour.
    void printedLegendLinesHaveTheirCurvesColours() {
        EnterBirth();
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
        w->findChild<ChartActions*>()->printOn(printer);
        const std::string wrong = legend_oracle::LegendMismatch(printer.outputFileName(), dir.path());
        QVERIFY2(wrong.empty(), wrong.c_str());
    }

    // The print dialog and its printer's properties in Japanese, also the
    // texts Qt's own translation leaves in English; the file it would print
    // to named, without a doubled slash.
    void printDialogIsInJapanese() {
        const ToolkitTexts japanese;
        EnterBirth();
        QStringList texts;
        QString fileName;
        WhenModal([&](QWidget* dialog) {
            texts << TextsOf(dialog);
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"))) fileName = name->text();
            auto* properties = dialog->findChild<QPushButton*>(QStringLiteral("properties"));
            QVERIFY(properties);
            // The properties come up in a loop of their own, inside this
            // handler: a timer of its own reads and closes them.
            QTimer propertiesShown;
            connect(&propertiesShown, &QTimer::timeout, dialog, [&] {
                QWidget* shown = QApplication::activeModalWidget();
                if (!shown || shown == dialog || !shown->isVisible()) return;
                texts << TextsOf(shown);
                shown->close();
            });
            propertiesShown.start(5);
            properties->click();
            dialog->close();
        });
        Key(Qt::Key_P, Qt::ControlModifier);
        QVERIFY(texts.contains(QStringLiteral("印刷範囲")));  // Qt's own Japanese
        for (const char* english : {"Pages", "Double Sided Printing", "Off", "Long side binding", "Short side binding",
                                    "Advanced", "There are conflicts in some options. Please fix them."})
            QVERIFY2(!texts.contains(QLatin1String(english)), english);
        QVERIFY2(!texts.filter(QStringLiteral("Specify pages")).size(), qPrintable(texts.join(u'|')));
        QVERIFY2(fileName.startsWith(u'/') && !fileName.contains(QStringLiteral("//")) &&
                     fileName.endsWith(QStringLiteral("/バイオリズム.pdf")),
                 qPrintable(fileName));
    }
};

QTEST_MAIN(ChartActionsTest)
#include "test_chart_actions.moc"
