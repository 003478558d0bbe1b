// Choosing the display before the toolkit starts, its deadline, and the lines when there is none (Display.h).
#include "desktop/Display.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QLibraryInfo>
#include <QScreen>
#include <QSize>
#include <QStringList>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <memory>
#include <utility>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "desktop/WindowSystem.h"
#include "text/Utf8.h"

namespace {

const char kProgram[] = "pemu-biorhythm: ";

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// A variable's value as a line shows it: it may come from -display or
// -platform, so its control characters are escaped.
std::string shownEnv(const char* name) { return utf8::Shown(env(name)); }

// The probe's connection to a local X server, held until the toolkit has its
// own: an X server resets itself when its last client leaves, so one with no
// other client (a bare Xvfb, a server started for this program alone) would
// reset as the probe let go and turn the toolkit away moments later.
int gHeldXProbe = -1;

// The line the display's deadline gives, for its signal handler (which has
// no other way to reach it); set while a DisplayDeadline is armed.
const std::string* gDeadlineLine = nullptr;

// Whether something listens on the local socket at `path` (in the abstract
// namespace when `abstract`); the connection is kept in gHeldXProbe when
// `hold`.
bool listens(const std::string& path, bool abstract, bool hold = false) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;  // an abstract name starts with a NUL
    if (offset + path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path + offset, path.c_str(), path.size() + 1);
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&addr), length) == 0;
    if (ok && hold) {
        releaseDisplayProbe();
        gHeldXProbe = fd;
    } else {
        close(fd);
    }
    return ok;
}

// PEMU_BIORHYTHM_DISPLAY_TIMEOUT, in seconds: 10 when it is not set or not a
// number, 0 for no limit (as for more than a year).
double displayTimeoutSeconds() {
    bool ok = false;
    const double seconds = QString::fromStdString(env("PEMU_BIORHYTHM_DISPLAY_TIMEOUT")).trimmed().toDouble(&ok);
    if (!ok || !(seconds >= 0)) return 10;
    return seconds > 365.0 * 24 * 3600 ? 0 : seconds;
}

// Whether DISPLAY names an X server over the network (TCP, as an ssh
// forwarding is), not one on this machine's local socket.
bool remoteX() {
    const std::optional<XDisplayName> named = namedXDisplay();
    return named && !named->host.empty() && named->host != "unix";
}

enum class Reached { Yes, No, Silent };

// A connection to the X server set up and closed again, waited for as long
// as is allowed. The connecting thread is left behind when the server stays
// silent: the program then ends.
Reached connectionSetUp() {
    struct Probe {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<bool> connected;
    };
    const auto probe = std::make_shared<Probe>();
    std::thread([probe] {
        const bool connected = xConnects();
        {
            const std::lock_guard lock(probe->mutex);
            probe->connected = connected;
        }
        probe->done.notify_all();
    }).detach();
    std::unique_lock lock(probe->mutex);
    const auto finished = [&] { return probe->connected.has_value(); };
    if (const double seconds = displayTimeoutSeconds(); seconds == 0)
        probe->done.wait(lock, finished);
    else if (!probe->done.wait_for(lock, std::chrono::duration<double>(seconds), finished))
        return Reached::Silent;
    return *probe->connected ? Reached::Yes : Reached::No;
}

// Whether an X server answers where DISPLAY says. A local one is tried by
// its socket, which costs next to nothing at start-up (one that accepts and
// never answers is given up on by DisplayDeadline while the toolkit opens
// it). One over the network has its connection set up once, within the time
// allowed, so that a slow link is not held to that time for all the round
// trips of the toolkit's start.
Reached xReached() {
    if (remoteX()) return connectionSetUp();
    const std::optional<XDisplayName> named = namedXDisplay();
    if (!named) return Reached::No;
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(named->number);
    return listens(path, false, true) || listens(path, true, true) ? Reached::Yes : Reached::No;
}

// Whether a Wayland compositor listens on WAYLAND_DISPLAY, found the way
// libwayland finds it: an absolute path, or a name in XDG_RUNTIME_DIR.
bool waylandAnswers() {
    if (!env("WAYLAND_SOCKET").empty()) return true;  // a connection handed over by the parent
    const std::string name = env("WAYLAND_DISPLAY");
    const std::string runtime = env("XDG_RUNTIME_DIR");
    if (name.empty() || (name.front() != '/' && runtime.empty())) return false;
    return listens(name.front() == '/' ? name : runtime + '/' + name, false);
}

// Whether Qt's Wayland platform plugin is installed.
bool haveWaylandPlugin() {
    QStringList dirs = QCoreApplication::libraryPaths();
    dirs.prepend(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    for (const QString& dir : dirs)
        if (!QDir(dir + QStringLiteral("/platforms")).entryList({QStringLiteral("libqwayland*.so")}).isEmpty())
            return true;
    return false;
}

// "DISPLAY=:1、WAYLAND_DISPLAY=wayland-0": the display variables that are set.
std::string namedDisplays() {
    std::string named;
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const std::string v = shownEnv(var);
        if (v.empty()) continue;
        if (!named.empty()) named += "、";
        named += std::string(var) + '=' + v;
    }
    return named;
}

std::string noneNamed() {
    return std::string(kProgram) + "ウィンドウを表示できる画面がありません（DISPLAY も WAYLAND_DISPLAY も未設定です）。";
}

// The same for platforms the user chose ("wayland;xcb").
std::string noneNamedFor(const std::string& chosen) {
    return std::string(kProgram) + "QT_QPA_PLATFORM=" + utf8::Shown(chosen) + " の画面が設定されていません。";
}

std::string unreachable() {
    return std::string(kProgram) + "ウィンドウを表示できる画面に接続できません（" + namedDisplays() + "）。";
}

// "DISPLAY=:1": the display the chosen platform opens; the variables that
// are set when that is not known; the platform when it has none.
std::string displayInUse() {
    const std::string platform = env("QT_QPA_PLATFORM");
    if (platform.rfind("xcb", 0) == 0 && !env("DISPLAY").empty()) return "DISPLAY=" + shownEnv("DISPLAY");
    if (platform.rfind("wayland", 0) == 0 && !env("WAYLAND_DISPLAY").empty())
        return "WAYLAND_DISPLAY=" + shownEnv("WAYLAND_DISPLAY");
    const std::string named = namedDisplays();
    return named.empty() ? "QT_QPA_PLATFORM=" + utf8::Shown(platform) : named;
}

// Whether a TCP server could listen on `port` of every address, as Qt's VNC
// platform does.
bool canListen(int port) {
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
std::optional<std::string> unseen(const QString& entry) {
    const QStringList parts = entry.split(QLatin1Char(':'));
    const QString name = parts.front();
    const std::string said = std::string(kProgram) + "QT_QPA_PLATFORM=" + utf8::Shown(name.toStdString());
    // These draw into memory only: the program would run on, unseen.
    if (name == QLatin1String("minimal") || name == QLatin1String("minimalegl") || name == QLatin1String("offscreen"))
        return said + " ではウィンドウを画面に表示できません。";
    if (name == QLatin1String("vnc")) {
        int port = 5900;  // Qt's
        for (const QString& option : parts.mid(1))
            if (option.startsWith(QLatin1String("port="))) port = option.mid(5).toInt();
        if (port <= 0 || port > 65535 || !canListen(port))
            return said + " の画面を開けませんでした（ポート " + std::to_string(port) + " で待ち受けられません）。";
    }
    return std::nullopt;
}

// The line for a display that has not answered in the time allowed.
std::string silent() {
    char shown[32];
    std::snprintf(shown, sizeof shown, "%g", displayTimeoutSeconds());
    return std::string(kProgram) + "画面（" + displayInUse() + "）が " + shown + " 秒以内に応答しませんでした。";
}

}  // namespace

std::optional<std::string> chooseDisplay() {
    const std::string chosen = env("QT_QPA_PLATFORM");
    // Built without X11 of its own, the program does not probe DISPLAY: an
    // X server is then the toolkit's to try, as is the platform's own
    // default (Windows', macOS') when no Wayland compositor answers.
    const bool x = haveX11() && !env("DISPLAY").empty();
    const bool wayland = !env("WAYLAND_DISPLAY").empty() || !env("WAYLAND_SOCKET").empty();
    if (haveX11() && chosen.empty() && !x && !wayland) return noneNamed();

    std::optional<Reached> xAsked;  // asked once, when it is needed
    const auto xAnswers = [&] {
        if (!xAsked) xAsked = xReached();
        return *xAsked == Reached::Yes;
    };
    const auto xSilent = [&] { return xAsked == Reached::Silent; };

    if (!chosen.empty()) {
        // The user's choice, possibly a list tried in turn ("wayland;xcb"):
        // the toolkit takes the first that it can start. The two display
        // platforms are checked for their display, the one taken for
        // whether it can show a window at all.
        for (const QString& entry : QString::fromStdString(chosen).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString name = entry.section(QLatin1Char(':'), 0, 0);
            if (name == QLatin1String("xcb") && haveX11() ? x && xAnswers()
                : name.startsWith(QLatin1String("wayland")) ? wayland && waylandAnswers()
                                                            : true)
                return unseen(entry);
            if (xSilent()) return silent();
        }
        return namedDisplays().empty() ? noneNamedFor(chosen) : unreachable();
    }

    // X first: under XWayland the windows keep their size, their place and
    // their absence from the task bar, which a Wayland client cannot ask for.
    if (x && xAnswers()) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        return std::nullopt;
    }
    if (xSilent()) return silent();
    if (wayland && waylandAnswers()) {
        if (!haveWaylandPlugin())
            return std::string(kProgram) + "Wayland の画面（" + namedDisplays() +
                   "）に表示するための Qt の Wayland プラグインがありません（qt6-wayland を入れて下さい）。";
        setenv("QT_QPA_PLATFORM", "wayland", 1);
        return std::nullopt;
    }
    if (!haveX11()) return std::nullopt;
    return unreachable();
}

void releaseDisplayProbe() {
    if (gHeldXProbe >= 0) close(gHeldXProbe);
    gHeldXProbe = -1;
}

std::string displayFailedMessage() {
    // The display platforms failed on the display: the same line as when it
    // does not answer at all. Without X11 of the program's own, X was the
    // toolkit's to try: with no display named (nor a Wayland connection
    // handed over), the line chooseDisplay() gives for that with X11.
    // Any other platform failed by itself.
    const QString chosen = QString::fromStdString(env("QT_QPA_PLATFORM"));
    const bool display = chosen.isEmpty() || chosen.startsWith(QLatin1String("xcb")) || chosen.startsWith(QLatin1String("wayland"));
    if (display && !namedDisplays().empty()) return unreachable();
    if (display && !haveX11() && env("WAYLAND_SOCKET").empty())
        return chosen.isEmpty() ? noneNamed() : noneNamedFor(env("QT_QPA_PLATFORM"));
    return std::string(kProgram) + "QT_QPA_PLATFORM=" + shownEnv("QT_QPA_PLATFORM") + " の画面を開けませんでした。";
}

std::optional<std::string> checkScreens() {
    if (!QGuiApplication::screens().isEmpty()) return std::nullopt;
    return displayFailedMessage();
}

namespace {

// The smallest scale factor the windows are shown at: the chart's text, 12
// logical pixels high, is then 6 device pixels, the least a digit can be
// read in.
constexpr double kSmallestScale = 0.5;
// The font resolutions the windows are shown at, in dots per inch. The
// windows are laid out for 96; the toolkit's text (menus, fields, buttons)
// is sized in points, at this resolution: at less than half of 96 it can no
// longer be read, at more than 120 the year no longer fits its field.
constexpr std::pair<double, double> kFontDpiRange{48, 120};

// QT_SCALE_FACTOR as the toolkit takes it, and its text for a line; nothing
// where it is unset or not a number the toolkit reads.
struct ScaleFactor {
    double value;
    std::string shown;
};
std::optional<ScaleFactor> scaleFactor() {
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) return std::nullopt;
    bool read = false;
    const double value = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&read);
    if (!read) return std::nullopt;
    return ScaleFactor{value, shownEnv("QT_SCALE_FACTOR")};
}

// The variables Qt 6.4 and 6.8 read for the screens' scale factors and the
// font resolution (qhighdpiscaling.cpp, QPlatformScreen, the Wayland
// plugin's screen). QT_DEVICE_PIXEL_RATIO and QT_AUTO_SCREEN_SCALE_FACTOR
// are Qt 5's: Qt 6 reads neither.
constexpr const char* kScaleVariables[] = {
    "QT_SCALE_FACTOR",           "QT_SCREEN_SCALE_FACTORS",         "QT_FONT_DPI",
    "QT_WAYLAND_FORCE_DPI",      "QT_USE_PHYSICAL_DPI",             "QT_ENABLE_HIGHDPI_SCALING",
    "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_DPI_ADJUSTMENT_POLICY"};

// "QT_SCALE_FACTOR=0.4、Xft.dpi=40": the settings in force that the screen's
// scale and font resolution come from: those of the variables that are set,
// and the X display's Xft.dpi; the desktop's own where none is (an
// XSETTINGS daemon's Xft/DPI, a Wayland compositor's scale).
std::string scaleSettings() {
    std::string said;
    const auto add = [&](const std::string& setting) { said += (said.empty() ? "" : "、") + setting; };
    for (const char* name : kScaleVariables)
        if (qEnvironmentVariableIsSet(name)) add(std::string(name) + '=' + shownEnv(name));
    if (const auto dpi = xResource("Xft.dpi")) add("Xft.dpi=" + utf8::Shown(*dpi));
    return said.empty() ? "デスクトップの設定" : said;
}

// A scale factor or resolution for a line: up to six significant digits.
std::string shownNumber(double value) {
    char shown[32];
    std::snprintf(shown, sizeof shown, "%g", value);
    return shown;
}

// Whether the toolkit's painter draws on a device whose pixel ratio is
// below 1 at that ratio. Qt 6.4's paints it at a ratio of 1: each widget is
// drawn twice as large as it is laid out at 0.5, and only its top left
// reaches the window; later Qt draws it to scale.
bool paintsBelowOne() {
    QImage probe(2, 2, QImage::Format_RGB32);
    probe.fill(Qt::white);
    probe.setDevicePixelRatio(0.5);
    {
        QPainter painter(&probe);
        painter.fillRect(QRectF(2, 2, 2, 2), Qt::black);  // the device's pixel (1, 1) at 0.5
    }
    return probe.pixel(1, 1) == qRgb(0, 0, 0);
}

std::string tooLargeForEveryScreen(double scale) {
    return std::string(kProgram) + "画面の倍率 " + shownNumber(scale) + "（" + scaleSettings() +
           "）ではウィンドウがどの画面にも収まらないため、表示できません。";
}

}  // namespace

std::optional<std::string> checkScaleFactor() {
    const auto factor = scaleFactor();
    if (!factor || (std::isfinite(factor->value) && factor->value > 0)) return std::nullopt;
    return std::string(kProgram) + "QT_SCALE_FACTOR「" + factor->shown +
           "」ではウィンドウを表示できません（0 より大きい数にして下さい）。";
}

std::optional<std::string> checkScreenScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    const double scale = screen->devicePixelRatio();
    const double dpi = screen->logicalDotsPerInchY();
    // Asked only for a line: the X resources cost a round trip.
    const auto at = [&] { return "画面の倍率 " + shownNumber(scale) + "（" + scaleSettings() + "）"; };
    if (scale < 1 && !paintsBelowOne())
        return std::string(kProgram) + at() + "では、この Qt " + qVersion() +
               " がウィンドウを正しく描けないため、表示できません（1 以上にして下さい）。";
    if (!(scale >= kSmallestScale))
        return std::string(kProgram) + at() + "ではグラフの文字が読めないほど小さくなるため、表示できません（" +
               shownNumber(kSmallestScale) + " 以上にして下さい）。";
    // A screen too small in logical pixels for any window (0 × 0 at a
    // factor of 10,000 on 1024 × 768), or a factor without bound.
    if (!std::isfinite(scale) || screen->geometry().isEmpty()) return tooLargeForEveryScreen(scale);
    if (!(dpi >= kFontDpiRange.first && dpi <= kFontDpiRange.second))
        return std::string(kProgram) + "文字の解像度 " + shownNumber(dpi) + " dpi（" + scaleSettings() + "）では" +
               (dpi < kFontDpiRange.first ? "ウィンドウの文字が読めないほど小さくなる"
                                          : "ウィンドウの文字が欄やボタンに収まらない") +
               "ため、表示できません（" + shownNumber(kFontDpiRange.first) + " から " +
               shownNumber(kFontDpiRange.second) + " dpi にして下さい）。";
    return std::nullopt;
}

std::optional<std::string> checkWindowFits(int width, int height) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary || primary->devicePixelRatio() <= 1) return std::nullopt;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QSize size = screen->geometry().size();
        if (width <= size.width() && height <= size.height()) return std::nullopt;
    }
    return tooLargeForEveryScreen(primary->devicePixelRatio());
}

std::string displayLostMessage() {
    return std::string(kProgram) + "画面（" + displayInUse() + "）との接続が切れたため終了します。";
}

DisplayDeadline::DisplayDeadline() {
    const double seconds = displayTimeoutSeconds();
    // An X server over the network has answered its connection set-up
    // already (chooseDisplay()).
    const bool answered = QString::fromStdString(env("QT_QPA_PLATFORM")).startsWith(QLatin1String("xcb")) && remoteX();
    if (seconds == 0 || answered) return;
    line_ = silent() + '\n';
    gDeadlineLine = &line_;
    struct sigaction due {};
    due.sa_handler = [](int) {
        // Only what is safe in a signal handler: the line, then the code.
        const std::string& line = *gDeadlineLine;
        for (std::size_t done = 0; done < line.size();) {
            const ssize_t n = write(STDERR_FILENO, line.data() + done, line.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        _exit(kExitNoDisplay);
    };
    sigemptyset(&due.sa_mask);
    due.sa_flags = SA_RESTART;
    sigaction(SIGALRM, &due, &before_);
    // Taken even where the program was started with the signal blocked (the
    // toolkit's threads, made after this, inherit the mask).
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    pthread_sigmask(SIG_UNBLOCK, &alarm, &maskBefore_);
    const double whole = std::floor(seconds);
    itimerval after{};
    after.it_value.tv_sec = static_cast<time_t>(whole);
    after.it_value.tv_usec = std::max<suseconds_t>(static_cast<suseconds_t>((seconds - whole) * 1e6), whole > 0 ? 0 : 1);
    armed_ = setitimer(ITIMER_REAL, &after, nullptr) == 0;
    if (!armed_) {
        sigaction(SIGALRM, &before_, nullptr);
        pthread_sigmask(SIG_SETMASK, &maskBefore_, nullptr);
    }
}

DisplayDeadline::~DisplayDeadline() { met(); }

void DisplayDeadline::met() {
    if (!armed_) return;
    const itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &before_, nullptr);
    pthread_sigmask(SIG_SETMASK, &maskBefore_, nullptr);
    armed_ = false;
    gDeadlineLine = nullptr;
}
