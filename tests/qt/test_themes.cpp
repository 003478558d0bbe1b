// Every text the windows show, readable on its own background under the
// desktop's colour scheme: measured on screenshots of the X display (the
// scheme comes from the environment CTest gives: a KDE kdeglobals, GTK's
// Adwaita-dark, a high-contrast scheme, or none), plus the contrast rule and
// the sentence's typeface on their own.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <QtTest>
#include <map>
#include <memory>

#include "startup/Module1.h"
#include "support/ModalWatch.h"
#include "surface/Typography.h"
#include "windows/CriticalDaysWindow.h"
#include "windows/DateCombo.h"
#include "windows/Form1.h"
#include "windows/Theme.h"
#include "windows/frmtavo.h"
#include "windows/frmtavoin.h"

using namespace std::chrono;

namespace {

// WCAG 2's minimum contrasts (level AA): text, and large text such as the
// legend's bold labels.
constexpr double kWcagText = 4.5;
constexpr double kWcagLargeText = 3.0;

QString Scheme() { return qEnvironmentVariable("THEME", QStringLiteral("offscreen")); }

// What a screenshot shows inside a rectangle: its commonest colour (the
// background) and, of the others, the one that stands out from it most
// (the text's own colour, at the middle of its strokes).
struct Seen {
    QColor background, text;
    double ratio = 1;
    QColor core;         // the commonest of the colours near the text's (its strokes' inside)
    int textPixels = 0;  // pixels that stand out from the background by 1.5:1
};

Seen Look(const QImage& shot, const QRect& r) {
    std::map<QRgb, int> count;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) ++count[shot.pixel(x, y) | 0xff000000u];
    Seen s;
    int most = 0;
    for (auto [rgb, n] : count)
        if (n > most) most = n, s.background = QColor::fromRgb(rgb);
    s.text = s.background;
    for (auto [rgb, n] : count) {
        const double ratio = contrastRatio(QColor::fromRgb(rgb), s.background);
        if (ratio > s.ratio) s.ratio = ratio, s.text = QColor::fromRgb(rgb);
    }
    int core = 0;
    for (auto [rgb, n] : count) {
        const double ratio = contrastRatio(QColor::fromRgb(rgb), s.background);
        if (ratio >= 1.5) s.textPixels += n;
        if (ratio >= 0.9 * s.ratio && n > core) core = n, s.core = QColor::fromRgb(rgb);
    }
    return s;
}

QString Rgb(const QColor& c) { return QStringLiteral("(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue()); }

}  // namespace

class ThemesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Module1> m;
    std::unique_ptr<frmtavo> w;

    // The whole X screen, as the user sees it once it holds still (the
    // windows painted to the end: two screenshots in a row the same).
    QImage Screenshot(const QString& name) {
        const auto grab = [] {
            QApplication::processEvents();
            return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        };
        QImage shot = grab(), before;
        for (int i = 0; i < 100 && shot != before; ++i) {
            before = shot;
            QTest::qWait(50);
            shot = grab();
        }
        QDir().mkpath(QStringLiteral(ARTEFACT_DIR));
        shot.save(QDir(QStringLiteral(ARTEFACT_DIR)).filePath(QStringLiteral("theme_%1_%2.png").arg(Scheme(), name)));
        return shot;
    }

    // Each label's text against its background on the screenshot, at least
    // `ratio`; reports every figure.
    void CheckLabels(const QImage& shot, QWidget* window, const QStringList& names, double ratio,
                     std::map<QString, Seen>* seen = nullptr) {
        const qreal dpr = window->devicePixelRatio();
        for (const QString& name : names) {
            auto* label = window->findChild<QLabel*>(name);
            QVERIFY2(label, qPrintable(name));
            // The inside, clear of the border's lines.
            const QRect inside = label->contentsRect().adjusted(1, 1, -1, -1);
            const QRect global(label->mapToGlobal(inside.topLeft()) * dpr, inside.size() * dpr);
            const Seen s = Look(shot, global.intersected(shot.rect()));
            qInfo("%s %s %s: text %s on %s, %.2f:1", qPrintable(Scheme()), qPrintable(window->objectName()),
                  qPrintable(name), qPrintable(Rgb(s.text)), qPrintable(Rgb(s.background)), s.ratio);
            QVERIFY2(s.ratio >= ratio, qPrintable(QStringLiteral("%1: %2:1").arg(name).arg(s.ratio)));
            QVERIFY2(s.textPixels > 10, qPrintable(name + QStringLiteral(": no text seen")));
            if (seen) (*seen)[name] = s;
        }
    }

private slots:
    void initTestCase() { new ModalWatch(this); }  // no case here expects a modal window

    // Published WCAG figures.
    void publishedContrasts_data() {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(0, 0, 0) << QColor(255, 255, 255) << 21.0;
        QTest::newRow("#777 on white") << QColor(0x77, 0x77, 0x77) << QColor(255, 255, 255) << 4.48;
        QTest::newRow("red on white") << QColor(255, 0, 0) << QColor(255, 255, 255) << 4.00;
        QTest::newRow("blue on white") << QColor(0, 0, 255) << QColor(255, 255, 255) << 8.59;
        QTest::newRow("green on white") << QColor(0, 128, 0) << QColor(255, 255, 255) << 5.14;
        QTest::newRow("same") << QColor(49, 54, 59) << QColor(49, 54, 59) << 1.0;
    }
    void publishedContrasts() {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        QVERIFY(std::abs(contrastRatio(a, b) - ratio) < 0.01);
        QCOMPARE(contrastRatio(a, b), contrastRatio(b, a));
    }

    // Readable colours: the same where they already read; else of the same
    // hue, reaching the ratio, and by a small step: a colour 2 % of the way
    // back towards the original no longer reaches it.
    void readableColours() {
        const QColor colours[] = {{0, 0, 255}, {255, 0, 0}, {0, 128, 0}, {252, 252, 252}, {40, 40, 40}};
        const QColor backgrounds[] = {{255, 255, 255}, {239, 239, 239}, {49, 54, 59}, {32, 35, 38}, {0, 0, 0}, {128, 128, 128}};
        for (const QColor& c : colours)
            for (const QColor& bg : backgrounds)
                for (double ratio : {kWcagLargeText, kWcagText}) {
                    const QColor r = readableOn(c, bg, ratio);
                    const QString what = Rgb(c) + QStringLiteral(" on ") + Rgb(bg);
                    if (contrastRatio(c, bg) >= ratio) {
                        QVERIFY2(r == c, qPrintable(what));
                        continue;
                    }
                    QVERIFY2(contrastRatio(r, bg) >= ratio, qPrintable(what));
                    if (c.hslSaturationF() > 0) QVERIFY2(std::abs(r.hslHueF() - c.hslHueF()) < 0.01, qPrintable(what));
                    const QColor back = QColor::fromRgbF(r.redF() + 0.02 * (c.redF() - r.redF()),
                                                         r.greenF() + 0.02 * (c.greenF() - r.greenF()),
                                                         r.blueF() + 0.02 * (c.blueF() - r.blueF()));
                    if (contrastRatio(QColor(Qt::white), bg) >= ratio && contrastRatio(QColor(Qt::black), bg) >= ratio)
                        QVERIFY2(contrastRatio(back, bg) < ratio + 0.15, qPrintable(what));
                }
    }

    // The sentence in one typeface: the desktop's where it has Japanese,
    // else the program's Gothic at the desktop's size; laid out, every run
    // of the sentence's glyphs comes from one font.
    void sentenceInOneTypeface() {
        QFont latin(QStringLiteral("DejaVu Sans"));
        latin.setPointSizeF(10);
        if (!QFontDatabase::writingSystems(QFontInfo(latin).family()).contains(QFontDatabase::Japanese)) {
            const QFont f = sentenceFont(latin);
            QCOMPARE(f.family(), FamilyOf(ProgramFont::PGothic));
            QCOMPARE(QFontInfo(f).pixelSize(), 13);  // 10 pt at 96 dpi
        }
        QFont japanese(FamilyOf(ProgramFont::PGothic));
        japanese.setPointSizeF(12);
        if (HaveJapaneseFont()) QCOMPARE(sentenceFont(japanese), japanese);

        QApplication::setFont(latin);
        m = std::make_unique<Module1>();
        Main(*m, 2026y / December / 22, [this] { w = std::make_unique<frmtavo>(*m); });
        frmtavoin dialog(*m, *w);
        dialog.findChild<DateCombo*>(QStringLiteral("Combo1"))->putText(QStringLiteral("1990"));
        dialog.findChild<DateCombo*>(QStringLiteral("Combo2"))->putText(QStringLiteral("5"));
        dialog.findChild<DateCombo*>(QStringLiteral("Combo3"))->putText(QStringLiteral("12"));
        dialog.findChild<QPushButton*>(QStringLiteral("cmdok"))->click();
        auto* total = w->findChild<QLabel*>(QStringLiteral("lbltotal"));
        QVERIFY(total->text().contains(QStringLiteral("1990")));
        QTextLayout layout(total->text(), total->font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QSet<QString> families;
        for (const QGlyphRun& run : layout.glyphRuns()) families.insert(run.rawFont().familyName());
        if (HaveJapaneseFont()) QCOMPARE(families.size(), 1);
        w.reset();
        QApplication::setFont(QFont());
    }

    // A scheme changed while the program runs: the colours follow it, and
    // come back to the designed ones with the light palette.
    void followsAPaletteChange() {
        const QPalette light = QApplication::palette();
        m = std::make_unique<Module1>();
        Main(*m, 2026y / December / 22, [this] { w = std::make_unique<frmtavo>(*m); });
        auto* legend = w->findChild<QLabel*>(QStringLiteral("lblcom1"));
        frmtavoin dialog(*m, *w);
        auto* prompt = dialog.findChild<QLabel*>(QStringLiteral("lblbarth"));
        const auto seen = [](QLabel* label) { return Look(label->grab().toImage(), label->contentsRect().adjusted(1, 1, -1, -1)); };
        QPalette dark = light;
        dark.setColor(QPalette::Window, QColor(42, 46, 50));
        dark.setColor(QPalette::WindowText, QColor(252, 252, 252));
        QApplication::setPalette(dark);
        QTRY_COMPARE(Rgb(seen(legend).background), Rgb(Qt::white));
        QTRY_VERIFY(seen(prompt).ratio >= kWcagText);
        QCOMPARE(Rgb(seen(prompt).background), Rgb(QColor(42, 46, 50)));
        QApplication::setPalette(light);
        QTRY_COMPARE(Rgb(seen(legend).background), Rgb(light.color(QPalette::Window)));
        QTRY_COMPARE(Rgb(seen(prompt).core), Rgb(QColor(0, 0, 255)));
        w.reset();
    }

    // The help text on its white: the desktop's text colour where that reads
    // on white as text must, else black; a grey that reaches only the large
    // text's ratio is not enough.
    void helpTextReadsOnItsWhite_data() {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("shown");
        QTest::newRow("black") << QColor(0, 0, 0) << QColor(0, 0, 0);
        QTest::newRow("#595959, 7.0:1") << QColor(0x59, 0x59, 0x59) << QColor(0x59, 0x59, 0x59);
        QTest::newRow("#888888, 3.5:1") << QColor(0x88, 0x88, 0x88) << QColor(0, 0, 0);
        QTest::newRow("light, as dark schemes have") << QColor(252, 252, 252) << QColor(0, 0, 0);
    }
    void helpTextReadsOnItsWhite() {
        QFETCH(QColor, text);
        QFETCH(QColor, shown);
        const QPalette before = QApplication::palette();
        QPalette p = before;
        p.setColor(QPalette::WindowText, text);
        QApplication::setPalette(p);
        {
            Form1 help;
            auto* label = help.findChild<QLabel*>(QStringLiteral("Label1"));
            QVERIFY(label);
            const Seen s = Look(label->grab().toImage().convertToFormat(QImage::Format_RGB32),
                                label->contentsRect().adjusted(1, 1, -1, -1));
            QCOMPARE(Rgb(s.background), Rgb(Qt::white));
            QCOMPARE(Rgb(s.core), Rgb(shown));
            QVERIFY2(s.ratio >= kWcagText, qPrintable(QString::number(s.ratio)));
        }
        QApplication::setPalette(before);
    }

    // The three windows on the screen in the desktop's scheme.
    void screenshots() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X display (run under Xvfb)");
        const QColor window = QApplication::palette().color(QPalette::Window);
        qInfo("%s: window %s, text %s", qPrintable(Scheme()), qPrintable(Rgb(window)),
              qPrintable(Rgb(QApplication::palette().color(QPalette::WindowText))));
        // The scheme really arrived: dark where it should be.
        const QString dark = qEnvironmentVariable("THEME_DARK");
        if (!dark.isEmpty()) QCOMPARE(relativeLuminance(window) < 0.2, dark == QLatin1String("1"));

        m = std::make_unique<Module1>();
        Main(*m, 2026y / December / 22, [this] {
            w = std::make_unique<frmtavo>(*m);
            w->show();
        });
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        {
            frmtavoin dialog(*m, *w);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            const QImage shot = Screenshot(QStringLiteral("dialog"));
            CheckLabels(shot, &dialog, {"lblbarth", "lblnen", "lbltuki", "lblhi"}, kWcagText);
            dialog.findChild<DateCombo*>(QStringLiteral("Combo1"))->putText(QStringLiteral("1990"));
            dialog.findChild<DateCombo*>(QStringLiteral("Combo2"))->putText(QStringLiteral("5"));
            dialog.findChild<DateCombo*>(QStringLiteral("Combo3"))->putText(QStringLiteral("12"));
            dialog.findChild<QPushButton*>(QStringLiteral("cmdok"))->click();
        }
        const QImage shot = Screenshot(QStringLiteral("main"));
        CheckLabels(shot, w.get(), {"Label1", "lblnen", "lbltuki", "lblhi", "lbltotal"}, kWcagText);
        std::map<QString, Seen> legend;
        CheckLabels(shot, w.get(), {"lblcom1", "lblcom2", "lblcom3"}, kWcagLargeText, &legend);
        // The legend keeps its rhythms' colours, on the form or on white.
        const std::pair<const char*, QColor> designed[] = {
            {"lblcom1", QColor(0, 0, 255)}, {"lblcom2", QColor(255, 0, 0)}, {"lblcom3", QColor(0, 128, 0)}};
        for (const auto& [name, colour] : designed) {
            const Seen& s = legend[QString::fromLatin1(name)];
            QCOMPARE(Rgb(s.core), Rgb(colour));
            if (relativeLuminance(window) > 0.5 && Scheme() == QLatin1String("light"))
                QCOMPARE(Rgb(s.background), Rgb(window));  // the designed look: on the form itself
        }
        {
            Form1 help;
            help.show();
            QVERIFY(QTest::qWaitForWindowExposed(&help));
            const QImage helpShot = Screenshot(QStringLiteral("help"));
            std::map<QString, Seen> seen;
            CheckLabels(helpShot, &help, {"Label1"}, kWcagText, &seen);
            QCOMPARE(Rgb(seen[QStringLiteral("Label1")].background), Rgb(Qt::white));  // white, as designed
        }
        {
            QString folder;
            CriticalDaysWindow list(*m, [](const DateTexts&) {}, folder);
            list.show();
            QVERIFY(QTest::qWaitForWindowExposed(&list));
            const QImage listShot = Screenshot(QStringLiteral("critical"));
            CheckLabels(listShot, &list, {"lblheading"}, kWcagText);
            // The rows on the list's own background, the first one selected.
            auto* rows = list.findChild<QListWidget*>(QStringLiteral("lstdays"));
            const qreal dpr = list.devicePixelRatio();
            for (int row : {0, 1}) {
                const QRect r = rows->visualItemRect(rows->item(row)).adjusted(1, 1, -1, -1);
                const QRect global(rows->viewport()->mapToGlobal(r.topLeft()) * dpr, r.size() * dpr);
                const Seen s = Look(listShot, global);
                qInfo("%s list row %d: text %s on %s, %.2f:1", qPrintable(Scheme()), row, qPrintable(Rgb(s.text)),
                      qPrintable(Rgb(s.background)), s.ratio);
                QVERIFY2(s.ratio >= kWcagText && s.textPixels > 10, qPrintable(QString::number(s.ratio)));
            }
        }
        w.reset();
    }
};

QTEST_MAIN(ThemesTest)
#include "test_themes.moc"
