// The command line of the built program, end to end: help and version with
// no display, refusals in the program's words with nothing written, pictures
// written without a display (PNG, SVG, PDF) whose curves stand where the
// dates put them, and the PNG pixel for pixel the main window's chart.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/Start.h"
#include "startup/Module1.h"
#include "support/CurveOracle.h"
#include "support/LegendOracle.h"
#include "support/QtTestMain.h"
#include "windows/frmtavo.h"

#ifndef PROGRAM_PATH
#error "PROGRAM_PATH must name the built program"
#endif

namespace {

using namespace std::chrono;
using namespace curve_oracle;

// The chart box of a 1024-pixel screen: the screen less an inch (96 px) for
// the window, less 400 twips (26.7 px) for the chart's margins, rounded.
constexpr int kDefaultWidth = 901;

struct Result {
    int code = -1;
    QString out, err;
};

// Runs the built program with these arguments and no display, unless
// `display` is set.
Result RunProgram(const QStringList& args, const QString& prefix = {}, bool withDisplay = false,
                  const QString& program = QStringLiteral(PROGRAM_PATH)) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!withDisplay) {
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    }
    p.setProcessEnvironment(env);
    if (prefix.isEmpty()) {
        p.start(program, args);
    } else {
        // Through the shell, for a limit or another user set first.
        QStringList quoted;
        for (const QString& a : args) quoted << QStringLiteral("'%1'").arg(a);
        p.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), prefix + QStringLiteral(" '%1' ").arg(program) + quoted.join(u' ')});
    }
    Result r;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The lines on standard error: the program's own, the toolkit being kept quiet.
QStringList OwnLines(const QString& err) { return err.split(u'\n', Qt::SkipEmptyParts); }

QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QStringList Entries(const QString& dir) { return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }

TEST(CommandLine, HelpAndVersionWithoutADisplay) {
    for (const QString& option : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        const Result r = RunProgram({option});
        EXPECT_EQ(r.code, 0);
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("使い方: pemu-biorhythm"))) << r.out.toStdString();
        for (const char* name : {"--birth", "--date", "--output", "--width", "--help", "--version", "-platform",
                                 "-display", "終了コード"})
            EXPECT_TRUE(r.out.contains(QString::fromUtf8(name))) << name;
        EXPECT_EQ(r.err, QString());
    }
    for (const QString& option : {QStringLiteral("--version"), QStringLiteral("-v")}) {
        const Result r = RunProgram({option});
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, QStringLiteral("pemu-biorhythm 1.0.0\n"));
        EXPECT_EQ(r.err, QString());
    }
}

// The program copied alone, without its modules: the help and a PNG or PDF
// picture need none and work as before; an SVG picture is refused in one
// line naming the SVG writer's module, with the code of a picture not
// written and nothing left; a start that would open a window is refused in
// one line naming the windows' module, with the code for that, before any
// display is looked for (none is named here: that alone would give 2).
TEST(CommandLine, WithoutItsModulesOnlyWhatNeedsThemIsRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString alone = dir.filePath(QStringLiteral("pemu-biorhythm"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PROGRAM_PATH), alone));

    EXPECT_EQ(RunProgram({QStringLiteral("--version")}, {}, false, alone).out.toStdString(), "pemu-biorhythm 1.0.0\n");
    const QString png = dir.filePath(QStringLiteral("chart.png"));
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    for (const QString& file : {png, pdf}) {
        const Result written = RunProgram(
            {QStringLiteral("--birth"), QStringLiteral("1990-05-12"), QStringLiteral("--output"), file}, {}, false, alone);
        EXPECT_EQ(written.code, 0) << written.err.toStdString();
    }
    EXPECT_EQ(QImage(png).width(), kDefaultWidth);
    EXPECT_TRUE(Contents(pdf).startsWith("%PDF"));
    const Result svg = RunProgram({QStringLiteral("--birth"), QStringLiteral("1990-05-12"), QStringLiteral("--output"),
                                   dir.filePath(QStringLiteral("chart.svg"))},
                                  {}, false, alone);
    EXPECT_EQ(svg.code, 3);
    const QStringList svgLines = OwnLines(svg.err);
    ASSERT_EQ(svgLines.size(), 1) << svg.err.toStdString();
    EXPECT_TRUE(svgLines[0].startsWith(QStringLiteral("pemu-biorhythm: SVG 画像を書き出す部品を読み込めない")))
        << svgLines[0].toStdString();
    EXPECT_TRUE(svgLines[0].contains(QStringLiteral("pemu-biorhythm-svg.so"))) << svgLines[0].toStdString();
    EXPECT_EQ(Entries(dir.path()), (QStringList{"chart.pdf", "chart.png", "pemu-biorhythm"}));

    for (const QStringList& args : {QStringList{}, QStringList{QStringLiteral("--birth"), QStringLiteral("1990-05-12")}}) {
        const Result r = RunProgram(args, {}, false, alone);
        EXPECT_EQ(r.code, 5);
        const QStringList lines = OwnLines(r.err);
        ASSERT_EQ(lines.size(), 1) << r.err.toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("pemu-biorhythm: ウィンドウの部品を読み込めない")));
        EXPECT_TRUE(lines[0].contains(QStringLiteral("pemu-biorhythm-windows.so"))) << lines[0].toStdString();
    }
}

// What a run of the program loads, as the dynamic loader reports it
// (LD_DEBUG=files): each library's file name and the file that first
// needed or opened it.
std::map<QString, QString> LoadedBy(const QStringList& args) {
    QTemporaryDir log;
    const Result r = RunProgram(args, QStringLiteral("exec env LD_DEBUG=files LD_DEBUG_OUTPUT='%1/ld'").arg(log.path()));
    EXPECT_TRUE(r.code == 0) << args.join(u' ').toStdString() << ": " << r.err.toStdString();
    std::map<QString, QString> loaded;
    const QRegularExpression line(QStringLiteral("file=(\\S+) \\[\\d+\\];\\s+(?:needed by|dynamically loaded by) (\\S+)"));
    for (const QString& name : QDir(log.path()).entryList(QDir::Files)) {
        const QString text = QString::fromUtf8(Contents(QDir(log.path()).filePath(name)));
        for (auto m = line.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            loaded.emplace(QFileInfo(match.captured(1)).fileName(), QFileInfo(match.captured(2)).fileName());
        }
    }
    return loaded;
}

// A picture written, or the version asked for, loads neither Qt Widgets
// nor Qt Print Support nor their modules; Qt SVG comes with the SVG
// writer's module only for an SVG picture, never as the program's own
// library (Qt's SVG image plugin, which Qt's PNG writer loads with the
// other image plugins, may bring it).
TEST(CommandLine, APictureLoadsOnlyWhatItsFormatNeeds) {
    QTemporaryDir dir;
    const QString program = QFileInfo(QStringLiteral(PROGRAM_PATH)).fileName();
    for (const char* ext : {"png", "pdf", "svg", ""}) {
        const bool svg = QLatin1String(ext) == QLatin1String("svg");
        const QStringList args = *ext ? QStringList{"--birth", "1990-05-12", "--output", dir.filePath(QStringLiteral("chart.") + QLatin1String(ext))}
                                      : QStringList{"--version"};
        const std::string what = args.join(u' ').toStdString();
        const auto loaded = LoadedBy(args);
        const auto by = [&](const char* library) {
            const auto at = loaded.find(QString::fromLatin1(library));
            return at == loaded.end() ? QString() : at->second;
        };
        EXPECT_EQ(by("libQt6Gui.so.6"), program) << what;  // the loader's report is read
        for (const char* library : {"libQt6Widgets.so.6", "libQt6PrintSupport.so.6", "pemu-biorhythm-windows.so",
                                    "pemu-biorhythm-print.so"})
            EXPECT_EQ(by(library), QString()) << what << ": " << library << " loaded";
        EXPECT_EQ(by("pemu-biorhythm-svg.so").isEmpty(), !svg) << what;
        EXPECT_NE(by("libQt6Svg.so.6"), program) << what;
        if (svg) {
            EXPECT_EQ(by("libQt6Svg.so.6"), QStringLiteral("pemu-biorhythm-svg.so")) << what;
        }
    }
}

// A refused command line leaves an existing file as it was and says why in
// one line; a usage error adds a line pointing to --help.
TEST(CommandLine, RefusalsInTheProgramsWordsLeaveTheFileAsItWas) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("chart.png"));
    const QString svg = dir.filePath(QStringLiteral("chart.svg"));
    Write(out, "kept");
    Write(svg, "kept");
    const struct {
        QStringList args;
        int code;
        const char* says;  // the first line ends so
    } cases[] = {
        // The birth-date dialog's messages.
        {{"--birth", "1899-12-31"}, 1, "入力年が正しくありません。"},
        {{"--birth", "3000/1/1"}, 1, "入力年が正しくありません。"},
        {{"--birth", "1990-13-01"}, 1, "入力月が正しくありません。"},
        {{"--birth", "1990-00-10"}, 1, "入力月が正しくありません。"},
        {{"--birth", "1990年4月31日"}, 1, "入力日が正しくありません。"},
        {{"--birth", "１９９０－０２－２９"}, 1, "入力日が正しくありません。"},
        {{"--birth", "1990-1-0"}, 1, "入力日が正しくありません。"},
        // The redisplay check's.
        {{"--birth", "1990-05-12", "--date", "1989-12-31"}, 1, "年が正しくありません。"},
        {{"--birth", "1990-05-12", "--date", "1990-04-30"}, 1, "月が正しくありません。"},
        {{"--birth", "1990-05-12", "--date", "2014-13-01"}, 1, "月が正しくありません。"},
        {{"--birth", "1990-05-12", "--date", "1990-05-11"}, 1, "日が正しくありません。"},
        {{"--birth", "1990-05-12", "--date", "2014/2/29"}, 1, "日が正しくありません。"},
        {{"--birth", "1990-05-12", "--date", "2014-1-32"}, 1, "日が正しくありません。"},
        // Usage errors.
        {{"--colour", "red"}, 64, "「--colour」というオプションはありません。"},
        {{"-x"}, 64, "「-x」というオプションはありません。"},
        {{"-stylesheet", "a.qss"}, 64, "「-stylesheet」というオプションはありません。"},  // a Qt option not kept
        {{"-qwindowgeometry", "10x10"}, 64, "「-qwindowgeometry」というオプションはありません。"},
        {{"--birth"}, 64, "「--birth」の後に値がありません。"},
        {{"--help=yes"}, 64, "「--help」は値をとりません。"},
        {{"--birth", "1990.5.12"}, 64, "の形で書いて下さい）。"},
        {{"--birth", "1990-5"}, 64, "の形で書いて下さい）。"},
        {{"--birth", "1990-5/12"}, 64, "の形で書いて下さい）。"},
        {{"--date", "2014-03-15"}, 64, "「--date」は「--birth」と一緒に使って下さい。"},
        {{"--output", "x.png"}, 64, "「--output」は「--birth」と一緒に使って下さい。"},
        {{"--birth", "1990-05-12", "--width", "640"}, 64, "「--width」は「--output」と一緒に使って下さい。"},
        {{"--birth", "1990-05-12", "-o", "x.png", "--width", "99"}, 64, "ピクセル数で指定して下さい）。"},
        {{"--birth", "1990-05-12", "-o", "x.png", "--width", "10001"}, 64, "ピクセル数で指定して下さい）。"},
        {{"--birth", "1990-05-12", "-o", "x.png", "--width", "6.4e2"}, 64, "ピクセル数で指定して下さい）。"},
        {{"--birth", "1990-05-12", "-platform"}, 64, "「-platform」の後に値がありません。"},
        {{"stray"}, 64, "余分な引数「stray」があります。"},
    };
    for (const auto& c : cases) {
        for (const QString& file : {out, svg}) {
            QStringList args = c.args;
            if (c.code == 1) args << QStringLiteral("--output") << file;
            const Result r = RunProgram(args);
            const std::string what = args.join(u' ').toStdString();
            EXPECT_EQ(r.code, c.code) << what;
            const QStringList lines = OwnLines(r.err);
            ASSERT_EQ(lines.size(), c.code == 64 ? 2 : 1) << what << "\n" << r.err.toStdString();
            EXPECT_TRUE(lines[0].startsWith(QStringLiteral("pemu-biorhythm: "))) << what;
            EXPECT_TRUE(lines[0].endsWith(QString::fromUtf8(c.says))) << what << "\n" << lines[0].toStdString();
            if (c.code == 64) {
                EXPECT_EQ(lines[1], QStringLiteral("詳しくは「pemu-biorhythm --help」で見られます。"));
            }
            EXPECT_EQ(r.out, QString()) << what;
            EXPECT_EQ(Contents(file), "kept") << what;
            if (c.code == 64) break;  // no file named: once is enough
        }
    }
    // An extension the program cannot write is refused before anything is drawn.
    const Result r = RunProgram({"--birth", "1990-05-12", "--output", dir.filePath("chart.jpg")});
    EXPECT_EQ(r.code, 64);
    EXPECT_TRUE(r.err.contains(QStringLiteral("拡張子を .png、.svg、.pdf のどれかにして下さい。")));
    EXPECT_EQ(Entries(dir.path()), (QStringList{"chart.png", "chart.svg"}));
}

// The edges of each bounded value are accepted: a birth date from 1900-01-01
// to today, a displayed date from the birth date to 32767-12-31, a width
// from 100 to 10000 pixels (the picture then that wide).
TEST(CommandLine, EdgesOfEachBoundedValueAreAccepted) {
    QTemporaryDir dir;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const QString today = QStringLiteral("%1-%2-%3").arg(local.tm_year + 1900).arg(local.tm_mon + 1).arg(local.tm_mday);
    const struct {
        QStringList args;
        int width;
    } cases[] = {
        {{"--birth", "1900-01-01"}, kDefaultWidth},
        {{"--birth", today}, kDefaultWidth},
        {{"--birth", "1990-05-12", "--date", "1990-05-12"}, kDefaultWidth},
        {{"--birth", "1990-05-12", "--date", "32767-12-31"}, kDefaultWidth},
        {{"--birth", "1990-05-12", "--width", "100"}, 100},
        {{"--birth", "1990-05-12", "--width", "10000"}, 10000},
    };
    for (const auto& c : cases) {
        const QString file = dir.filePath(QStringLiteral("chart.png"));
        QFile::remove(file);
        const QStringList args = c.args + QStringList{"--output", file};
        const Result r = RunProgram(args);
        const std::string what = args.join(u' ').toStdString();
        EXPECT_EQ(r.code, 0) << what << "\n" << r.err.toStdString();
        EXPECT_EQ(OwnLines(r.err), QStringList()) << what;
        EXPECT_EQ(QImage(file).size(), QSize(c.width, kBoxHeight)) << what;
    }
}

// -platform and -display choose the display as QT_QPA_PLATFORM and DISPLAY
// do: the program's own line when it cannot be opened.
TEST(CommandLine, PlatformAndDisplayOptionsChooseTheDisplay) {
    const struct {
        QStringList args;
        const char* named;
    } cases[] = {
        {{"-display", ":4711"}, "DISPLAY=:4711"},
        {{"--display=:4712"}, "DISPLAY=:4712"},
        {{"-platform", "nosuchplatform"}, "QT_QPA_PLATFORM=nosuchplatform"},
    };
    for (const auto& c : cases) {
        const Result r = RunProgram(c.args);
        EXPECT_EQ(r.code, 2) << c.named;
        const QStringList lines = OwnLines(r.err);
        ASSERT_EQ(lines.size(), 1) << r.err.toStdString();
        EXPECT_TRUE(lines[0].contains(QString::fromUtf8(c.named))) << lines[0].toStdString();
    }
}

// A file that cannot be written: the message, exit code 3, the existing file
// as it was and no temporary file left beside it.
TEST(CommandLine, UnwritableFolderAndFullDiskLeaveNothingBehind) {
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("chart.png"));
    Write(kept, "kept");
    const auto expectNotWritten = [&](const Result& r, const QString& folder, const char* says) {
        EXPECT_EQ(r.code, 3) << r.err.toStdString();
        const QStringList lines = OwnLines(r.err);
        ASSERT_EQ(lines.size(), 1) << r.err.toStdString();
        EXPECT_TRUE(lines[0].contains(QString::fromUtf8(says))) << lines[0].toStdString();
        EXPECT_EQ(Contents(kept), "kept");
        EXPECT_EQ(Entries(folder), Entries(folder).filter(QRegularExpression(QStringLiteral("^[^.]"))))
            << "a temporary file left in " << folder.toStdString();
    };
    // No such folder, and a file where the folder should be.
    expectNotWritten(RunProgram({"--birth", "1990-05-12", "--output", dir.filePath("missing/chart.png")}), dir.path(),
                     "フォルダがないか");
    expectNotWritten(RunProgram({"--birth", "1990-05-12", "--output", kept + "/chart.png"}), dir.path(), "フォルダがないか");

    // A folder the user may not write to: as root, the program runs as nobody.
    const QString locked = dir.filePath(QStringLiteral("locked"));
    QDir().mkpath(locked);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ExeOther | QFileDevice::ReadOther);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                      QFileDevice::ExeOther);
    // nobody runs a copy of the program from a folder of its reach: the build
    // folder may lie in one that only its owner can enter.
    QTemporaryDir reachable;
    const QString copy = reachable.filePath(QStringLiteral("pemu-biorhythm"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PROGRAM_PATH), copy));
    const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadOther | QFileDevice::ExeOther;
    QFile::setPermissions(reachable.path(), everyone);
    QFile::setPermissions(copy, everyone);
    const QString asUser = geteuid() == 0 ? QStringLiteral("cd '%1' && exec setpriv --reuid=65534 --regid=65534 --clear-groups")
                                                .arg(reachable.path())
                                          : QStringLiteral("exec");
    const QString lockedFile = locked + QStringLiteral("/chart.png");
    const Result denied = RunProgram({"--birth", "1990-05-12", "--output", lockedFile}, asUser, false, copy);
    if (denied.err.contains(QLatin1String("setpriv"))) GTEST_SKIP() << "setpriv cannot change user here";
    EXPECT_EQ(denied.code, 3) << denied.err.toStdString();
    EXPECT_TRUE(denied.err.contains(QStringLiteral("書き込みが許されていません"))) << denied.err.toStdString();
    EXPECT_EQ(Entries(locked), QStringList());

    // A full disk, as the limit on a file's size makes it: the write fails
    // part way, and the file already there stays.
    for (const char* name : {"chart.png", "chart.svg", "chart.pdf"}) {
        const QString target = dir.filePath(QString::fromLatin1(name));
        Write(target, "kept");
        const Result full = RunProgram({"--birth", "1990-05-12", "--output", target}, QStringLiteral("trap '' XFSZ; ulimit -f 1; exec"));
        EXPECT_EQ(full.code, 3) << name << full.err.toStdString();
        EXPECT_TRUE(full.err.contains(QStringLiteral("ディスクがいっぱいか"))) << full.err.toStdString();
        EXPECT_EQ(Contents(target), "kept") << name;
    }
    EXPECT_EQ(Entries(dir.path()), (QStringList{"chart.pdf", "chart.png", "chart.svg", "locked"}));
}

// 1990-05-12 to 2014-03-15, 8708 days.
const year_month_day kBirth{year{1990}, month{5}, day{12}};
const year_month_day kShown{year{2014}, month{3}, day{15}};

QString PdfText(const QString& file) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(CommandLine, PicturesWithoutADisplayShowTheCurvesWhereTheDatesPutThem) {
    QTemporaryDir dir;
    EXPECT_EQ(DaysBetween(kBirth, kShown), 8708);
    const QString sentence = QStringLiteral("1990年5月12日に生まれて、2014年3月15日まで8708日になります。");
    // Widths and the days they hold: one day per 280 twips of the box, and one.
    const struct {
        std::optional<int> width;
        int days;
    } sizes[] = {{std::nullopt, 49}, {640, 35}, {1777, 96}};
    for (const auto& s : sizes) {
        const int width = s.width.value_or(kDefaultWidth);
        for (const char* ext : {"png", "svg", "pdf"}) {
            const QString file = dir.filePath(QStringLiteral("chart%1.%2").arg(width).arg(QLatin1String(ext)));
            QStringList args{"--birth", "1990/5/12", "--date", "2014年3月15日", "--output", file};
            if (s.width) args << QStringLiteral("--width") << QString::number(*s.width);
            const Result r = RunProgram(args);
            const std::string what = args.join(u' ').toStdString();
            ASSERT_EQ(r.code, 0) << what << r.err.toStdString();
            EXPECT_EQ(OwnLines(r.err), QStringList()) << what;
            const bool png = QLatin1String(ext) == QLatin1String("png");
            const QImage picture = png ? QImage(file) : Rendered(file, dir.path());
            ASSERT_FALSE(picture.isNull()) << what;
            if (png) EXPECT_EQ(picture.size(), QSize(width, kBoxHeight)) << what;
            else EXPECT_NEAR(picture.width(), width, 1) << what;  // the page rounded up to whole pixels
            ExpectCurves(picture, width, s.days, kBirth, kShown, what);
            // The vector pages carry the sentence and the legend as text.
            if (QLatin1String(ext) == QLatin1String("svg")) {
                const QString text = QString::fromUtf8(Contents(file));
                for (const QString& t : {sentence, QStringLiteral("身体"), QStringLiteral("感情"), QStringLiteral("知性")})
                    EXPECT_TRUE(text.contains(t)) << what << " " << t.toStdString();
            }
            if (QLatin1String(ext) == QLatin1String("pdf")) {
                const QString text = PdfText(file).remove(QRegularExpression(QStringLiteral("\\s")));
                for (const QString& t : {sentence, QStringLiteral("身体"), QStringLiteral("感情"), QStringLiteral("知性")})
                    EXPECT_TRUE(text.contains(t)) << what << " " << t.toStdString() << "\n" << text.toStdString();
            }
        }
    }
}

// One chart kept in the tree as the reference, checked by eye when it was
// made: born 1990-05-12, shown from 2014-03-15, as --output writes it. The
// reference has the curves where the days lived put them, and the program's
// picture is the reference pixel for pixel inside the frame (whose shades
// are the toolkit's), except for the glyphs of the day strip and the month
// labels, which each machine's fonts draw their own way: in their rows only
// the curves' pixels are compared.
TEST(CommandLine, PictureIsTheReferencePixelForPixel) {
    const QString name = QStringLiteral("chart_1990-05-12_2014-03-15.png");
    const QImage reference = QImage(QStringLiteral(REFERENCE_DIR "/") + name).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(reference.isNull());
    ExpectCurves(reference, kDefaultWidth, 49, kBirth, kShown, "the reference picture");
    QTemporaryDir dir;
    const QString file = dir.filePath(name);
    const Result r = RunProgram({"--birth", "1990-05-12", "--date", "2014-03-15", "--output", file});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QImage made = QImage(file).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(made.size(), reference.size());
    const auto isCurve = [](QRgb c) {
        for (const auto& rhythm : fact::kRhythms)
            if ((c & 0xffffff) == (qRgb(rhythm.curve.r, rhythm.curve.g, rhythm.curve.b) & 0xffffff)) return true;
        return false;
    };
    // The 8th and 9th text lines of the interior, and two pixels for a
    // font's descent below them.
    const int textTop = kFrame + static_cast<int>(7 * fact::kLineTwips / fact::kTwipsPerPixel);
    const int textBottom = kFrame + static_cast<int>(9 * fact::kLineTwips / fact::kTwipsPerPixel) + 2;
    int differing = 0;
    std::string first;
    for (int y = kFrame; y < made.height() - kFrame; ++y)
        for (int x = kFrame; x < made.width() - kFrame; ++x) {
            const QRgb a = reference.pixel(x, y), b = made.pixel(x, y);
            if (y >= textTop && y <= textBottom && !isCurve(a) && !isCurve(b)) continue;
            if (a == b) continue;
            if (++differing <= 5)
                first += " (" + std::to_string(x) + ", " + std::to_string(y) + "): " + QColor(a).name().toStdString() +
                         " in the reference, " + QColor(b).name().toStdString() + " made;";
        }
    if (differing > 0) made.save(QStringLiteral(ARTEFACT_DIR "/cli_reference_made.png"));
    EXPECT_EQ(differing, 0) << "pixels differ, the first:" << first << " (the picture made is kept)";
}

// Beside each rhythm's name in the legend of an SVG and a PDF picture, the
// line in that rhythm's curve colour, wherever the width puts the names.
TEST(CommandLine, LegendLinesHaveTheirRhythmsCurveColours) {
    QTemporaryDir dir;
    for (const int width : {kDefaultWidth, 100}) {
        for (const char* ext : {"svg", "pdf"}) {
            const QString file = dir.filePath(QStringLiteral("chart%1.%2").arg(width).arg(QLatin1String(ext)));
            const Result r = RunProgram({"--birth", "1990-05-12", "--date", "2014-03-15", "--output", file, "--width",
                                         QString::number(width)});
            ASSERT_EQ(r.code, 0) << r.err.toStdString();
            QString pdf = file;
            if (QLatin1String(ext) == QLatin1String("svg")) {  // read as a PDF that librsvg makes of it
                pdf = dir.filePath(QStringLiteral("from-svg.pdf"));
                QProcess convert;
                convert.start(QStringLiteral("rsvg-convert"), {QStringLiteral("-f"), QStringLiteral("pdf"),
                                                               QStringLiteral("-o"), pdf, file});
                ASSERT_TRUE(convert.waitForFinished(30000) && convert.exitCode() == 0);
            }
            EXPECT_EQ(legend_oracle::LegendMismatch(pdf, dir.path()), "") << ext << " " << width;
        }
    }
}

// The dates as written: each form in half-width and full-width digits, and
// the birth date's parts in the sentence as they were written.
TEST(CommandLine, DatesInEachFormAsWritten) {
    QTemporaryDir dir;
    const struct {
        const char* birth;
        const char* date;
        const char* sentenceStart;
    } forms[] = {
        {"1990-05-12", "2014-03-15", "1990年05月12日に生まれて、2014年3月15日まで8708日"},
        {"1990/5/12", "2014/3/15", "1990年5月12日に生まれて、2014年3月15日まで8708日"},
        {"1990年5月12日", "2014年03月15日", "1990年5月12日に生まれて、2014年3月15日まで8708日"},
        {"１９９０－０５－１２", "２０１４／３／１５", "１９９０年０５月１２日に生まれて、2014年3月15日まで8708日"},
        {"１９９０年５月１２日", " 2014-3-15 ", "１９９０年５月１２日に生まれて、2014年3月15日まで8708日"},
    };
    for (const auto& f : forms) {
        const QString file = dir.filePath(QStringLiteral("chart.svg"));
        const Result r = RunProgram({"--birth", f.birth, "--date", f.date, "--output", file});
        ASSERT_EQ(r.code, 0) << f.birth << " " << r.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(Contents(file)).contains(QString::fromUtf8(f.sentenceStart))) << f.birth;
    }
}

// ---------------------------------------------------------------------------
// The PNG against the main window's chart, the window on the offscreen
// platform reaching the same state by the dialog and 再表示.

class MainWindowOn : public frmtavo {
public:
    MainWindowOn(Module1& m, int screenWidthTwips) : frmtavo(m, screenWidthTwips) {}
};

TEST(CommandLine, PngIsTheMainWindowsChartPixelForPixel) {
    QTemporaryDir dir;
    for (const int width : {kDefaultWidth, 640, 1777}) {
        const QString file = dir.filePath(QStringLiteral("chart.png"));
        const QStringList args{"--birth", "1990-05-12", "--date", "2014-03-15", "--output", file, "--width",
                               QString::number(width)};
        ASSERT_EQ(RunProgram(args).code, 0);
        const QImage exported = QImage(file).convertToFormat(QImage::Format_RGB32);

        // The window on the screen where its chart is that wide: the screen
        // less an inch and the chart's 400 twips of margins.
        std::vector<QByteArray> argvStrings{"pemu-biorhythm"};
        for (const QString& a : args) argvStrings.push_back(a.toUtf8());
        std::vector<char*> argv;
        for (QByteArray& a : argvStrings) argv.push_back(a.data());
        cli::Reading reading = cli::ReadCommandLine(static_cast<int>(argv.size()), argv.data());
        ASSERT_FALSE(reading.exitCode);
        Module1 m;
        Main(m, LocalToday(), {});
        MainWindowOn window(m, width * 15 + 1440 + 400);
        cli::ShowRequestedChart(window, m, reading.options);
        window.show();
        auto* chart = window.findChild<QWidget*>(QStringLiteral("pictavo"));
        ASSERT_TRUE(chart);
        ASSERT_EQ(chart->width(), width);
        const QImage shown = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown.size(), exported.size()) << width;
        if (shown != exported) {
            int differing = 0;
            for (int y = 0; y < std::min(shown.height(), exported.height()); ++y)
                for (int x = 0; x < std::min(shown.width(), exported.width()); ++x)
                    differing += shown.pixel(x, y) != exported.pixel(x, y);
            QDir().mkpath(QStringLiteral(ARTEFACT_DIR));
            shown.save(QStringLiteral(ARTEFACT_DIR "/cli_window_%1.png").arg(width));
            exported.save(QStringLiteral(ARTEFACT_DIR "/cli_export_%1.png").arg(width));
            ADD_FAILURE() << width << ": " << differing << " pixels differ (pictures kept)";
        }
        window.close();
    }
}

// ---------------------------------------------------------------------------
// On an X display (CTest runs this under Xvfb): the built program started
// with --birth and --date shows that chart, the same pixels as the PNG.

TEST(CommandLineOnDisplay, StartWithBirthAndDateShowsThatChart) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("chart.png"));
    ASSERT_EQ(RunProgram({"--birth", "1990/5/12", "--date", "2014-03-15", "--output", file}).code, 0);
    const QImage chart = QImage(file).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(chart.width(), kDefaultWidth);  // the screen is 1024 pixels wide

    QProcess program;
    program.start(QStringLiteral(PROGRAM_PATH), {"--birth", "1990/5/12", "--date", "2014-03-15"});
    ASSERT_TRUE(program.waitForStarted());
    const auto found = [&](const QImage& screen) {
        for (int y = 0; y + chart.height() <= screen.height(); ++y)
            for (int x = 0; x + chart.width() <= screen.width(); ++x) {
                if (screen.pixel(x, y) != chart.pixel(0, 0) || screen.pixel(x + 3, y + 3) != chart.pixel(3, 3)) continue;
                bool same = true;
                for (int cy = 0; cy < chart.height() && same; ++cy)
                    same = std::equal(reinterpret_cast<const QRgb*>(chart.constScanLine(cy)),
                                      reinterpret_cast<const QRgb*>(chart.constScanLine(cy)) + chart.width(),
                                      reinterpret_cast<const QRgb*>(screen.constScanLine(y + cy)) + x);
                if (same) return true;
            }
        return false;
    };
    bool shown = false;
    QImage screen;
    for (int i = 0; i < 100 && !shown; ++i) {
        QThread::msleep(200);
        screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        shown = found(screen);
    }
    QDir().mkpath(QStringLiteral(ARTEFACT_DIR));
    screen.save(QStringLiteral(ARTEFACT_DIR "/cli_start_with_birth_and_date.png"));
    EXPECT_TRUE(shown) << "the chart was not on the screen (screenshot kept)";
    EXPECT_EQ(program.state(), QProcess::Running);
    program.terminate();
    program.waitForFinished(10000);
}

}  // namespace

int main(int argc, char** argv) { return RunTestsIn<QApplication>(argc, argv); }
