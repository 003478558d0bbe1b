// The three windows, driven as a user would: keys, clicks and list picks.
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolTip>
#include <QWheelEvent>
#include <QtTest>
#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <vector>

#include "startup/Module1.h"
#include "support/BellWatch.h"
#include "support/CalendarOracle.h"
#include "support/ChartFacts.h"
#include "support/CriticalOracle.h"
#include "support/ModalWatch.h"
#include "support/NamedChild.h"
#include "surface/Typography.h"
#include "windows/DateCombo.h"
#include "windows/Form1.h"
#include "windows/PictureBox.h"
#include "windows/SentenceLabel.h"
#include "windows/WindowKit.h"
#include "windows/frmtavo.h"
#include "windows/frmtavoin.h"

using namespace std::chrono;

namespace {

struct Box {
    QString message, title;
};

// The object name of the widget that has the keyboard focus in a window
// (or gets it when the window is active again).
QString FocusName(const QWidget* window) {
    const QWidget* w = window->focusWidget();
    return w ? w->objectName() : QString();
}

QString AccessibleText(QObject* o, QAccessible::Text t = QAccessible::Name) {
    return QAccessible::queryAccessibleInterface(o)->text(t);
}

// The main window laid out for a screen of a given width and height (logical
// pixels; a height of 0: the screen's), whatever screen the tests run on,
// and on the case's clock, which stands at the day the case starts it on
// (Home goes there) whatever day the tests run on.
class FrmtavoOn : public frmtavo {
public:
    FrmtavoOn(Module1& m, year_month_day clock, int screenPx, int screenHeightPx = 0)
        : frmtavo(m, screenPx * kTwipsPerPixel, screenHeightPx * kTwipsPerPixel), clock_(clock) {}

protected:
    year_month_day clockToday() const override { return clock_; }

private:
    const year_month_day clock_;
};

// Days from one date to another, by the calendar.
int DaysBetween(year_month_day from, year_month_day to) { return (sys_days{to} - sys_days{from}).count(); }

// "y m d" as a date (April 31 as such: sys_days of it is May 1).
year_month_day DateOf(const QString& ymd) {
    const QStringList p = ymd.split(' ');
    return year{p[0].toInt()} / month{p[1].toUInt()} / day{p[2].toUInt()};
}

// What the chart says of a day (its description, its tooltip), worked out
// from the curves: the date by the calendar, each rhythm sin(2π·lived/P) in
// whole percent, and the rhythms the sign of each curve finds critical
// marked with the day's kind by how many they are (on a triple day once,
// after the three values).
QString DaySentence(year_month_day born, sys_days day) {
    const int64_t lived = (day - sys_days{born}).count();
    const unsigned critical = critical_oracle::CriticalBySign(lived);
    const int count = std::popcount(critical);
    static const char* const kinds[] = {"", "要注意日", "二重の要注意日", "三重の要注意日"};
    const CalendarDate date = calendar_oracle::DateOf(day);
    QString text = QStringLiteral("%1年%2月%3日：").arg(date.year).arg(date.month).arg(date.day);
    for (int i = 0; i < 3; ++i) {
        const int period = fact::kRhythms[i].period;
        const long value = std::lround(100 * std::sin(2 * std::numbers::pi * static_cast<double>(lived % period) / period));
        text += QString::fromUtf8(i ? "、" : "") + QString::fromUtf8(fact::kRhythms[i].name) + QStringLiteral(" ") +
                (value > 0 ? QStringLiteral("+") : QString()) + QString::number(value) + QStringLiteral("%");
        if (count == 3 ? i == 2 : (critical >> i & 1) != 0)
            text += QStringLiteral("（%1）").arg(QString::fromUtf8(kinds[count]));
    }
    return text;
}

}  // namespace

class WindowsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Module1> m;
    std::unique_ptr<frmtavo> w;
    QList<Box> boxes;  // the error boxes of a case that expects them
    ModalWatch* watch = nullptr;

    // Every error box from now on is read into `boxes` and closed as soon as
    // it is up; in the other cases a box fails the case at once.
    void ExpectErrorBoxes() {
        watch->ExpectBoxes([this](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            boxes.append({box->text(), box->windowTitle()});
            box->done(QMessageBox::Ok);
            QVERIFY2(box->icon() == QMessageBox::Critical &&
                         box->standardButtons() == QMessageBox::StandardButtons(QMessageBox::Ok),
                     qPrintable(QStringLiteral("not an error box with OK alone: ") + ModalWatch::Describe(box)));
        });
    }

    void Start(year_month_day today = 2026y / December / 22, int screenPx = 1024, int screenHeightPx = 0) {
        w.reset();
        m = std::make_unique<Module1>();
        boxes.clear();
        Main(*m, today, [this, today, screenPx, screenHeightPx] {
            w = std::make_unique<FrmtavoOn>(*m, today, screenPx, screenHeightPx);
            w->show();
        });
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    DateCombo* Field(const char* name) { return Child<DateCombo>(w.get(), name); }
    QPushButton* Cmddisp() { return Child<QPushButton>(w.get(), "cmddisp"); }
    SentenceLabel* Total() { return Child<SentenceLabel>(w.get(), "lbltotal"); }
    using Date = std::tuple<int, int, int>;
    Date Displayed() const { return {m->disp_nen, m->disp_tuki, m->disp_hi}; }
    PictureBox* Pictavo() { return Child<PictureBox>(w.get(), "pictavo"); }
    QImage Chart() { return Pictavo()->surface().Image().copy(); }

    // Fills the birth-date dialog and presses OK; true when it was accepted.
    bool EnterBirth(const QString& y, const QString& mo, const QString& d) {
        frmtavoin dialog(*m, *w);
        dialog.show();
        Child<DateCombo>(&dialog, "Combo1")->putText(y);
        Child<DateCombo>(&dialog, "Combo2")->putText(mo);
        Child<DateCombo>(&dialog, "Combo3")->putText(d);
        Child<QPushButton>(&dialog, "cmdok")->click();
        return dialog.result() == QDialog::Accepted;
    }
    void SetFields(const QString& y, const QString& mo, const QString& d) {
        Field("cmbnen")->putText(y);
        Field("cmbtuki")->putText(mo);
        Field("cmbhi")->putText(d);
    }
    // The window a table row names: the main window, or a dialog or help
    // window made afresh and kept in `other`.
    QWidget* WindowNamed(const QString& name, std::unique_ptr<QWidget>& other) {
        if (name == "frmtavoin") other = std::make_unique<frmtavoin>(*m, *w);
        if (name == "Form1") other = std::make_unique<Form1>();
        return other ? other.get() : w.get();
    }
    // Pastes a text over the whole of a field's text, as Ctrl+V does.
    static void Paste(DateCombo* field, const QString& text) {
        QApplication::clipboard()->setText(text);
        field->lineEdit()->selectAll();
        QTest::keySequence(field->lineEdit(), QKeySequence::Paste);
    }
    // Picks an item from a field's list with the mouse.
    void Pick(DateCombo* combo, const QString& item) {
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        const QModelIndex index = view->model()->index(combo->findText(item), 0);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        QTRY_VERIFY(!view->isVisible());
    }

private slots:
    void initTestCase() { watch = new ModalWatch(this); }
    void init() {
        watch->Reset();
        Start();
    }
    void cleanup() {
        w.reset();
        m.reset();
    }

    void loadLaysOutTheWindowFromTheScreenWidth() {
        QCOMPARE(w->frameGeometry().width() * kTwipsPerPixel, 13920);  // the frame included
        QCOMPARE(twipsOf(Child<PictureBox>(w.get(), "pictavo")).width(), 13520);
        QCOMPARE(m->hyoji_su, int16_t{49});
        QCOMPARE(m->pai, 3.14159f);
        QCOMPARE(m->furihaba, (169 - 4) * 15 / 4.0);  // a quarter of the sunken interior
        const std::pair<const char*, int> lefts[] = {
            {"lblcom1", 240}, {"lblcom2", 2050}, {"lblcom3", 3860}, {"lbltotal", 5670}, {"cmddisp", 6670}};
        for (auto [name, left] : lefts) QCOMPARE(twipsOf(Child<QWidget>(w.get(), name)).x(), left);
        QCOMPARE(twipsOf(Total()).y(), 3000);
        QCOMPARE(twipsOf(Cmddisp()).y(), 3600);
        QCOMPARE(w->windowTitle(), QStringLiteral("pemuのバイオリズム(Ver1.00)"));
        QVERIFY(!(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(w->minimumSize(), w->maximumSize());
    }

    void loadFillsFieldsAndLocksThem() {
        const std::tuple<const char*, const char*, const char*, const char*, int> fields[] = {
            {"cmbnen", "2026", "2016", "2036", 21}, {"cmbtuki", "12", "1", "12", 12}, {"cmbhi", "22", "1", "31", 31}};
        for (auto [name, text, first, last, count] : fields) {
            DateCombo* f = Field(name);
            QCOMPARE(f->currentText(), QString::fromUtf8(text));
            QCOMPARE(f->count(), count);
            QCOMPARE(f->itemText(0), QString::fromUtf8(first));
            QCOMPARE(f->itemText(count - 1), QString::fromUtf8(last));
            QVERIFY(!f->isEnabled());
        }
        QVERIFY(!Cmddisp()->isEnabled());
        QCOMPARE(Total()->text(), QString());
        QCOMPARE(m->koyomi_nissu, m->tuki_nissu);
        QCOMPARE(m->hyoji_nissu, m->tuki_nissu);
        QVERIFY(Displayed() == (Date{2026, 12, 22}));
        QCOMPARE(QApplication::focusWidget(), Child<QWidget>(w.get(), "pictavo"));
        // No chart yet: the box is white inside, as shown.
        const QImage shown = Pictavo()->grab(Pictavo()->contentsRect()).toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(!shown.isNull());
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) QCOMPARE(shown.pixel(x, y), qRgb(255, 255, 255));
    }

    void windowIconsAreMadeOnceForTheRun() {
        // Each opening shows the same icon, so nothing piles up in the
        // toolkit's pixmap cache over many openings.
        frmtavoin first(*m, *w), second(*m, *w);
        QVERIFY(!first.windowIcon().isNull());
        QCOMPARE(first.windowIcon().cacheKey(), second.windowIcon().cacheKey());
        QVERIFY(first.windowIcon().cacheKey() != w->windowIcon().cacheKey());  // each window its own
    }

    void menuHasItsItemsAndCtrlX() {
        QMenu* file = Child<QMenu>(w.get(), "mnu_file");
        QCOMPARE(file->title(), QStringLiteral("ﾌｧｲﾙ(&F)"));
        QStringList texts;
        for (QAction* a : file->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(texts, (QStringList{"生年月日の入力(&S)", "操作説明(&T)", "-", "画像として保存(&A)…", "印刷(&P)…",
                                     "要注意日の一覧(&K)…", "-", "終了(&X)"}));
        QCOMPARE(file->actions().last()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    }

    void ctrlXEndsTheProgramFromADateField() {
        QVERIFY(EnterBirth("1990", "5", "12"));
        DateCombo* nen = Field("cmbnen");
        nen->setFocus();
        QTRY_VERIFY(nen->hasFocus());
        nen->lineEdit()->selectAll();
        QTest::keyClick(nen, Qt::Key_X, Qt::ControlModifier);
        QTRY_VERIFY(!w->isVisible());
        QVERIFY(!m->tavo);                        // the chart object was released
        QCOMPARE(nen->currentText(), QStringLiteral("2026"));  // and nothing was cut
    }

    void helpTextIsExact() {
        const QString expected = QString::fromUtf8(
            "【バイオリズム】とは、\r\n"
            "人間の身体、感情、知性の規則的な周期のことです。\r\n"
            "（通称ＰＳＩ学説とも呼ばれています）\r\n"
            "グラフの上部に曲線があるときは高調期、\r\n"
            "グラフの下部に曲線があるときは低調期と言われ、\r\n"
            "高調期から低調期、低調期から高調期に変わるときが\r\n"
            "要注意期（気をつけるとき）と言われています。\r\n"
            "また、この３本の線が生まれたときと同じように\r\n"
            "重なるときが最も注意すべきときと言われています。\r\n"
            "最近の自分の状態をチェックしてみたいときに使用して下さい。\r\n"
            "\r\n"
            "【使用方法】\r\n"
            "１．メニューからあなたの生年月日を入力して下さい。\r\n"
            "２．バイオリズムが表示されますので、\r\n"
            "\u3000\u3000現在の状態を確認してみて下さい。\r\n"
            "\u3000\u3000青い線が身体、赤い線が感情、緑の線が知性です。\r\n"
            "\u3000\u3000参考までに生まれてから現在までの日数も表示されます。\r\n"
            "３．現在日を過去や未来に変更したいときは、\r\n"
            "\u3000\u3000下にある日付を修正して「再表示」ボタンを押してください。");
        QCOMPARE(Form1::helpText().toUtf8(), expected.toUtf8());
        QCOMPARE(Form1::helpText().count(QStringLiteral("\r\n")), 18);
    }

    void helpWindowAtItsDesignSizeOrAsMuchLargerAsTheFontsNeed() {
        Form1 help;
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        auto* label = Child<QLabel>(&help, "Label1");
        auto* close = Child<QPushButton>(&help, "Command1");
        QCOMPARE(label->margin(), 0);
        QCOMPARE(label->pos(), QPoint(16, 16));  // 240, 240 twips
        const QSize designed(337, 241);           // 5055 x 3615 twips
        const QSize text = label->sizeHint();
        const QSize extra = text.expandedTo(designed) - designed;
        QCOMPARE(label->size(), designed + extra);
        QCOMPARE(help.size(), QSize(371, 315) + extra);  // 5565 x 4725 twips
        QCOMPARE(help.minimumSize(), help.size());
        QCOMPARE(close->geometry(), QRect(QPoint(128, 272) + QPoint(extra.width() / 2, extra.height()),
                                          QSize(97, 33)));  // 1920, 4080, 1455 x 495 twips
        QDir().mkpath(QStringLiteral(ARTEFACT_DIR));
        help.grab().save(QDir(QStringLiteral(ARTEFACT_DIR)).filePath(QStringLiteral("window_help.png")));
        help.resize(help.size() + QSize(40, 30));
        QCOMPARE(label->size(), designed + extra + QSize(40, 30));
        QCOMPARE(close->pos(), QPoint(128 + (extra.width() + 40) / 2, 272 + extra.height() + 30));
    }

    void labelsAreAlignedSideways_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("alignment");
        const int left = Qt::AlignLeft, right = Qt::AlignRight, centre = Qt::AlignHCenter;
        const std::tuple<const char*, const char*, int> rows[] = {
            {"frmtavo", "Label1", left},     {"frmtavo", "lblnen", right},   {"frmtavo", "lbltuki", right},
            {"frmtavo", "lblhi", right},     {"frmtavo", "lblcom1", centre}, {"frmtavo", "lblcom2", centre},
            {"frmtavo", "lblcom3", centre},  {"frmtavo", "lbltotal", centre}, {"frmtavoin", "lblnen", centre},
            {"frmtavoin", "lbltuki", centre}, {"frmtavoin", "lblhi", centre}, {"frmtavoin", "lblbarth", centre},
            {"Form1", "Label1", left},
        };
        for (auto [window, label, alignment] : rows)
            QTest::addRow("%s %s", window, label) << window << label << alignment;
    }
    void labelsAreAlignedSideways() {
        QFETCH(QString, window);
        QFETCH(QString, label);
        QFETCH(int, alignment);
        std::unique_ptr<QWidget> other;
        QWidget* top = WindowNamed(window, other);
        // Sideways only: the text stands at the top of its label.
        QCOMPARE(int(Child<QLabel>(top, qPrintable(label))->alignment()), alignment);
    }

    void helpWindowOpensModallyAndCloses() {
        for (int opening = 0; opening < 2; ++opening) {
            QString shown;
            watch->ExpectOnce([&](QWidget* modal) {
                auto* help = qobject_cast<QDialog*>(modal);
                QVERIFY(help);
                QCOMPARE(help->windowTitle(), QStringLiteral("操作説明"));
                QCOMPARE(help->focusWidget()->objectName(), QStringLiteral("Command1"));
                shown = Child<QLabel>(help, "Label1")->text();
                Child<QPushButton>(help, "Command1")->click();
            });
            w->mnu_setu_Click();  // returns once the window has closed
            QCOMPARE(shown, Form1::helpText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        }
    }

    void enterAtOnceAcceptsThePrefilledDate() {
        watch->ExpectOnce([&](QWidget* modal) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("誕生日の入力"));
            QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
            QCOMPARE(dialog->focusWidget()->objectName(), QStringLiteral("cmdok"));
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        });
        w->mnu_sei_Click();
        QCOMPARE(m->sei_flg, 1);
        QCOMPARE(Total()->text(), QStringLiteral("2026年12月22日に生まれて、2026年12月22日まで0日になります。"));
        for (const char* f : {"cmbnen", "cmbtuki", "cmbhi"}) QVERIFY(Field(f)->isEnabled());
        QVERIFY(!Cmddisp()->isEnabled());  // the fields already showed today
    }

    void escapeCancelsTheDialog() {
        watch->ExpectOnce([&](QWidget* dialog) {
            Child<DateCombo>(dialog, "Combo1")->setFocus();
            QTest::keyClick(Child<DateCombo>(dialog, "Combo1"), Qt::Key_Escape);
        });
        w->mnu_sei_Click();
        QCOMPARE(m->sei_flg, 0);
        QCOMPARE(Total()->text(), QString());
    }

    // The dialog's wiring: each message kind with its title and the field
    // focused, and an acceptance (the cases themselves are the rules' tests),
    // and texts longer than ten characters, checked whole.
    void birthEntryChecks_data() {
        QTest::addColumn<QString>("y");
        QTest::addColumn<QString>("mo");
        QTest::addColumn<QString>("d");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("focus");
        // today is 2026-06-15 here
        QTest::newRow("year") << "1899" << "1" << "1" << "入力年が正しくありません。" << "入力年エラー" << "Combo1";
        QTest::newRow("no month") << "1990" << "" << "1" << "月を入力して下さい。" << "未入力エラー" << "Combo2";
        QTest::newRow("month") << "1990" << "13" << "1" << "入力月が正しくありません。" << "入力月エラー" << "Combo2";
        QTest::newRow("no day") << "1990" << "5" << "" << "日を入力して下さい。" << "未入力エラー" << "Combo3";
        QTest::newRow("day") << "1990" << "5" << "32" << "入力日が正しくありません。" << "入力日エラー" << "Combo3";
        QTest::newRow("accepted") << "2026" << "6" << "15" << "" << "" << "";
        // Cut to ten characters, each of these would give another outcome.
        QTest::newRow("long: day 31.0000000001") << "1990" << "1" << "31.0000000001" << "入力日が正しくありません。"
                                                 << "入力日エラー" << "Combo3";
        QTest::newRow("long: month 1.00000000x") << "1990" << "1.00000000x" << "1" << "月を入力して下さい。"
                                                 << "未入力エラー" << "Combo2";
        QTest::newRow("long: year with leading zeros") << "0000000000000000001990" << "5" << "12" << "" << "" << "";
    }
    void birthEntryChecks() {
        ExpectErrorBoxes();
        QFETCH(QString, y);
        QFETCH(QString, mo);
        QFETCH(QString, d);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(QString, focus);
        Start(2026y / June / 15);
        const QImage before = Chart();
        frmtavoin dialog(*m, *w);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        Child<DateCombo>(&dialog, "Combo1")->putText(y);
        Child<DateCombo>(&dialog, "Combo2")->putText(mo);
        Child<DateCombo>(&dialog, "Combo3")->putText(d);
        Child<QPushButton>(&dialog, "cmdok")->click();
        if (message.isEmpty()) {
            QVERIFY(boxes.isEmpty());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QVERIFY(!dialog.isVisible());
            QCOMPARE(m->sei_flg, 1);
            QVERIFY(Total()->text().startsWith(y + "年" + mo + "月" + d + "日に生まれて、2026年6月15日まで"));
            QVERIFY(Chart() != before);
            return;
        }
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].message, message);
        QCOMPARE(boxes[0].title, title);
        QVERIFY(dialog.isVisible());
        QCOMPARE(FocusName(&dialog), focus);
        QCOMPARE(m->sei_flg, 0);
        QCOMPARE(Chart(), before);
        QCOMPARE(Total()->text(), QString());
        QVERIFY(!Field("cmbnen")->isEnabled());
    }

    // The main window's wiring: each message with the field focused, and an
    // acceptance (the cases themselves are the rules' tests), and texts
    // longer than ten characters, checked whole.
    void redisplayChecks_data() {
        QTest::addColumn<QString>("y");
        QTest::addColumn<QString>("mo");
        QTest::addColumn<QString>("d");
        QTest::addColumn<QString>("message");  // empty: accepted
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("shown");    // the displayed date as the sentence gives it
        const QString year = "年が正しくありません。", month = "月が正しくありません。", day = "日が正しくありません。";
        // born 1990-05-12
        QTest::newRow("year") << "1989" << "12" << "31" << year << "cmbnen" << "";
        QTest::newRow("month") << "2014" << "13" << "1" << month << "cmbtuki" << "";
        QTest::newRow("day") << "2014" << "3" << "32" << day << "cmbhi" << "";
        QTest::newRow("the worked example") << "2014" << "3" << "15" << "" << "" << "2014年3月15日まで8708日";
        // Cut to ten characters, each of these would be accepted.
        QTest::newRow("long: day 31.0000000001") << "2014" << "3" << "31.0000000001" << day << "cmbhi" << "";
        QTest::newRow("long: month 1.00000000x") << "2014" << "1.00000000x" << "1" << month << "cmbtuki" << "";
        // Compared as a text, a year with leading zeros comes before 1990, long or short.
        QTest::newRow("long: year with leading zeros") << "00000000000000002014" << "3" << "15" << year << "cmbnen" << "";
        QTest::newRow("long: blanks around the year")
            << "          2014          " << "3" << "15" << "" << "" << "2014年3月15日まで8708日";
    }
    void redisplayChecks() {
        ExpectErrorBoxes();
        QFETCH(QString, y);
        QFETCH(QString, mo);
        QFETCH(QString, d);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QString, shown);
        QVERIFY(EnterBirth("1990", "5", "12"));
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        SetFields("2020", "7", "7");  // a displayed date other than today, which a refusal keeps
        Cmddisp()->click();
        QVERIFY(Displayed() == (Date{2020, 7, 7}));
        SetFields(y, mo, d);
        const QImage before = Chart();
        const QString sentence = Total()->text();
        const Date disp = Displayed();
        QTest::mouseClick(Cmddisp(), Qt::LeftButton);
        if (message.isEmpty()) {
            QVERIFY(boxes.isEmpty());
            QVERIFY2(Total()->text().contains(shown), qPrintable(Total()->text()));
            QVERIFY(Cmddisp()->isEnabled());
            QCOMPARE(Field("cmbnen")->currentText(), y);  // the fields keep their texts
            return;
        }
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].message, message);
        QCOMPARE(boxes[0].title, QStringLiteral("指定エラー"));
        QCOMPARE(FocusName(w.get()), focus);
        QVERIFY(Displayed() == disp);
        QCOMPARE(Chart(), before);
        QCOMPARE(Total()->text(), sentence);
        QCOMPARE(Field("cmbnen")->currentText(), y);
        QCOMPARE(Field("cmbtuki")->currentText(), mo);
        QCOMPARE(Field("cmbhi")->currentText(), d);
    }

    void pastes_data() {
        QTest::addColumn<QString>("field");   // the field pasted into
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");   // what the field then holds
        QTest::addColumn<QString>("sentence");
        // Born 1990-05-12 (typed), shown 2014-03-15 (typed), then one paste.
        const QString worked = "1990年5月12日に生まれて、2014年3月15日まで8708日になります。";
        QTest::newRow("main year, spreadsheet cell CR LF") << "cmbnen" << "2014\r\n" << "2014" << worked;
        QTest::newRow("main year, LF") << "cmbnen" << "2014\n" << "2014" << worked;
        QTest::newRow("main year, CR inside") << "cmbnen" << "20\r14" << "2014" << worked;
        QTest::newRow("main year, U+00A0 around") << "cmbnen" << "\u00A0" "2014\u00A0" << "\u00A0" "2014\u00A0" << worked;
        QTest::newRow("main day, U+2029 and U+3000") << "cmbhi" << "\u3000" "15\u2029" << "\u3000" "15" << worked;
        QTest::newRow("main month, tab") << "cmbtuki" << "\t3\t" << "3" << worked;
        QTest::newRow("dialog year, trailing tab") << "Combo1" << "1990\t" << "1990"
                                                   << "1990年5月12日に生まれて、2026年12月22日まで13373日になります。";
        QTest::newRow("dialog year, CR LF") << "Combo1" << "1990\r\n" << "1990"
                                            << "1990年5月12日に生まれて、2026年12月22日まで13373日になります。";
        QTest::newRow("dialog month, U+2007 figure space") << "Combo2" << "\u2007" "5" << "\u2007" "5"
                                                           << "1990年\u2007" "5月12日に生まれて、2026年12月22日まで13373日になります。";
        const QString nineTabs(9, u'\t');
        QTest::newRow("main month, nine tabs and 12")
            << "cmbtuki" << nineTabs + "12" << "12"
            << QStringLiteral("1990年5月12日に生まれて、2014年12月15日まで%1日になります。")
                   .arg(DaysBetween(1990y / May / 12, 2014y / December / 15));
        QTest::newRow("dialog month, nine tabs and 12")
            << "Combo2" << nineTabs + "12" << "12"
            << QStringLiteral("1990年12月12日に生まれて、2026年12月22日まで%1日になります。")
                   .arg(DaysBetween(1990y / December / 12, 2026y / December / 22));
        QTest::newRow("dialog year, a long text kept whole") << "Combo1" << "  1990     " << "  1990     "
                                                              << "  1990     年5月12日に生まれて、2026年12月22日まで13373日になります。";
    }
    void pastes() {
        QFETCH(QString, field);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        QFETCH(QString, sentence);
        if (field.startsWith("Combo")) {
            frmtavoin dialog(*m, *w);
            dialog.show();
            Child<DateCombo>(&dialog, "Combo1")->putText("1990");
            Child<DateCombo>(&dialog, "Combo2")->putText("5");
            Child<DateCombo>(&dialog, "Combo3")->putText("12");
            DateCombo* target = Child<DateCombo>(&dialog, qPrintable(field));
            Paste(target, pasted);
            QCOMPARE(target->currentText(), shown);
            QCOMPARE(target->lineEdit()->text(), shown);
            Child<QPushButton>(&dialog, "cmdok")->click();
        } else {
            QVERIFY(EnterBirth("1990", "5", "12"));
            SetFields("2014", "3", "15");
            Paste(Field(qPrintable(field)), pasted);
            QCOMPARE(Field(qPrintable(field))->currentText(), shown);
            Cmddisp()->click();
        }
        QVERIFY2(boxes.isEmpty(), boxes.isEmpty() ? "" : qPrintable(boxes[0].message));
        QCOMPARE(Total()->text(), sentence);
    }

    void keys_data() {
        QTest::addColumn<QString>("field");   // Combo*: in the birth-date dialog
        QTest::addColumn<QString>("before");  // what the field shows before typing
        QTest::addColumn<QString>("typed");   // typed over the whole text
        QTest::addColumn<int>("key");         // pressed after typing; 0: none
        QTest::addColumn<QString>("after");
        const int up = Qt::Key_Up, down = Qt::Key_Down;
        QTest::newRow("day 22, typed 15, Down") << "cmbhi" << "22" << "15" << down << "16";
        QTest::newRow("day 22, typed 15, Up") << "cmbhi" << "22" << "15" << up << "14";
        QTest::newRow("day 22, typed 05, Down") << "cmbhi" << "22" << "05" << down << "6";
        QTest::newRow("day 22, typed 15.5, Down") << "cmbhi" << "22" << "15.5" << down << "16";
        QTest::newRow("day 22, typed 15.5, Up") << "cmbhi" << "22" << "15.5" << up << "15";
        QTest::newRow("day 22, typed 40, Down") << "cmbhi" << "22" << "40" << down << "31";
        QTest::newRow("day 22, typed 40, Up") << "cmbhi" << "22" << "40" << up << "31";
        QTest::newRow("day 22, typed 0, Down") << "cmbhi" << "22" << "0" << down << "1";
        QTest::newRow("day 22, typed x, Down from 22") << "cmbhi" << "22" << "x" << down << "23";
        QTest::newRow("day 22, nothing typed, Down") << "cmbhi" << "22" << "" << down << "23";
        QTest::newRow("month 12, typed 3, Up") << "cmbtuki" << "12" << "3" << up << "2";
        QTest::newRow("year 2026, typed 2030, Down") << "cmbnen" << "2026" << "2030" << down << "2031";
        QTest::newRow("dialog year falls: typed 1990, Down") << "Combo1" << "2026" << "1990" << down << "1989";
        QTest::newRow("dialog year falls: typed 1990, Up") << "Combo1" << "2026" << "1990" << up << "1991";
        QTest::newRow("dialog year: typed 1800, Up") << "Combo1" << "2026" << "1800" << up << "1926";
    }
    void keys() {
        QFETCH(QString, field);
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, after);
        std::unique_ptr<frmtavoin> dialog;
        DateCombo* f = nullptr;
        if (field.startsWith("Combo")) {
            dialog = std::make_unique<frmtavoin>(*m, *w);
            dialog->show();
            QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
            f = Child<DateCombo>(dialog.get(), qPrintable(field));
        } else {
            QVERIFY(EnterBirth("1990", "5", "12"));
            QVERIFY(QTest::qWaitForWindowActive(w.get()));
            f = Field(qPrintable(field));
        }
        QCOMPARE(f->currentText(), before);
        f->setFocus();
        QTRY_VERIFY(f->hasFocus());
        if (!typed.isEmpty()) {
            f->lineEdit()->selectAll();
            QTest::keyClicks(f, typed);
            QCOMPARE(f->currentText(), typed);
        }
        QTest::keyClick(f, Qt::Key(key));
        QCOMPARE(f->currentText(), after);
        QCOMPARE(f->currentText(), f->itemText(f->currentIndex()));
    }

    void refusalSelectsTheFieldSoTypingReplacesIt_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("y");
        QTest::addColumn<QString>("mo");
        QTest::addColumn<QString>("d");
        QTest::addColumn<QString>("field");  // refused, then typed over
        QTest::newRow("main year 1989") << "main" << "1989" << "12" << "31" << "cmbnen";
        QTest::newRow("main month 13") << "main" << "2014" << "13" << "1" << "cmbtuki";
        QTest::newRow("main day 32") << "main" << "2014" << "3" << "32" << "cmbhi";
        QTest::newRow("dialog year 1899") << "dialog" << "1899" << "5" << "12" << "Combo1";
        QTest::newRow("dialog month empty") << "dialog" << "1990" << "" << "12" << "Combo2";
        QTest::newRow("dialog day 31 in April") << "dialog" << "1990" << "4" << "31" << "Combo3";
    }
    void refusalSelectsTheFieldSoTypingReplacesIt() {
        ExpectErrorBoxes();
        QFETCH(QString, window);
        QFETCH(QString, y);
        QFETCH(QString, mo);
        QFETCH(QString, d);
        QFETCH(QString, field);
        std::unique_ptr<frmtavoin> dialog;
        QWidget* top = w.get();
        if (window == "dialog") {
            dialog = std::make_unique<frmtavoin>(*m, *w);
            dialog->show();
            QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
            top = dialog.get();
            Child<DateCombo>(top, "Combo1")->putText(y);
            Child<DateCombo>(top, "Combo2")->putText(mo);
            Child<DateCombo>(top, "Combo3")->putText(d);
            Child<QPushButton>(top, "cmdok")->click();
        } else {
            QVERIFY(EnterBirth("1990", "5", "12"));
            QVERIFY(QTest::qWaitForWindowActive(w.get()));
            SetFields(y, mo, d);
            Cmddisp()->click();
        }
        QCOMPARE(boxes.size(), 1);
        DateCombo* f = Child<DateCombo>(top, qPrintable(field));
        QCOMPARE(FocusName(top), field);
        QCOMPARE(f->lineEdit()->selectedText(), f->currentText());
        QTest::keyClicks(f, "7");
        QCOMPARE(f->currentText(), QStringLiteral("7"));
    }

    void f10OpensTheMenu() {
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QMenu* file = Child<QMenu>(w.get(), "mnu_file");
        QVERIFY(!file->isVisible());
        QTest::keyClick(w.get(), Qt::Key_F10);
        QTRY_VERIFY(file->isVisible());
        QCOMPARE(file->activeAction(), file->actions().first());
        QTest::keyClick(file, Qt::Key_Escape);
        QTRY_VERIFY(!file->isVisible());
    }

    void readableOnEveryScreen_data() {
        QTest::addColumn<int>("screen");     // logical pixels: the width, divided by the scale factor
        QTest::addColumn<int>("height");     // and the height
        QTest::addColumn<QString>("input");  // none, the worked example, the widest sentence there is
        QTest::addColumn<QString>("total");  // where the summary label is: design, legend row, below
        QTest::addColumn<QString>("disp");   // where 再表示 is: design, left (in its row), below
        // Where the summary label is with no sentence, the worked example and
        // the widest sentence; 再表示 does not depend on the sentence.
        struct Row { const char* name; int screen, height; const char* disp; std::array<const char*, 3> total; };
        const Row rows[] = {
            {"3840", 3840, 2160, "design", {"design", "design", "legend"}},
            {"1920", 1920, 1080, "design", {"design", "design", "legend"}},
            {"1024 x 768", 1024, 768, "design", {"design", "design", "legend"}},
            {"1280 x 800 at 1.5", 853, 533, "design", {"legend", "legend", "legend"}},
            {"800 x 600", 800, 600, "design", {"legend", "legend", "below"}},
            {"640 x 480", 640, 480, "design", {"legend", "below", "below"}},
            {"1024 x 768 at 2", 512, 384, "below", {"below", "below", "below"}},
            {"96 x 96", 96, 96, "below", {"below", "below", "below"}},
        };
        const std::pair<const char*, const char*> inputs[] = {
            {"none", "no sentence"}, {"worked", "worked example"}, {"widest", "widest sentence"}};
        for (std::size_t i = 0; i < std::size(inputs); ++i)
            for (const Row& r : rows)
                QTest::addRow("%s, %s", r.name, inputs[i].second)
                    << r.screen << r.height << inputs[i].first << r.total[i] << r.disp;
    }
    void readableOnEveryScreen() {
        QFETCH(int, screen);
        QFETCH(int, height);
        QFETCH(QString, input);
        QFETCH(QString, total);
        QFETCH(QString, disp);
        Start(2026y / December / 22, screen, height);
        if (input == "worked") {
            QVERIFY(EnterBirth("1990", "5", "12"));
            SetFields("2014", "3", "15");
            Cmddisp()->click();
            QCOMPARE(Total()->text(), QStringLiteral("1990年5月12日に生まれて、2014年3月15日まで8708日になります。"));
        } else if (input == "widest") {
            // Ten characters a field, the widest there are, and the largest count of days.
            QVERIFY(EnterBirth("\u3000\u3000\u3000１９００\u3000\u3000\u3000", "\u3000\u3000\u3000\u3000０１\u3000\u3000\u3000\u3000",
                               "\u3000\u3000\u3000\u3000０１\u3000\u3000\u3000\u3000"));
            SetFields("32767", "12", "31");
            Cmddisp()->click();
            const auto days = (sys_days{32767y / December / 31} - sys_days{1900y / January / 1}).count();
            QVERIFY2(Total()->text().endsWith(QStringLiteral("32767年12月31日まで%1日になります。").arg(days)),
                     qPrintable(Total()->text()));
        }
        QVERIFY(boxes.isEmpty());
        QWidget* client = Child<QWidget>(w.get(), "client");
        // Every control inside the window, the summary label and 再表示 clear of the others.
        for (QWidget* c : client->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            QVERIFY2(client->rect().contains(c->geometry()), qPrintable(c->objectName()));
            for (QWidget* moved : {static_cast<QWidget*>(Total()), static_cast<QWidget*>(Cmddisp())})
                if (c != moved) QVERIFY2(!c->geometry().intersects(moved->geometry()), qPrintable(c->objectName()));
        }
        // Texts of ten characters are shown whole, wrapped where need be.
        QVERIFY(!Total()->isShortened());
        // The whole sentence inside its label, character by character where
        // the label draws it, as a screen reader reads it.
        QAccessibleTextInterface* read = QAccessible::queryAccessibleInterface(Total())->textInterface();
        QVERIFY(read);
        QCOMPARE(read->text(0, read->characterCount()), Total()->text());
        const QRect inside(Total()->mapToGlobal(Total()->contentsRect().topLeft()), Total()->contentsRect().size());
        for (int i = 0; i < read->characterCount(); ++i) {
            if (Total()->text()[i].isSpace()) continue;  // a blank at the end of a line may hang over its end
            const QRect c = read->characterRect(i);
            QVERIFY2(c.width() > 0 && inside.contains(c), qPrintable(QStringLiteral("character %1 of %2").arg(i)
                                                                         .arg(Total()->text())));
        }
        const QRect t = twipsOf(Total()), d = twipsOf(Cmddisp());
        const QString totalAt = t == QRect(5670, 3000, 6000, 375) ? "design" : t.y() == 3000 ? "legend" : "below";
        const QString dispAt = d == QRect(6670, 3600, 1095, 375) ? "design" : d.y() == 3600 ? "left" : "below";
        QCOMPARE(totalAt, total);
        QCOMPARE(dispAt, disp);
        // The window is as wide as the screen gives, or as its row of date fields needs.
        if (input != "none") {  // kept to be looked at
            QDir().mkpath(QStringLiteral(ARTEFACT_DIR));
            w->grab().save(QDir(QStringLiteral(ARTEFACT_DIR)).filePath(
                QStringLiteral("window_%1px_%2.png").arg(screen).arg(input)));
        }
        const int frame = w->frameGeometry().width() - w->geometry().width();
        QCOMPARE(w->frameGeometry().width(), std::max(screen - 96, 409 + frame));
        if (total != "below" && disp != "below") QCOMPARE(client->height(), 285);
    }

    void readableWithTheLongestTexts_data() {
        QTest::addColumn<int>("height");  // 0: the height of the screen the test runs on
        QTest::newRow("640 x 480") << 480;
        QTest::newRow("640 wide, on the screen") << 0;
    }
    void readableWithTheLongestTexts() {
        // On 640 x 480, texts of a thousand characters a field: the window
        // stays within the screen's height, the sentence is shortened in the
        // middle on screen, and its tooltip and what a screen reader reads
        // are the whole sentence. (Zeros rather than blanks: blanks at the
        // end of a line take no room.)
        QFETCH(int, height);
        Start(2026y / December / 22, 640, height);
        const auto leadingZeros = [](const QString& number) { return QString(1000 - number.size(), u'0') + number; };
        const auto trailingZeros = [](const QString& number) { return number + "." + QString(999 - number.size(), u'0'); };
        QVERIFY(EnterBirth(leadingZeros("1900"), leadingZeros("1"), leadingZeros("1")));
        SetFields(trailingZeros("32767"), trailingZeros("12"), trailingZeros("31"));
        QCOMPARE(Field("cmbnen")->currentText().size(), 1000);
        Cmddisp()->click();
        QVERIFY(boxes.isEmpty());
        const QString sentence = Total()->text();
        QCOMPARE(sentence, leadingZeros("1900") + "年" + leadingZeros("1") + "月" + leadingZeros("1") +
                               QStringLiteral("日に生まれて、32767年12月31日まで%1日になります。")
                                   .arg(DaysBetween(1900y / January / 1, 32767y / December / 31)));
        if (height > 0) {
            QVERIFY(w->frameGeometry().height() <= height);
        } else {
            // Grown after it was centred, the window moved up to be seen whole.
            QVERIFY(w->screen()->availableGeometry().contains(w->frameGeometry()));
        }
        QVERIFY(Total()->isShortened());
        QWidget* client = Child<QWidget>(w.get(), "client");
        QVERIFY(client->rect().contains(Total()->geometry()));

        // What a screen reader reads: the whole sentence, its first and last
        // characters where they are drawn, in the label.
        QCOMPARE(AccessibleText(Total(), QAccessible::Description), sentence);
        QAccessibleTextInterface* read = QAccessible::queryAccessibleInterface(Total())->textInterface();
        QCOMPARE(read->text(0, read->characterCount()), sentence);
        const QRect inside(Total()->mapToGlobal(Total()->contentsRect().topLeft()), Total()->contentsRect().size());
        for (int i : {0, int(sentence.size()) - 1}) QVERIFY2(inside.contains(read->characterRect(i)), qPrintable(QString::number(i)));
        // A character left out is where the ellipsis is drawn, between them.
        const QRect middle = read->characterRect(int(sentence.size()) / 2);
        QVERIFY(inside.contains(middle) && middle.width() > 0);
        QCOMPARE(read->offsetAtPoint(read->characterRect(int(sentence.size()) - 1).center()), int(sentence.size()) - 1);

        // The tooltip shows the whole sentence.
        const QPoint at = Total()->rect().center();
        QHelpEvent help(QEvent::ToolTip, at, Total()->mapToGlobal(at));
        QApplication::sendEvent(Total(), &help);
        QCOMPARE(QToolTip::text(), sentence);
        QToolTip::hideText();
        QDir().mkpath(QStringLiteral(ARTEFACT_DIR));
        w->grab().save(QDir(QStringLiteral(ARTEFACT_DIR)).filePath(QStringLiteral("window_640x%1_longest.png").arg(height)));
    }

    void legendLabelsHaveTheirCurvesColours() {
        // Which curve is which, read off the drawn chart: a curve crosses the
        // axis every half period, so the one whose crossings lie closest
        // together is 身体 (23 days), then 感情 (28), then 知性 (33). Each
        // legend label's text is of its curve's hue.
        QVERIFY(EnterBirth("1990", "5", "12"));
        SetFields("2014", "3", "15");
        Cmddisp()->click();
        const QImage chart = Chart().convertToFormat(QImage::Format_RGB32);
        const auto isCurve = [](QColor c) { return c.hsvSaturation() > 128; };
        // The axis: the row with the most black.
        int axis = 0, most = 0;
        for (int y = 0; y < chart.height(); ++y) {
            int black = 0;
            for (int x = 0; x < chart.width(); ++x) black += chart.pixel(x, y) == qRgb(0, 0, 0);
            if (black > most) most = black, axis = y;
        }
        // For each curve colour, where it meets the axis (a run of columns each).
        std::map<QRgb, std::vector<int>> crossings;
        std::map<QRgb, int> lastColumn;
        for (int x = 0; x < chart.width(); ++x)
            for (int y = axis - 1; y <= axis + 1; ++y) {
                const QRgb c = chart.pixel(x, y);
                if (!isCurve(QColor(c))) continue;
                if (!lastColumn.count(c) || x - lastColumn[c] > 4) crossings[c].push_back(x);
                lastColumn[c] = x;
            }
        QCOMPARE(crossings.size(), std::size_t{3});
        std::vector<std::pair<double, QRgb>> bySpacing;
        for (const auto& [colour, xs] : crossings) {
            QVERIFY2(xs.size() >= 2, qPrintable(QColor(colour).name()));
            // The closest two: where another curve crosses at the same
            // place, it may hide one crossing.
            int closest = chart.width();
            for (std::size_t k = 1; k < xs.size(); ++k) closest = std::min(closest, xs[k] - xs[k - 1]);
            bySpacing.push_back({double(closest), colour});
        }
        std::sort(bySpacing.begin(), bySpacing.end());
        const char* const labels[] = {"lblcom1", "lblcom2", "lblcom3"};
        for (std::size_t i = 0; i < 3; ++i) {
            const QColor label = Child<QLabel>(w.get(), labels[i])->palette().color(QPalette::WindowText);
            QVERIFY2(isCurve(label), labels[i]);
            QCOMPARE(label.hsvHue(), QColor(bySpacing[i].second).hsvHue());
        }
        // The half periods drawn stand to each other as 23 : 28 : 33.
        QVERIFY(std::abs(bySpacing[1].first / bySpacing[0].first - 28.0 / 23) < 0.1);
        QVERIFY(std::abs(bySpacing[2].first / bySpacing[0].first - 33.0 / 23) < 0.1);
    }

    void redrawIsRepeatable() {
        QVERIFY(EnterBirth("1990", "5", "12"));
        SetFields("2014", "3", "15");
        Cmddisp()->click();
        const QImage first = Chart();
        Cmddisp()->click();
        QCOMPARE(Chart(), first);
    }

    void refusedEntryLeavesTheChartOnTheAcceptedBirthDate() {
        ExpectErrorBoxes();
        QVERIFY(EnterBirth("1990", "5", "12"));
        QVERIFY(!EnterBirth("1985", "13", "3"));  // refused at the month: the day is never reached
        QCOMPARE(boxes.size(), 1);
        {   // Cancel, then reopen: the texts the refused OK reached are shown
            frmtavoin dialog(*m, *w);
            QCOMPARE(Child<DateCombo>(&dialog, "Combo1")->currentText(), QStringLiteral("1985"));
            QCOMPARE(Child<DateCombo>(&dialog, "Combo2")->currentText(), QStringLiteral("13"));
            QCOMPARE(Child<DateCombo>(&dialog, "Combo3")->currentText(), QStringLiteral("12"));
            Child<QPushButton>(&dialog, "cmdcan")->click();
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        SetFields("2014", "3", "15");
        Cmddisp()->click();
        QCOMPARE(Total()->text(), QStringLiteral("1990年5月12日に生まれて、2014年3月15日まで8708日になります。"));
        SetFields("1990", "5", "11");  // still checked against 1990-05-12
        Cmddisp()->click();
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[1].message, QStringLiteral("日が正しくありません。"));
    }

    void cmddispFollowsEditsAndPicks() {
        QVERIFY(EnterBirth("1990", "5", "12"));
        QVERIFY(!Cmddisp()->isEnabled());
        DateCombo* tuki = Field("cmbtuki");
        Pick(tuki, "12");  // the month already displayed
        QVERIFY(!Cmddisp()->isEnabled());
        QSignalSpy changes(tuki, &DateCombo::Change), clicks(tuki, &DateCombo::Click);
        Pick(tuki, "3");
        QVERIFY(Cmddisp()->isEnabled());
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(changes.count(), 0);  // a pick is a Click only
        QCOMPARE(tuki->currentText(), QStringLiteral("3"));
        QCOMPARE(tuki->count(), 12);

        Start();
        QVERIFY(EnterBirth("1990", "5", "12"));
        tuki = Field("cmbtuki");
        tuki->setFocus();
        tuki->lineEdit()->selectAll();
        QTest::keyClicks(tuki, "12");  // typing the same value counts as an edit
        QVERIFY(Cmddisp()->isEnabled());
    }

    // A birth date entered while the fields show another date than today
    // (today is 2026-12-22): the fields go back to today, and 再表示 is
    // enabled whichever part differed, disabled where none did.
    void entryWhileFieldsShowAnotherDateEnablesCmddisp_data() {
        QTest::addColumn<QString>("y");
        QTest::addColumn<QString>("mo");
        QTest::addColumn<QString>("d");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("another year only") << "2014" << "12" << "22" << true;
        QTest::newRow("another month only") << "2026" << "3" << "22" << true;
        QTest::newRow("another day only") << "2026" << "12" << "15" << true;
        QTest::newRow("all three") << "2014" << "3" << "15" << true;
        QTest::newRow("today") << "2026" << "12" << "22" << false;
    }
    void entryWhileFieldsShowAnotherDateEnablesCmddisp() {
        QFETCH(QString, y);
        QFETCH(QString, mo);
        QFETCH(QString, d);
        QFETCH(bool, enabled);
        QVERIFY(EnterBirth("1990", "5", "12"));
        SetFields(y, mo, d);
        Cmddisp()->click();
        QVERIFY(Displayed() == (Date{y.toInt(), mo.toInt(), d.toInt()}));
        QVERIFY(EnterBirth("1991", "6", "1"));
        QCOMPARE(Field("cmbnen")->currentText(), QStringLiteral("2026"));
        QCOMPARE(Field("cmbtuki")->currentText(), QStringLiteral("12"));
        QCOMPARE(Field("cmbhi")->currentText(), QStringLiteral("22"));
        QCOMPARE(Cmddisp()->isEnabled(), enabled);
        QVERIFY(Displayed() == (Date{2026, 12, 22}));
    }

    void enterInADateFieldRedisplays() {
        ExpectErrorBoxes();
        QVERIFY(EnterBirth("1990", "5", "12"));
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        DateCombo* hi = Field("cmbhi");
        SetFields("2014", "3", "15");
        hi->setFocus();
        QTRY_VERIFY(hi->hasFocus());
        QTest::keyClick(hi, Qt::Key_Return);
        QCOMPARE(Total()->text(), QStringLiteral("1990年5月12日に生まれて、2014年3月15日まで8708日になります。"));
        QCOMPARE(hi->count(), 31);  // Enter adds nothing to the list
        hi->lineEdit()->setText(QStringLiteral("99"));
        QTest::keyClick(hi, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(hi->count(), 31);
    }

    void accessibleNamesAndRoles_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("object");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        const int button = QAccessible::Button, label = QAccessible::StaticText, item = QAccessible::MenuItem;
        const int field = QAccessible::ComboBox;
        const std::tuple<const char*, const char*, int, const char*> rows[] = {
            {"frmtavo", "pictavo", QAccessible::Chart, "バイオリズムグラフ"},
            {"frmtavo", "cmbnen", field, "年"},
            {"frmtavo", "cmbtuki", field, "月"},
            {"frmtavo", "cmbhi", field, "日"},
            {"frmtavo", "cmddisp", button, "再表示"},
            {"frmtavo", "lbltotal", label, "日数"},
            {"frmtavo", "lblcom1", label, "身体：青い線"},
            {"frmtavo", "lblcom2", label, "感情：赤い線"},
            {"frmtavo", "lblcom3", label, "知性：緑の線"},
            {"frmtavo", "Label1", label, "現在日"},
            {"frmtavo", "mnu_file", QAccessible::PopupMenu, "ﾌｧｲﾙ"},
            {"frmtavo", "mnu_sei", item, "生年月日の入力"},
            {"frmtavo", "mnu_setu", item, "操作説明"},
            {"frmtavo", "mnu_critical", item, "要注意日の一覧…"},
            {"frmtavo", "mnu_end", item, "終了"},
            {"frmtavoin", "Combo1", field, "年"},
            {"frmtavoin", "Combo2", field, "月"},
            {"frmtavoin", "Combo3", field, "日"},
            {"frmtavoin", "cmdok", button, "ＯＫ"},
            {"frmtavoin", "cmdcan", button, "ｷｬﾝｾﾙ"},
            {"Form1", "Label1", label, "操作説明"},
            {"Form1", "Command1", button, "閉じる"},
        };
        for (auto [window, object, role, name] : rows)
            QTest::addRow("%s %s", window, object) << window << object << role << QString::fromUtf8(name);
    }
    void accessibleNamesAndRoles() {
        QFETCH(QString, window);
        QFETCH(QString, object);
        QFETCH(int, role);
        QFETCH(QString, name);
        std::unique_ptr<QWidget> other;
        QWidget* top = WindowNamed(window, other);
        QObject* o = top->findChild<QObject*>(object);
        QVERIFY(o);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(o);
        QVERIFY(iface);
        QCOMPARE(int(iface->role()), role);
        if (auto* field = qobject_cast<DateCombo*>(o)) {
            // A date field: its value is its name on this platform, so the
            // name is on its text box and on the label it is labelled by.
            QCOMPARE(field->accessibleName(), name);
            QCOMPARE(AccessibleText(field->lineEdit()), name);
            const auto labels = iface->relations(QAccessible::Label);
            QCOMPARE(labels.size(), 1);
            QCOMPARE(labels[0].first->text(QAccessible::Name), name);
            QCOMPARE(iface->text(QAccessible::Value), field->currentText());
            return;
        }
        QCOMPARE(iface->text(QAccessible::Name), name);
    }

    // The description names the first day's critical rhythms; `literal`,
    // where given, is the same worked out by hand.
    void chartDescription_data() {
        QTest::addColumn<QString>("born");   // "y m d", empty: no birth date entered
        QTest::addColumn<QString>("shown");  // "y m d" typed into the date fields, empty: today
        QTest::addColumn<QString>("literal");
        QTest::newRow("before a birth date") << "" << ""
                                             << "グラフはまだ描かれていません。メニューから生年月日を入力して下さい。";
        QTest::newRow("born today: triple") << "2026 12 22" << "" << "2026年12月22日：身体 0%、感情 0%、知性 0%（三重の要注意日）";
        QTest::newRow("the worked example: 感情") << "1990 5 12" << "2014 3 15"
                                               << "2014年3月15日：身体 -63%、感情 0%（要注意日）、知性 -69%";
        QTest::newRow("crossing during the day: 身体") << "1990 5 12" << "2027 1 15"
                                                   << "2027年1月15日：身体 +14%（要注意日）、感情 +22%、知性 -19%";
        QTest::newRow("double: 身体・知性") << "1990 5 12" << "2014 4 4" << "";
        QTest::newRow("double: 感情・知性") << "1990 5 12" << "2027 1 16" << "";
        QTest::newRow("none") << "1990 5 12" << "2014 3 16" << "";
        QTest::newRow("triple, 21 252 days on") << "1990 5 12" << "2048 7 18" << "";
        QTest::newRow("April 31 is May 1") << "1990 5 12" << "2014 4 31" << "";
    }
    void chartDescription() {
        QFETCH(QString, born);
        QFETCH(QString, shown);
        QFETCH(QString, literal);
        QString description = literal;
        if (!born.isEmpty()) {
            const QStringList b = born.split(' ');
            QVERIFY(EnterBirth(b[0], b[1], b[2]));
            const year_month_day today{year{m->now_nen}, month(m->now_tuki), day(m->now_hi)};
            description = DaySentence(DateOf(born), shown.isEmpty() ? sys_days{today} : sys_days{DateOf(shown)});
            if (!literal.isEmpty()) QCOMPARE(description, literal);  // the oracle against the hand
        }
        if (!shown.isEmpty()) {
            const QStringList s = shown.split(' ');
            SetFields(s[0], s[1], s[2]);
            Cmddisp()->click();
            QVERIFY(boxes.isEmpty());
        }
        QCOMPARE(AccessibleText(Pictavo()), QStringLiteral("バイオリズムグラフ"));
        QCOMPARE(AccessibleText(Pictavo(), QAccessible::Description), description);
        QCOMPARE(AccessibleText(Total(), QAccessible::Description), Total()->text());
    }

private:
    // Walking the chart from its keys and wheel. Each step is a key, or a
    // wheel event's angle (x, y) over the chart; `mods` go with each.
    struct Step {
        int key = 0;  // 0: a wheel event
        QPoint angle;
        Qt::KeyboardModifiers mods;
    };
    static Step Key(int key, Qt::KeyboardModifiers mods = {}) { return {key, {}, mods}; }
    static Step Wheel(int x, int y, Qt::KeyboardModifiers mods = {}) { return {0, {x, y}, mods}; }
    void Walk(const QList<Step>& steps) {
        PictureBox* chart = Pictavo();
        for (const Step& s : steps) {
            if (s.key) {
                QTest::keyClick(chart, Qt::Key(s.key), s.mods);
                continue;
            }
            const QPointF at = chart->contentsRect().center();
            // A touchpad's events carry pixels too; the angle is what counts.
            QWheelEvent wheel(at, chart->mapToGlobal(at), s.angle / 8, s.angle, Qt::NoButton, s.mods,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(chart, &wheel);
        }
    }
    // The fields show the date in decimal, the chart is drawn for it and
    // its description and sentence follow it, the chart keeps the focus.
    void ExpectDrawnFor(year_month_day born, year_month_day date) {
        const auto [y, mo, d] = std::tuple{int(date.year()), unsigned(date.month()), unsigned(date.day())};
        QVERIFY(Displayed() == (Date{y, int(mo), int(d)}));
        QCOMPARE(Field("cmbnen")->currentText(), QString::number(y));
        QCOMPARE(Field("cmbtuki")->currentText(), QString::number(mo));
        QCOMPARE(Field("cmbhi")->currentText(), QString::number(d));
        const QString shown = QStringLiteral("%1年%2月%3日").arg(y).arg(mo).arg(d);
        QCOMPARE(Total()->text(), QStringLiteral("%1年%2月%3日に生まれて、%4まで%5日になります。")
                                      .arg(int(born.year())).arg(unsigned(born.month())).arg(unsigned(born.day()))
                                      .arg(shown).arg(DaysBetween(born, date)));
        QVERIFY(AccessibleText(Pictavo(), QAccessible::Description).startsWith(shown + QStringLiteral("：")));
        QCOMPARE(FocusName(w.get()), QStringLiteral("pictavo"));
    }

private slots:
    void chartWalks_data() {
        QTest::addColumn<QString>("shown");  // "y m d" redisplayed first, born 1990-05-12
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<int>("days");       // from the displayed day, by the calendar
        QTest::addColumn<int>("charts");     // and the chart's days (hyoji_su) as many times
        QTest::addColumn<bool>("today");     // or back to today
        const auto shift = Qt::ShiftModifier;
        const QString worked = "2014 3 15";
        QTest::newRow("→") << worked << QList{Key(Qt::Key_Right)} << 1 << 0 << false;
        QTest::newRow("←") << worked << QList{Key(Qt::Key_Left)} << -1 << 0 << false;
        QTest::newRow("← of the number pad") << worked << QList{Key(Qt::Key_Left, Qt::KeypadModifier)} << -1 << 0 << false;
        QTest::newRow("Page Down") << worked << QList{Key(Qt::Key_PageDown)} << 0 << 1 << false;
        QTest::newRow("Page Up") << worked << QList{Key(Qt::Key_PageUp)} << 0 << -1 << false;
        QTest::newRow("Home") << worked << QList{Key(Qt::Key_Home)} << 0 << 0 << true;
        QTest::newRow("→ → ← Page Down") << worked
                                       << QList{Key(Qt::Key_Right), Key(Qt::Key_Right), Key(Qt::Key_Left),
                                                Key(Qt::Key_PageDown)} << 1 << 1 << false;
        QTest::newRow("→ with Shift does nothing") << worked << QList{Key(Qt::Key_Right, Qt::ShiftModifier)} << 0 << 0 << false;
        QTest::newRow("→ with Ctrl and Shift does nothing") << worked
            << QList{Key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier)} << 0 << 0 << false;
        QTest::newRow("wheel down a notch") << worked << QList{Wheel(0, -120)} << 1 << 0 << false;
        QTest::newRow("wheel up a notch") << worked << QList{Wheel(0, 120)} << -1 << 0 << false;
        QTest::newRow("wheel down two notches at once") << worked << QList{Wheel(0, -240)} << 2 << 0 << false;
        QTest::newRow("half a notch does nothing") << worked << QList{Wheel(0, -60)} << 0 << 0 << false;
        QTest::newRow("two half notches") << worked << QList{Wheel(0, -60), Wheel(0, -60)} << 1 << 0 << false;
        QTest::newRow("touchpad: 50 + 50 + 50, the rest kept") << worked
            << QList{Wheel(0, -50), Wheel(0, -50), Wheel(0, -50)} << 1 << 0 << false;
        QTest::newRow("touchpad: the rest kept for the next step") << worked
            << QList{Wheel(0, -50), Wheel(0, -100), Wheel(0, -90)} << 2 << 0 << false;
        QTest::newRow("half a notch back undoes half on") << worked << QList{Wheel(0, -60), Wheel(0, 60), Wheel(0, -60)}
                                                         << 0 << 0 << false;
        QTest::newRow("Shift + wheel down") << worked << QList{Wheel(0, -120, shift)} << 0 << 1 << false;
        QTest::newRow("Shift + wheel up") << worked << QList{Wheel(0, 120, shift)} << 0 << -1 << false;
        QTest::newRow("wheel to the right") << worked << QList{Wheel(-120, 0)} << 1 << 0 << false;
        QTest::newRow("wheel to the left") << worked << QList{Wheel(120, 0)} << -1 << 0 << false;
        QTest::newRow("Shift + wheel to the right") << worked << QList{Wheel(-120, 0, shift)} << 0 << 1 << false;
        QTest::newRow("touchpad, slanting: x and y added") << worked << QList{Wheel(-70, -50)} << 1 << 0 << false;
        QTest::newRow("over the year's end") << "2014 12 31" << QList{Key(Qt::Key_Right)} << 1 << 0 << false;
        QTest::newRow("into a leap day") << "2016 2 28" << QList{Key(Qt::Key_Right)} << 1 << 0 << false;
        QTest::newRow("back over a leap day") << "2016 3 1" << QList{Key(Qt::Key_Left)} << -1 << 0 << false;
        // 再表示 draws April 31 as May 1: a step counts from there.
        QTest::newRow("from April 31") << "2014 4 31" << QList{Key(Qt::Key_Right)} << 1 << 0 << false;
        QTest::newRow("back to the birth date") << "1990 5 13" << QList{Key(Qt::Key_Left)} << -1 << 0 << false;
        QTest::newRow("a chart back to the birth date") << "1990 6 30" << QList{Key(Qt::Key_PageUp)} << 0 << -1 << false;
        QTest::newRow("to 32767-12-31") << "32767 12 30" << QList{Wheel(0, -120)} << 1 << 0 << false;
    }
    void chartWalks() {
        ExpectErrorBoxes();  // none expected: a box fails the case below
        QFETCH(QString, shown);
        QFETCH(QList<Step>, steps);
        QFETCH(int, days);
        QFETCH(int, charts);
        QFETCH(bool, today);
        const year_month_day born = 1990y / May / 12;
        QVERIFY(EnterBirth("1990", "5", "12"));
        const QStringList s = shown.split(' ');
        SetFields(s[0], s[1], s[2]);
        Cmddisp()->click();
        Pictavo()->setFocus();
        const year_month_day start = sys_days{DateOf(shown)};  // April 31 is May 1
        const year_month_day expected =
            today ? year_month_day{year{m->now_nen} / month(m->now_tuki) / day(m->now_hi)}
                  : year_month_day{sys_days{start} + std::chrono::days{days + charts * m->hyoji_su}};
        const bool moves = expected != start;
        const QImage before = Chart();
        Walk(steps);
        QVERIFY(boxes.isEmpty());
        ExpectDrawnFor(born, expected);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(Chart() != before, moves);
        QVERIFY(Cmddisp()->isEnabled());  // as after 再表示
    }

    // A step past what 再表示 accepts is not taken: no box, the chart, the
    // fields and 再表示 as they were, the focus still on the chart; the step
    // beeps (seen on an X display: windows_tests_bell).
    void chartWalkStopsWhere_data() {
        QTest::addColumn<QString>("born");   // "y m d", empty: born today
        QTest::addColumn<QString>("shown");  // redisplayed first, empty: today
        QTest::addColumn<QList<Step>>("steps");
        const QList<Step> back{Key(Qt::Key_Left)}, on{Key(Qt::Key_Right)};
        QTest::newRow("born today: ←") << "" << "" << back;
        QTest::newRow("born today: Page Up") << "" << "" << QList{Key(Qt::Key_PageUp)};
        QTest::newRow("born today: wheel up") << "" << "" << QList{Wheel(0, 120)};
        QTest::newRow("born today: Shift + wheel to the left") << "" << "" << QList{Wheel(120, 0, Qt::ShiftModifier)};
        QTest::newRow("the birth date: ←") << "1990 5 12" << "1990 5 12" << back;
        QTest::newRow("a chart back would pass the birth date") << "1990 5 12" << "1990 6 29" << QList{Key(Qt::Key_PageUp)};
        QTest::newRow("32767-12-31: →") << "1990 5 12" << "32767 12 31" << on;
        QTest::newRow("32767-12-31: wheel down") << "1990 5 12" << "32767 12 31" << QList{Wheel(0, -120)};
        QTest::newRow("a chart on would pass 32767-12-31") << "1990 5 12" << "32767 11 30" << QList{Key(Qt::Key_PageDown)};
        // 再表示 compares years as texts: 10000 comes before 1990.
        QTest::newRow("9999-12-31: →") << "1990 5 12" << "9999 12 31" << on;
        const QList<Step> critical{Key(Qt::Key_Right, Qt::ControlModifier)};
        const QList<Step> criticalBack{Key(Qt::Key_Left, Qt::ControlModifier)};
        QTest::newRow("born today: Ctrl+←") << "" << "" << criticalBack;
        QTest::newRow("the birth date: Ctrl+←") << "1990 5 12" << "1990 5 12" << criticalBack;
        QTest::newRow("32767-12-31: Ctrl+→") << "1990 5 12" << "32767 12 31" << critical;
        QTest::newRow("9999-12-31: Ctrl+→") << "1990 5 12" << "9999 12 31" << critical;
    }
    void chartWalkStopsWhere() {
        ExpectErrorBoxes();  // none expected
        QFETCH(QString, born);
        QFETCH(QString, shown);
        QFETCH(QList<Step>, steps);
        const year_month_day today = year{m->now_nen} / month(m->now_tuki) / day(m->now_hi);
        const QString todayText = QStringLiteral("%1 %2 %3").arg(m->now_nen).arg(m->now_tuki).arg(m->now_hi);
        const QStringList b = (born.isEmpty() ? todayText : born).split(' ');
        QVERIFY(EnterBirth(b[0], b[1], b[2]));
        if (!shown.isEmpty()) {
            const QStringList s = shown.split(' ');
            SetFields(s[0], s[1], s[2]);
            Cmddisp()->click();
        }
        Pictavo()->setFocus();
        const year_month_day start = shown.isEmpty() ? today : DateOf(shown);
        const bool enabled = Cmddisp()->isEnabled();
        const QImage before = Chart();
        BellWatch bell;  // on an X display: the step refused beeps
        Walk(steps);
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            QVERIFY(bell.watching());
            QTRY_COMPARE(bell.rung(), 1);
        }
        QVERIFY(boxes.isEmpty());
        ExpectDrawnFor(born.isEmpty() ? today : DateOf(born), start);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(Chart(), before);
        QCOMPARE(Cmddisp()->isEnabled(), enabled);
        Walk({Key(Qt::Key_Home)});  // and Home still goes back
        ExpectDrawnFor(born.isEmpty() ? today : DateOf(born), today);
    }

    // Before a birth date the chart's keys and wheel do nothing, and the
    // wheel's turns then are not counted towards a later step.
    void chartWalkWaitsForABirthDate() {
        const QString description = AccessibleText(Pictavo(), QAccessible::Description);
        const auto unchanged = [&] {
            QCOMPARE(Field("cmbnen")->currentText(), QStringLiteral("2026"));
            QCOMPARE(Field("cmbtuki")->currentText(), QStringLiteral("12"));
            QCOMPARE(Field("cmbhi")->currentText(), QStringLiteral("22"));
            QVERIFY(Displayed() == (Date{2026, 12, 22}));
            QVERIFY(!Cmddisp()->isEnabled());
        };
        Walk({Key(Qt::Key_Right), Key(Qt::Key_Left), Key(Qt::Key_PageDown), Key(Qt::Key_PageUp), Key(Qt::Key_Home),
              Wheel(0, -120), Wheel(-120, 0, Qt::ShiftModifier), Wheel(0, -60)});
        unchanged();
        QVERIFY(!Field("cmbnen")->isEnabled());
        QVERIFY(Pictavo()->surface().IsBlank());
        QCOMPARE(Total()->text(), QString());
        QCOMPARE(AccessibleText(Pictavo(), QAccessible::Description), description);
        QVERIFY(EnterBirth("1990", "5", "12"));
        Walk({Wheel(0, -60)});  // half a notch, with the half from before the birth date not counted
        unchanged();
    }

    // Ctrl+→ and Ctrl+← walk to the nearest critical day of any rhythm on
    // and back, found by the sign of each curve at the ends of each day;
    // `literal`, where given, the day worked out by hand.
    void chartWalksToCriticalDays_data() {
        QTest::addColumn<QString>("shown");  // "y m d" redisplayed first, born 1990-05-12
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QString>("literal");
        const Step on = Key(Qt::Key_Right, Qt::ControlModifier), back = Key(Qt::Key_Left, Qt::ControlModifier);
        QTest::newRow("from a critical day, on") << "2014 3 15" << QList{on} << "2014 3 19";
        QTest::newRow("from a critical day, back") << "2014 3 15" << QList{back} << "";
        QTest::newRow("from a day critical for none, back") << "2014 3 16" << QList{back} << "2014 3 15";
        QTest::newRow("on to a double day") << "2014 3 29" << QList{on} << "2014 4 4";
        QTest::newRow("on, on, on, back") << "2014 3 15" << QList{on, on, on, back} << "2014 3 24";
        QTest::newRow("of the number pad") << "2014 3 15" << QList{Key(Qt::Key_Right, Qt::ControlModifier | Qt::KeypadModifier)}
                                           << "2014 3 19";
        QTest::newRow("from the birth date, on") << "1990 5 12" << QList{on} << "1990 5 23";
        QTest::newRow("back to the birth date") << "1990 5 23" << QList{back} << "1990 5 12";
        QTest::newRow("over the year's end") << "2014 12 28" << QList{on} << "";
        QTest::newRow("from April 31, counted from May 1") << "2014 4 31" << QList{on} << "";
        QTest::newRow("to a day of 32767-12") << "32767 12 1" << QList{on} << "";
    }
    void chartWalksToCriticalDays() {
        ExpectErrorBoxes();  // none expected
        QFETCH(QString, shown);
        QFETCH(QList<Step>, steps);
        QFETCH(QString, literal);
        const year_month_day born = 1990y / May / 12;
        QVERIFY(EnterBirth("1990", "5", "12"));
        const QStringList s = shown.split(' ');
        SetFields(s[0], s[1], s[2]);
        Cmddisp()->click();
        Pictavo()->setFocus();
        sys_days expected = sys_days{DateOf(shown)};
        for (const Step& step : steps) {
            const int direction = step.key == Qt::Key_Right ? 1 : -1;
            do expected += days{direction};
            while (!critical_oracle::CriticalBySign((expected - sys_days{born}).count()));
        }
        if (!literal.isEmpty()) QCOMPARE(year_month_day{expected}, DateOf(literal));  // the oracle against the hand
        Walk(steps);
        QVERIFY(boxes.isEmpty());
        ExpectDrawnFor(born, expected);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(AccessibleText(Pictavo(), QAccessible::Description), DaySentence(born, expected));
    }

    // What the fields and 再表示 show after a step: the new date, set as the
    // program sets a date (再表示 enabled where a text changed).
    void chartWalkSetsTheFields_data() {
        QTest::addColumn<QString>("typed");  // "y m d" typed, not redisplayed; empty: none
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("days");       // the date then shown, from today
        QTest::addColumn<bool>("enabled");
        QTest::newRow("today shown, →") << "" << int(Qt::Key_Right) << 1 << true;
        QTest::newRow("today shown, Home: no text changes") << "" << int(Qt::Key_Home) << 0 << false;
        QTest::newRow("a year typed, →: from the displayed date") << "2030 12 22" << int(Qt::Key_Right) << 1 << true;
        QTest::newRow("a year typed, Home: the typed year replaced") << "2030 12 22" << int(Qt::Key_Home) << 0 << true;
    }
    void chartWalkSetsTheFields() {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(int, days);
        QFETCH(bool, enabled);
        QVERIFY(EnterBirth("1990", "5", "12"));
        QVERIFY(!Cmddisp()->isEnabled());  // the fields show today, the date displayed
        if (!typed.isEmpty()) {
            const QStringList t = typed.split(' ');
            SetFields(t[0], t[1], t[2]);
        }
        Pictavo()->setFocus();
        Walk({Key(key)});
        const year_month_day today = year{m->now_nen} / month(m->now_tuki) / day(m->now_hi);
        ExpectDrawnFor(1990y / May / 12, sys_days{today} + std::chrono::days{days});
        if (QTest::currentTestFailed()) return;
        QCOMPARE(Cmddisp()->isEnabled(), enabled);
        Cmddisp()->setEnabled(true);
        Cmddisp()->click();  // 再表示 then draws the same date
        ExpectDrawnFor(1990y / May / 12, sys_days{today} + std::chrono::days{days});
    }

    // The tooltip is the sentence of the day of the nearest tick, its
    // critical rhythms named; `literal`, where given, is the same worked
    // out by hand.
    void dayTooltip_data() {
        QTest::addColumn<bool>("born");      // 1990-05-12 entered
        QTest::addColumn<int>("x");          // logical pixels from the interior's left; a tick every 17.94 px
        QTest::addColumn<int>("tick");       // the nearest
        QTest::addColumn<QString>("shown");  // "y m d" typed into the date fields
        QTest::addColumn<QString>("literal");
        const QString worked = "2014 3 15";
        QTest::newRow("tick 1: 感情") << true << 18 << 1 << worked << "2014年3月15日：身体 -63%、感情 0%（要注意日）、知性 -69%";
        QTest::newRow("left of tick 1") << true << 0 << 1 << worked << "";
        QTest::newRow("tick 2") << true << 36 << 2 << worked << "2014年3月16日：身体 -82%、感情 +22%、知性 -54%";
        QTest::newRow("nearer tick 1 than tick 2") << true << 26 << 1 << worked << "";
        QTest::newRow("nearer tick 2 than tick 1") << true << 28 << 2 << worked << "";
        QTest::newRow("tick 5: 知性") << true << 90 << 5 << worked << "";
        QTest::newRow("tick 21: double, 身体・知性") << true << 377 << 21 << worked << "";
        QTest::newRow("tick 49, in May") << true << 879 << 49 << worked << "2014年5月2日：身体 -94%、感情 -97%、知性 +87%";
        QTest::newRow("right of tick 49") << true << 896 << 49 << worked << "";
        QTest::newRow("tick 1: triple, 21 252 days on") << true << 18 << 1 << "2048 7 18" << "";
        // Past the year 32767, worked out by hand: 32767-12-31 is 11 241 301
        // days after 1990-05-12 (9567-12-31 by the calendar, and 58 cycles of
        // 400 years, 146 097 days each).
        QTest::newRow("tick 2, in 32768") << true << 36 << 2 << "32767 12 31" << "32768年1月1日：身体 +100%、感情 +43%、知性 -10%";
        QTest::newRow("tick 49, in 32768") << true << 879 << 49 << "32767 12 31" << "32768年2月17日：身体 +94%、感情 -100%、知性 -37%";
        QTest::newRow("no chart yet") << false << 18 << 0 << worked << "";
    }
    void dayTooltip() {
        QFETCH(bool, born);
        QFETCH(int, x);
        QFETCH(int, tick);
        QFETCH(QString, shown);
        QFETCH(QString, literal);
        QString tip;
        if (born) {
            QVERIFY(EnterBirth("1990", "5", "12"));
            const QStringList s = shown.split(' ');
            SetFields(s[0], s[1], s[2]);
            Cmddisp()->click();
            tip = DaySentence(1990y / May / 12, sys_days{DateOf(shown)} + days{tick - 1});
            if (!literal.isEmpty()) QCOMPARE(tip, literal);  // the oracle against the hand
        }
        PictureBox* chart = Pictavo();
        QCOMPARE(chart->contentsRect().width(), 897);
        const QPoint at = chart->contentsRect().topLeft() + QPoint(x, 80);
        QHelpEvent help(QEvent::ToolTip, at, chart->mapToGlobal(at));
        QApplication::sendEvent(chart, &help);
        QCOMPARE(QToolTip::text(), tip);
        QToolTip::hideText();
    }
};

QTEST_MAIN(WindowsTest)
#include "test_windows.moc"
