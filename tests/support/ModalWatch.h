// Modal windows that a QTest case waits in (a dialog's or box's exec): each
// goes to the handler the case set up for it; one that nothing expects, or
// that its handler left open, fails the running case at once with its title
// and text and is closed, so that no case waits for a window nobody will
// close until its timeout.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <deque>
#include <functional>
#include <utility>

class ModalWatch : public QObject {
public:
    using Handler = std::function<void(QWidget*)>;

    explicit ModalWatch(QObject* parent = nullptr) : QObject(parent) {
        connect(&timer_, &QTimer::timeout, this, &ModalWatch::Look);
        timer_.start(5);
    }

    // The next modal window that comes up goes to `handle`.
    void ExpectOnce(Handler handle) { once_.push_back(std::move(handle)); }
    // Every message box goes to `handle` until Reset().
    void ExpectBoxes(Handler handle) { boxes_ = std::move(handle); }
    // Nothing expected any more (at the start of each case).
    void Reset() {
        once_.clear();
        boxes_ = nullptr;
        handled_.clear();
    }

    // What a window shows, for a failure's message.
    static QString Describe(QWidget* w) {
        QString what = QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" \"") + w->windowTitle() +
                       QLatin1Char('"');
        if (auto* box = qobject_cast<QMessageBox*>(w)) what += QStringLiteral(": ") + box->text();
        return what;
    }

private:
    void Look() {
        // Only a window that something waits for in an event loop of its
        // own (exec) blocks the case; one the case showed itself does not.
        if (QThread::currentThread()->loopLevel() == 0) return;
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        if (modal == handled_) {  // its handler has returned and left it up
            Fail(modal, "still open after the case's handler for it returned");
            return;
        }
        Handler handle;
        if (boxes_ && qobject_cast<QMessageBox*>(modal)) {
            handle = boxes_;
        } else if (!once_.empty()) {
            handle = std::move(once_.front());
            once_.pop_front();
        } else {
            Fail(modal, "a modal window that the case does not expect");
            return;
        }
        handled_ = modal;
        handle(modal);  // may open and close windows of its own meanwhile
        if (handled_ && !handled_->isVisible()) handled_.clear();
    }
    void Fail(QWidget* modal, const char* why) {
        const QByteArray message = (QString::fromLatin1(why) + QStringLiteral(": ") + Describe(modal)).toUtf8();
        handled_.clear();
        modal->close();
        if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible()) dialog->reject();
        QTest::qFail(message.constData(), __FILE__, __LINE__);
    }

    QTimer timer_;
    std::deque<Handler> once_;
    Handler boxes_;
    QPointer<QWidget> handled_;  // the window last given to a handler, while it is up
};
