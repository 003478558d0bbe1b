// The list of critical days: its rows, the walk to a row's day, the calendar written (CriticalDaysWindow.h).
#include "windows/CriticalDaysWindow.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "desktop/FrameWatch.h"
#include "files/WholeFile.h"
#include "rules/ChartWalk.h"
#include "startup/Module1.h"
#include "surface/ChartOutput.h"
#include "windows/Accessibility.h"
#include "windows/Theme.h"
#include "windows/WindowKit.h"

namespace {

// Rows the list shows at once, before it scrolls.
constexpr int kRowsShown = 16;
// The reminder's time when the window opens (off until chosen), in hours.
constexpr int kFirstReminderHour = 9;
// The room round the window's inside and between its parts, in twips, as
// the other windows keep it.
constexpr int kMarginTwips = 240;
constexpr int kSpacingTwips = 120;

// "2027年1月15日（金曜日）".
QString DateWithWeekday(const CalendarDate& date) {
    const QDate day(date.year, static_cast<int>(date.month), static_cast<int>(date.day));
    return QString::fromStdString(DateText(date)) + QStringLiteral("（") +
           QLocale(QLocale::Japanese, QLocale::Japan).dayName(day.dayOfWeek(), QLocale::LongFormat) +
           QStringLiteral("）");
}

QListWidgetItem* RowOf(const QString& text, const CalendarDate& date) {
    auto* item = new QListWidgetItem(text);
    const DateTexts texts = DateTextsOf(date);
    item->setData(Qt::UserRole, QStringList{QString::fromStdString(texts[0]), QString::fromStdString(texts[1]),
                                            QString::fromStdString(texts[2])});
    return item;
}

}  // namespace

QString CriticalDaysWindow::rowText(const DayRhythm& day) {
    return DateWithWeekday(day.date) + QStringLiteral("：") + QString::fromStdString(CriticalNames(day.critical)) +
           QStringLiteral("の") + QString::fromStdString(CriticalKind(day.critical));
}

QString CriticalDaysWindow::nextTripleText(const DayRhythm& day) {
    return QStringLiteral("次の三重の要注意日：") + DateWithWeekday(day.date);
}

CriticalDaysWindow::CriticalDaysWindow(const Module1& m, Walk walk, QString& folder)
    : QDialog(nullptr), chart_(ChartOfItsOwn(m)), walk_(std::move(walk)), folder_(folder) {
    setObjectName(QStringLiteral("CriticalDaysWindow"));
    setWindowTitle(QStringLiteral("要注意日の一覧"));
    setWindowIcon(programIcon(WindowIconOf::frmtavo));
    setDialogFrame(this);
    setWindowModality(Qt::ApplicationModal);
    if (chart_) year_ = CriticalDaysOfYear(*chart_);

    const QString heading = QStringLiteral("%1から%2までの1年間の要注意日は%3日です。")
                                .arg(QString::fromStdString(DateText(year_.first)),
                                     QString::fromStdString(DateText(year_.last)))
                                .arg(year_.critical.size());
    heading_ = new QLabel(heading, this);
    heading_->setObjectName(QStringLiteral("lblheading"));
    heading_->setFont(MakeFont(ProgramFont::PGothic, 11.25, true));
    heading_->setWordWrap(true);
    heading_->setFocusPolicy(Qt::NoFocus);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("lstdays"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setUniformItemSizes(true);
    for (const DayRhythm& day : year_.critical) list_->addItem(RowOf(rowText(day), day.date));
    if (year_.nextTriple) list_->addItem(RowOf(nextTripleText(*year_.nextTriple), year_.nextTriple->date));
    list_->setCurrentRow(0);
    keepSelectionReadable(list_);
    // For screen readers the list is named, and described by the heading.
    heading_->setBuddy(list_);
    list_->setAccessibleName(QStringLiteral("要注意日の一覧"));
    list_->setAccessibleDescription(heading);
    list_->installEventFilter(this);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { walkToRow(list_->row(item)); });

    remind_ = new QCheckBox(QStringLiteral("当日に通知する(&R)"), this);
    remind_->setObjectName(QStringLiteral("chkremind"));
    remind_->setAccessibleName(captionWithoutAccessKey(remind_->text()));
    remindAt_ = new QTimeEdit(QTime(kFirstReminderHour, 0), this);
    remindAt_->setObjectName(QStringLiteral("tmremind"));
    remindAt_->setDisplayFormat(QStringLiteral("HH:mm"));
    remindAt_->setAccessibleName(QStringLiteral("通知の時刻"));
    remindAt_->setEnabled(false);
    connect(remind_, &QCheckBox::toggled, remindAt_, &QWidget::setEnabled);

    export_ = new QPushButton(QStringLiteral("カレンダーに書き出す(&E)…"), this);
    export_->setObjectName(QStringLiteral("cmdexport"));
    export_->setAccessibleName(captionWithoutAccessKey(export_->text()));
    connect(export_, &QPushButton::clicked, this, &CriticalDaysWindow::exportCalendar);
    close_ = new QPushButton(QStringLiteral("閉じる"), this);
    close_->setObjectName(QStringLiteral("cmdclose"));
    close_->setAccessibleName(close_->text());
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    // No button stands for Enter: on a row Enter walks the chart.
    for (QPushButton* b : {export_, close_}) b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(px(kMarginTwips), px(kMarginTwips), px(kMarginTwips), px(kMarginTwips));
    layout->setSpacing(px(kSpacingTwips));
    layout->addWidget(heading_);
    layout->addWidget(list_, 1);
    auto* calendarRow = new QHBoxLayout;
    calendarRow->addWidget(remind_);
    calendarRow->addWidget(remindAt_);
    calendarRow->addStretch(1);
    calendarRow->addWidget(export_);
    layout->addLayout(calendarRow);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    closeRow->addWidget(close_);
    closeRow->addStretch(1);
    layout->addLayout(closeRow);
    // Wide enough for the longest row, tall enough for kRowsShown of them.
    const int widest = list_->sizeHintForColumn(0);
    const int frame = 2 * list_->frameWidth();
    list_->setMinimumSize(widest + frame + list_->verticalScrollBar()->sizeHint().width() + px(kSpacingTwips),
                          kRowsShown * list_->sizeHintForRow(0) + frame);
    setTabOrder(list_, remind_);
    setTabOrder(remind_, remindAt_);
    setTabOrder(remindAt_, export_);
    setTabOrder(export_, close_);
    list_->setFocus();
    (new FrameWatch(this))->centreWithFrame();
}

CriticalDaysWindow::~CriticalDaysWindow() = default;

void CriticalDaysWindow::walkToRow(int row) {
    const QListWidgetItem* item = list_->item(row);
    if (!item) return;
    const QStringList texts = item->data(Qt::UserRole).toStringList();
    walk_({texts[0].toStdString(), texts[1].toStdString(), texts[2].toStdString()});
}

void CriticalDaysWindow::exportCalendar() {
    if (!chart_) return;
    // Refused before a name is asked for: a calendar's years have four digits.
    if (CalendarDaysHeld(*chart_, year_.days) < year_.days) {
        showErrorBox(this, CalendarPastItsLastDayMessage(), QStringLiteral("保存エラー"));
        return;
    }
    const QString file = askFileToWrite(this, QStringLiteral("カレンダーに書き出す"),
                                        {{"iCalendar ファイル", ExtensionFor(OutputFormat::Ics)}},
                                        QString::fromUtf8(kCalendarName) + QStringLiteral(".") +
                                            ExtensionFor(OutputFormat::Ics),
                                        folder_, QStandardPaths::DocumentsLocation);
    if (!file.isEmpty()) writeCalendarTo(file);
}

bool CriticalDaysWindow::writeCalendarTo(const QString& fileName) {
    if (!chart_) return false;
    std::optional<int> remind;
    if (remind_->isChecked()) remind = remindAt_->time().msecsSinceStartOfDay() / 60000;
    const auto failure =
        WriteWholeFile(QFile::encodeName(fileName), CriticalDaysCalendar(*chart_, year_.days, remind));
    if (failure) showErrorBox(this, *failure, QStringLiteral("保存エラー"));
    return !failure;
}

bool CriticalDaysWindow::eventFilter(QObject* watched, QEvent* e) {
    // Qt tells screen readers of a row only when another becomes current
    // while the list has the focus: the row the list is on is said as it
    // takes the focus (as the window opens, and back from its buttons),
    // once the toolkit has said the list itself, just after this event.
    if (watched == list_ && e->type() == QEvent::FocusIn && QAccessible::isActive()) {
        QMetaObject::invokeMethod(this, [this] {
            if (!list_->hasFocus() || list_->currentRow() < 0) return;
            QAccessibleEvent focus(list_, QAccessible::Focus);
            focus.setChild(list_->currentRow());
            QAccessible::updateAccessibility(&focus);
        }, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, e);
}

void CriticalDaysWindow::keyPressEvent(QKeyEvent* e) {
    // Enter on a row walks the chart to its day (the list passes the key
    // on); on a button it presses that button, and elsewhere nothing.
    const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        if (focusWidget() == list_) walkToRow(list_->currentRow());
        else if (auto* button = qobject_cast<QPushButton*>(focusWidget())) button->click();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
