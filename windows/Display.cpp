#include "windows/Display.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QStringList>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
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

}  // namespace

std::optional<std::string> ChooseDisplay() {
    const std::string chosen = Env("QT_QPA_PLATFORM");
    const bool x = !Env("DISPLAY").empty();
    const bool wayland = !Env("WAYLAND_DISPLAY").empty() || !Env("WAYLAND_SOCKET").empty();
    if (chosen.empty() && !x && !wayland)
        return std::string(kProgram) + "ウィンドウを表示できる画面がありません（DISPLAY も WAYLAND_DISPLAY も未設定です）。";

    if (!chosen.empty()) {
        // The user's choice, possibly a list tried in turn ("wayland;xcb").
        // Only the two display platforms can be checked beforehand.
        for (const QString& entry : QString::fromStdString(chosen).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString name = entry.section(QLatin1Char(':'), 0, 0);
            if (name == QLatin1String("xcb") ? x && XAnswers()
                : name.startsWith(QLatin1String("wayland")) ? wayland && WaylandAnswers()
                                                            : true)
                return std::nullopt;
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
