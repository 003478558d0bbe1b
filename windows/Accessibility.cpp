// What screen readers are told of the program's own controls (Accessibility.h).
#include "windows/Accessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QWindow>
#include <utility>

#include "windows/SentenceLabel.h"

namespace {

// The menu or menu bar an action was added to.
QWidget* menuOf(QAction* action) {
    for (QObject* o : action->associatedObjects()) {
        // Both types derive from QWidget, so the static_cast is sound once either test passes. An
        // action added to several menus is reported under the first one in the list.
        if (qobject_cast<QMenu*>(o) || qobject_cast<QMenuBar*>(o)) return static_cast<QWidget*>(o);
    }
    return nullptr;
}

// A menu item, or a menu's title in the menu bar. The toolkit's own menu item
// differs only in its name, which keeps "(S)" of "(&S)".
class MenuItem : public QAccessibleObject, public QAccessibleActionInterface {
public:
    MenuItem(QWidget* owner, QAction* action) : QAccessibleObject(action), owner_(owner) {}

    // The owner can be destroyed while the action lives on. owner_ then reads as null and the item
    // reports itself invalid.
    bool isValid() const override { return QAccessibleObject::isValid() && owner_; }
    QWindow* window() const override {
        const QWidget* top = owner_ ? owner_->window() : nullptr;
        return top ? top->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner_.data()); }
    int childCount() const override { return action()->menu() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && action()->menu() ? QAccessible::queryAccessibleInterface(action()->menu()) : nullptr;
    }
    // The only possible child is the item's submenu, at index 0; anything else gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && action()->menu() && child->object() == action()->menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QAccessibleInterface* menu = child(0);
        return menu && menu->rect().contains(x, y) ? menu : nullptr;
    }
    QAccessible::Role role() const override {
        return action()->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name:
                // "保存(&S)" is read as "保存", and "&Open" as "Open".
                return captionWithoutAccessKey(action()->text());
            case QAccessible::Accelerator:
                // A real shortcut wins over the access key. Without one, "E&xit" yields Alt+X from
                // its mnemonic.
                if (!action()->shortcut().isEmpty()) return action()->shortcut().toString(QKeySequence::NativeText);
                return QKeySequence::mnemonic(action()->text()).toString(QKeySequence::NativeText);
            default:
                return {};
        }
    }
    QRect rect() const override {
        QRect r;
        if (auto* bar = qobject_cast<QMenuBar*>(owner_.data())) r = bar->actionGeometry(action());
        else if (auto* menu = qobject_cast<QMenu*>(owner_.data())) r = menu->actionGeometry(action());
        // actionGeometry is relative to the owning widget, while screen readers expect screen
        // coordinates, so the owner's origin is added.
        return owner_ ? r.translated(owner_->mapToGlobal(QPoint(0, 0))) : r;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        QAction* a = action();
        if (!owner_ || !owner_->testAttribute(Qt::WA_WState_Visible) || !a->isVisible()) s.invisible = true;
        // QMenu and QMenuBar each declare their own activeAction, with no common base for it, so
        // both are tried; at most one cast succeeds.
        if (auto* menu = qobject_cast<QMenu*>(owner_.data()); menu && menu->activeAction() == a) s.focused = true;
        if (auto* bar = qobject_cast<QMenuBar*>(owner_.data()); bar && bar->activeAction() == a) s.focused = true;
        if (owner_ && owner_->style()->styleHint(QStyle::SH_Menu_MouseTracking, nullptr, owner_)) s.hotTracked = true;
        if (a->isSeparator() || !a->isEnabled()) s.disabled = true;
        s.checkable = a->isCheckable();
        s.checked = a->isChecked();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        // The result travels as void*, so the cast to the exact interface type must happen here:
        // with two base classes, that base's address differs from the object's own.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override {
        if (action()->isSeparator()) return {};
        // One action is offered, depending on whether there is a submenu; doAction matches on
        // these same names.
        return {action()->menu() ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& name) override {
        QAction* a = action();
        if (!a->isEnabled()) return;
        if (name == pressAction()) {
            a->trigger();
        } else if (name == showMenuAction() && a->menu()) {
            // Showing the menu works as a toggle: a submenu already open is closed, otherwise the
            // owning bar or menu is told to make this item active.
            if (a->menu()->isVisible()) a->menu()->hide();
            else if (auto* bar = qobject_cast<QMenuBar*>(owner_.data())) bar->setActiveAction(a);
            else if (auto* menu = qobject_cast<QMenu*>(owner_.data())) menu->setActiveAction(a);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // The constructor accepts only a QAction, which makes the cast valid. The result is null once
    // the action is gone, so isValid has to hold before the other methods are used.
    QAction* action() const { return static_cast<QAction*>(object()); }

    QPointer<QWidget> owner_;
};

// The summary label: a label whose text, and where each character of it is
// drawn, screen readers can read (the toolkit's label gives its name only).
class Sentence : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit Sentence(SentenceLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    using QAccessibleWidget::text;
    // The end offset is exclusive: text(2, 5) returns the three characters at 2, 3 and 4.
    QString text(int start, int end) const override { return label()->text().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(label()->text().size()); }
    QRect characterRect(int offset) const override {
        // A null rectangle means there is nothing to locate, so it is returned as it is and not
        // given a screen position.
        const QRect r = label()->characterRectAt(offset);
        return r.isNull() ? r : QRect(label()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& point) const override { return label()->characterAt(label()->mapFromGlobal(point)); }
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void scrollToSubstring(int, int) override {}
    // The whole text is reported as one run, from 0 to its length, with no attributes, so a reader
    // asking at any offset gets the same answer.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    SentenceLabel* label() const { return static_cast<SentenceLabel*>(widget()); }
};

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// Qt's AT-SPI bridge before 6.8 sends the object itself with a description
// change, not its new text, so a screen reader (Orca 43) has nothing to say;
// what it does present is an object that takes the focus. So there each new
// description of the chart while it has the keyboard focus is also a day of
// the chart, a list item named by the description, which takes the focus;
// the day before stays its item until the next one comes, so that the
// reader moves from one to the other.
class ChartDay : public QAccessibleInterface {
public:
    ChartDay(QWidget* chart, QString name) : chart_(chart), name_(std::move(name)) {}

    bool isValid() const override { return chart_; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return chart_ ? chart_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(chart_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? name_ : QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    // No place of its own: the pointer on the chart (a wheel turned there)
    // finds the chart, not a new day, which Orca 43 would then take as the
    // focus without a word, before the day's focus event comes.
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = true;
        if (!chart_ || !chart_->isVisible()) s.invisible = true;
        if (QAccessibleInterface* p = parent(); chart_ && chart_->hasFocus() && p && p->focusChild() == this)
            s.focused = true;
        return s;
    }

private:
    QPointer<QWidget> chart_;
    QString name_;
};

// The chart surface: a chart, with its day once its description changes under the focus.
class Chart : public QAccessibleWidget {
public:
    explicit Chart(QWidget* w) : QAccessibleWidget(w, QAccessible::Chart) {}
    ~Chart() override {
        for (ChartDay* d : {day_, before_})
            if (d) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(d));
    }

    int childCount() const override { return day_ ? 1 : 0; }
    QAccessibleInterface* child(int index) const override { return index == 0 ? day_ : nullptr; }
    int indexOfChild(const QAccessibleInterface* child) const override { return child && child == day_ ? 0 : -1; }
    QAccessibleInterface* focusChild() const override { return day_ && widget()->hasFocus() ? day_ : nullptr; }

    // The new description said, as the chart's day taking the focus.
    void sayDescription() {
        if (before_) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(before_));
        before_ = day_;
        day_ = new ChartDay(widget(), widget()->accessibleDescription());
        QAccessible::registerAccessibleInterface(day_);
        QAccessibleEvent created(day_, QAccessible::ObjectCreated);
        QAccessible::updateAccessibility(&created);
        QAccessibleEvent focus(day_, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }

private:
    ChartDay* day_ = nullptr;
    ChartDay* before_ = nullptr;
};

#endif

QAccessibleInterface* programInterfaces(const QString& className, QObject* object) {
    if (className == QLatin1String("SentenceLabel")) return new Sentence(static_cast<SentenceLabel*>(object));
    if (className == QLatin1String("PictureBox")) {
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        if (auto* w = qobject_cast<QWidget*>(object)) return new Chart(w);
#else
        if (auto* w = qobject_cast<QWidget*>(object)) return new QAccessibleWidget(w, QAccessible::Chart);
#endif
    }
    if (className == QLatin1String("QAction")) {
        auto* action = qobject_cast<QAction*>(object);
        if (QWidget* owner = action ? menuOf(action) : nullptr) return new MenuItem(owner, action);
    }
    return nullptr;
}

}  // namespace

void installAccessibleInterfaces() {
    // The initialiser of a static local runs once, so repeated calls leave a single factory
    // installed.
    static const bool installed = [] {
        QAccessible::installFactory(programInterfaces);
        return true;
    }();
    (void)installed;
}

QString captionWithoutAccessKey(const QString& caption) {
    // Matches a whole bracketed access key, with half-width or full-width brackets. It must be
    // removed before the loop below, which would strip only the ampersand and leave "(S)" behind.
    // "(&&)" does not match, because there the second ampersand stands for a literal one.
    static const QRegularExpression japaneseKey(QStringLiteral("[(（]&[^&][)）]"));
    QString text = caption;
    text.remove(japaneseKey);
    QString name;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            // A doubled ampersand stands for one literal character, and ++i steps over its second
            // half: "&Save && Exit" becomes "Save & Exit". A single ampersand is dropped, also at
            // the very end of the caption.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) name += text[++i];
            continue;
        }
        name += text[i];
    }
    return name;
}

void setDescription(QWidget* control, const QString& description) {
    if (control->accessibleDescription() == description) return;
    // The toolkit sends the DescriptionChanged event that screen readers
    // follow; an unchanged text sends none.
    control->setAccessibleDescription(description);
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    if (!QAccessible::isActive() || !control->hasFocus()) return;
    if (auto* chart = dynamic_cast<Chart*>(QAccessible::queryAccessibleInterface(control))) chart->sayDescription();
#endif
}

void tellTextBoxLeft(QWidget* textBox, Qt::FocusReason reason) {
    // An editable drop-down field is the focus proxy of its text box: the
    // toolkit names the field when the focus comes and goes, while screen
    // readers also read the box as focused (Orca 43 moves to it as the user
    // types) and are never told that it lost the focus; when the box's text
    // changes later (a step of the chart puts a date in), they go back to it
    // and say it. Not for the field's own list, nor a window given up.
    switch (reason) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::MouseFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason:
            break;
        default:
            return;
    }
    if (!QAccessible::isActive()) return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The box's focused state, now off, as a change.
    QAccessible::State focused;
    focused.focused = true;
    QAccessibleStateChangeEvent left(textBox, focused);
#else
    // Qt's AT-SPI bridge before 6.8 passes on no change of the focused
    // state; it does take the focus off the last object it named as focused
    // when it names the next. So the box is named, just before the toolkit
    // names the new focus.
    QAccessibleEvent left(textBox, QAccessible::Focus);
#endif
    QAccessible::updateAccessibility(&left);
}
