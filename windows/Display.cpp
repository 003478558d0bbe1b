#include "windows/Display.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QStringList>

#include <langinfo.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef BIORHYTHM_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace {

const char kProgram[] = "pemu-biorhythm: ";

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Whether something listens on the local socket at `path` (in the abstract
// namespace when `abstract`).
bool Listens(const std::string& path, bool abstract) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;  // an abstract name starts with a NUL
    if (offset + path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path + offset, path.c_str(), path.size() + 1);
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&addr), length) == 0;
    close(fd);
    return ok;
}

// Whether an X server listens where DISPLAY says. Only a local display is
// tried (its socket, which costs next to nothing at start-up); one over the
// network, and the authorisation, are left to the toolkit, whose failure
// main() turns into the same message.
bool XAnswers() {
#ifdef BIORHYTHM_HAVE_XCB
    char* host = nullptr;
    int display = 0;
    if (!xcb_parse_display(nullptr, &host, &display, nullptr)) return false;
    const std::string h = host ? host : "";
    std::free(host);
    if (!h.empty() && h != "unix") return true;
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(display);
    return Listens(path, false) || Listens(path, true);
#else
    return true;  // cannot tell without xcb: let the toolkit try
#endif
}

// Whether a Wayland compositor listens on WAYLAND_DISPLAY, found the way
// libwayland finds it: an absolute path, or a name in XDG_RUNTIME_DIR.
bool WaylandAnswers() {
    if (!Env("WAYLAND_SOCKET").empty()) return true;  // a connection handed over by the parent
    const std::string name = Env("WAYLAND_DISPLAY");
    const std::string runtime = Env("XDG_RUNTIME_DIR");
    if (name.empty() || (name.front() != '/' && runtime.empty())) return false;
    return Listens(name.front() == '/' ? name : runtime + '/' + name, false);
}

// Whether Qt's Wayland platform plugin is installed.
bool HaveWaylandPlugin() {
    QStringList dirs = QCoreApplication::libraryPaths();
    dirs.prepend(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    for (const QString& dir : dirs)
        if (!QDir(dir + QStringLiteral("/platforms")).entryList({QStringLiteral("libqwayland*.so")}).isEmpty())
            return true;
    return false;
}

// "DISPLAY=:1、WAYLAND_DISPLAY=wayland-0": the display variables that are set.
std::string NamedDisplays() {
    std::string named;
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const std::string v = Env(var);
        if (v.empty()) continue;
        if (!named.empty()) named += "、";
        named += std::string(var) + '=' + v;
    }
    return named;
}

std::string Unreachable() {
    return std::string(kProgram) + "ウィンドウを表示できる画面に接続できません（" + NamedDisplays() + "）。";
}

// "DISPLAY=:1": the display the chosen platform opens; the variables that
// are set when that is not known; the platform when it has none.
std::string DisplayInUse() {
    const std::string platform = Env("QT_QPA_PLATFORM");
    if (platform.rfind("xcb", 0) == 0 && !Env("DISPLAY").empty()) return "DISPLAY=" + Env("DISPLAY");
    if (platform.rfind("wayland", 0) == 0 && !Env("WAYLAND_DISPLAY").empty())
        return "WAYLAND_DISPLAY=" + Env("WAYLAND_DISPLAY");
    const std::string named = NamedDisplays();
    return named.empty() ? "QT_QPA_PLATFORM=" + platform : named;
}

// Whether a TCP server could listen on `port` of every address, as Qt's VNC
// platform does.
bool CanListen(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    const bool ok = bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 && listen(fd, 1) == 0;
    close(fd);
    return ok;
}

// Why a platform (one entry of QT_QPA_PLATFORM, with its options) can show
// no window to anyone, where that is known before the toolkit starts.
std::optional<std::string> Unseen(const QString& entry, DisplayUse use) {
    const QStringList parts = entry.split(QLatin1Char(':'));
    const QString name = parts.front();
    const std::string said = std::string(kProgram) + "QT_QPA_PLATFORM=" + name.toStdString();
    // These draw into memory only: the program would run on, unseen.
    if (name == QLatin1String("minimal") || name == QLatin1String("minimalegl") ||
        (name == QLatin1String("offscreen") && use == DisplayUse::Screen))
        return said + " ではウィンドウを画面に表示できません。";
    if (name == QLatin1String("vnc")) {
        int port = 5900;  // Qt's
        for (const QString& option : parts.mid(1))
            if (option.startsWith(QLatin1String("port="))) port = option.mid(5).toInt();
        if (port <= 0 || port > 65535 || !CanListen(port))
            return said + " の画面を開けませんでした（ポート " + std::to_string(port) + " で待ち受けられません）。";
    }
    return std::nullopt;
}

// PEMU_BIORHYTHM_DISPLAY_TIMEOUT, in seconds: 10 when it is not set or not a
// number, 0 for no limit (as for more than a year).
double DisplayTimeoutSeconds() {
    bool ok = false;
    const double seconds = QString::fromStdString(Env("PEMU_BIORHYTHM_DISPLAY_TIMEOUT")).trimmed().toDouble(&ok);
    if (!ok || !(seconds >= 0)) return 10;
    return seconds > 365.0 * 24 * 3600 ? 0 : seconds;
}

}  // namespace

void UseUtf8Locale() {
    const bool known = std::setlocale(LC_ALL, "") != nullptr;
    const char* codeset = nl_langinfo(CODESET);
    if (known && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0)) return;
    // The toolkit sets the locale from the environment again: it is told
    // there too, where it overrides what is set.
    const char* variable = Env("LC_ALL").empty() ? "LC_CTYPE" : "LC_ALL";
    for (const char* utf8 : {"C.UTF-8", "C.utf8"})
        if (std::setlocale(LC_CTYPE, utf8)) {
            setenv(variable, utf8, 1);
            return;
        }
}

std::optional<std::string> ChooseDisplay(DisplayUse use) {
    const std::string chosen = Env("QT_QPA_PLATFORM");
    const bool x = !Env("DISPLAY").empty();
    const bool wayland = !Env("WAYLAND_DISPLAY").empty() || !Env("WAYLAND_SOCKET").empty();
    if (chosen.empty() && !x && !wayland)
        return std::string(kProgram) + "ウィンドウを表示できる画面がありません（DISPLAY も WAYLAND_DISPLAY も未設定です）。";

    if (!chosen.empty()) {
        // The user's choice, possibly a list tried in turn ("wayland;xcb").
        // Only the two display platforms can be checked beforehand.
        // The toolkit takes the first that it can start.
        for (const QString& entry : QString::fromStdString(chosen).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString name = entry.section(QLatin1Char(':'), 0, 0);
            if (name == QLatin1String("xcb") ? x && XAnswers()
                : name.startsWith(QLatin1String("wayland")) ? wayland && WaylandAnswers()
                                                            : true)
                return Unseen(entry, use);
        }
        return NamedDisplays().empty()
                   ? std::string(kProgram) + "QT_QPA_PLATFORM=" + chosen + " の画面が設定されていません。"
                   : Unreachable();
    }

    // X first: under XWayland the windows keep their size, their place and
    // their absence from the task bar, which a Wayland client cannot ask for.
    if (x && XAnswers()) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        return std::nullopt;
    }
    if (wayland && WaylandAnswers()) {
        if (!HaveWaylandPlugin())
            return std::string(kProgram) + "Wayland の画面（" + NamedDisplays() +
                   "）に表示するための Qt の Wayland プラグインがありません（qt6-wayland を入れて下さい）。";
        setenv("QT_QPA_PLATFORM", "wayland", 1);
        return std::nullopt;
    }
    return Unreachable();
}

std::string DisplayFailedMessage() {
    // The display platforms failed on the display: the same line as when it
    // does not answer at all. Any other platform failed by itself.
    const QString chosen = QString::fromStdString(Env("QT_QPA_PLATFORM"));
    const bool display = chosen.isEmpty() || chosen.startsWith(QLatin1String("xcb")) || chosen.startsWith(QLatin1String("wayland"));
    if (display && !NamedDisplays().empty()) return Unreachable();
    return std::string(kProgram) + "QT_QPA_PLATFORM=" + chosen.toStdString() + " の画面を開けませんでした。";
}

std::optional<std::string> CheckScreens() {
    if (!QGuiApplication::screens().isEmpty()) return std::nullopt;
    return DisplayFailedMessage();
}

std::string DisplayLostMessage() {
    return std::string(kProgram) + "画面（" + DisplayInUse() + "）との接続が切れたため終了します。";
}

DisplayDeadline::DisplayDeadline() {
    const double seconds = DisplayTimeoutSeconds();
    if (seconds == 0) return;
    char shown[32];
    std::snprintf(shown, sizeof shown, "%g", seconds);
    const std::string line = std::string(kProgram) + "画面（" + DisplayInUse() + "）が " + shown + " 秒以内に応答しませんでした。";
    clock_ = std::thread([this, seconds, line] {
        std::unique_lock lock(mutex_);
        if (metOrDue_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return met_; })) return;
        // Held: the display cannot be declared open any more.
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
        std::_Exit(kExitNoDisplay);
    });
}

DisplayDeadline::~DisplayDeadline() { Met(); }

void DisplayDeadline::Met() {
    if (!clock_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        met_ = true;
    }
    metOrDue_.notify_all();
    clock_.join();
}
