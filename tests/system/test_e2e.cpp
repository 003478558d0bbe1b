// End-to-end run of the built program in a real X display.
//
// The program is started as a separate process and driven only by keystrokes
// (xdotool), the way a user would: menu → birth-date dialog → 1990-05-12 →
// Enter; then the main window's date fields → 2014-03-15 → Enter (再表示);
// finally Ctrl+X from a date field. What the program drew is read back from a
// screenshot of the whole screen: the ticks found in it, and each curve, in
// its rhythm's colour, where the rhythm of each day since the birth date puts
// it, every quarter of a day across the chart.
//
// Run it under an X server whose screen is 1024 × 768 logical pixels (CTest
// does so with tools/with-xvfb). With no window manager, keyboard focus is
// handed to each window explicitly.
//
// `--wm openbox` or `--wm xfwm4` starts that window manager on the display
// first; the window manager then does all the focusing, and the run also
// checks each window's place and outer width with its frame, the hints, a
// minimised main window coming back, the focus after an error box, and the
// help window and the dialog destroyed from outside (xdotool windowclose).
// `--wayland native` or `--wayland xwayland` starts weston in the display
// (its keyboard is the display's), with or without XWayland, and runs the
// program in it the way a Wayland session would: birth date, chart, Ctrl+X.
//
// `--scale N` starts the program with QT_SCALE_FACTOR=N on a screen N times
// as large: the same layout, drawn at device resolution, so every position
// is N times as far and every line still one device pixel thick.
// E2E_WRAPPER, when set, is a command the program is started under (for
// example valgrind); each wait may then last longer before it fails (every
// wait ends as soon as what it waits for is there).

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QMargins>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

#include "support/ChartFacts.h"
#include "support/DrawnChart.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifndef PROGRAM_PATH
#error "PROGRAM_PATH must name the built program"
#endif
#ifndef ARTEFACT_DIR
#error "ARTEFACT_DIR must name the directory for screenshots"
#endif

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// ---------------------------------------------------------------------------
// Device pixels per logical pixel (--scale), and how much longer to wait.
int gScale = 1;
int gSlow = 1;

// Chart geometry on a 1024-px screen, in logical pixels, and where the curves
// must stand, worked out from the days lived.

constexpr int kTwipsPerPixel = fact::kTwipsPerPixel;
constexpr int kInteriorWidthPx = 897;   // pictavo 901 px wide, 2-px sunken border each side
constexpr int kInteriorHeightPx = 165;
constexpr double kScaleHeight = kInteriorHeightPx * kTwipsPerPixel;  // H, twips
constexpr int kHyojiSu = 49;                                        // days shown

// The day strip and the month labels (the 8th and 9th text lines).
constexpr double kTextTopPx = 7 * fact::kLineTwips / kTwipsPerPixel;
constexpr double kTextBottomPx = 9 * fact::kLineTwips / kTwipsPerPixel;
// How far a sampled point must keep from everything else drawn.
constexpr double kClearancePx = 4;
// How far from the computed point the curve's pixel may lie.
constexpr int kSearchRadiusPx = 2;
// Checked points that each curve must at least offer.
constexpr int kMinCheckedPerCurve = 40;

QRgb Rgb(Colour c) { return qRgb(c.r, c.g, c.b); }

struct PointPx {
    double x, y;
};

// Where the chart's white interior lies on the screen, and its ticks.
struct ChartFrame {
    int left = 0, top = 0;  // screen coordinates of the interior's top left pixel
    int axisRow = 0;        // screen row of the axis
    int width = 0, height = 0;
    double tick1 = 0, interval = 0;  // tick 1 and the spacing of the ticks, interior px
    int ticksSeen = 0;
};

// A point of a curve: `d` days after the displayed date, which tick 1 stands
// for, `lived` days after the birth date there.
struct Sample {
    double d;
    PointPx at;
};

// Where the curve of `period` must pass, in interior pixels, every quarter of
// a day across the chart.
std::vector<Sample> CurvePoints(const ChartFrame& f, int32_t total, int period) {
    std::vector<Sample> out;
    for (double d = -1; f.tick1 + d * f.interval <= kInteriorWidthPx; d += 0.25)
        out.push_back({d, {f.tick1 + d * f.interval, HeightOn(total + d, period, kScaleHeight) / kTwipsPerPixel}});
    return out;
}

// The points of curve `which` that stand clear of the axis, the text lines,
// the chart's edges and the other two curves, so that the pixel found near
// each of them can only be this curve's.
std::vector<Sample> CheckablePoints(const ChartFrame& f, int32_t total, size_t which) {
    const double axis = kScaleHeight / 2 / kTwipsPerPixel;
    std::vector<Sample> out;
    const std::vector<Sample> own = CurvePoints(f, total, fact::kRhythms[which].period);
    for (const Sample& s : own) {
        const PointPx v = s.at;
        if (v.x < kSearchRadiusPx || v.x > kInteriorWidthPx - 1 - kSearchRadiusPx) continue;
        if (std::abs(v.y - axis) < kClearancePx) continue;
        if (v.y > kTextTopPx - kClearancePx && v.y < kTextBottomPx + kClearancePx) continue;
        bool clear = true;
        for (size_t o = 0; o < 3 && clear; ++o) {
            if (o == which) continue;
            // The other curve anywhere within the clearance around the point.
            for (double dx = -kClearancePx; dx <= kClearancePx && clear; dx += 0.25) {
                const double d = s.d + dx / f.interval;
                const double y = HeightOn(total + d, fact::kRhythms[o].period, kScaleHeight) / kTwipsPerPixel;
                if (std::hypot(dx, y - v.y) < kClearancePx) clear = false;
            }
        }
        if (clear) out.push_back(s);
    }
    return out;
}

// ---------------------------------------------------------------------------
// Reading the screenshot.

QRgb Rgb(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xffffff; }
bool IsBlack(QRgb c) { return c == 0; }
bool IsWhite(QRgb c) { return c == 0xffffff; }
bool IsCurveColour(QRgb c) {
    for (const auto& r : fact::kRhythms)
        if ((Rgb(r.curve) & 0xffffff) == c) return true;
    return false;
}

std::string Hex(QRgb c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%06x", static_cast<unsigned>(c & 0xffffff));
    return buf;
}

// The day ticks, found in the picture: one-pixel black columns just above
// the axis (a curve crossing the axis on a tick may hide one). From those
// seen, the spacing of the ticks and the place of tick 1; every tick seen
// must stand on that grid, tick 1 one interval from the left edge, and
// hyoji_su + 1 intervals across the chart.
bool FindTicks(const QImage& img, ChartFrame& f, std::string& why) {
    std::vector<double> cols;  // interior px
    const int row = f.axisRow - gScale;
    for (int x = f.left; x < f.left + f.width;) {
        if (!IsBlack(Rgb(img, x, row))) { ++x; continue; }
        int end = x;
        while (end < f.left + f.width && IsBlack(Rgb(img, end, row))) ++end;
        cols.push_back((x + end - f.left * 2) / 2.0 / gScale);
        x = end;
    }
    f.ticksSeen = static_cast<int>(cols.size());
    if (cols.size() < kHyojiSu / 2) {
        why = "only " + std::to_string(cols.size()) + " day ticks above the axis";
        return false;
    }
    // Most neighbours seen are one interval apart (whole pixels, so the
    // median of their distances is within a pixel of it).
    std::vector<double> gaps;
    for (size_t k = 1; k < cols.size(); ++k) gaps.push_back(cols[k] - cols[k - 1]);
    std::nth_element(gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2), gaps.end());
    const long steps = std::lround((cols.back() - cols.front()) / gaps[gaps.size() / 2]);
    f.interval = (cols.back() - cols.front()) / static_cast<double>(std::max(1L, steps));
    const long first = std::lround(cols.front() / f.interval);
    f.tick1 = cols.front() - static_cast<double>(first - 1) * f.interval;
    std::ostringstream s;
    s << cols.size() << " ticks seen, " << f.interval << " px apart, tick 1 at " << f.tick1 << " px";
    for (const double c : cols) {
        const double onGrid = f.tick1 + std::round((c - f.tick1) / f.interval) * f.interval;
        if (std::abs(c - onGrid) > 1.0) {
            why = s.str() + ": a tick at " + std::to_string(c) + " px is off the grid";
            return false;
        }
    }
    if (std::abs(f.tick1 - f.interval) > 1.0 || std::lround(f.width / gScale / f.interval) != kHyojiSu + 1) {
        why = s.str() + ": not " + std::to_string(kHyojiSu + 1) + " equal intervals across the chart";
        return false;
    }
    return true;
}

// Finds the chart interior inside `area` (the main window). The axis is the
// row with the most pure black pixels; the curves cross it, so its extent is
// the longest run of black-or-curve-coloured pixels in that row. The interior
// starts where the axis starts; top and bottom are found by walking from the
// axis to the border, over white and curve pixels only.
std::optional<ChartFrame> LocateChart(const QImage& img, const QRect& area, std::string& why) {
    const QRect r = area.intersected(img.rect());
    std::vector<int> blackIn(static_cast<size_t>(r.height()), 0);
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) blackIn[static_cast<size_t>(y - r.top())] += IsBlack(Rgb(img, x, y));
    // The axis is one pixel thick: a black row between two mostly non-black
    // ones (the frame's dark edge is thicker at a scale above 1).
    int bestRow = -1, bestCount = 0;
    for (int i = 1; i + 1 < static_cast<int>(blackIn.size()); ++i) {
        const int count = blackIn[static_cast<size_t>(i)];
        const bool thin = blackIn[static_cast<size_t>(i - 1)] < count / 2 && blackIn[static_cast<size_t>(i + 1)] < count / 2;
        if (thin && count > bestCount) { bestCount = count; bestRow = r.top() + i; }
    }
    const int interiorWidth = kInteriorWidthPx * gScale;
    const int interiorHeight = kInteriorHeightPx * gScale;
    if (bestRow < 0 || bestCount < interiorWidth / 2) {
        why = "no axis: the blackest row of the window has " + std::to_string(bestCount) + " black pixels";
        return std::nullopt;
    }
    // A curve at phase 0 covers the axis's first (or last) pixel: the run
    // starts and ends on a curve's colour as well as on black.
    const auto onAxis = [&](int x) { return IsBlack(Rgb(img, x, bestRow)) || IsCurveColour(Rgb(img, x, bestRow)); };
    int runStart = -1, runLen = 0, runBlack = 0;
    for (int x = r.left(); x <= r.right();) {
        if (!onAxis(x)) { ++x; continue; }
        int end = x, black = 0;
        while (end <= r.right() && onAxis(end)) {
            black += IsBlack(Rgb(img, end, bestRow));
            ++end;
        }
        // The frame's dark inner edge can touch the axis at both ends: it goes
        // on above the axis, where the chart's interior does not.
        const int above = bestRow - 5 * gScale;
        while (x < end && IsBlack(Rgb(img, x, above))) ++x;
        while (end > x && IsBlack(Rgb(img, end - 1, above))) --end;
        if (end - x > runLen) { runStart = x; runLen = end - x; runBlack = black; }
        x = std::max(end, x + 1);
    }
    ChartFrame f;
    f.left = runStart;
    f.width = runLen;
    f.axisRow = bestRow;
    if (std::abs(runLen - interiorWidth) > 1 || runBlack < runLen * 9 / 10) {
        std::ostringstream s;
        s << "axis row y=" << bestRow << " runs from x=" << runStart << " for " << runLen << " px (" << runBlack
          << " black), expected " << interiorWidth << "±1 px";
        why = s.str();
        return std::nullopt;
    }
    const int column = f.left + 3;  // away from the ticks
    int y = f.axisRow - 3;
    while (y > r.top() && (IsWhite(Rgb(img, column, y)) || IsCurveColour(Rgb(img, column, y)))) --y;
    f.top = y + 1;
    y = f.top + static_cast<int>(kTextBottomPx * gScale) + 6;
    while (y < r.bottom() && (IsWhite(Rgb(img, column, y)) || IsCurveColour(Rgb(img, column, y)))) ++y;
    f.height = y - f.top;
    const int axisOffset = f.axisRow - f.top;
    if (axisOffset < 81 * gScale || axisOffset > 84 * gScale || std::abs(f.height - interiorHeight) > 1) {
        std::ostringstream s;
        s << "interior at x=" << f.left << " top=" << f.top << " height=" << f.height << " (expected "
          << interiorHeight << "), axis " << axisOffset << " px below the top (expected about " << 82 * gScale
          << ")";
        why = s.str();
        return std::nullopt;
    }
    if (!FindTicks(img, f, why)) return std::nullopt;
    return f;
}

// Whether a pixel of exactly `colour` lies within the search radius of `p`.
bool ColourNear(const QImage& img, const ChartFrame& f, PointPx p, QRgb colour, std::set<QRgb>* seen = nullptr) {
    const int cx = f.left + static_cast<int>(std::floor(p.x * gScale));
    const int cy = f.top + static_cast<int>(std::floor(p.y * gScale));
    bool found = false;
    for (int y = cy - kSearchRadiusPx; y <= cy + kSearchRadiusPx; ++y)
        for (int x = cx - kSearchRadiusPx; x <= cx + kSearchRadiusPx; ++x) {
            if (!img.valid(x, y)) continue;
            const QRgb c = Rgb(img, x, y);
            if (seen) seen->insert(c);
            if (c == (colour & 0xffffff)) found = true;
        }
    return found;
}

// The axis in columns midway between ticks: how many of them show a black
// line more than one device pixel thick.
int ThickAxisColumns(const QImage& img, const ChartFrame& f, int& columns) {
    int thick = 0;
    columns = 0;
    for (int i = 1; i < kHyojiSu; ++i) {
        const int x = f.left + static_cast<int>((f.tick1 + (i - 0.5) * f.interval) * gScale);
        int black = 0;
        // Above the axis up to the ticks' reach, below it up to the day strip.
        for (int y = f.axisRow - 3 * gScale; y <= f.axisRow + gScale; ++y) black += IsBlack(Rgb(img, x, y));
        ++columns;
        if (black > 1) ++thick;  // none where a curve crosses the axis there
    }
    return thick;
}

// The legend under the chart: each rhythm's label in its own colour, in the
// order the curves are drawn (身体, 感情, 知性) from left to right. Pixels of
// each colour are looked for in the band between the chart and the date
// fields; their middles must lie in that order.
bool LegendInOrder(const QImage& img, const ChartFrame& f, std::string& why) {
    const int top = f.top + f.height + 4 * gScale, bottom = f.top + f.height + 40 * gScale;
    double middles[3] = {0, 0, 0};
    std::ostringstream s;
    for (size_t k = 0; k < 3; ++k) {
        const QRgb colour = Rgb(fact::kRhythms[k].legend) & 0xffffff;
        long sum = 0, count = 0;
        for (int y = top; y <= bottom && y < img.height(); ++y)
            for (int x = f.left; x < f.left + f.width; ++x)
                if (Rgb(img, x, y) == colour) sum += x, ++count;
        s << fact::kRhythms[k].legendText << " in " << Hex(colour) << ": " << count << " pixels";
        if (count < 20) {
            why = s.str() + ", too few";
            return false;
        }
        middles[k] = static_cast<double>(sum) / count;
        s << " in the middle at x = " << middles[k] << "; ";
    }
    if (!(middles[0] < middles[1] && middles[1] < middles[2])) {
        why = s.str() + "not from left to right in the order of the curves";
        return false;
    }
    std::printf("e2e:   legend: %s\n", s.str().c_str());
    return true;
}

struct CurveCheck {
    int checked = 0;
    int matched = 0;
    std::vector<std::string> misses;  // described, for the report
};

// Compares the screenshot with the curves for `total`, curve by curve.
std::vector<CurveCheck> CheckCurves(const QImage& img, const ChartFrame& f, int32_t total) {
    std::vector<CurveCheck> out(3);
    for (size_t k = 0; k < 3; ++k) {
        for (const Sample& s : CheckablePoints(f, total, k)) {
            ++out[k].checked;
            std::set<QRgb> seen;
            if (ColourNear(img, f, s.at, Rgb(fact::kRhythms[k].curve), &seen)) {
                ++out[k].matched;
            } else if (out[k].misses.size() < 6) {
                std::ostringstream m;
                m << s.d << " days after the displayed date, at interior (" << s.at.x << ", " << s.at.y << "), colours nearby:";
                for (QRgb c : seen) m << ' ' << Hex(c);
                out[k].misses.push_back(m.str());
            }
        }
    }
    return out;
}

bool AllMatch(const std::vector<CurveCheck>& checks) {
    for (const CurveCheck& c : checks)
        if (c.checked < kMinCheckedPerCurve || c.matched != c.checked) return false;
    return true;
}

std::string Describe(const std::vector<CurveCheck>& checks) {
    std::ostringstream s;
    for (size_t k = 0; k < checks.size(); ++k) {
        s << "    " << fact::kRhythms[k].name << " (" << fact::kRhythms[k].period << " days): " << checks[k].matched
          << " of " << checks[k].checked << " points found in " << Hex(Rgb(fact::kRhythms[k].curve)) << '\n';
        for (const std::string& m : checks[k].misses) s << "      missing " << m << '\n';
    }
    return s.str();
}

// ---------------------------------------------------------------------------
// Dates.

sys_days Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return sys_days{year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
                    day{static_cast<unsigned>(local.tm_mday)}};
}

int32_t DaysBetween(sys_days from, sys_days to) { return static_cast<int32_t>((to - from).count()); }

// ---------------------------------------------------------------------------
// Driving the X display.

struct ToolRun {
    int exitCode = -1;
    std::string out, err;
    bool finished = false;
};

// Runs a tool to its end (at most `timeoutMs`), with `env` when given.
ToolRun Tool(const QString& program, const QStringList& args, const QProcessEnvironment* env = nullptr,
             int timeoutMs = 10000) {
    QProcess p;
    if (env) p.setProcessEnvironment(*env);
    p.start(program, args);
    ToolRun r;
    if (!p.waitForStarted(timeoutMs)) {
        r.err = program.toStdString() + " did not start: " + p.errorString().toStdString();
        return r;
    }
    r.finished = p.waitForFinished(timeoutMs);
    if (!r.finished) {
        p.kill();
        p.waitForFinished(2000);
    }
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}

ToolRun Xdotool(const QStringList& args, int timeoutMs = 10000) { return Tool(QStringLiteral("xdotool"), args, nullptr, timeoutMs); }

// The value of a window's X property (of the root window for "root") as
// xprop prints it after "= " (or ": "), empty when the window has none.
std::string Property(const QString& id, const char* name) {
    const QString prop = QString::fromLatin1(name);
    const ToolRun r = Tool(QStringLiteral("xprop"), id == QLatin1String("root") ? QStringList{QStringLiteral("-root"), prop}
                                                                                : QStringList{QStringLiteral("-id"), id, prop});
    const QString out = QString::fromStdString(r.out).trimmed();
    if (r.exitCode != 0 || out.contains(QStringLiteral("not found")) || out.contains(QStringLiteral("no such atom")))
        return {};
    const qsizetype at = out.indexOf(QStringLiteral(" = "));
    return (at >= 0 ? out.mid(at + 3) : out.section(QLatin1Char(':'), 1)).trimmed().toStdString();
}

// The numbers of a CARDINAL or hint property ("1, 1, 20, 1"; "0x3, 0x26, ...").
std::vector<long> Numbers(const std::string& value) {
    std::vector<long> out;
    for (const QString& part : QString::fromStdString(value).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const long v = part.trimmed().toLong(&ok, 0);
        if (ok) out.push_back(v);
    }
    return out;
}

std::string Trimmed(const std::string& s) { return QString::fromStdString(s).trimmed().toStdString(); }

struct Window {
    QString id;
    std::string title;
    QRect geometry;
};

std::vector<Window> VisibleWindowsOf(qint64 pid) {
    std::vector<Window> out;
    const ToolRun r = Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                           QString::number(pid)});
    for (const QString& id : QString::fromStdString(r.out).split('\n', Qt::SkipEmptyParts)) {
        Window w;
        w.id = id.trimmed();
        w.title = Trimmed(Xdotool({QStringLiteral("getwindowname"), w.id}).out);
        // xwininfo, not xdotool: under a reparenting window manager xdotool
        // counts the frame's offset twice.
        std::map<std::string, int> g;
        const ToolRun geo = Tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), w.id});
        for (const QString& line : QString::fromStdString(geo.out).split('\n', Qt::SkipEmptyParts)) {
            const QString key = line.section(QLatin1Char(':'), 0, 0).trimmed();
            g[key.toStdString()] = line.section(QLatin1Char(':'), 1).trimmed().toInt();
        }
        w.geometry = QRect(g["Absolute upper-left X"], g["Absolute upper-left Y"], g["Width"], g["Height"]);
        out.push_back(w);
    }
    return out;
}

std::string DescribeWindows(const std::vector<Window>& ws) {
    if (ws.empty()) return "  (no visible windows of the program)\n";
    std::ostringstream s;
    for (const Window& w : ws)
        s << "  window " << w.id.toStdString() << " \"" << w.title << "\" at " << w.geometry.x() << ','
          << w.geometry.y() << ' ' << w.geometry.width() << 'x' << w.geometry.height() << '\n';
    return s.str();
}

// Lets the event loop run for a while (this process is a GUI client too).
void Pause(milliseconds ms) {
    const auto until = steady_clock::now() + ms;
    while (steady_clock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
}

// Polls `ready` until it holds or `timeout` has passed.
bool WaitUntil(const std::function<bool()>& ready, milliseconds timeout, milliseconds interval = 200ms) {
    const auto until = steady_clock::now() + timeout;
    for (;;) {
        if (ready()) return true;
        if (steady_clock::now() >= until) return false;
        Pause(interval);
    }
}

QImage Screenshot() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    return screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

std::string gWm;       // the window manager started (--wm), or empty
std::string gWayland;  // "native" or "xwayland" (--wayland), or empty

// Artefacts of a scaled run carry the scale in their names, those of a run
// with a font configuration of its own (FONT_CASE) its name, of a run under
// a window manager or Wayland that.
QString ArtefactPath(QString name) {
    if (gScale > 1) name.replace(QStringLiteral(".png"), QStringLiteral("_scale%1.png").arg(gScale));
    if (const QString fonts = qEnvironmentVariable("FONT_CASE"); !fonts.isEmpty())
        name.replace(QStringLiteral(".png"), QStringLiteral("_fonts-%1.png").arg(fonts));
    for (const std::string* desktop : {&gWm, &gWayland})
        if (!desktop->empty())
            name.replace(QStringLiteral(".png"), QStringLiteral("_%1.png").arg(QString::fromStdString(*desktop)));
    return QDir(QStringLiteral(ARTEFACT_DIR)).filePath(name);
}

void Save(const QImage& img, const QString& name) {
    QDir().mkpath(QStringLiteral(ARTEFACT_DIR));
    const QString path = ArtefactPath(name);
    if (img.save(path, "PNG"))
        std::printf("e2e:   screenshot saved: %s\n", qPrintable(path));
    else
        std::printf("e2e:   could not save the screenshot %s\n", qPrintable(path));
}

// ---------------------------------------------------------------------------
// What a Wayland client's protocol log (WAYLAND_DEBUG=client, written to a
// file) says of its keyboard: which surface has it, and the recent lines on
// the keyboard and the windows, for a failure's report.

class KeyboardLog {
public:
    void SetFile(const QString& path) { path_ = path; }
    const QString& File() const { return path_; }

    // Takes in what the client has written since.
    void Read() {
        QFile f(path_);
        if (path_.isEmpty() || !f.open(QIODevice::ReadOnly) || !f.seek(read_)) return;
        pending_ += f.readAll();
        read_ = f.pos();
        for (qsizetype end; (end = pending_.indexOf('\n')) >= 0; pending_.remove(0, end + 1)) Line(pending_.left(end));
    }
    // The surface ("wl_surface@N") that has the keyboard, empty for none.
    const std::string& Focus() const { return focus_; }
    std::string Recent() const {
        std::string out;
        for (const std::string& line : recent_) out += "    " + line + '\n';
        return out.empty() ? "    (nothing on the keyboard or the windows)\n" : out;
    }
    // What the client wrote besides the protocol.
    const std::string& Other() const { return other_; }
    // How many popups (menus) the compositor has configured, that is shown.
    int PopupsShown() const { return popups_; }

private:
    void Line(const QByteArray& bytes) {
        static const QRegularExpression stamp(QStringLiteral("^\\[\\s*[0-9.]+\\]"));
        static const QRegularExpression enter(QStringLiteral("wl_keyboard[@#][0-9]+\\.enter\\([0-9]+, wl_surface[@#]([0-9]+)"));
        static const QRegularExpression leave(QStringLiteral("wl_keyboard[@#][0-9]+\\.leave\\("));
        static const QRegularExpression shown(QStringLiteral("wl_keyboard|xdg_toplevel|xdg_popup|xdg_surface[@#][0-9]+\\.configure"));
        const QString line = QString::fromUtf8(bytes);
        if (!stamp.match(line).hasMatch()) {
            other_ += line.toStdString() + '\n';
            return;
        }
        if (!shown.match(line).hasMatch()) return;
        recent_.push_back(line.toStdString());
        if (recent_.size() > 40) recent_.pop_front();
        if (line.contains(QStringLiteral(" -> "))) return;  // a request, not an event
        static const QRegularExpression popup(QStringLiteral("^\\[[^]]*\\] (\\{[^}]*\\} )?xdg_popup[@#][0-9]+\\.configure\\("));
        if (popup.match(line).hasMatch()) ++popups_;  // not one the client discarded
        if (const auto m = enter.match(line); m.hasMatch()) focus_ = "wl_surface@" + m.captured(1).toStdString();
        else if (leave.match(line).hasMatch()) focus_.clear();
    }

    QString path_;
    qint64 read_ = 0;
    QByteArray pending_;
    std::string focus_, other_;
    int popups_ = 0;
    std::deque<std::string> recent_;
};

// ---------------------------------------------------------------------------
// What the program runs in: the bare X display, a window manager started on
// it (--wm NAME), or a Wayland compositor drawn into it (--wayland native,
// --wayland xwayland), the compositor's keyboard being the X display's.

class Desktop {
public:
    ~Desktop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }

    bool Start(std::string& why) {
        if (!runtime_.isValid()) { why = "no temporary directory"; return false; }
        QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!gWm.empty()) return StartWindowManager(why);
        if (!gWayland.empty()) return StartCompositor(why);
        return true;
    }

    // The program's environment: the display it is to find, and nothing that
    // chooses a platform for it under Wayland (its own choice is tested).
    QProcessEnvironment ProgramEnvironment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (gWayland.empty()) return env;
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QString::fromLatin1(kSocket));
        if (xwayland_.isEmpty()) {
            env.remove(QStringLiteral("DISPLAY"));
            env.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));  // for its keyboard
        } else {
            env.insert(QStringLiteral("DISPLAY"), xwayland_);
        }
        return env;
    }
    // Where the program writes its standard error in a Wayland session.
    QString ProgramLog() const { return runtime_.filePath(QStringLiteral("program.stderr")); }
    // XWayland's keyboard, from its protocol log, which it writes into the
    // compositor's standard error.
    KeyboardLog& XWaylandKeyboard() { return xwaylandKeyboard_; }
    void ReadLog() { xwaylandKeyboard_.Read(); }
    // For tools that look at the program's X windows under XWayland.
    QProcessEnvironment XWaylandEnvironment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), xwayland_);
        return env;
    }

private:
    static constexpr const char* kSocket = "pemu-e2e";

    bool StartWindowManager(std::string& why) {
        QStringList command;
        if (gWm == "openbox") command = {QStringLiteral("openbox"), QStringLiteral("--sm-disable")};
        else if (gWm == "xfwm4")
            command = {QStringLiteral("xfwm4"), QStringLiteral("--compositor=off"), QStringLiteral("--sm-client-disable")};
        else { why = "unknown window manager " + gWm; return false; }
        // A home and settings of its own, in a directory of this run: nothing
        // it reads or writes is shared with another test's window manager.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), runtime_.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), runtime_.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), runtime_.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), runtime_.filePath(QStringLiteral("data")));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start(command.takeFirst(), command);
        if (!process_.waitForStarted(10000)) { why = "could not start " + gWm; return false; }
        // Running once it owns the screen: the check window EWMH asks for.
        const bool up = WaitUntil(
            [&] {
                if (process_.state() != QProcess::Running) return true;
                const std::string check = Property(QStringLiteral("root"), "_NET_SUPPORTING_WM_CHECK");
                return !check.empty();
            },
            30s * gSlow);
        if (process_.state() != QProcess::Running) { why = gWm + " ended at start-up"; return false; }
        if (!up) { why = gWm + " did not set _NET_SUPPORTING_WM_CHECK within 30 s"; return false; }
        std::printf("e2e: window manager %s running\n", gWm.c_str());
        return true;
    }

    bool StartCompositor(std::string& why) {
        if (gWayland != "native" && gWayland != "xwayland") { why = "--wayland native or xwayland"; return false; }
        // Weston 10 names its back ends by file and has a pixman switch per
        // back end; later ones name them shortly and choose the renderer apart.
        const ToolRun help = Tool(QStringLiteral("weston"), {QStringLiteral("--help")});
        const std::string version = Tool(QStringLiteral("weston"), {QStringLiteral("--version")}).out;
        if (help.out.empty() && help.err.empty()) { why = "weston --help said nothing: " + help.err; return false; }
        const std::string options = help.out + help.err;
        const QSize screen = QGuiApplication::primaryScreen()->size();
        const QString log = runtime_.filePath(QStringLiteral("weston.log"));
        // No animations: a window is there, or gone, when it is drawn so.
        const QString config = runtime_.filePath(QStringLiteral("weston.ini"));
        {
            QFile f(config);
            if (!f.open(QIODevice::WriteOnly)) { why = "cannot write " + config.toStdString(); return false; }
            f.write("[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\nfocus-animation=none\n");
        }
        QStringList args{QStringLiteral("--config=") + config, QStringLiteral("--idle-time=0"),
                         QStringLiteral("--socket=%1").arg(QString::fromLatin1(kSocket)), QStringLiteral("--log=") + log,
                         QStringLiteral("--width=%1").arg(screen.width()), QStringLiteral("--height=%1").arg(screen.height())};
        args += QString::fromLatin1(options.find("x11-backend.so") != std::string::npos ? "--backend=x11-backend.so"
                                                                                    : "--backend=x11");
        args += QString::fromLatin1(options.find("--renderer") != std::string::npos ? "--renderer=pixman" : "--use-pixman");
        if (gWayland == "xwayland") args += QStringLiteral("--xwayland");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // XWayland, which weston starts, logs what it is delivered.
        if (gWayland == "xwayland") env.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        xwaylandKeyboard_.SetFile(runtime_.filePath(QStringLiteral("weston.stderr")));
        process_.setStandardErrorFile(xwaylandKeyboard_.File());
        process_.start(QStringLiteral("weston"), args);
        if (!process_.waitForStarted(10000)) { why = "could not start weston"; return false; }
        std::printf("e2e: %s", version.c_str());
        const auto readLog = [&] {
            QFile f(log);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        const QString socket = runtime_.filePath(QString::fromLatin1(kSocket));
        const bool up = WaitUntil(
            [&] {
                if (process_.state() != QProcess::Running) return true;
                if (!QFile::exists(socket)) return false;
                if (gWayland == "xwayland") {
                    const QString text = readLog();
                    const QString said = QStringLiteral("xserver listening on display ");
                    const qsizetype at = text.indexOf(said);
                    if (at < 0) return false;
                    xwayland_ = text.mid(at + said.size()).section(QLatin1Char('\n'), 0, 0).trimmed();
                }
                const ToolRun r = Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                           QStringLiteral("--class"), QStringLiteral("weston")});
                compositorWindow_ = QString::fromStdString(r.out).section(QLatin1Char('\n'), 0, 0).trimmed();
                return !compositorWindow_.isEmpty();
            },
            30s * gSlow);
        if (process_.state() != QProcess::Running || !up) {
            why = "weston did not come up within 30 s; its log:\n" + readLog().toStdString();
            return false;
        }
        // The compositor's window takes the keys, from before the program
        // starts: a change of the X focus later takes the keyboard from the
        // window that has it and gives it back, and XWayland has been seen
        // to lose it for good then. Inside, the compositor focuses each new
        // window itself.
        const ToolRun focused = Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), compositorWindow_});
        if (!focused.finished || focused.exitCode != 0) {
            why = "could not focus weston's window: " + focused.err;
            return false;
        }
        std::printf("e2e: weston running in window %s%s\n", qPrintable(compositorWindow_),
                    xwayland_.isEmpty() ? "" : qPrintable(QStringLiteral(", XWayland on ") + xwayland_));
        return true;
    }

    QTemporaryDir runtime_;
    QProcess process_;
    KeyboardLog xwaylandKeyboard_;
    QString xwayland_;
    QString compositorWindow_;
};

// The frame a window manager put round a window: _NET_FRAME_EXTENTS.
QMargins FrameExtents(const QString& id) {
    const std::vector<long> v = Numbers(Property(id, "_NET_FRAME_EXTENTS"));
    if (v.size() != 4) return {};
    return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]), static_cast<int>(v[3]));
}

// ---------------------------------------------------------------------------
// The scenario.

const std::string kMainTitle = "pemuのバイオリズム(Ver1.00)";
const std::string kDialogTitle = "誕生日の入力";

class Scenario {
public:
    // Runs the scenarios that fit the desktop; the exit code of the test.
    int RunAll();

    struct Named {
        const char* name;
        bool (Scenario::*run)();
    };

private:
    static const std::vector<Named>& All();
    bool Start();
    bool EnterBirthDate();
    bool Redisplay();
    bool DestroyFromOutside();
    bool WalkTheChart();
    bool ExitByKeyboard();
    bool WaylandSession() { return RunWayland(totalToday_); }

private:
    bool Fail(const std::string& step, const std::string& what) {
        std::printf("e2e: FAILED at step \"%s\":\n%s\n", step.c_str(), what.c_str());
        const std::string out = program_.readAllStandardOutput().toStdString();
        programKeyboard_.Read();
        const std::string err = program_.readAllStandardError().toStdString() + programKeyboard_.Other();
        if (!out.empty()) std::printf("e2e: program stdout:\n%s\n", out.c_str());
        if (!err.empty()) std::printf("e2e: program stderr:\n%s\n", err.c_str());
        if (program_.state() != QProcess::NotRunning) {
            Save(Screenshot(), QStringLiteral("e2e_failure.png"));
            program_.kill();
            program_.waitForFinished(5000);
        } else {
            std::printf("e2e: the program is no longer running (exit code %d, %s)\n", program_.exitCode(),
                        program_.exitStatus() == QProcess::NormalExit ? "normal exit" : "crashed");
        }
        return false;
    }
    void Step(const std::string& what) { std::printf("e2e: %s\n", what.c_str()); std::fflush(stdout); }
    bool Alive() const { return program_.state() == QProcess::Running; }

    std::optional<Window> FindWindow(const std::string& title) {
        for (const Window& w : VisibleWindowsOf(program_.processId()))
            if (w.title == title) return w;
        return std::nullopt;
    }
    bool WaitForWindow(const std::string& step, const std::string& title, Window& found) {
        const bool ok = WaitUntil(
            [&] {
                if (!Alive()) return true;
                if (auto w = FindWindow(title)) { found = *w; return true; }
                return false;
            },
            20s * gSlow);
        if (!Alive()) return Fail(step, "the program ended while waiting for the window \"" + title + "\"");
        if (!ok)
            return Fail(step, "no visible window \"" + title + "\" within " + std::to_string(20 * gSlow) +
                                  " s; visible windows:\n" +
                                  DescribeWindows(VisibleWindowsOf(program_.processId())));
        return true;
    }
    // The keyboard focus on `w`: handed over where nothing else does it; under
    // a window manager, which is to focus the window itself, only awaited.
    bool Focus(const std::string& step, const Window& w) {
        if (!gWm.empty()) {
            std::string focused;
            const bool ok = WaitUntil(
                [&] {
                    focused = Trimmed(Xdotool({QStringLiteral("getwindowfocus")}).out);
                    return focused == w.id.toStdString();
                },
                10s * gSlow);
            if (!ok)
                return Fail(step, gWm + " did not give the keyboard focus to \"" + w.title + "\" (" +
                                      w.id.toStdString() + ") within 10 s; it is on " + focused);
            return true;
        }
        const ToolRun r = Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), w.id});
        const std::string focused = Trimmed(Xdotool({QStringLiteral("getwindowfocus")}).out);
        if (!r.finished || r.exitCode != 0 || focused != w.id.toStdString())
            return Fail(step, "could not give the keyboard focus to \"" + w.title + "\" (" + w.id.toStdString() +
                                  "): xdotool " + (r.finished ? "exit " + std::to_string(r.exitCode) : "timed out") +
                                  ", focus is on " + focused + "\n" + r.err);
        return true;
    }
    bool Keys(const std::string& step, const QStringList& keys) {
        QStringList args{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")};
        args += keys;
        const ToolRun r = Xdotool(args);
        if (!r.finished || r.exitCode != 0)
            return Fail(step, "xdotool key " + keys.join(' ').toStdString() + " failed: " + r.err);
        return true;
    }
    bool XdotoolStep(const std::string& step, const QStringList& args) {
        const ToolRun r = Xdotool(args);
        if (!r.finished || r.exitCode != 0)
            return Fail(step, "xdotool " + args.join(' ').toStdString() + " failed: " + r.err);
        return true;
    }
    bool Type(const std::string& step, const QString& text) {
        const ToolRun r = Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
        if (!r.finished || r.exitCode != 0) return Fail(step, "xdotool type " + text.toStdString() + " failed: " + r.err);
        return true;
    }
    // Replaces the text of the focused field: select all, then type.
    bool Fill(const std::string& step, const QString& text) {
        return Keys(step, {QStringLiteral("ctrl+a")}) && Type(step, text);
    }

    // Takes screenshots until the chart for `total` is on the screen.
    bool WaitForChart(const std::string& step, int32_t total, const QRect& area, QImage& shot, ChartFrame& frame) {
        std::string why;
        std::vector<CurveCheck> last;
        const bool ok = WaitUntil(
            [&] {
                if (!Alive()) return true;
                shot = Screenshot();
                why.clear();
                last.clear();
                const auto f = LocateChart(shot, area, why);
                if (!f) return false;
                frame = *f;
                last = CheckCurves(shot, frame, total);
                return AllMatch(last);
            },
            15s * gSlow, 300ms);
        if (!Alive()) return Fail(step, "the program ended while waiting for the chart");
        if (!ok) {
            std::string what = "the chart for total = " + std::to_string(total) + " days did not appear within " +
                               std::to_string(15 * gSlow) + " s\n";
            if (!why.empty()) what += "  chart not found: " + why + "\n";
            if (!last.empty()) what += "  curves compared with the expected ones:\n" + Describe(last);
            return Fail(step, what);
        }
        return true;
    }

    // Waits until `title` is shown where it belongs: centred on the screen
    // with its frame (once a window manager has framed it), its outer width
    // `outerWidth` when given. The window is centred in logical pixels: the
    // space left of it and right of it (above and below) may differ by one
    // logical pixel, `gScale` device pixels, whenever what is left over is odd.
    bool WaitForPlace(const std::string& step, const std::string& title, std::optional<int> outerWidth, Window& w) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QMargins frame;
        QRect outer;
        const auto placed = [&] {
            const auto found = FindWindow(title);
            if (!found) return false;
            w = *found;
            frame = gWm.empty() ? QMargins() : FrameExtents(w.id);
            if (!gWm.empty() && frame.isNull()) return false;  // not framed yet
            outer = w.geometry.marginsAdded(frame);
            const int dx = (outer.left() - screen.left()) - (screen.right() - outer.right());
            const int dy = (outer.top() - screen.top()) - (screen.bottom() - outer.bottom());
            return std::abs(dx) <= gScale && std::abs(dy) <= gScale && (!outerWidth || outer.width() == *outerWidth);
        };
        if (!WaitUntil(placed, 15s * gSlow)) {
            std::ostringstream s;
            s << "expected \"" << title << "\" centred with its frame";
            if (outerWidth) s << ", " << *outerWidth << " px wide with it";
            s << "; seen: client " << w.geometry.x() << ',' << w.geometry.y() << ' ' << w.geometry.width() << 'x'
              << w.geometry.height() << ", frame (left, top, right, bottom) " << frame.left() << ", " << frame.top()
              << ", " << frame.right() << ", " << frame.bottom() << ", outer " << outer.x() << ',' << outer.y()
              << ' ' << outer.width() << 'x' << outer.height();
            return Fail(step, s.str());
        }
        std::printf("e2e:   \"%s\": client %d,%d %dx%d, frame %d,%d,%d,%d (left, top, right, bottom), outer %d,%d %dx%d\n",
                    title.c_str(), w.geometry.x(), w.geometry.y(), w.geometry.width(), w.geometry.height(),
                    frame.left(), frame.top(), frame.right(), frame.bottom(), outer.x(), outer.y(), outer.width(),
                    outer.height());
        return true;
    }

    // What the window asks of the window manager, and what that grants.
    bool CheckHints(const std::string& step, const Window& w, bool inTaskBar) {
        const std::vector<long> motif = Numbers(Property(w.id, "_MOTIF_WM_HINTS"));
        constexpr long kFunctions = 1, kAll = 1, kMinimize = 8, kMaximize = 16;
        if (motif.size() < 2 || !(motif[0] & kFunctions) || (motif[1] & (kAll | kMinimize | kMaximize)))
            return Fail(step, "\"" + w.title + "\" does not ask for no minimise and no maximise in _MOTIF_WM_HINTS: " +
                                  Property(w.id, "_MOTIF_WM_HINTS"));
        const std::string state = Property(w.id, "_NET_WM_STATE");
        if ((state.find("_NET_WM_STATE_SKIP_TASKBAR") == std::string::npos) == !inTaskBar)
            return Fail(step, "\"" + w.title + "\" is " + (inTaskBar ? "kept out of" : "listed in") +
                                  " the task bar: _NET_WM_STATE = " + state);
        const std::string allowed = Property(w.id, "_NET_WM_ALLOWED_ACTIONS");
        std::printf("e2e:   \"%s\": _MOTIF_WM_HINTS %s; %s allows: %s\n", w.title.c_str(),
                    Property(w.id, "_MOTIF_WM_HINTS").c_str(), gWm.c_str(), allowed.c_str());
        // A window of fixed size cannot be maximised either.
        if (!inTaskBar && allowed.find("MAXIMIZE") != std::string::npos)
            return Fail(step, gWm + " lets the main window be maximised: " + allowed);
        return true;
    }

    // Closes the error box `title` with Enter once the window manager has
    // focused it; the window manager must then give `owner` the focus back.
    bool CloseErrorBox(const std::string& title, const Window& owner) {
        Window box;
        if (!WaitForWindow("wait for the error box " + title, title, box) || !Focus("focus on the error box", box) ||
            !Keys("close the error box", {QStringLiteral("Return")}))
            return false;
        if (!WaitUntil([&] { return !FindWindow(title); }, 10s * gSlow))
            return Fail("close the error box", "the error box " + title + " is still open");
        return Focus("the focus back on \"" + owner.title + "\"", owner);
    }

    // Minimises the main window from outside; it must come back by itself.
    bool MinimiseAndReturn(const std::string& step, const Window& main) {
        QProcess spy;  // every change of the window's ICCCM state
        spy.start(QStringLiteral("xprop"), {QStringLiteral("-spy"), QStringLiteral("-id"), main.id, QStringLiteral("WM_STATE")});
        spy.waitForStarted(5000);
        const auto spied = [&] { return QString::fromLocal8Bit(spy.readAllStandardOutput()).toStdString(); };
        std::string seen = (WaitUntil([&] { return spy.bytesAvailable() > 0; }, 5s), spied());
        Step("minimising the main window (xdotool windowminimize)");
        Xdotool({QStringLiteral("windowminimize"), main.id});
        const bool back = WaitUntil(
            [&] {
                seen += spied();
                const std::string now = Tool(QStringLiteral("xprop"), {QStringLiteral("-id"), main.id, QStringLiteral("WM_STATE")}).out;
                return seen.find("Iconic") != std::string::npos && now.find("Normal") != std::string::npos &&
                       FindWindow(kMainTitle);
            },
            10s * gSlow);
        spy.kill();
        spy.waitForFinished(2000);
        if (seen.find("Iconic") == std::string::npos) {
            Step("(" + gWm + " did not minimise the window)");
            return true;
        }
        if (!back) return Fail(step, "the main window stayed minimised; its states:\n" + seen);
        Step("the main window was minimised and came back at once");
        return true;
    }

    // Destroys a modal window's X window from outside; the window must end
    // as its close box would, and the main window must take the focus again.
    bool DestroyWindow(const std::string& step, const std::string& title, const Window& main) {
        Window w;
        if (!WaitForWindow(step, title, w)) return false;
        Step("destroying \"" + title + "\" from outside (xdotool windowclose)");
        Xdotool({QStringLiteral("windowclose"), w.id});
        if (!WaitUntil([&] { return !Alive() || !FindWindow(title); }, 10s * gSlow) || !Alive())
            return Fail(step, "\"" + title + "\" did not end after its window was destroyed");
        return Focus(step + ": the main window again", main);
    }

    bool OpenFromMenu(const std::string& step, const QString& key, const Window& main) {
        if (!Keys(step, {QStringLiteral("alt+f")})) return false;
        // The menu is a window of its own: the item's key goes once it is up.
        const bool up = WaitUntil(
            [&] {
                for (const Window& w : VisibleWindowsOf(program_.processId()))
                    if (w.id != main.id) return true;
                return !Alive();
            },
            10s * gSlow, 100ms);
        if (!up || !Alive())
            return Fail(step, "no menu came up for Alt+F within " + std::to_string(10 * gSlow) + " s; visible windows:\n" +
                                  DescribeWindows(VisibleWindowsOf(program_.processId())));
        return Keys(step, {key});
    }

    // Under Wayland: the program as the compositor shows it.
    bool RunWayland(int32_t totalToday);

    Desktop desktop_;  // outlives the program
    QProcess program_;
    KeyboardLog programKeyboard_;  // natively under Wayland, from its standard error
    int32_t total_ = 0, totalToday_ = 0;  // days from the birth date to 2014-03-15 and to today
    Window main_;                         // the main window
    QImage shot_;                         // the last screenshot with a chart
    ChartFrame frame_;                    // where the chart was in it
};

// Waits until the screen changes from `before` and then holds still.
bool WaitForNewPicture(const QImage& before, QImage& now, milliseconds timeout) {
    QImage last;
    return WaitUntil(
        [&] {
            now = Screenshot();
            const bool settled = now != before && now == last;
            last = now;
            return settled;
        },
        timeout, 300ms);
}

bool Scenario::RunWayland(int32_t totalToday) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QProcessEnvironment x = desktop_.XWaylandEnvironment();
    // Who has weston's keyboard, from the protocol as the Wayland client
    // logs it (WAYLAND_DEBUG=client): natively the program, under XWayland
    // the X server, which then hands the keys to its X focus.
    KeyboardLog& keyboard = gWayland == "native" ? programKeyboard_ : desktop_.XWaylandKeyboard();
    const auto readLogs = [&] {
        programKeyboard_.Read();
        desktop_.ReadLog();
    };
    // Waits until the keyboard is on a surface that `wanted` accepts.
    const auto keyboardOn = [&](const std::string& step, const std::function<bool(const std::string&)>& wanted) {
        const bool ok = WaitUntil(
            [&] {
                readLogs();
                return !Alive() || wanted(keyboard.Focus());
            },
            20s * gSlow, 50ms);
        if (ok && Alive()) return true;
        return Fail(step, Alive() ? "the keyboard did not arrive within 20 s; what the compositor delivered:\n" +
                                        keyboard.Recent()
                                  : "the program ended");
    };
    QString mainId;  // the main window's X window under XWayland
    // Under XWayland, keys are sent once the compositor has given the main
    // window the X focus and XWayland the keyboard.
    const auto mainFocused = [&](const std::string& step) {
        if (mainId.isEmpty()) return true;
        std::string focused;
        if (!WaitUntil(
                [&] {
                    focused = Trimmed(Tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}, &x).out);
                    return focused == mainId.toStdString();
                },
                10s * gSlow))
            return Fail(step, "the main window did not get the X focus within 10 s; it is on " + focused);
        return keyboardOn(step, [](const std::string& surface) { return !surface.empty(); });
    };
    // Under XWayland the program's windows are X windows there. (Weston has
    // no task bar: its window manager keeps no _NET_WM_STATE hints.)
    if (gWayland == "xwayland") {
        std::string found;
        const bool ok = WaitUntil(
            [&] {
                found = Tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                         QStringLiteral("--pid"), QString::number(program_.processId())},
                             &x).out;
                return !Trimmed(found).empty();
            },
            20s * gSlow);
        if (!ok) return Fail("main window under XWayland", "the program opened no X window there");
        const QString id = QString::fromStdString(Trimmed(found)).section(QLatin1Char('\n'), 0, 0);
        mainId = id;
        const std::string state = Tool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_STATE")}, &x).out;
        const std::string extents = Tool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")}, &x).out;
        const std::string geometry = Tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id}, &x).out;
        std::printf("e2e:   main window %s is an XWayland window:\n%s%s%s", qPrintable(id), state.c_str(), extents.c_str(),
                    geometry.c_str());
    }
    // The main window is on the screen once its legend is: text in the three
    // legend colours, which the compositor's own desktop has none of.
    QImage shot;
    const auto colourCount = [](const QImage& img, QRgb colour) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += Rgb(img, x, y) == colour;
        return n;
    };
    const auto legendShown = [&] {
        shot = Screenshot();
        return std::min({colourCount(shot, 0x0000ff), colourCount(shot, 0xff0000), colourCount(shot, 0x008000)}) >= 20;
    };
    Step("waiting for the main window on the compositor's screen");
    if (!WaitUntil([&] { return !Alive() || legendShown(); }, 20s * gSlow) || !Alive())
        return Fail("main window", Alive() ? "no main window on the screen within 20 s" : "the program ended");
    QImage before = shot;
    WaitForNewPicture(QImage(), before, 5s * gSlow);  // drawn to the end
    Step("opening ﾌｧｲﾙ(&F) → 生年月日の入力(&S) with Alt+F, S");
    std::string mainSurface;
    if (!mainFocused("focus on the main window") ||
        !keyboardOn("the keyboard on the main window", [](const std::string& surface) { return !surface.empty(); }))
        return false;
    mainSurface = keyboard.Focus();
    Step("the keyboard is on " + mainSurface);
    if (mainId.isEmpty()) {
        // Alt+F held down until the menu is shown, as a hand holds a key for
        // a while: weston shows a popup only for the serial of the latest
        // key event, so a release that reaches it before the program's
        // request for the menu (a slow build) would refuse the menu.
        const int popups = keyboard.PopupsShown();
        if (!XdotoolStep("open the file menu", {QStringLiteral("keydown"), QStringLiteral("alt+f")})) return false;
        const bool shown = WaitUntil(
            [&] {
                readLogs();
                return !Alive() || keyboard.PopupsShown() > popups;
            },
            10s * gSlow, 20ms);
        if (!XdotoolStep("release Alt+F", {QStringLiteral("keyup"), QStringLiteral("alt+f")})) return false;
        if (!shown || !Alive())
            return Fail("open the file menu", "no menu shown for Alt+F within 10 s; what the compositor delivered:\n" +
                                                  keyboard.Recent());
        WaitForNewPicture(before, shot, 10s * gSlow);
    } else {
        if (!Keys("open the file menu", {QStringLiteral("alt+f")})) return false;
        // Under XWayland the menu is an X window of its own.
        const auto menuUp = [&] {
            const std::string ids = Tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                     QStringLiteral("--pid"), QString::number(program_.processId())},
                                         &x).out;
            return QString::fromStdString(ids).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() > 1;
        };
        if (!WaitUntil(menuUp, 10s * gSlow)) {
            readLogs();
            return Fail("open the file menu", "no menu came up for Alt+F within 10 s; X focus on " +
                                                  Trimmed(Tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}, &x).out) +
                                                  "; what the compositor delivered:\n" + keyboard.Recent());
        }
        WaitForNewPicture(QImage(), shot, 5s * gSlow);
    }
    before = shot;
    if (!Keys("choose 生年月日の入力", {QStringLiteral("s")})) return false;
    // The dialog is up once its blue prompt is, beside the legend's blue,
    // and natively once it has the keyboard.
    const int blueBefore = colourCount(before, 0x0000ff);
    if (!WaitUntil([&] { return !Alive() || colourCount(Screenshot(), 0x0000ff) > blueBefore + 100; }, 20s * gSlow) ||
        !Alive()) {
        readLogs();
        return Fail("wait for the birth-date dialog",
                    "no dialog on the screen within 20 s; what the compositor delivered:\n" + keyboard.Recent());
    }
    if (mainId.isEmpty() &&
        !keyboardOn("the keyboard on the dialog", [&](const std::string& surface) { return !surface.empty() && surface != mainSurface; }))
        return false;
    WaitForNewPicture(QImage(), shot, 5s * gSlow);  // drawn to the end
    Step("typing 1990 / 5 / 12 into the dialog");
    if (!Keys("dialog: to the year field", {QStringLiteral("Tab"), QStringLiteral("Tab")}) ||
        !Fill("dialog: year", QStringLiteral("1990")) || !Keys("dialog: to the month field", {QStringLiteral("Tab")}) ||
        !Fill("dialog: month", QStringLiteral("5")) || !Keys("dialog: to the day field", {QStringLiteral("Tab")}) ||
        !Fill("dialog: day", QStringLiteral("12")) || !Keys("dialog: Enter (OK)", {QStringLiteral("Return")}))
        return false;
    ChartFrame frame;
    if (!WaitForChart("chart for today after the birth date", totalToday, screen, shot, frame)) return false;
    WaitForNewPicture(QImage(), shot, 10s * gSlow);  // the rest of the screen settled
    Save(shot, QStringLiteral("e2e_wayland.png"));
    std::printf("e2e:   chart interior found at %d,%d (%d x %d)\n", frame.left, frame.top, frame.width, frame.height);
    // Ctrl+X once the main window has the keyboard back from the closed
    // dialog (natively, its surface again; under XWayland, the X focus).
    if (!mainFocused("focus back on the main window") ||
        (mainId.isEmpty() &&
         !keyboardOn("the keyboard back on the main window", [&](const std::string& surface) { return surface == mainSurface; })))
        return false;
    Step("pressing Ctrl+X");
    if (!Keys("Ctrl+X", {QStringLiteral("ctrl+x")})) return false;
    if (!program_.waitForFinished(10000 * gSlow)) {
        readLogs();
        return Fail("exit with Ctrl+X", "the program is still running 10 s after Ctrl+X; what the compositor delivered:\n" +
                                            keyboard.Recent());
    }
    if (program_.exitStatus() != QProcess::NormalExit || program_.exitCode() != 0)
        return Fail("exit with Ctrl+X", "the program ended with exit code " + std::to_string(program_.exitCode()));
    Step("the program ended with exit code 0");
    return true;
}

// The scenarios, in the order a user meets them; each goes on from where the
// one before it left the program.
const std::vector<Scenario::Named>& Scenario::All() {
    static const std::vector<Named> all = {
        {"start: the main window in its place", &Scenario::Start},
        {"birth date typed into the dialog: today's chart", &Scenario::EnterBirthDate},
        {"再表示 with 2014-03-15 typed into the date fields: its chart", &Scenario::Redisplay},
        {"the help window and the dialog destroyed from outside", &Scenario::DestroyFromOutside},
        {"the chart walked with ← → Page Up/Down, the wheel and Home", &Scenario::WalkTheChart},
        {"Ctrl+X in the day field ends the program", &Scenario::ExitByKeyboard},
    };
    return all;
}

int Scenario::RunAll() {
    const sys_days birth = sys_days{1990y / May / 12};
    total_ = DaysBetween(birth, sys_days{2014y / March / 15});
    totalToday_ = DaysBetween(birth, Today());
    std::printf("e2e: birth 1990-05-12, displayed 2014-03-15: %d days; today: %d days\n", total_, totalToday_);
    QDir().mkpath(QStringLiteral(ARTEFACT_DIR));
    QFile::remove(ArtefactPath(QStringLiteral("e2e_failure.png")));  // left by an earlier run

    std::vector<Named> scenarios;
    if (!gWayland.empty()) {
        scenarios = {{"start in a Wayland session", &Scenario::Start},
                     {"birth date and exit by keyboard under Wayland", &Scenario::WaylandSession}};
    } else {
        for (const Named& s : All())
            if (s.run != &Scenario::DestroyFromOutside || !gWm.empty()) scenarios.push_back(s);
    }
    std::string where = "scale " + std::to_string(gScale);
    if (!gWm.empty()) where += ", under " + gWm;
    if (!gWayland.empty()) where = "Wayland (" + gWayland + ")";
    if (const QString fonts = qEnvironmentVariable("FONT_CASE"); !fonts.isEmpty())
        where += ", fonts " + fonts.toStdString();

    int passed = 0, failed = 0, skipped = 0;
    for (const Named& s : scenarios) {
        const std::string name = std::string(s.name) + " (" + where + ")";
        if (failed > 0) {  // the program is gone, or in a state no later scenario starts from
            std::printf("e2e: [ SKIP ] %s\n", name.c_str());
            ++skipped;
            continue;
        }
        std::printf("e2e: [ RUN  ] %s\n", name.c_str());
        const bool ok = (this->*s.run)();
        std::printf("e2e: [ %s ] %s\n", ok ? " OK " : "FAIL", name.c_str());
        ++(ok ? passed : failed);
    }
    std::printf("e2e: %d passed, %d failed, %d skipped\n", passed, failed, skipped);
    return failed == 0 ? 0 : 1;
}

bool Scenario::Start() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return Fail("connect to the display", "no screen");
    if (std::string why; !desktop_.Start(why)) return Fail("start the desktop", why);
    Step("starting " PROGRAM_PATH);
    QStringList command{QStringLiteral(PROGRAM_PATH)};
    if (const QString wrapper = qEnvironmentVariable("E2E_WRAPPER"); !wrapper.isEmpty())
        command = wrapper.split(QLatin1Char(' '), Qt::SkipEmptyParts) + command;
    program_.setProgram(command.takeFirst());
    program_.setArguments(command);
    QProcessEnvironment env = desktop_.ProgramEnvironment();
    if (gScale > 1) env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(gScale));
    program_.setProcessEnvironment(env);
    program_.setProcessChannelMode(QProcess::SeparateChannels);
    if (gWayland == "native") {
        programKeyboard_.SetFile(desktop_.ProgramLog());
        program_.setStandardErrorFile(programKeyboard_.File());
    }
    program_.start();
    if (!program_.waitForStarted(20000 * gSlow))
        return Fail("start the program", "could not start " PROGRAM_PATH ": " + program_.errorString().toStdString());
    if (!gWayland.empty()) return true;

    if (!WaitForWindow("wait for the main window", kMainTitle, main_)) return false;
    Step("main window " + main_.id.toStdString() + " shown");
    if (!WaitForPlace("main window geometry", kMainTitle,
                      screen->geometry().width() - 1440 / kTwipsPerPixel * gScale, main_))
        return false;
    if (!gWm.empty() && (!CheckHints("main window hints", main_, false) || !MinimiseAndReturn("minimise", main_)))
        return false;
    return true;
}

bool Scenario::EnterBirthDate() {
    if (!Focus("focus the main window", main_)) return false;
    Step("opening ﾌｧｲﾙ(&F) → 生年月日の入力(&S) with Alt+F, S");
    if (!OpenFromMenu("open 生年月日の入力", QStringLiteral("s"), main_)) return false;

    Window dialog;
    if (!WaitForWindow("wait for the birth-date dialog", kDialogTitle, dialog)) return false;
    Step("dialog " + dialog.id.toStdString() + " shown");
    if (!gWm.empty() && (!WaitForPlace("dialog geometry", kDialogTitle, std::nullopt, dialog) ||
                         !CheckHints("dialog hints", dialog, true)))
        return false;
    if (!Focus("focus the birth-date dialog", dialog)) return false;
    // The focus starts on OK: OK → ｷｬﾝｾﾙ → year.
    if (!Keys("dialog: to the year field", {QStringLiteral("Tab"), QStringLiteral("Tab")})) return false;
    if (!gWm.empty()) {
        // A refused year: once the error box is closed, the window manager
        // gives the dialog the focus back and the keys go to the year again.
        Step("typing 1899 (refused)");
        if (!Fill("dialog: year 1899", QStringLiteral("1899")) || !Keys("dialog: Enter", {QStringLiteral("Return")}))
            return false;
        if (!CloseErrorBox("入力年エラー", dialog)) return false;
        Step("typing 1990 / 5 / 12 from the year field");
    } else {
        Step("typing 1990 / 5 / 12");
    }
    if (!Fill("dialog: year", QStringLiteral("1990"))) return false;
    if (!Keys("dialog: to the month field", {QStringLiteral("Tab")})) return false;
    if (!Fill("dialog: month", QStringLiteral("5"))) return false;
    if (!Keys("dialog: to the day field", {QStringLiteral("Tab")})) return false;
    if (!Fill("dialog: day", QStringLiteral("12"))) return false;
    if (!Keys("dialog: Enter (OK)", {QStringLiteral("Return")})) return false;

    const bool closed = WaitUntil([&] { return !Alive() || !FindWindow(kDialogTitle); }, 20s * gSlow);
    if (!Alive()) return Fail("accept the birth date", "the program ended after Enter in the dialog");
    if (!closed)
        return Fail("accept the birth date", "the dialog is still open 20 s after Enter; visible windows:\n" +
                                                 DescribeWindows(VisibleWindowsOf(program_.processId())));

    Step("dialog closed; waiting for today's chart");
    if (!WaitForChart("chart for today after the birth date", totalToday_, main_.geometry, shot_, frame_))
        return false;
    Save(shot_, QStringLiteral("e2e_today.png"));
    std::printf("e2e:   chart interior found at %d,%d (%d x %d), axis at row %d, %d ticks seen\n", frame_.left,
                frame_.top, frame_.width, frame_.height, frame_.axisRow, frame_.ticksSeen);
    return true;
}

bool Scenario::Redisplay() {
    // With no window manager the focus went back to the root window when the
    // dialog closed; hand it to the main window again. Inside it the focus is
    // still on the chart, so one Tab reaches the year field.
    if (!Focus("focus the main window again", main_)) return false;
    Step("typing 2014 / 3 / 15 into the date fields and pressing Enter");
    if (!Keys("main: chart → year field", {QStringLiteral("Tab")})) return false;
    if (!Fill("main: year", QStringLiteral("2014"))) return false;
    if (!Keys("main: to the month field", {QStringLiteral("Tab")})) return false;
    if (!gWm.empty()) {
        // A refused month: the keys go to the month field again afterwards.
        Step("typing month 13 (refused)");
        if (!Fill("main: month 13", QStringLiteral("13")) || !Keys("main: Enter", {QStringLiteral("Return")}) ||
            !CloseErrorBox("指定エラー", main_))
            return false;
    }
    if (!Fill("main: month", QStringLiteral("3"))) return false;
    if (!Keys("main: to the day field", {QStringLiteral("Tab")})) return false;
    if (!Fill("main: day", QStringLiteral("15"))) return false;
    if (!Keys("main: Enter (再表示)", {QStringLiteral("Return")})) return false;

    if (!WaitForChart("chart for 2014-03-15 after 再表示", total_, main_.geometry, shot_, frame_)) return false;
    WaitForNewPicture(QImage(), shot_, 5s * gSlow);  // the rest of the window repainted: the screen holds still
    Save(shot_, QStringLiteral("e2e_redisplay_2014-03-15.png"));
    std::printf("e2e:   chart interior found at %d,%d (%d x %d), axis at row %d, %d ticks seen\n", frame_.left,
                frame_.top, frame_.width, frame_.height, frame_.axisRow, frame_.ticksSeen);
    const std::vector<CurveCheck> checks = CheckCurves(shot_, frame_, total_);
    if (!AllMatch(checks))
        return Fail("check the chart for 2014-03-15", "the chart changed after it was seen:\n" + Describe(checks));
    std::printf("e2e:   curves for %d days match:\n%s", total_, Describe(checks).c_str());
    int columns = 0;
    const int thick = ThickAxisColumns(shot_, frame_, columns);
    if (thick > 0)
        return Fail("check the line width", std::to_string(thick) + " of " + std::to_string(columns) +
                                                " axis columns are not exactly one device pixel thick");
    std::printf("e2e:   the axis is one device pixel thick in all %d columns between ticks\n", columns);
    if (std::string why; !LegendInOrder(shot_, frame_, why)) return Fail("check the legend", why);

    // The picture must be the redisplayed one and not still today's chart:
    // the curves of today's date must miss on screen where their phase differs.
    const std::vector<CurveCheck> stale = CheckCurves(shot_, frame_, totalToday_);
    int differing = 0, checked = 0, missed = 0;
    for (size_t k = 0; k < stale.size(); ++k) {
        if ((totalToday_ - total_) % fact::kRhythms[k].period == 0) continue;  // same phase, same curve
        ++differing;
        checked += stale[k].checked;
        missed += stale[k].checked - stale[k].matched;
    }
    if (differing == 0) {
        Step("(today's curves coincide with those of 2014-03-15; the redisplay cannot be told apart by them)");
    } else if (missed < std::max(3, checked / 4)) {
        return Fail("the redisplay replaced today's chart",
                    "today's curves still fit the screen: only " + std::to_string(missed) + " of " +
                        std::to_string(checked) + " of their points are missing\n" + Describe(stale));
    } else {
        std::printf("e2e:   today's curves (%d days) no longer fit: %d of %d of their points missing\n", totalToday_,
                    missed, checked);
    }
    return true;
}

bool Scenario::DestroyFromOutside() {
    Step("opening ﾌｧｲﾙ(&F) → 操作説明(&T)");
    if (!OpenFromMenu("open 操作説明", QStringLiteral("t"), main_)) return false;
    Window help;
    if (!WaitForWindow("wait for the help window", "操作説明", help) ||
        !WaitForPlace("help window geometry", "操作説明", std::nullopt, help) ||
        !CheckHints("help window hints", help, true))
        return false;
    Save(Screenshot(), QStringLiteral("e2e_help.png"));
    if (!DestroyWindow("destroy the help window", "操作説明", main_)) return false;
    Step("opening the birth-date dialog again");
    if (!OpenFromMenu("open 生年月日の入力 again", QStringLiteral("s"), main_) ||
        !DestroyWindow("destroy the birth-date dialog", kDialogTitle, main_))
        return false;
    // As its Cancel: the chart is still the one for 2014-03-15.
    if (!WaitForChart("the chart after the destroyed dialog", total_, main_.geometry, shot_, frame_)) return false;
    Save(shot_, QStringLiteral("e2e_after_windowclose.png"));
    return true;
}

// From the chart of 2014-03-15 with the focus in the day field: back to the
// chart with Shift+Tab, then each key or wheel turn over it draws the chart
// of its day in the place where the chart was found, and the curves of the
// step before no longer fit.
bool Scenario::WalkTheChart() {
    if (!Keys("main: day field → chart", {QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab"),
                                           QStringLiteral("shift+Tab")}))
        return false;
    // The pointer rests low on the chart, under the curves, and leaves it
    // after each turn, so that no tooltip covers them.
    const QString x = QString::number(frame_.left + frame_.width / 2);
    const QString y = QString::number(frame_.top + frame_.height - 3);
    const QStringList over{QStringLiteral("mousemove"), QStringLiteral("--sync"), x, y};
    const QStringList away{QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("0"), QStringLiteral("0")};
    const auto wheel = [&](QStringList turn) { return over + turn + away; };
    struct Move {
        const char* what;
        QStringList xdotool;
        int32_t total;  // days from the birth date to the day then shown
    };
    const int32_t t = total_;
    const QStringList click4{QStringLiteral("click"), QStringLiteral("4")};
    const QStringList click5{QStringLiteral("click"), QStringLiteral("5")};
    const Move moves[] = {
        {"→: a day on", {QStringLiteral("key"), QStringLiteral("Right")}, t + 1},
        {"Page Down: a chart's days on", {QStringLiteral("key"), QStringLiteral("Next")}, t + 1 + kHyojiSu},
        {"←: a day back", {QStringLiteral("key"), QStringLiteral("Left")}, t + kHyojiSu},
        {"Page Up: a chart's days back", {QStringLiteral("key"), QStringLiteral("Prior")}, t},
        {"the wheel down a notch (click 5): a day on", wheel(click5), t + 1},
        {"the wheel up two notches (click 4 click 4): two days back", wheel(click4 + click4), t - 1},
        {"Shift + the wheel down a notch: a chart's days on",
         wheel(QStringList{QStringLiteral("keydown"), QStringLiteral("shift")} + click5 +
               QStringList{QStringLiteral("keyup"), QStringLiteral("shift")}),
         t - 1 + kHyojiSu},
        {"Home: back to today", {QStringLiteral("key"), QStringLiteral("Home")}, totalToday_},
    };
    int32_t before = total_;
    for (const Move& move : moves) {
        Step(std::string(move.what) + ": the chart for " + std::to_string(move.total) + " days");
        if (!XdotoolStep(move.what, move.xdotool)) return false;
        // The chart stays where it was found: only its curves are awaited.
        std::vector<CurveCheck> now;
        const bool drawn = WaitUntil(
            [&] {
                if (!Alive()) return true;
                shot_ = Screenshot();
                now = CheckCurves(shot_, frame_, move.total);
                return AllMatch(now);
            },
            15s * gSlow, 300ms);
        if (!Alive()) return Fail(move.what, "the program ended while waiting for the chart");
        if (!drawn)
            return Fail(move.what, "the chart for total = " + std::to_string(move.total) + " days did not appear within " +
                                       std::to_string(15 * gSlow) + " s; its curves compared:\n" + Describe(now));
        // Where the phases differ, the curves of the day before must miss.
        const std::vector<CurveCheck> stale = CheckCurves(shot_, frame_, before);
        int checked = 0, missed = 0;
        for (size_t k = 0; k < stale.size(); ++k) {
            if ((move.total - before) % fact::kRhythms[k].period == 0) continue;
            checked += stale[k].checked;
            missed += stale[k].checked - stale[k].matched;
        }
        if (checked > 0 && missed < std::max(3, checked / 4))
            return Fail(move.what, "the chart before the step still fits the screen: only " + std::to_string(missed) +
                                       " of " + std::to_string(checked) + " of its points are missing\n" +
                                       Describe(stale));
        before = move.total;
    }
    Save(shot_, QStringLiteral("e2e_walked_to_today.png"));
    // The focus back in the day field, where the next scenario presses Ctrl+X.
    return Keys("main: chart → day field", {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab")});
}

bool Scenario::ExitByKeyboard() {
    // The focus is still in the day field.
    Step("pressing Ctrl+X in the day field");
    if (!Keys("Ctrl+X", {QStringLiteral("ctrl+x")})) return false;
    if (!program_.waitForFinished(10000 * gSlow))
        return Fail("exit with Ctrl+X", "the program is still running 10 s after Ctrl+X; visible windows:\n" +
                                            DescribeWindows(VisibleWindowsOf(program_.processId())));
    if (program_.exitStatus() != QProcess::NormalExit || program_.exitCode() != 0)
        return Fail("exit with Ctrl+X", "the program ended with exit code " + std::to_string(program_.exitCode()) +
                                            (program_.exitStatus() == QProcess::NormalExit ? "" : " (crashed)"));
    Step("the program ended with exit code 0");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = QCoreApplication::arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--scale")); at >= 0 && at + 1 < args.size())
        gScale = std::max(1, args[at + 1].toInt());
    if (const qsizetype at = args.indexOf(QStringLiteral("--wm")); at >= 0 && at + 1 < args.size())
        gWm = args[at + 1].toStdString();
    if (const qsizetype at = args.indexOf(QStringLiteral("--wayland")); at >= 0 && at + 1 < args.size())
        gWayland = args[at + 1].toStdString();
    if (!qEnvironmentVariableIsEmpty("E2E_WRAPPER")) gSlow = 8;
    // A slower build of the program (the sanitizers') gets longer limits too.
    if (const int slow = qEnvironmentVariableIntValue("E2E_SLOW"); slow > gSlow) gSlow = slow;
    Scenario scenario;
    return scenario.RunAll();
}
