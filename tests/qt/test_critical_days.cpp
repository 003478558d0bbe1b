// The list of critical days (ﾌｧｲﾙ → 要注意日の一覧), driven as a user would:
// its rows against the days the sign of each curve finds critical, Enter and
// a double click walking the chart, Esc, the keyboard and the names screen
// readers read; its calendar written through the file dialog and read back
// by Python's icalendar, with and without a reminder, and refused.
#include <signal.h>
#include <sys/resource.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QtTest>
#include <bit>
#include <chrono>
#include <deque>
#include <memory>

#include "startup/Module1.h"
#include "support/CalendarOracle.h"
#include "support/CriticalOracle.h"
#include "support/ModalWatch.h"
#include "support/NamedChild.h"
#include "windows/CriticalDaysWindow.h"
#include "windows/DateCombo.h"
#include "windows/frmtavo.h"
#include "windows/frmtavoin.h"

using namespace std::chrono;

namespace {

// The main window of a 1024-pixel screen, whatever screen the tests run on.
class WindowOf1024 : public frmtavo {
public:
    explicit WindowOf1024(Module1& m) : frmtavo(m, 1024 * 15) {}
};

const char* const kKinds[] = {"", "要注意日", "二重の要注意日", "三重の要注意日"};
const char* const kWeekdays[] = {"日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"};

// The day of a date, years past std::chrono's last one (32767) counted
// 400 years (146 097 days) back and on again.
sys_days DayOf(int y, unsigned mo, unsigned d) {
    int cycles = 0;
    for (; y > int(year::max()); y -= 400) ++cycles;
    return sys_days{year{y} / month{mo} / day{d}} + days{146097 * cycles};
}

// "2027年1月15日（金曜日）" of a day, its weekday by the calendar.
QString DateWithWeekday(sys_days d) {
    const CalendarDate date = calendar_oracle::DateOf(d);
    return QStringLiteral("%1年%2月%3日（%4）")
        .arg(date.year).arg(date.month).arg(date.day)
        .arg(QString::fromUtf8(kWeekdays[weekday{d}.c_encoding()]));
}

unsigned CriticalOn(year_month_day born, sys_days d) { return critical_oracle::CriticalBySign((d - sys_days{born}).count()); }

// The list as it should be for a birth date and a displayed date: the
// year's days from it to
// the day before the same date a year on (28 February for a 29 February),
// each the sign oracle finds critical a row, then the first triple day after
// the year where none falls in it.
struct Listed {
    year_month_day born;
    sys_days first, last;
    std::vector<sys_days> days;  // the rows' days
    QStringList rows;
    QString heading;
};
Listed ListFor(year_month_day born, int y, unsigned mo, unsigned d) {
    Listed l;
    l.born = born;
    l.first = DayOf(y, mo, d);
    const CalendarDate first = calendar_oracle::DateOf(l.first);
    const bool leapDay = first.month == 2 && first.day == 29;
    l.last = DayOf(first.year + 1, first.month, leapDay ? 28 : first.day) - days{leapDay ? 0 : 1};
    bool triple = false;
    for (sys_days t = l.first; t <= l.last; t += days{1}) {
        const unsigned set = CriticalOn(born, t);
        if (!set) continue;
        triple = triple || std::popcount(set) == 3;
        l.days.push_back(t);
        l.rows << DateWithWeekday(t) + QStringLiteral("：") + QString::fromStdString(critical_oracle::NamesOf(set)) +
                      QStringLiteral("の") + QString::fromUtf8(kKinds[std::popcount(set)]);
    }
    const auto shown = [](sys_days t) {
        const CalendarDate c = calendar_oracle::DateOf(t);
        return QStringLiteral("%1年%2月%3日").arg(c.year).arg(c.month).arg(c.day);
    };
    l.heading = QStringLiteral("%1から%2までの1年間の要注意日は%3日です。").arg(shown(l.first), shown(l.last)).arg(l.days.size());
    if (!triple) {
        sys_days t = l.last + days{1};
        while (std::popcount(CriticalOn(born, t)) < 3) t += days{1};
        l.days.push_back(t);
        l.rows << QStringLiteral("次の三重の要注意日：") + DateWithWeekday(t);
    }
    return l;
}

// A double click as the toolkit delivers one from a mouse: a click, then a
// press with the double click event, and the release (an item view takes
// the double click only after a press on the same item).
void DoubleClick(QWidget* w, QPoint at) {
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &twice);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

// The modal windows that come up over a window a case's handler is working
// in, each given to the next handler in turn, one coming up over another
// too (the watch's timer waits for that handler to return: this one has
// timers of its own); a window nobody expects, or one its handler left
// open, fails the case and is closed.
class ModalsOver : public QObject {
public:
    ModalsOver(QWidget* under, std::deque<ModalWatch::Handler> handlers) : under_(under), handlers_(std::move(handlers)) {
        connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == under_ || !modal->isVisible()) return;
            // One already given to a handler is up again once the one over it closes.
            for (const QPointer<QWidget>& seen : seen_)
                if (seen == modal) return;
            seen_.append(modal);
            if (handlers_.empty()) {
                qobject_cast<QDialog*>(modal)->reject();
                QTest::qFail(qPrintable(QStringLiteral("not expected: ") + ModalWatch::Describe(modal)), __FILE__, __LINE__);
                return;
            }
            ModalWatch::Handler handle = std::move(handlers_.front());
            handlers_.pop_front();
            // From a timer of its own, so that this one goes on looking
            // while the handler waits in a window of its own.
            QTimer::singleShot(0, this, [modal = QPointer<QWidget>(modal), handle = std::move(handle)] {
                if (modal) handle(modal);
                if (modal && modal->isVisible()) {  // a handler that failed: nobody waits for the window
                    qobject_cast<QDialog*>(modal.data())->reject();
                    QTest::qFail("a modal window left open by its handler", __FILE__, __LINE__);
                }
            });
        });
        timer_.start(5);
    }
    bool allSeen() const { return handlers_.empty(); }

private:
    QWidget* under_;
    std::deque<ModalWatch::Handler> handlers_;
    QList<QPointer<QWidget>> seen_;
    QTimer timer_;
};

QStringList RowsOf(const QListWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    return rows;
}

// The events of an iCalendar file as Python's icalendar reads them: a line
// each, "date<TAB>summary<TAB>the alarms' minutes after the day's start".
QStringList ReadCalendar(const QString& file) {
    static const char* const kScript = R"(
import sys, icalendar
calendar = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
print(calendar.get('X-WR-CALNAME'))
for event in calendar.walk('VEVENT'):
    alarms = [str(int(a.get('TRIGGER').dt.total_seconds() // 60)) for a in event.walk('VALARM')]
    print('%s\t%s\t%s' % (event.decoded('DTSTART').isoformat(), event.get('SUMMARY'), ','.join(alarms)))
)";
    QProcess python;
    python.start(QStringLiteral(PYTHON), {QStringLiteral("-c"), QString::fromUtf8(kScript), file});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning("python3: %s", python.readAllStandardError().constData());
        return {};
    }
    return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The calendar's lines for the listed days (not the next triple one), as
// ReadCalendar gives them.
QStringList CalendarFor(const Listed& l, const QString& alarm) {
    QStringList lines{QStringLiteral("バイオリズムの要注意日")};
    for (sys_days t : l.days) {
        if (t > l.last) break;
        const CalendarDate c = calendar_oracle::DateOf(t);
        const unsigned set = CriticalOn(l.born, t);
        const QString summary =
            std::popcount(set) == 3 ? QStringLiteral("三重の要注意日")
                                    : QString::fromUtf8(kKinds[std::popcount(set)]) + QStringLiteral("：") +
                                          QString::fromStdString(critical_oracle::NamesOf(set));
        lines << QStringLiteral("%1-%2-%3\t%4\t%5")
                     .arg(c.year, 4, 10, QLatin1Char('0'))
                     .arg(c.month, 2, 10, QLatin1Char('0'))
                     .arg(c.day, 2, 10, QLatin1Char('0'))
                     .arg(summary, alarm);
    }
    return lines;
}

}  // namespace

class CriticalDaysTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Module1> m;
    std::unique_ptr<frmtavo> w;
    ModalWatch* watch = nullptr;

    QAction* ListAction() { return Child<QAction>(w.get(), "mnu_critical"); }

    void Start() {
        w.reset();
        m = std::make_unique<Module1>();
        Main(*m, 2026y / December / 22, [this] {
            w = std::make_unique<WindowOf1024>(*m);
            w->show();
        });
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    // The birth date entered, then the date shown ("y m d", empty: today)
    // through the date fields and 再表示.
    void Chart(const QString& born, const QString& shown) {
        const QStringList b = born.split(' ');
        frmtavoin dialog(*m, *w);
        Child<DateCombo>(&dialog, "Combo1")->putText(b[0]);
        Child<DateCombo>(&dialog, "Combo2")->putText(b[1]);
        Child<DateCombo>(&dialog, "Combo3")->putText(b[2]);
        Child<QPushButton>(&dialog, "cmdok")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        if (shown.isEmpty()) return;
        const QStringList s = shown.split(' ');
        Child<DateCombo>(w.get(), "cmbnen")->putText(s[0]);
        Child<DateCombo>(w.get(), "cmbtuki")->putText(s[1]);
        Child<DateCombo>(w.get(), "cmbhi")->putText(s[2]);
        Child<QPushButton>(w.get(), "cmddisp")->click();
    }
    // Opens the list from the menu and runs `use` on it while it is up; the
    // list must be closed when `use` returns.
    void WithList(std::function<void(CriticalDaysWindow*)> use) {
        bool shown = false;
        watch->ExpectOnce([&](QWidget* modal) {
            auto* list = qobject_cast<CriticalDaysWindow*>(modal);
            QVERIFY2(list, qPrintable(ModalWatch::Describe(modal)));
            shown = true;
            use(list);
            if (list->isVisible()) {
                list->reject();
                QFAIL("the list was left open");
            }
        });
        ListAction()->trigger();
        QVERIFY(shown);
    }
    // Types a file name into Qt's own file dialog and presses Enter.
    static void TypeFileName(QWidget* modal, const QString& name) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY2(dialog, qPrintable(ModalWatch::Describe(modal)));
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("カレンダーに書き出す"));
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        QCOMPARE(edit->text(), QStringLiteral("バイオリズムの要注意日.ics"));  // proposed
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // The chart shows this day: the date fields, the displayed date and the
    // chart's description.
    void ExpectChartOn(sys_days d) {
        const CalendarDate c = calendar_oracle::DateOf(d);
        QCOMPARE(Child<DateCombo>(w.get(), "cmbnen")->currentText(), QString::number(c.year));
        QCOMPARE(Child<DateCombo>(w.get(), "cmbtuki")->currentText(), QString::number(c.month));
        QCOMPARE(Child<DateCombo>(w.get(), "cmbhi")->currentText(), QString::number(c.day));
        QCOMPARE(int(m->disp_nen), c.year);
        QCOMPARE(int(m->disp_tuki), int(c.month));
        QCOMPARE(int(m->disp_hi), int(c.day));
        const QString description =
            QAccessible::queryAccessibleInterface(Child<QWidget>(w.get(), "pictavo"))->text(QAccessible::Description);
        QVERIFY2(description.startsWith(QStringLiteral("%1年%2月%3日：").arg(c.year).arg(c.month).arg(c.day)),
                 qPrintable(description));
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

    // The item waits for a chart, as 画像として保存 does, and no list is
    // made before it is asked for.
    void itemWaitsForAChart() {
        QCOMPARE(ListAction()->text(), QStringLiteral("要注意日の一覧(&K)…"));
        QVERIFY(!ListAction()->isEnabled());
        ListAction()->trigger();  // nothing comes up: a window would fail the case
        QVERIFY(w->findChildren<CriticalDaysWindow*>().isEmpty());
        Chart(QStringLiteral("1990 5 12"), {});
        QVERIFY(ListAction()->isEnabled());
        for (QWidget* top : QApplication::topLevelWidgets()) QVERIFY(!qobject_cast<CriticalDaysWindow*>(top));
    }

    void rowsAreTheYearsCriticalDays_data() {
        QTest::addColumn<QString>("born");
        QTest::addColumn<QString>("shown");  // "y m d"; empty: today
        QTest::addColumn<int>("y");          // the list's first day
        QTest::addColumn<int>("mo");
        QTest::addColumn<int>("d");
        QTest::newRow("from 2027-01-15, the next triple after") << "1990 5 12" << "2027 1 15" << 2027 << 1 << 15;
        QTest::newRow("a triple day in the year") << "1990 5 12" << "2048 3 1" << 2048 << 3 << 1;
        QTest::newRow("born today: the first row triple") << "2026 12 22" << "" << 2026 << 12 << 22;
        QTest::newRow("from a leap day, to 28 February") << "1990 5 12" << "2028 2 29" << 2028 << 2 << 29;
        QTest::newRow("over a leap day") << "1990 5 12" << "2027 6 1" << 2027 << 6 << 1;
        QTest::newRow("from April 31: May 1") << "1990 5 12" << "2014 4 31" << 2014 << 5 << 1;
        QTest::newRow("over 9999-12-31") << "1990 5 12" << "9999 6 1" << 9999 << 6 << 1;
        QTest::newRow("from 32767-12-31, into 32768") << "1990 5 12" << "32767 12 31" << 32767 << 12 << 31;
    }
    void rowsAreTheYearsCriticalDays() {
        QFETCH(QString, born);
        QFETCH(QString, shown);
        QFETCH(int, y);
        QFETCH(int, mo);
        QFETCH(int, d);
        Chart(born, shown);
        const QStringList b = born.split(' ');
        const Listed expected =
            ListFor(year{b[0].toInt()} / month{b[1].toUInt()} / day{b[2].toUInt()}, y, unsigned(mo), unsigned(d));
        WithList([&](CriticalDaysWindow* list) {
            auto* rows = Child<QListWidget>(list, "lstdays");
            QCOMPARE(list->windowTitle(), QStringLiteral("要注意日の一覧"));
            QCOMPARE(Child<QLabel>(list, "lblheading")->text(), expected.heading);
            QCOMPARE(RowsOf(rows), expected.rows);
            // A screen reader reads each row as it is shown, the list named
            // and described by its heading; the first row is where the
            // keyboard is.
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(rows);
            QCOMPARE(iface->role(), QAccessible::List);
            QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("要注意日の一覧"));
            QCOMPARE(iface->text(QAccessible::Description), expected.heading);
            QCOMPARE(iface->childCount(), int(expected.rows.size()));
            for (int i = 0; i < iface->childCount(); ++i) {
                QCOMPARE(iface->child(i)->role(), QAccessible::ListItem);
                QCOMPARE(iface->child(i)->text(QAccessible::Name), expected.rows[i]);
            }
            QCOMPARE(rows->currentRow(), 0);
            QCOMPARE(list->focusWidget(), rows);
            QTest::keyClick(rows, Qt::Key_Escape);
            QVERIFY(!list->isVisible());
        });
    }

    // Enter, Enter of the number pad or a double click on a row walks the
    // chart to its day as a walk step does, the list staying up with the
    // same rows, its days counted from the date it opened on.
    void rowWalksTheChart_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter") << "Enter";
        QTest::newRow("Enter of the number pad") << "pad";
        QTest::newRow("double click") << "click";
    }
    void rowWalksTheChart() {
        QFETCH(QString, how);
        Chart(QStringLiteral("1990 5 12"), QStringLiteral("2027 1 15"));
        const Listed expected = ListFor(1990y / May / 12, 2027, 1, 15);
        WithList([&](CriticalDaysWindow* list) {
            auto* rows = Child<QListWidget>(list, "lstdays");
            for (int row : {3, 10, int(expected.rows.size()) - 1}) {  // the last one the next triple day
                if (how == QLatin1String("click")) {
                    rows->scrollToItem(rows->item(row));
                    DoubleClick(rows->viewport(), rows->visualItemRect(rows->item(row)).center());
                } else {
                    rows->setCurrentRow(row);
                    QTest::keyClick(rows, Qt::Key_Return, how == QLatin1String("pad") ? Qt::KeypadModifier : Qt::NoModifier);
                }
                ExpectChartOn(expected.days[std::size_t(row)]);
                QVERIFY(list->isVisible());
                QCOMPARE(RowsOf(rows), expected.rows);
                QCOMPARE(list->focusWidget(), rows);
            }
            QTest::keyClick(rows, Qt::Key_Escape);
        });
        ExpectChartOn(expected.days.back());  // the chart stays where it was walked
    }

    // A row past where the walk goes (the year 32768): the chart stays.
    void rowPastTheWalksEndIsNotTaken() {
        Chart(QStringLiteral("1990 5 12"), QStringLiteral("32767 12 31"));
        WithList([&](CriticalDaysWindow* list) {
            auto* rows = Child<QListWidget>(list, "lstdays");
            rows->setCurrentRow(rows->count() - 1);
            QTest::keyClick(rows, Qt::Key_Return);
            QVERIFY(list->isVisible());
            QTest::keyClick(rows, Qt::Key_Escape);
        });
        ExpectChartOn(DayOf(32767, 12, 31));
    }

    // 閉じる, and Esc from every control, close the list.
    void closes_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::newRow("Esc in the list") << "lstdays" << int(Qt::Key_Escape);
        QTest::newRow("Esc on the reminder") << "chkremind" << int(Qt::Key_Escape);
        QTest::newRow("Esc on the export button") << "cmdexport" << int(Qt::Key_Escape);
        QTest::newRow("Enter on 閉じる") << "cmdclose" << int(Qt::Key_Return);
        QTest::newRow("Space on 閉じる") << "cmdclose" << int(Qt::Key_Space);
    }
    void closes() {
        QFETCH(QString, from);
        QFETCH(int, key);
        Chart(QStringLiteral("1990 5 12"), {});
        WithList([&](CriticalDaysWindow* list) {
            auto* control = list->findChild<QWidget*>(from);
            QVERIFY(control);
            control->setFocus();
            QTest::keyClick(control, Qt::Key(key));
            QVERIFY(!list->isVisible());
        });
        ExpectChartOn(DayOf(2026, 12, 22));  // nothing walked
    }

    // Tab goes round the list, the reminder, its time (hours, then minutes),
    // the export and 閉じる; the time waits for the reminder; Enter on the
    // time presses nothing; Alt+R and Alt+E are the access keys. (The list
    // shown by the case, not in a loop of its own: a button's access key
    // clicks it a moment later.)
    void keyboardReachesEveryControl() {
        Chart(QStringLiteral("1990 5 12"), {});
        QString folder;
        CriticalDaysWindow list(*m, [](const DateTexts&) { QFAIL("no walk expected"); }, folder);
        list.show();
        list.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        const auto focused = [&list] { return list.focusWidget() ? list.focusWidget()->objectName() : QString(); };
        const auto key = [&list](Qt::Key k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(list.focusWidget(), k, mods); };
        auto* remind = Child<QCheckBox>(&list, "chkremind");
        auto* time = Child<QTimeEdit>(&list, "tmremind");
        QCOMPARE(focused(), QStringLiteral("lstdays"));
        QVERIFY(!remind->isChecked());
        QVERIFY(!time->isEnabled());
        QCOMPARE(time->time(), QTime(9, 0));
        key(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("chkremind"));
        key(Qt::Key_Space);
        QVERIFY(remind->isChecked());
        QVERIFY(time->isEnabled());
        key(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("tmremind"));
        key(Qt::Key_Return);  // no button pressed: no dialog comes up
        QVERIFY(list.isVisible());
        key(Qt::Key_Tab);  // from the hours to the minutes, as Qt's time fields go
        QCOMPARE(focused(), QStringLiteral("tmremind"));
        key(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("cmdexport"));
        key(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("cmdclose"));
        key(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("lstdays"));
        key(Qt::Key_R, Qt::AltModifier);
        QTRY_VERIFY(!remind->isChecked());
        QString asked;
        watch->ExpectOnce([&](QWidget* modal) {
            asked = modal->windowTitle();
            qobject_cast<QDialog*>(modal)->reject();
        });
        key(Qt::Key_E, Qt::AltModifier);
        QTRY_COMPARE(asked, QStringLiteral("カレンダーに書き出す"));
        QVERIFY(list.isVisible());
    }

    void accessibleNamesAndRoles() {
        Chart(QStringLiteral("1990 5 12"), {});
        WithList([&](CriticalDaysWindow* list) {
            const std::tuple<const char*, QAccessible::Role, const char*> rows[] = {
                {"lstdays", QAccessible::List, "要注意日の一覧"},
                {"chkremind", QAccessible::CheckBox, "当日に通知する"},
                {"tmremind", QAccessible::SpinBox, "通知の時刻"},
                {"cmdexport", QAccessible::Button, "カレンダーに書き出す…"},
                {"cmdclose", QAccessible::Button, "閉じる"},
            };
            for (auto [name, role, text] : rows) {
                QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(Child<QWidget>(list, name));
                QCOMPARE(iface->role(), role);
                QCOMPARE(iface->text(QAccessible::Name), QString::fromUtf8(text));
            }
            list->reject();
        });
    }

    // カレンダーに書き出す: a name typed into the file dialog, the list's
    // year written, read by Python's icalendar: every listed day once with
    // its summary, the alarm at the time chosen or none. After the chart
    // walked from the list it is still the list's year.
    void exportWritesTheListsYear_data() {
        QTest::addColumn<bool>("remind");
        QTest::addColumn<QTime>("at");
        QTest::addColumn<bool>("walkFirst");
        QTest::newRow("no reminder, as it opens") << false << QTime(9, 0) << false;
        QTest::newRow("a reminder at 9:00") << true << QTime(9, 0) << false;
        QTest::newRow("a reminder at 7:45") << true << QTime(7, 45) << false;
        QTest::newRow("at 0:00") << true << QTime(0, 0) << false;
        QTest::newRow("after the chart walked") << false << QTime(9, 0) << true;
    }
    void exportWritesTheListsYear() {
        QFETCH(bool, remind);
        QFETCH(QTime, at);
        QFETCH(bool, walkFirst);
        Chart(QStringLiteral("1990 5 12"), QStringLiteral("2027 1 15"));
        const Listed expected = ListFor(1990y / May / 12, 2027, 1, 15);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("days.ics"));
        WithList([&](CriticalDaysWindow* list) {
            auto* rows = Child<QListWidget>(list, "lstdays");
            if (walkFirst) {
                rows->setCurrentRow(5);
                QTest::keyClick(rows, Qt::Key_Return);
                ExpectChartOn(expected.days[5]);
            }
            if (remind) {
                Child<QCheckBox>(list, "chkremind")->setChecked(true);
                Child<QTimeEdit>(list, "tmremind")->setTime(at);
            }
            ModalsOver dialog(list, {[&](QWidget* modal) { TypeFileName(modal, file); }});
            Child<QPushButton>(list, "cmdexport")->click();
            QVERIFY(dialog.allSeen());
            QVERIFY(list->isVisible());
            list->accept();
        });
        const QString alarm = remind ? QString::number(at.hour() * 60 + at.minute()) : QString();
        QCOMPARE(ReadCalendar(file), CalendarFor(expected, alarm));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("days.ics")});
    }

    // A calendar that cannot be written (here over a file already there, past
    // a file-size limit, as on a full disk) says why in a 保存エラー box, the
    // file there kept whole and nothing left beside it; one that would run
    // past the last day a calendar file holds (3000-12-31) is refused before
    // a name is asked for.
    void exportRefused_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("asked");     // the file dialog comes up
        QTest::addColumn<QString>("reason");  // in the box's text
        QTest::newRow("a full disk") << "2027 1 15" << true << "ディスクがいっぱいです";
        QTest::newRow("past the calendar's last day") << "3000 6 1" << false
                                                     << "カレンダーのファイルに書ける日は 3000年12月31日 までです。";
    }
    void exportRefused() {
        QFETCH(QString, shown);
        QFETCH(bool, asked);
        QFETCH(QString, reason);
        Chart(QStringLiteral("1990 5 12"), shown);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("days.ics"));
        QFile before(target);
        QVERIFY(before.open(QIODevice::WriteOnly));
        before.write("before");
        before.close();
        QString title, text;
        WithList([&](CriticalDaysWindow* list) {
            std::deque<ModalWatch::Handler> expected;
            if (asked) {
                expected.push_back([&](QWidget* modal) { TypeFileName(modal, target); });
                expected.push_back([&](QWidget* modal) {  // Qt's question: replace the file there?
                    auto* question = qobject_cast<QMessageBox*>(modal);
                    QVERIFY2(question && question->button(QMessageBox::Yes), qPrintable(ModalWatch::Describe(modal)));
                    question->button(QMessageBox::Yes)->click();
                });
            }
            expected.push_back([&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                QVERIFY2(box, qPrintable(ModalWatch::Describe(modal)));
                QCOMPARE(box->icon(), QMessageBox::Critical);
                title = box->windowTitle();
                text = box->text();
                box->accept();
            });
            ModalsOver modals(list, std::move(expected));
            // No file of this process may grow past 4 KiB meanwhile: a year's
            // calendar is larger (the signal that would end the process ignored).
            rlimit was{};
            QVERIFY(getrlimit(RLIMIT_FSIZE, &was) == 0);
            struct sigaction ignore {}, kept {};
            ignore.sa_handler = SIG_IGN;
            const rlimit small{4096, was.rlim_max};
            QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
            sigaction(SIGXFSZ, &ignore, &kept);
            Child<QPushButton>(list, "cmdexport")->click();
            setrlimit(RLIMIT_FSIZE, &was);
            sigaction(SIGXFSZ, &kept, nullptr);
            QVERIFY(modals.allSeen());
            QVERIFY(list->isVisible());
            list->accept();
        });
        QCOMPARE(title, QStringLiteral("保存エラー"));
        QVERIFY2(text.contains(reason), qPrintable(text));
        QVERIFY(before.open(QIODevice::ReadOnly));
        QCOMPARE(before.readAll(), QByteArray("before"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 QStringList{QStringLiteral("days.ics")});
    }
};

QTEST_MAIN(CriticalDaysTest)
#include "test_critical_days.moc"
