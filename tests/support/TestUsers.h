// Users of the machine made for one test and removed after it, and a thing
// done as one of them: for the rules that tell one user's files from
// another's. Only root can make them; elsewhere a test says it did not run.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <random>
#include <sys/types.h>
#include <sys/wait.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

// A user with a name no other test or run uses (the process, a count and a
// random part), a group of its own, no home and no login; removed, group
// and all, when the object goes, a failed test's too.
class TestUser {
public:
    TestUser() {
        if (geteuid() != 0) {
            why_ = QStringLiteral("only root can make users");
            return;
        }
        const QString useradd = Tool(QStringLiteral("useradd"));
        if (useradd.isEmpty()) {
            why_ = QStringLiteral("no useradd here");
            return;
        }
        static std::atomic<int> count{0};
        const unsigned random = std::random_device{}() & 0xffffu;
        name_ = QStringLiteral("pemu-t%1-%2-%3").arg(getpid()).arg(count++).arg(random, 4, 16, QLatin1Char('0'));
        QProcess p;
        p.start(useradd, {QStringLiteral("--no-create-home"), QStringLiteral("--user-group"), QStringLiteral("--shell"),
                          QStringLiteral("/usr/sbin/nologin"), name_});
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            why_ = QStringLiteral("useradd failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
            name_.clear();
            return;
        }
        const QByteArray name = name_.toLocal8Bit();
        if (const passwd* pw = getpwnam(name.constData())) {
            uid_ = pw->pw_uid;
            gid_ = pw->pw_gid;
        } else {
            why_ = QStringLiteral("the user made is not there");
        }
    }
    ~TestUser() {
        if (name_.isEmpty()) return;
        QProcess p;
        p.start(Tool(QStringLiteral("userdel")), {name_});
        p.waitForFinished(120000);
    }
    TestUser(const TestUser&) = delete;
    TestUser& operator=(const TestUser&) = delete;

    // Made, or why not.
    bool made() const { return why_.isEmpty(); }
    const QString& why() const { return why_; }
    const QString& name() const { return name_; }
    uid_t uid() const { return uid_; }
    gid_t gid() const { return gid_; }

    // The shell's words that run what follows them as this user, with only
    // its own group.
    QString shellPrefix() const {
        return QStringLiteral("exec setpriv --reuid=%1 --regid=%2 --clear-groups").arg(uid_).arg(gid_);
    }

    // Runs `step` (system calls only: it runs in a child of a process that
    // may have threads) as this user; true when it returned true.
    bool run(const std::function<bool()>& step) const {
        const pid_t pid = fork();
        if (pid == 0) {
            const bool done = setgroups(0, nullptr) == 0 && setresgid(gid_, gid_, gid_) == 0 &&
                              setresuid(uid_, uid_, uid_) == 0 && step();
            _exit(done ? 0 : 1);
        }
        int status = 0;
        return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    static QString Tool(const QString& name) {
        const QString found = QStandardPaths::findExecutable(name);
        return found.isEmpty() ? QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
                               : found;
    }

    QString name_, why_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
};
