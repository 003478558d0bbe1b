// The built program started where no display can be reached, or where one
// accepts the connection but never answers, or with a platform that can show
// no window: one Japanese line on standard error and exit code 2, never the
// toolkit's abort and never a wait for ever.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

#ifndef PROGRAM_PATH
#error "PROGRAM_PATH must name the built program"
#endif

namespace {

// A socket file that nothing listens on, as a compositor that died leaves.
void LeaveDeadSocket(const QString& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path);
    ASSERT_LT(static_cast<size_t>(p.size()), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, p.constData(), static_cast<size_t>(p.size()));
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    close(fd);
}

// A socket bound for as long as the object lives. Listening, it accepts and
// never answers: a stuck X server (a local socket, in the abstract namespace
// where libxcb looks first), or one over the network whose far end is gone
// while its port still accepts (TCP, as an ssh forwarding does), or a port
// taken. Not listening, it refuses every connection, as no server would, and
// keeps the address from anyone else meanwhile.
class Listener {
public:
    Listener(const QString& localName, bool listening = true)
        : fd_(socket(AF_UNIX, SOCK_STREAM, 0)), listening_(listening) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray name = localName.toLatin1();
        std::memcpy(addr.sun_path + 1, name.constData(), static_cast<size_t>(name.size()));
        Listen(reinterpret_cast<const sockaddr*>(&addr),
               static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<size_t>(name.size())));
    }
    explicit Listener(int port, bool listening = true) : fd_(socket(AF_INET, SOCK_STREAM, 0)), listening_(listening) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        Listen(reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    }
    ~Listener() {
        if (fd_ >= 0) close(fd_);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    bool ok() const { return ok_; }

private:
    void Listen(const sockaddr* addr, socklen_t length) {
        ok_ = fd_ >= 0 && bind(fd_, addr, length) == 0 && (!listening_ || listen(fd_, 8) == 0);
    }
    int fd_;
    bool listening_;
    bool ok_ = false;
};

// An X display number of this test's own: no server's lock file or socket,
// and both its addresses (the TCP port and the abstract socket) bound here
// for as long as the test runs, so that tests running at the same time, here
// or in another build, each get a different one. `silent` makes the display
// accept connections and never answer, over TCP or on the local socket.
class HeldDisplay {
public:
    HeldDisplay(bool network, bool silent) {
        for (int n = 4711 + getpid() % 1000;; ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
                QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            tcp_.emplace(6000 + n, silent && network);
            local_.emplace(QStringLiteral("/tmp/.X11-unix/X%1").arg(n), silent && !network);
            if (tcp_->ok() && local_->ok()) {
                number_ = QStringLiteral(":%1").arg(n);
                return;
            }
        }
    }
    const QString& number() const { return number_; }

private:
    std::optional<Listener> tcp_, local_;
    QString number_;
};

enum class X { Unset, Local, Network };

struct Case {
    const char* name;
    X display;             // DISPLAY names a display with no server, here or over TCP
    bool wayland;          // WAYLAND_DISPLAY names a socket nothing listens on
    const char* platform;  // QT_QPA_PLATFORM, or empty; "vnc" gets a port that is taken
    const char* says;      // what the line must contain
    bool silent = false;   // the X display accepts the connection and never answers
    const char* timeout = nullptr;  // PEMU_BIORHYTHM_DISPLAY_TIMEOUT, or unset
    bool alarmBlocked = false;      // started with SIGALRM blocked, as a parent may leave it
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class NoDisplay : public testing::TestWithParam<Case> {};

TEST_P(NoDisplay, OneLineAndExitCode2) {
    const Case& c = GetParam();
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(var));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    const HeldDisplay held(c.display == X::Network, c.silent);
    const QString& number = held.number();
    const QString x = (c.display == X::Network ? QStringLiteral("127.0.0.1") : QString()) + number;
    if (c.display != X::Unset) env.insert(QStringLiteral("DISPLAY"), x);
    if (c.wayland) {
        LeaveDeadSocket(runtime.filePath(QStringLiteral("wayland-gone")));
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-gone"));
    }
    std::optional<Listener> listener;
    QString platform = QString::fromLatin1(c.platform);
    if (platform == QLatin1String("vnc")) {
        int port = 47110;
        for (; !listener || !listener->ok(); ++port) listener.emplace(port);
        platform += QStringLiteral(":port=%1").arg(port - 1);
    }
    if (listener) {
        ASSERT_TRUE(listener->ok()) << "could not listen";
    }
    if (!platform.isEmpty()) env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (c.timeout) env.insert(QStringLiteral("PEMU_BIORHYTHM_DISPLAY_TIMEOUT"), QString::fromLatin1(c.timeout));

    QProcess program;
    program.setProcessEnvironment(env);
    if (c.alarmBlocked)
        program.setChildProcessModifier([] {
            sigset_t alarm;
            sigemptyset(&alarm);
            sigaddset(&alarm, SIGALRM);
            pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
        });
    program.start(QStringLiteral(PROGRAM_PATH), {});
    ASSERT_TRUE(program.waitForStarted(20000)) << program.errorString().toStdString();
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
        FAIL() << "the program was still running 30 s after it started";
    }
    const QString err = QString::fromUtf8(program.readAllStandardError());
    SCOPED_TRACE("stderr: " + err.toStdString());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "it crashed or aborted";
    EXPECT_EQ(program.exitCode(), 2);
    ASSERT_TRUE(err.endsWith(QLatin1Char('\n')));
    const QStringList lines = err.chopped(1).split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), 1) << "one line";
    const QString& line = lines.back();
    EXPECT_TRUE(line.startsWith(QStringLiteral("pemu-biorhythm: ")));
    EXPECT_TRUE(line.contains(QString::fromUtf8(c.says))) << "expected it to say " << c.says;
    EXPECT_FALSE(err.contains(QStringLiteral("Reinstalling"))) << "the toolkit's misleading hint";
    if (c.display != X::Unset) {
        EXPECT_TRUE(line.contains(QStringLiteral("DISPLAY=") + x)) << "it names the display";
    }
    if (c.wayland) {
        EXPECT_TRUE(line.contains(QStringLiteral("WAYLAND_DISPLAY=wayland-gone")));
    }
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
}

const Case kCases[] = {
    {"NothingSet", X::Unset, false, "", "DISPLAY も WAYLAND_DISPLAY も未設定です"},
    {"XWithNoServer", X::Local, false, "", "画面に接続できません"},
    {"XOverTheNetworkWithNoServer", X::Network, false, "", "画面に接続できません"},
    {"WaylandWithNoCompositor", X::Unset, true, "", "画面に接続できません"},
    {"BothWithNothingBehind", X::Local, true, "", "画面に接続できません"},
    {"XChosenWithNoServer", X::Local, false, "xcb", "画面に接続できません"},
    {"WaylandChosenWithNoCompositor", X::Unset, true, "wayland", "画面に接続できません"},
    {"WaylandChosenWithOnlyDisplaySet", X::Local, false, "wayland", "画面に接続できません"},
    {"XChosenWithNothingSet", X::Unset, false, "xcb", "QT_QPA_PLATFORM=xcb の画面が設定されていません"},
    {"UnknownPlatform", X::Unset, false, "no-such-platform", "QT_QPA_PLATFORM=no-such-platform の画面を開けませんでした"},
    // Platforms that show no window: no frame buffer, no EGL device, the
    // VNC port taken, or drawing into memory only.
    {"LinuxFbWithoutFrameBuffer", X::Unset, false, "linuxfb:fb=/dev/no-such-fb", "QT_QPA_PLATFORM=linuxfb"},
    {"EglFsWithoutDevice", X::Unset, false, "eglfs", "QT_QPA_PLATFORM=eglfs の画面を開けませんでした"},
    {"VncWithItsPortTaken", X::Unset, false, "vnc", "QT_QPA_PLATFORM=vnc の画面を開けませんでした"},
    {"Minimal", X::Unset, false, "minimal", "QT_QPA_PLATFORM=minimal ではウィンドウを画面に表示できません"},
    {"Offscreen", X::Unset, false, "offscreen", "QT_QPA_PLATFORM=offscreen ではウィンドウを画面に表示できません"},
    // Displays that accept the connection and never answer: given up on
    // after 10 s, or the time set.
    {"XOverTheNetworkThatNeverAnswers", X::Network, false, "", "が 10 秒以内に応答しませんでした", true},
    {"LocalXThatNeverAnswers", X::Local, false, "", "が 1.5 秒以内に応答しませんでした", true, "1.5"},
    {"LocalXThatNeverAnswersWithTheAlarmSignalBlocked", X::Local, false, "", "が 1.5 秒以内に応答しませんでした", true,
     "1.5", true},
};

INSTANTIATE_TEST_SUITE_P(Program, NoDisplay, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
