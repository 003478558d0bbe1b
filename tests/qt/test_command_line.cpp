// The command line of the built program, end to end: help and version with
// no display, refusals in the program's words with nothing written, pictures
// written without a display (PNG, SVG, PDF) whose curves stand where the
// dates put them, the PNG pixel for pixel the main window's chart, and the
// table of values, for spreadsheets and on standard output for scripts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/WindowStart.h"
#include "startup/Module1.h"
#include "support/CalendarOracle.h"
#include "support/CriticalOracle.h"
#include "support/CurveOracle.h"
#include "support/LegendOracle.h"
#include "support/QtTestMain.h"
#include "support/TestUsers.h"
#include "windows/frmtavo.h"

#ifndef PROGRAM_PATH
#error "PROGRAM_PATH must name the built program"
#endif
#ifndef NO_JAPANESE_FONTS
#error "NO_JAPANESE_FONTS must name a font configuration without Japanese"
#endif
#ifndef WRITE_FAULTS
#error "WRITE_FAULTS must name the library of faults in the file system (write_faults.cpp)"
#endif
#ifndef WHOLE_FILE_WRITER
#error "WHOLE_FILE_WRITER must name the program that writes a file with a second thread (whole_file_writer.cpp)"
#endif

namespace {

using namespace std::chrono;
using namespace curve_oracle;

// The chart box of a 1024-pixel screen: the screen less an inch (96 px) for
// the window, less 400 twips (26.7 px) for the chart's margins, rounded.
constexpr int kDefaultWidth = 901;

// How long a run of the program may take before a case gives it up: one
// writing a picture 10 000 pixels wide takes 7 s in the AddressSanitizer
// build on a loaded machine of two cores.
constexpr int kRunBoundMs = 120000;

struct Result {
    int code = -1;
    QString out, err;
    QByteArray rawErr;  // standard error's bytes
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
    if (!p.waitForFinished(kRunBoundMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.rawErr = p.readAllStandardError();
    r.err = QString::fromUtf8(r.rawErr);
    return r;
}

// Runs the built program with arguments given as bytes, UTF-8 or not, in
// `folder`, with no display: Python's os.execv passes them as they are.
Result RunWithBytes(const std::vector<QByteArray>& args, const QString& folder) {
    QStringList hex{QStringLiteral("-c"),
                    QStringLiteral("import os, sys; os.chdir(sys.argv[1]); "
                                   "os.execv(sys.argv[2], [sys.argv[2]] + [bytes.fromhex(a) for a in sys.argv[3:]])"),
                    folder, QStringLiteral(PROGRAM_PATH)};
    for (const QByteArray& a : args) hex << QString::fromLatin1(a.toHex());
    return RunProgram(hex, {}, false, QStringLiteral("python3"));
}

// The lines on standard error, each the program's own: the toolkit is kept
// quiet, and fontconfig, on the tests' font configuration (FONTCONFIG_FILE)
// whose caches CTest's fixture font_caches made first, has nothing to write
// nor to say, whatever the state of the machine's own cache.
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

// Names as one line, for a message.
std::string Listed(const QStringList& names) { return names.join(u' ').toStdString(); }

// The folder as the kernel names it (links resolved), as the fault library
// matches it.
QString Canonical(const QTemporaryDir& dir) { return QFileInfo(dir.path()).canonicalFilePath(); }

// The environment that puts the faults in the file system
// (tests/qt/write_faults.cpp) in front of the C library for the files in
// `folder`, `faults` as WRITE_FAULT takes them. AddressSanitizer is told not
// to mind the library standing before it.
std::vector<std::string> FaultEnvironment(const QString& folder, const QString& faults) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    return {"LD_PRELOAD=" WRITE_FAULTS, "WRITE_FAULT_FOLDER=" + folder.toStdString(),
            "WRITE_FAULT=" + faults.toStdString(),
            "ASAN_OPTIONS=" + (asan && *asan ? std::string(asan) + ":" : std::string()) + "verify_asan_link_order=0"};
}

// The same as a prefix for RunProgram.
QString WithFaults(const QString& folder, const QString& faults) {
    QString prefix = QStringLiteral("exec env");
    for (const std::string& v : FaultEnvironment(folder, faults)) prefix += QStringLiteral(" '%1'").arg(QString::fromStdString(v));
    return prefix;
}

TEST(CommandLine, HelpAndVersionWithoutADisplay) {
    for (const QString& option : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        const Result r = RunProgram({option});
        EXPECT_EQ(r.code, 0);
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("使い方: pemu-biorhythm"))) << r.out.toStdString();
        for (const char* name : {"--birth", "--date", "--output", "--width", "--days", "--remind", ".ics", "要注意日",
                                 "--help", "--version", "-platform", "-display", "終了コード"})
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

// The exit status section of a manual page (its title `section`): each
// code with its item's text, the page's requests and font changes left out.
std::map<int, QString> ExitStatusOfManualPage(const QString& page, const QString& section) {
    const QString text = QString::fromUtf8(Contents(QStringLiteral(MANUAL_DIR "/") + page));
    const qsizetype start = text.indexOf(QStringLiteral("\n.SH ") + section + u'\n');
    const qsizetype end = text.indexOf(QStringLiteral("\n.SH "), start + 1);
    std::map<int, QString> items;
    int code = -1;
    const QStringList lines = text.mid(start, end - start).split(u'\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i - 1] == QLatin1String(".TP") && lines[i].startsWith(QLatin1String(".B ")))
            code = lines[i].mid(3).toInt();
        else if (code >= 0 && !lines[i].startsWith(u'.'))
            items[code] += QString(lines[i]).remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]"))).replace(QStringLiteral("\\-"), QStringLiteral("-"));
    }
    return items;
}

// --help's exit codes each with the meaning the manual page gives it: the
// Japanese page's item for the code opens with --help's words for it, and
// the English page lists the same codes.
TEST(CommandLine, HelpsExitCodesMeanWhatTheManualPageSays) {
    const Result r = RunProgram({QStringLiteral("--help")});
    ASSERT_EQ(r.code, 0);
    const QString heading = QStringLiteral("終了コード: ");
    const qsizetype codes = r.out.indexOf(heading);
    ASSERT_GE(codes, 0) << r.out.toStdString();
    std::map<int, QString> help;
    const QString listed = r.out.mid(codes + heading.size()).remove(u'\n');
    for (const QString& entry : listed.split(QRegularExpression(QStringLiteral("、(?=[0-9])")))) {
        const qsizetype space = entry.indexOf(u' ');
        help[entry.left(space).toInt()] = entry.mid(space + 1);
    }
    const std::map<int, QString> japanese = ExitStatusOfManualPage(QStringLiteral("pemu-biorhythm.ja.1"), QStringLiteral("終了ステータス"));
    const std::map<int, QString> english = ExitStatusOfManualPage(QStringLiteral("pemu-biorhythm.1"), QStringLiteral("EXIT STATUS"));
    const auto codesOf = [](const std::map<int, QString>& items) {
        std::vector<int> list;
        for (const auto& item : items) list.push_back(item.first);
        return list;
    };
    ASSERT_FALSE(japanese.empty());
    EXPECT_EQ(codesOf(help), codesOf(japanese));
    EXPECT_EQ(codesOf(english), codesOf(japanese));
    for (const auto& [code, meaning] : help)
        EXPECT_TRUE(japanese.count(code) && japanese.at(code).startsWith(meaning))
            << code << " " << meaning.toStdString() << ": the manual page says "
            << (japanese.count(code) ? japanese.at(code) : QString()).toStdString();
}

// The built program copied alone into an empty folder writes every format.
TEST(CommandLine, CopiedAloneItWritesEveryFormat) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString alone = dir.filePath(QStringLiteral("pemu-biorhythm"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PROGRAM_PATH), alone));
    for (const char* ext : {"png", "svg", "pdf"}) {
        const QString file = dir.filePath(QStringLiteral("chart.") + QLatin1String(ext));
        const Result written = RunProgram({QStringLiteral("--birth"), QStringLiteral("1990-05-12"), QStringLiteral("--output"), file},
                                          {}, false, alone);
        EXPECT_EQ(written.code, 0) << ext << ": " << written.err.toStdString();
    }
    EXPECT_EQ(QImage(dir.filePath(QStringLiteral("chart.png"))).width(), kDefaultWidth);
    EXPECT_TRUE(Contents(dir.filePath(QStringLiteral("chart.svg"))).contains("<svg"));
    EXPECT_TRUE(Contents(dir.filePath(QStringLiteral("chart.pdf"))).startsWith("%PDF"));
    EXPECT_EQ(Entries(dir.path()), (QStringList{"chart.pdf", "chart.png", "chart.svg", "pemu-biorhythm"}));
}

// A refused command line leaves an existing file (picture or table) as it
// was and says why in one line; a usage error adds a line pointing to --help.
TEST(CommandLine, RefusalsInTheProgramsWordsLeaveTheFileAsItWas) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("chart.png"));
    const QString svg = dir.filePath(QStringLiteral("chart.svg"));
    const QString csv = dir.filePath(QStringLiteral("chart.csv"));
    Write(out, "kept");
    Write(svg, "kept");
    Write(csv, "kept");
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
        {{"--bir"}, 64, "「--birth」の後に値がありません。"},   // an abbreviation, named in full
        {{"-hb"}, 64, "「-b」の後に値がありません。"},           // the letter that wants the value
        {{"--birthday=1990-05-12"}, 64, "「--birthday」というオプションはありません。"},
        {{"--help=yes"}, 64, "「--help」は値をとりません。"},
        {{"--vers=1"}, 64, "「--version」は値をとりません。"},
        {{"-h=yes"}, 64, "「-h」は値をとりません。"},
        {{"--reverse=1"}, 64, "「--reverse」は値をとりません。"},  // a toolkit option's
        {{"--sty"}, 64, "「--style」の後に値がありません。"},
        {{"--birth", "1990.5.12"}, 64, "の形で書いて下さい）。"},
        {{"--birth", "1990-5"}, 64, "の形で書いて下さい）。"},
        {{"--birth", "1990-5/12"}, 64, "の形で書いて下さい）。"},
        {{"--date", "2014-03-15"}, 64, "「--date」は「--birth」と一緒に使って下さい。"},
        {{"--output", "x.png"}, 64, "「--output」は「--birth」と一緒に使って下さい。"},
        {{"--birth", "1990-05-12", "--width", "640"}, 64, "「--width」は「--output」と一緒に使って下さい。"},
        {{"--birth", "1990-05-12", "-o", "x.png", "--width", "99"}, 64, "ピクセル数で指定して下さい）。"},
        {{"--birth", "1990-05-12", "-o", "x.png", "--width", "10001"}, 64, "ピクセル数で指定して下さい）。"},
        {{"--birth", "1990-05-12", "-o", "x.png", "--width", "6.4e2"}, 64, "ピクセル数で指定して下さい）。"},
        {{"--birth", "1990-05-12", "-o", "x.png", "--width", "640.5"}, 64, "ピクセル数で指定して下さい）。"},
        {{"--birth", "1990-05-12", "-o", "x.png", "--width", "-640"}, 64, "ピクセル数で指定して下さい）。"},
        {{"--birth", "1990-05-12", "-o", "x.png", "--width", "0000000000099"}, 64, "ピクセル数で指定して下さい）。"},
        {{"--birth", "1990-05-12", "-o", "x.csv", "--width", "10000.1"}, 64, "ピクセル数で指定して下さい）。"},
        {{"--birth", "1990-05-12", "-o", "x.png", "--width", ""}, 64, "ピクセル数で指定して下さい）。"},
        {{"--birth", "1990-05-12", "--scale", "2"}, 64, "「--scale」は「--output」と一緒に使って下さい。"},
        {{"--birth", "1990-05-12", "-o", "x.png", "--scale", "0.5"}, 64, "倍率で指定して下さい）。"},
        {{"--birth", "1990-05-12", "-o", "x.png", "--scale", "4.01"}, 64, "倍率で指定して下さい）。"},
        {{"--birth", "1990-05-12", "-o", "x.png", "--scale", "2x"}, 64, "倍率で指定して下さい）。"},
        // A scale means something only for a PNG's pixels, the default one too
        // (and nothing is written: the folder is seen below).
        {{"--birth", "1990-05-12", "-o", dir.filePath("x.svg"), "--scale", "2"}, 64, "「--scale」は PNG（.png）に書き出すときだけ使えます。"},
        {{"--birth", "1990-05-12", "-o", dir.filePath("x.pdf"), "--scale", "1"}, 64, "「--scale」は PNG（.png）に書き出すときだけ使えます。"},
        {{"--birth", "1990-05-12", "--scale=2", "-o", dir.filePath("x.CSV")}, 64, "「--scale」は PNG（.png）に書き出すときだけ使えます。"},
        {{"--birth", "1990-05-12", "-o", "-", "--sc", "3"}, 64, "「--scale」は PNG（.png）に書き出すときだけ使えます。"},
        {{"--s", "x"}, 64, "だけではどのオプションか決まりません（--scale、--style）。"},
        // The days of a table or a calendar, and the calendar's alarms.
        {{"--birth", "1990-05-12", "--days", "30"}, 64, "「--days」は「--output」と一緒に使って下さい。"},
        {{"--birth", "1990-05-12", "-o", dir.filePath("x.png"), "--days", "30"}, 64,
         "「--days」は表（.csv か -）かカレンダー（.ics）に書き出すときだけ使えます。"},
        {{"--birth", "1990-05-12", "-o", dir.filePath("x.pdf"), "--days", "30"}, 64,
         "「--days」は表（.csv か -）かカレンダー（.ics）に書き出すときだけ使えます。"},
        {{"--birth", "1990-05-12", "-o", "-", "--days", "30", "--width", "640"}, 64,
         "「--days」と「--width」は一緒に使えません（表の行の数はどちらか一方で指定して下さい）。"},
        {{"--birth", "1990-05-12", "-o", dir.filePath("x.ics"), "--width", "640"}, 64,
         "「--width」はカレンダー（.ics）には使えません（日数は「--days」で指定して下さい）。"},
        {{"--birth", "1990-05-12", "-o", "x.csv", "--days", "0"}, 64, "（1 から 36600 までの日数で指定して下さい）。"},
        {{"--birth", "1990-05-12", "-o", "x.ics", "--days", "36601"}, 64, "（1 から 36600 までの日数で指定して下さい）。"},
        {{"--birth", "1990-05-12", "-o", "x.ics", "--days", "1.5"}, 64, "（1 から 36600 までの日数で指定して下さい）。"},
        {{"--birth", "1990-05-12", "-o", "x.ics", "--days", "-7"}, 64, "（1 から 36600 までの日数で指定して下さい）。"},
        {{"--birth", "1990-05-12", "-o", "x.ics", "--days", ""}, 64, "（1 から 36600 までの日数で指定して下さい）。"},
        {{"--birth", "1990-05-12", "--remind", "09:00"}, 64, "「--remind」は「--output」と一緒に使って下さい。"},
        {{"--birth", "1990-05-12", "-o", dir.filePath("x.csv"), "--remind", "09:00"}, 64,
         "「--remind」はカレンダー（.ics）に書き出すときだけ使えます。"},
        {{"--birth", "1990-05-12", "-o", "-", "--remind", "09:00"}, 64, "「--remind」はカレンダー（.ics）に書き出すときだけ使えます。"},
        {{"--birth", "1990-05-12", "-o", dir.filePath("x.png"), "--remind", "09:00"}, 64,
         "「--remind」はカレンダー（.ics）に書き出すときだけ使えます。"},
        {{"--birth", "1990-05-12", "-o", "x.ics", "--remind", "24:00"}, 64, "（00:00 から 23:59 までを 09:00 の形で指定して下さい）。"},
        {{"--birth", "1990-05-12", "-o", "x.ics", "--remind", "9:60"}, 64, "（00:00 から 23:59 までを 09:00 の形で指定して下さい）。"},
        {{"--birth", "1990-05-12", "-o", "x.ics", "--remind", "9"}, 64, "（00:00 から 23:59 までを 09:00 の形で指定して下さい）。"},
        {{"--birth", "1990-05-12", "-o", "x.ics", "--remind", "9:5"}, 64, "（00:00 から 23:59 までを 09:00 の形で指定して下さい）。"},
        {{"--birth", "1990-05-12", "-o", "x.ics", "--remind", "9.00"}, 64, "（00:00 から 23:59 までを 09:00 の形で指定して下さい）。"},
        {{"--birth", "1990-05-12", "-o", "x.ics", "--remind", "-1:00"}, 64, "（00:00 から 23:59 までを 09:00 の形で指定して下さい）。"},
        // The options added with them take no beginning the others had: --da
        // and --re name what they named before.
        {{"--da"}, 64, "「--date」の後に値がありません。"},
        {{"--day"}, 64, "「--days」の後に値がありません。"},
        {{"--re=1"}, 64, "「--reverse」は値をとりません。"},
        {{"--rem"}, 64, "「--remind」の後に値がありません。"},
        {{"--birth", "1990-05-12", "-platform"}, 64, "「-platform」の後に値がありません。"},
        {{"stray"}, 64, "余分な引数「stray」があります。"},
    };
    for (const auto& c : cases) {
        for (const QString& file : {out, svg, csv}) {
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
    EXPECT_TRUE(r.err.contains(QStringLiteral("拡張子を .png、.svg、.pdf、.csv、.ics のどれかにして下さい。"))) << r.err.toStdString();
    EXPECT_EQ(Entries(dir.path()), (QStringList{"chart.csv", "chart.png", "chart.svg"}));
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
// do: the program's own line when it cannot be opened, naming it safely.
TEST(CommandLine, PlatformAndDisplayOptionsChooseTheDisplay) {
    const struct {
        QStringList args;
        const char* named;
    } cases[] = {
        {{"-display", ":4711"}, "DISPLAY=:4711"},
        {{"--display=:4712"}, "DISPLAY=:4712"},
        {{"-platform", "nosuchplatform"}, "QT_QPA_PLATFORM=nosuchplatform"},
        // Control characters in a display's or platform's name are shown escaped.
        {{"-display", ":4713\x1b]0;x\a"}, "DISPLAY=:4713\\x1B]0;x\\x07"},
        {{"-platform", "no\x1bsuch"}, "QT_QPA_PLATFORM=no\\x1Bsuch"},
    };
    for (const auto& c : cases) {
        const Result r = RunProgram(c.args);
        EXPECT_EQ(r.code, 2) << c.named;
        const QStringList lines = OwnLines(r.err);
        ASSERT_EQ(lines.size(), 1) << r.err.toStdString();
        EXPECT_TRUE(lines[0].contains(QString::fromUtf8(c.named))) << lines[0].toStdString();
        EXPECT_FALSE(r.rawErr.contains('\x1b')) << lines[0].toStdString();
    }
}

// A file that cannot be written: one line naming the real reason, and the
// earlier file only where there was one; exit code 3, the existing file as
// it was, what stood at the target as it was, and no temporary file left.
TEST(CommandLine, UnwritableTargetsSayWhyAndLeaveEverythingAsItWas) {
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("kept.png"));
    Write(kept, "kept");
    const auto expectNotWritten = [&](const Result& r, const QString& folder, const char* says, bool earlier,
                                      const std::string& what) {
        EXPECT_EQ(r.code, 3) << what << ": " << r.err.toStdString();
        const QStringList lines = OwnLines(r.err);
        ASSERT_EQ(lines.size(), 1) << what << ": " << r.err.toStdString();
        EXPECT_TRUE(lines[0].contains(QString::fromUtf8(says))) << what << ": " << lines[0].toStdString();
        EXPECT_EQ(lines[0].contains(QStringLiteral("元のファイルはそのままです")), earlier) << what << ": " << lines[0].toStdString();
        EXPECT_EQ(Contents(kept), "kept") << what;
        EXPECT_EQ(Entries(folder), Entries(folder).filter(QRegularExpression(QStringLiteral("^[^.]"))))
            << what << ": a temporary file left in " << folder.toStdString();
    };

    // What stands at the target and is no regular file stays as it is: a
    // folder, a FIFO, a device, directly or through a symbolic link.
    const QString folder = dir.filePath(QStringLiteral("dir.png"));
    QDir().mkpath(folder);
    const QString calendarFolder = dir.filePath(QStringLiteral("dir.ics"));
    QDir().mkpath(calendarFolder);
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("pipe.csv")));
    ASSERT_EQ(mkfifo(fifo.constData(), 0644), 0);
    const QString toFifo = dir.filePath(QStringLiteral("pipe.png"));
    ASSERT_TRUE(QFile::link(QFile::decodeName(fifo), toFifo));
    // A device node of our own (1,3 is the null device), where we may make one.
    const QByteArray device = QFile::encodeName(dir.filePath(QStringLiteral("null")));
    const bool haveDevice = mknod(device.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const QString toDevice = dir.filePath(QStringLiteral("null.svg"));
    if (haveDevice) {
        EXPECT_TRUE(QFile::link(QFile::decodeName(device), toDevice));
    }
    const auto isA = [](const QByteArray& path, mode_t type) {
        struct stat st {};
        return lstat(path.constData(), &st) == 0 && (st.st_mode & S_IFMT) == type;
    };

    // A name in the folder of `length` characters, ending in `extension`.
    const auto longName = [&](int length, const QString& extension) {
        return dir.filePath(QString(length - extension.size(), u'x') + extension);
    };
    const struct {
        QString target;
        const char* says;
        bool earlier;
    } cases[] = {
        {dir.filePath(QStringLiteral("missing/chart.png")), "（そのフォルダがありません）", false},
        {kept + QStringLiteral("/chart.png"), "（そのフォルダがありません）", false},  // a file for its folder
        {dir.filePath(QString(300, u'x') + QStringLiteral(".png")), "（ファイル名が長すぎます）", false},
        {dir.filePath(QString(300, u'x') + QStringLiteral(".csv")), "（ファイル名が長すぎます）", false},
        // Names whose extension lies beyond the 32 768th character.
        {longName(32772, QStringLiteral(".csv")), "（ファイル名が長すぎます）", false},
        {longName(32772, QStringLiteral(".png")), "（ファイル名が長すぎます）", false},
        {longName(40000, QStringLiteral(".csv")), "（ファイル名が長すぎます）", false},
        {longName(70000, QStringLiteral(".Svg")), "（ファイル名が長すぎます）", false},
        {folder, "はフォルダなので、書き込みません。", false},
        {calendarFolder, "はフォルダなので、書き込みません。", false},
        {QFile::decodeName(fifo), "は普通のファイルではない", false},
        {toFifo, "は普通のファイルではない", false},
        {haveDevice ? toDevice : toFifo, "は普通のファイルではない", false},
    };
    for (const auto& c : cases) {
        const QStringList args{"--birth", "1990-05-12", "--output", c.target};
        expectNotWritten(RunProgram(args), dir.path(), c.says, c.earlier, c.target.toStdString());
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(Entries(folder), QStringList());
    EXPECT_TRUE(isA(fifo, S_IFIFO));
    EXPECT_TRUE(QFileInfo(toFifo).isSymLink());
    if (haveDevice) {
        EXPECT_TRUE(isA(device, S_IFCHR));
    }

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
    // And the tests' font configuration with its caches, copied there too.
    QString fonts;
    if (const QString config = qEnvironmentVariable("FONTCONFIG_FILE"); !config.isEmpty()) {
        const QString caches = QFileInfo(config).dir().filePath(QStringLiteral("cache"));
        const QString copiedCaches = reachable.filePath(QStringLiteral("cache"));
        ASSERT_TRUE(QDir().mkpath(copiedCaches));
        for (const QString& name : QDir(caches).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(caches + u'/' + name, copiedCaches + u'/' + name)) << name.toStdString();
        const QString copiedConfig = reachable.filePath(QStringLiteral("fonts.conf"));
        Write(copiedConfig, QString::fromUtf8(Contents(config)).replace(caches, copiedCaches).toUtf8());
        fonts = QStringLiteral(" env FONTCONFIG_FILE='%1'").arg(copiedConfig);
    }
    const QString asUser = geteuid() == 0 ? QStringLiteral("cd '%1' && exec setpriv --reuid=65534 --regid=65534 --clear-groups%2")
                                                .arg(reachable.path(), fonts)
                                          : QStringLiteral("exec");
    const QString lockedFile = locked + QStringLiteral("/chart.png");
    const Result denied = RunProgram({"--birth", "1990-05-12", "--output", lockedFile}, asUser, false, copy);
    if (denied.err.contains(QLatin1String("setpriv"))) GTEST_SKIP() << "setpriv cannot change user here";
    expectNotWritten(denied, locked, "（そこへの書き込みが許されていません）", false, "locked");
    EXPECT_EQ(Entries(locked), QStringList());

    // A full disk, as the limit on a file's size makes it (the program itself
    // ignores the signal that would end it): the write fails part way, and
    // the file already there stays; a new file is not left half-written.
    for (const char* name : {"chart.png", "chart.svg", "chart.pdf", "chart.csv", "chart.ics"}) {
        for (const bool earlier : {true, false}) {
            const QString target = dir.filePath(QString::fromLatin1(name));
            if (earlier) Write(target, "kept");
            else QFile::remove(target);
            const Result full = RunProgram({"--birth", "1990-05-12", "--output", target}, QStringLiteral("ulimit -f 1; exec"));
            expectNotWritten(full, dir.path(), "（ディスクがいっぱいです）", earlier, name);
            EXPECT_EQ(Contents(target), earlier ? QByteArray("kept") : QByteArray()) << name;
            EXPECT_EQ(QFileInfo::exists(target), earlier) << name;
        }
    }
}

// Each failure a write can meet, made by the fault library at its call, is
// said in one Japanese line naming it, on the way through an unnamed file
// and through a hidden one (the file system without O_TMPFILE); the earlier
// file is kept and named, nothing new is left. The sync before the new file
// takes the target's name is among them: were it left out, the failing sync
// would not be met. Interruptions, an output not ready for a moment and a
// file system without unnamed files, or without a way to name one, still
// write the same bytes.
TEST(CommandLine, EachFailureOfAWriteIsSaidInJapaneseAndLeavesTheOldFile) {
    const struct {
        const char* faults;
        const char* says;
        bool onlyReplacing;  // the call is made only when a file is replaced
    } cases[] = {
        {"write:EIO", "ディスクの読み書きに失敗しました", false},
        {"fdatasync:EIO", "ディスクの読み書きに失敗しました", false},
        {"tmpfile:EOPNOTSUPP,fdatasync:EIO", "ディスクの読み書きに失敗しました", false},
        {"fchmod:EIO", "ディスクの読み書きに失敗しました", true},
        {"close:EIO", "ディスクの読み書きに失敗しました", false},
        {"tmpfile:EOPNOTSUPP,close:EIO", "ディスクの読み書きに失敗しました", false},
        {"renameat:EBUSY", "使用中のため置き換えられません", true},
        {"tmpfile:EOPNOTSUPP,renameat:EXDEV", "別のファイルシステムをまたいでいます", false},
        {"linkat:EMLINK", "リンクの数が多すぎます", false},
        {"write:ENOSPC", "ディスクがいっぱいです", false},
        {"write:EDQUOT", "ディスクがいっぱいです", false},
        {"write:0", "ディスクがいっぱいです", false},  // a write that takes nothing
        {"write:EPIPE", "書き出し先のパイプが閉じられています", false},
        {"write:EBADF", "書き出し先が開かれていません", false},
        {"write:ENXIO", "その装置がありません", false},
        {"write:ETXTBSY", "実行中のプログラムのファイルです", false},
        {"tmpfile:EACCES", "そこへの書き込みが許されていません", false},
        {"tmpfile:EROFS", "読み取り専用の場所です", false},
        {"write:EPROTO", "予期しないエラー EPROTO", false},
        {"write:4000", "予期しないエラー 番号 4000", false},
    };
    for (const auto& c : cases)
        for (const bool earlier : {true, false}) {
            if (c.onlyReplacing && !earlier) continue;
            QTemporaryDir dir;
            const QString folder = Canonical(dir);
            const QString target = folder + QStringLiteral("/chart.csv");
            if (earlier) Write(target, "kept");
            const std::string what = std::string(c.faults) + (earlier ? " over a file" : "");
            const Result r = RunProgram({"--birth", "1990-05-12", "--output", target},
                                        WithFaults(folder, QString::fromLatin1(c.faults)));
            EXPECT_EQ(r.code, 3) << what << ": " << r.err.toStdString();
            QString line = QStringLiteral("pemu-biorhythm: 「%1」を書き込めませんでした（%2）。").arg(target, QString::fromUtf8(c.says));
            if (earlier) line += QStringLiteral("元のファイルはそのままです。");
            EXPECT_EQ(r.err.trimmed().toStdString(), line.toStdString()) << what;
            EXPECT_EQ(Listed(Entries(folder)), earlier ? "chart.csv" : "") << what;
            if (earlier) {
                EXPECT_EQ(Contents(target), "kept") << what;
            }
        }

    QTemporaryDir plain;
    const QString reference = plain.filePath(QStringLiteral("chart.csv"));
    ASSERT_EQ(RunProgram({"--birth", "1990-05-12", "--output", reference}).code, 0);
    for (const char* faults : {"write:EINTR:3", "write:EAGAIN:3", "tmpfile:EOPNOTSUPP", "tmpfile:EISDIR", "tmpfile:EINVAL",
                               "linkat:ENOENT"})
        for (const bool earlier : {true, false}) {
            QTemporaryDir dir;
            const QString folder = Canonical(dir);
            const QString target = folder + QStringLiteral("/chart.csv");
            if (earlier) Write(target, "kept");
            const std::string what = std::string(faults) + (earlier ? " over a file" : "");
            const Result r = RunProgram({"--birth", "1990-05-12", "--output", target}, WithFaults(folder, QString::fromLatin1(faults)));
            EXPECT_EQ(r.code, 0) << what << ": " << r.err.toStdString();
            EXPECT_TRUE(Contents(target) == Contents(reference)) << what;
            EXPECT_EQ(Listed(Entries(folder)), "chart.csv") << what;
        }
}

// Whether `signal` waits, held back, for the process `pid`: for the process
// or for its first thread (its writer's).
bool Pending(pid_t pid, int signal) {
    QFile status(QStringLiteral("/proc/%1/task/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigPnd:") || line.startsWith("ShdPnd:"))
            if (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ULL << (signal - 1))) return true;
    return false;
}

// A program started with the fault library holding it in `hold` on files in
// `folder` (write_faults.cpp), as from a terminal: the ending signals with
// their default actions. Where it is `resumable`, the call held goes on at
// resume(); otherwise only a signal ends the wait.
class HeldProgram {
public:
    HeldProgram(std::vector<std::string> argv, const QString& folder, const QString& faults, const char* hold,
                bool resumable) {
        if (pipe2(ready_, O_CLOEXEC) != 0 || pipe2(resume_, O_CLOEXEC) != 0) return;
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            bool dropped = false;
            for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "ASAN_OPTIONS="})
                dropped = dropped || v.rfind(name, 0) == 0;
            if (!dropped) env.push_back(v);
        }
        for (const std::string& v : FaultEnvironment(folder, faults)) env.push_back(v);
        env.push_back(std::string("WRITE_FAULT_HOLD=") + hold);
        env.push_back("WRITE_FAULT_HOLD_FD=" + std::to_string(ready_[1]));
        if (resumable) env.push_back("WRITE_FAULT_RESUME_FD=" + std::to_string(resume_[0]));
        std::vector<char*> envp, argvp;
        for (std::string& v : env) envp.push_back(v.data());
        for (std::string& a : argv) argvp.push_back(a.data());
        envp.push_back(nullptr);
        argvp.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            fcntl(ready_[1], F_SETFD, 0);
            fcntl(resume_[0], F_SETFD, 0);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            for (const int s : {SIGTERM, SIGHUP, SIGINT}) signal(s, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            execve(argvp[0], argvp.data(), envp.data());
            _exit(127);
        }
        close(ready_[1]);
        close(resume_[0]);
    }
    ~HeldProgram() {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(ready_[0]);
        close(resume_[1]);
    }
    HeldProgram(const HeldProgram&) = delete;
    HeldProgram& operator=(const HeldProgram&) = delete;

    pid_t pid() const { return pid_; }
    // Waits until it is held: a byte on the pipe (false when it ended first).
    bool Held() {
        pollfd p{ready_[0], POLLIN, 0};
        char byte = 0;
        return pid_ > 0 && poll(&p, 1, 30000) == 1 && read(ready_[0], &byte, 1) == 1;
    }
    // Whether it has ended, after waiting up to `ms`: the pipe closed, its
    // one writer gone (a byte on it is a hold again, not an end).
    bool Ended(int ms) {
        const auto until = steady_clock::now() + milliseconds(ms);
        for (;;) {
            pollfd p{ready_[0], POLLIN, 0};
            const auto left = duration_cast<milliseconds>(until - steady_clock::now()).count();
            if (poll(&p, 1, static_cast<int>(std::max<long long>(left, 0))) != 1) return false;
            char byte = 0;
            if (read(ready_[0], &byte, 1) != 1) return true;
        }
    }
    void Resume() {
        const char byte = 1;
        if (write(resume_[1], &byte, 1) != 1) kill(pid_, SIGKILL);
    }
    // How it ended, once it has (killed when it has not within 30 s): the
    // signal that ended it, or 0 (its exit code then in ExitCode()).
    int Wait() {
        if (!Ended(30000)) kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        waited_ = true;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    int ExitCode() const { return exitCode_; }

private:
    int ready_[2] = {-1, -1}, resume_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool waited_ = false;
    int exitCode_ = -1;
};

// Starts `argv` held in `hold`; once it is held there, sends it `sent`.
// Where the call is `resumed`, it goes on once the signal has either ended
// the program or waits for it, held back; otherwise it waits for the signal.
// Gives the signal that ended it, 0 when it ended otherwise, -1 when it was
// never held.
int SignalWhileHeld(std::vector<std::string> argv, const QString& folder, const QString& faults, const char* hold,
                    int sent, bool resumed = false) {
    HeldProgram program(std::move(argv), folder, faults, hold, resumed);
    if (!program.Held()) return -1;
    kill(program.pid(), sent);
    if (resumed) {
        const auto until = steady_clock::now() + 30s;
        bool ended = false;
        while (!ended && !Pending(program.pid(), sent) && steady_clock::now() < until) ended = program.Ended(10);
        if (!ended) program.Resume();
    }
    return program.Wait();
}

// The same for the program with `args`.
int SignalWhileHeld(const QStringList& args, const QString& folder, const QString& faults, const char* hold, int sent) {
    std::vector<std::string> argv{PROGRAM_PATH};
    for (const QString& a : args) argv.push_back(a.toStdString());
    return SignalWhileHeld(argv, folder, faults, hold, sent);
}

// SIGTERM, SIGHUP or SIGINT while the file is being written ends the program
// by that signal (the shell's 128 + n), and leaves the folder as it was: the
// old file with its old bytes, or nothing, through an unnamed file and
// through a hidden one. SIGKILL, which nothing can catch, leaves nothing
// either where the file system has unnamed files (O_TMPFILE).
TEST(CommandLine, EndingSignalsWhileAFileIsWrittenLeaveOnlyTheOldFile) {
    QTemporaryDir probe;
    const int unnamed = open(QFile::encodeName(probe.path()).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (unnamed >= 0) close(unnamed);
    const struct {
        int signal;
        const char* hold;
        const char* faults;
        const char* name;
    } cases[] = {
        {SIGTERM, "fdatasync", "", "chart.png"},
        {SIGHUP, "fdatasync", "", "chart.csv"},
        {SIGINT, "write", "", "chart.png"},
        {SIGTERM, "write", "tmpfile:EOPNOTSUPP", "chart.csv"},
        {SIGHUP, "fdatasync", "tmpfile:EOPNOTSUPP", "chart.png"},
        {SIGINT, "fdatasync", "tmpfile:EOPNOTSUPP", "chart.csv"},
        {SIGKILL, "fdatasync", "", "chart.png"},
        {SIGKILL, "write", "", "chart.csv"},
    };
    for (const auto& c : cases)
        for (const bool earlier : {true, false}) {
            const std::string what = std::string(strsignal(c.signal)) + " in " + c.hold + " " + c.faults + " " + c.name +
                                     (earlier ? " over a file" : "");
            if (c.signal == SIGKILL && unnamed < 0) {
                std::printf("skipped, no unnamed files here: %s\n", what.c_str());
                continue;
            }
            QTemporaryDir dir;
            const QString folder = Canonical(dir);
            const QString target = folder + QLatin1Char('/') + QLatin1String(c.name);
            const QByteArray old = "the old file's bytes";
            if (earlier) Write(target, old);
            const int ended = SignalWhileHeld({"--birth", "1990-05-12", "--output", target}, folder,
                                              QString::fromLatin1(c.faults), c.hold, c.signal);
            EXPECT_EQ(ended, c.signal) << what;
            EXPECT_EQ(Listed(Entries(folder)), earlier ? c.name : "") << what;
            if (earlier) {
                EXPECT_EQ(Contents(target), old) << what;
            }
        }
}

// The windows write from one thread of several: SIGTERM, SIGHUP or SIGINT
// that comes while the writer's thread holds it back, as it does from the
// moment a hidden name is made until it is published or gone, is taken by
// another thread. It still ends the program by that signal, and only once
// the writer has left no name of its own: held just after an unnamed file
// got its hidden name (linkat), the step goes on to the target's name and
// the new file stands whole; just after a hidden file was made (its openat),
// the folder is as it was, the old file with its old bytes or nothing.
TEST(WholeFile, EndingSignalsTakenByAnotherThreadLeaveNoHiddenFile) {
    const struct {
        int signal;
        const char* hold;
        const char* faults;
        bool earlier;
        const char* after;  // the target's bytes afterwards, nullptr for none
    } cases[] = {
        {SIGTERM, "linkat", "", true, "the new file's bytes"},
        {SIGINT, "linkat", "", true, "the new file's bytes"},
        {SIGHUP, "create", "tmpfile:EOPNOTSUPP", true, "the old file's bytes"},
        {SIGTERM, "create", "tmpfile:EOPNOTSUPP", false, nullptr},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(strsignal(c.signal)) + " after " + c.hold + " " + c.faults +
                                 (c.earlier ? " over a file" : "");
        QTemporaryDir dir;
        const QString folder = Canonical(dir);
        const QString target = folder + QStringLiteral("/chart.csv");
        const QByteArray old = "the old file's bytes";
        if (c.earlier) Write(target, old);
        const int ended = SignalWhileHeld({WHOLE_FILE_WRITER, target.toStdString(), "the new file's bytes"}, folder,
                                          QString::fromLatin1(c.faults), c.hold, c.signal, true);
        EXPECT_EQ(ended, c.signal) << what;
        EXPECT_EQ(Listed(Entries(folder)), c.after ? "chart.csv" : "") << what;
        if (c.after) {
            EXPECT_EQ(Contents(target), c.after) << what;
        }
    }
}

// Once the new file has the target's name, the folder is synced, so that a
// crash cannot take the name away again: held in that sync, the folder
// already holds the new file by the target's name and nothing else; let go,
// the program ends well. Through an unnamed and through a hidden file, new
// and over a file.
TEST(CommandLine, TheFolderIsSyncedOnceTheNewNameStands) {
    QTemporaryDir plain;
    const QString reference = plain.filePath(QStringLiteral("chart.csv"));
    ASSERT_EQ(RunProgram({"--birth", "1990-05-12", "--output", reference}).code, 0);
    for (const char* faults : {"", "tmpfile:EOPNOTSUPP"})
        for (const bool earlier : {true, false}) {
            const std::string what = std::string(faults) + (earlier ? " over a file" : "");
            QTemporaryDir dir;
            const QString folder = Canonical(dir);
            const QString target = folder + QStringLiteral("/chart.csv");
            if (earlier) Write(target, "old");
            HeldProgram program({PROGRAM_PATH, "--birth", "1990-05-12", "--output", target.toStdString()}, folder,
                                QString::fromLatin1(faults), "fsync", true);
            ASSERT_TRUE(program.Held()) << what << ": the folder never synced";
            EXPECT_EQ(Listed(Entries(folder)), "chart.csv") << what;
            EXPECT_TRUE(Contents(target) == Contents(reference)) << what;
            program.Resume();
            EXPECT_EQ(program.Wait(), 0) << what;
            EXPECT_EQ(program.ExitCode(), 0) << what;
        }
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

// Wide pictures: each day number under its own tick, a label at each
// month's first day, and the curves smooth, in the PNG and the SVG rendered
// by librsvg. The days at each width, one a 280 twips of the box and one,
// worked out by hand: 1797 px 26 955 twips, 3840 px 57 600, 10000 px 150 000.
// At 1000 and 1200 px (55 and 65 days, within the window's 72 curve pieces)
// the window's 270-twip days drift from the ticks (266.8 and 271.8 twips
// apart) by 176 and 118 twips at the last day: more than a quarter of a day,
// less than a whole one, so the picture takes its own layout there too.
TEST(CommandLine, WidePicturesHaveEachDayUnderItsTick) {
    QTemporaryDir dir;
    const struct {
        int width, days;
    } sizes[] = {{1000, 55}, {1200, 65}, {1797, 97}, {3840, 207}, {10000, 537}};
    for (const auto& s : sizes) {
        for (const char* ext : {"png", "svg"}) {
            const QString file = dir.filePath(QStringLiteral("wide%1.%2").arg(s.width).arg(QLatin1String(ext)));
            const QStringList args{"--birth", "1990-05-12", "--date", "2014-03-15", "--output", file, "--width",
                                   QString::number(s.width)};
            const std::string what = args.join(u' ').toStdString();
            ASSERT_EQ(RunProgram(args).code, 0) << what;
            const QImage picture = QLatin1String(ext) == QLatin1String("png") ? QImage(file) : Rendered(file, dir.path());
            ASSERT_FALSE(picture.isNull()) << what;
            QDir().mkpath(QStringLiteral(ARTEFACT_DIR));  // kept to look at
            picture.save(QStringLiteral(ARTEFACT_DIR "/cli_wide_%1_%2.png").arg(s.width).arg(QLatin1String(ext)));
            ExpectDaysUnderTicks(picture, s.width, s.days, kShown, what);
            ExpectCurvesAtEveryColumn(picture, s.width, s.days, kBirth, kShown, what);
        }
    }
}

// A picture its arguments fix is the same whatever the desktop's scale
// factors and font resolution say (the offscreen platform would take them
// up): pixel for pixel the picture made without them, at --scale 1, with the
// unusable factors too.
TEST(CommandLine, PictureIsTheSameWhateverTheEnvironmentsScale) {
    QTemporaryDir dir;
    const QStringList args{"--birth", "1990-05-12", "--date", "2014-03-15", "--scale", "1", "--output"};
    const QString plainFile = dir.filePath(QStringLiteral("plain.png"));
    ASSERT_EQ(RunProgram(QStringList(args) << plainFile, QStringLiteral("exec env -u QT_SCALE_FACTOR -u QT_FONT_DPI "
                                                                          "-u QT_SCREEN_SCALE_FACTORS")).code, 0);
    const QImage plain = QImage(plainFile).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(plain.size(), QSize(kDefaultWidth, kBoxHeight));
    for (const char* setting : {"QT_SCALE_FACTOR=2", "QT_SCALE_FACTOR=0", "QT_SCALE_FACTOR=1000", "QT_SCALE_FACTOR=-1",
                                "QT_SCALE_FACTOR=nan", "QT_FONT_DPI=100000", "QT_SCREEN_SCALE_FACTORS=3"}) {
        const QString file = dir.filePath(QStringLiteral("set.png"));
        QFile::remove(file);
        const Result r = RunProgram(QStringList(args) << file, QStringLiteral("exec env %1").arg(QLatin1String(setting)));
        ASSERT_EQ(r.code, 0) << setting << ": " << r.err.toStdString();
        const QImage made = QImage(file).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(made.size(), plain.size()) << setting;
        int differing = 0;
        for (int y = 0; y < made.height(); ++y)
            for (int x = 0; x < made.width(); ++x) differing += made.pixel(x, y) != plain.pixel(x, y);
        EXPECT_EQ(differing, 0) << setting << ": pixels differ";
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
    // The interior's first and last columns, where the curves begin and
    // end, are left out: there the toolkit's versions differ by a pixel (Qt
    // 6.8 leaves one curve's first pixel white).
    for (int y = kFrame; y < made.height() - kFrame; ++y)
        for (int x = kFrame + 1; x < made.width() - kFrame - 1; ++x) {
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
        // Blanks around, as a date field takes them around a number: the
        // ideographic space an input method types, the no-break space, a tab.
        {"\u30001990-05-12\u3000", "\u00A02014/3/15\t", "1990年05月12日に生まれて、2014年3月15日まで8708日"},
        {"\t１９９０年５月１２日\u00A0", "\u3000\u30002014年3月15日", "１９９０年５月１２日に生まれて、2014年3月15日まで8708日"},
    };
    for (const auto& f : forms) {
        const QString file = dir.filePath(QStringLiteral("chart.svg"));
        const Result r = RunProgram({"--birth", f.birth, "--date", f.date, "--output", file});
        ASSERT_EQ(r.code, 0) << f.birth << " " << r.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(Contents(file)).contains(QString::fromUtf8(f.sentenceStart))) << f.birth;
    }
}

// Long options by any unambiguous beginning (and by their letter after two
// dashes) and letters run together ask for the same as written in full; a
// width is read by the numeric rule, whatever its leading zeros, sign,
// blanks or full-width digits.
TEST(CommandLine, AbbreviationsAndWidthsAskForTheSame) {
    QTemporaryDir dir;
    const auto written = [&](const QStringList& args) {
        const QString file = dir.filePath(QStringLiteral("chart.png"));
        QFile::remove(file);
        const Result r = RunProgram(QStringList(args) << file);
        EXPECT_EQ(r.code, 0) << args.join(u' ').toStdString() << ": " << r.err.toStdString();
        return Contents(file);
    };
    const QByteArray full = written({"--birth=1990-05-12", "--date=2014-03-15", "--width=640", "--output"});
    ASSERT_TRUE(full.startsWith("\x89PNG"));
    for (const QStringList& args : {QStringList{"--bir=1990-05-12", "--da", "2014-03-15", "--wid=640", "--out"},
                                    QStringList{"--b", "1990-05-12", "--d=2014-03-15", "--w", "640", "--o"},
                                    QStringList{"-b1990-05-12", "-d=2014-03-15", "-w640", "-o"}})
        EXPECT_EQ(written(args), full) << args.join(u' ').toStdString();

    const struct {
        const char* width;
        int pixels;
    } widths[] = {
        {"000000000100", 100}, {"0500", 500}, {"\u3000500", 500}, {"５００ ", 500},
        {"+640", 640}, {"640.0", 640}, {"00010000", 10000},
    };
    for (const auto& w : widths) {
        const QString file = dir.filePath(QStringLiteral("w.png"));
        const Result r = RunProgram({"--birth", "1990-05-12", "--width", QString::fromUtf8(w.width), "--output", file});
        ASSERT_EQ(r.code, 0) << w.width << ": " << r.err.toStdString();
        EXPECT_EQ(QImage(file).width(), w.pixels) << w.width;
    }
}

// What GNU getopt_long does with an option that requires a value: it takes
// the rest of its word, or else the next argument, whatever that begins
// with (a dash, two dashes, a toolkit option's name, "--" itself). The
// toolkit's options, which take their values the same way, change nothing
// of that, neither as a value nor as the option. Each in a folder of its
// own, where the file it writes, and nothing else, is found.
TEST(CommandLine, AnOptionsValueIsTheNextArgumentWhateverItBeginsWith) {
    const struct {
        std::vector<QByteArray> args;
        int code;
        const char* says;  // in the first line
        const char* made;  // the one file written
    } cases[] = {
        // A toolkit option's name as a value of ours.
        {{"-b", "1990-05-12", "-o", "-style.csv"}, 0, nullptr, "-style.csv"},
        {{"-b", "1990-05-12", "--output", "--reverse.csv"}, 0, nullptr, "--reverse.csv"},
        {{"-b", "1990-05-12", "-w", "200", "-o", "-platform.png"}, 0, nullptr, "-platform.png"},
        {{"-b", "1990-05-12", "-o", "-style", "x.csv"}, 64, "余分な引数「x.csv」があります。", nullptr},
        {{"-b", "1990-05-12", "-o", "--reverse"}, 64, "「--reverse」には書き出せません。", nullptr},
        {{"-b", "-platform", "x"}, 64, "余分な引数「x」があります。", nullptr},
        {{"--birth", "-display"}, 64, "「--birth」の日付「-display」が読めません", nullptr},
        {{"-b", "1990-05-12", "-d", "-reverse"}, 64, "「--date」の日付「-reverse」が読めません", nullptr},
        {{"-b", "1990-05-12", "-o", "x.png", "-w", "-style"}, 64, "「--width」の値「-style」が正しくありません", nullptr},
        {{"-b", "1990-05-12", "-o", "x.png", "--scale", "--platform=x"}, 64, "「--scale」の値「--platform=x」が正しくありません", nullptr},
        // Any option's name, and the end of the options.
        {{"-b", "1990-05-12", "-o", "-b"}, 64, "「-b」には書き出せません。", nullptr},
        {{"-b", "1990-05-12", "-o", "--help"}, 64, "「--help」には書き出せません。", nullptr},
        {{"-b", "1990-05-12", "-o", "--"}, 64, "「--」には書き出せません。", nullptr},
        {{"-b1990-05-12", "-o", "--", "x.csv"}, 64, "余分な引数「x.csv」があります。", nullptr},
        // A toolkit option takes the next argument likewise, whatever it is.
        {{"-b", "1990-05-12", "-o", "x.csv", "-style", "-o"}, 0, nullptr, "x.csv"},
        {{"-b", "1990-05-12", "-o", "x.csv", "-display", "--date=1990-01-01"}, 0, nullptr, "x.csv"},
        {{"-platform", "-b", "1990-05-12"}, 64, "余分な引数「1990-05-12」があります。", nullptr},
        // A toolkit option's word takes no letters of ours, nor a value it has none for.
        {{"-reverse=1"}, 64, "「-reverse」は値をとりません。", nullptr},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const Result r = RunWithBytes(c.args, dir.path());
        QStringList args;
        for (const QByteArray& a : c.args) args << QString::fromUtf8(a);
        const std::string what = args.join(u' ').toStdString();
        EXPECT_EQ(r.code, c.code) << what << ": " << r.err.toStdString();
        const QStringList lines = OwnLines(r.err);
        if (c.says) {
            ASSERT_EQ(lines.size(), 2) << what << ": " << r.err.toStdString();
            EXPECT_TRUE(lines[0].contains(QString::fromUtf8(c.says))) << what << ": " << lines[0].toStdString();
        } else {
            EXPECT_EQ(lines, QStringList()) << what;
        }
        EXPECT_EQ(Entries(dir.path()), c.made ? QStringList{QString::fromUtf8(c.made)} : QStringList()) << what;
        if (c.made) {
            EXPECT_GT(QFileInfo(dir.filePath(QString::fromUtf8(c.made))).size(), 100) << what;
        }
    }
}

// The help and the version lost on their way out are said in one line with
// the reason, and exit code 1, as GNU programs do: a full disk, a closed
// output, a pipe nobody reads (SIGPIPE ignored, as Python leaves it), a file
// size limit (which does not end the program), a write that takes nothing;
// an output that is not ready a moment, or interrupted, is written all the
// same.
TEST(CommandLine, HelpAndVersionThatCannotBeWrittenAreSaid) {
    QTemporaryDir dir;
    const QString folder = Canonical(dir);
    const QString file = folder + QStringLiteral("/out.txt");
    const QString toFile = QStringLiteral(" >'%1'").arg(file);
    const struct {
        QString prefix;
        const char* reason;  // nullptr: written
    } outputs[] = {
        {QStringLiteral("exec >/dev/full"), "（ディスクがいっぱいです）"},
        {QStringLiteral("exec >&-"), "（書き出し先が開かれていません）"},
        {QStringLiteral("exec python3 -c 'import os, sys; r, w = os.pipe(); os.close(r); os.dup2(w, 1); "
                        "os.execv(sys.argv[1], sys.argv[1:])'"),
         "（書き出し先のパイプが閉じられています）"},
        {QStringLiteral("ulimit -f 0; exec") + toFile, "（ディスクがいっぱいです）"},
        {WithFaults(folder, QStringLiteral("write:0")) + toFile, "（ディスクがいっぱいです）"},
        {WithFaults(folder, QStringLiteral("write:EIO")) + toFile, "（ディスクの読み書きに失敗しました）"},
        {WithFaults(folder, QStringLiteral("write:EAGAIN:2")) + toFile, nullptr},
        {WithFaults(folder, QStringLiteral("write:EINTR:2")) + toFile, nullptr},
    };
    const Result help = RunProgram({QStringLiteral("--help")});
    const Result version = RunProgram({QStringLiteral("--version")});
    for (const auto& o : outputs)
        for (const Result* shown : {&help, &version}) {
            const QString option = shown == &help ? QStringLiteral("--help") : QStringLiteral("--version");
            const std::string what = o.prefix.toStdString() + " " + option.toStdString();
            QFile::remove(file);
            const Result r = RunProgram({option}, o.prefix);
            if (!o.reason) {
                EXPECT_EQ(r.code, 0) << what << ": " << r.err.toStdString();
                EXPECT_TRUE(QString::fromUtf8(Contents(file)) == shown->out) << what;
                continue;
            }
            EXPECT_EQ(r.code, 1) << what;
            const QStringList lines = OwnLines(r.err);
            ASSERT_EQ(lines.size(), 1) << what << ": " << r.err.toStdString();
            EXPECT_EQ(lines[0].toStdString(), "pemu-biorhythm: 標準出力に書き出せませんでした" + std::string(o.reason) + "。")
                << what;
        }
}

// A scale factor no window can be shown at is refused before the toolkit
// starts, with or without a display: one line naming it, exit code 2 (no
// window to show), rather than a process that never shows one and never ends.
TEST(CommandLine, UnusableScaleFactorsAreRefused) {
    for (const char* factor : {"0", "-2", "nan", "inf", "-inf", " 0 "}) {
        const Result r = RunProgram({"--birth", "1990-05-12"}, QStringLiteral("exec env QT_SCALE_FACTOR='%1'").arg(QLatin1String(factor)));
        EXPECT_EQ(r.code, 2) << factor << ": " << r.err.toStdString();
        EXPECT_EQ(OwnLines(r.err).join(u'\n').toStdString(),
                  QStringLiteral("pemu-biorhythm: QT_SCALE_FACTOR「%1」ではウィンドウを表示できません（0 より大きい数にして下さい）。")
                      .arg(QLatin1String(factor))
                      .toStdString());
    }
}

// An option given twice with two values is a usage error naming both, as
// GNU sort refuses a second -o: which one was meant cannot be told, and
// nothing is written. The same value twice (as typed), or an option that
// takes none given twice, is taken once.
TEST(CommandLine, AnOptionGivenTwiceWithTwoValuesIsAUsageError) {
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("kept.csv"));
    const QString other = dir.filePath(QStringLiteral("other.csv"));
    Write(kept, "kept");
    const struct {
        QStringList args;
        const char* says;  // the first line
    } refused[] = {
        {{"-b", "1990-05-12", "-b", "1991-01-01", "-o", kept}, "「--birth」が二度、違う値で指定されています（「1990-05-12」と「1991-01-01」）。"},
        {{"--bir=1990-05-12", "-b1990/5/12", "-o", kept}, "「--birth」が二度、違う値で指定されています（「1990-05-12」と「1990/5/12」）。"},
        {{"-b", "1990-05-12", "-d", "2014-03-15", "--date", "2014-03-16", "-o", kept}, "「--date」が二度、違う値で指定されています（「2014-03-15」と「2014-03-16」）。"},
        {{"-b", "1990-05-12", "-o", kept, "--output=" + other}, nullptr},  // the names, worked out below
        {{"-b", "1990-05-12", "-o", kept, "-w", "640", "-w640.0"}, "「--width」が二度、違う値で指定されています（「640」と「640.0」）。"},
        {{"-b", "1990-05-12", "-o", dir.filePath("x.png"), "--scale", "2", "--scal=3"}, "「--scale」が二度、違う値で指定されています（「2」と「3」）。"},
        {{"-platform", "xcb", "--platform=wayland", "-b", "1990-05-12"}, "「-platform」が二度、違う値で指定されています（「xcb」と「wayland」）。"},
        {{"-style", "fusion", "-style", "windows"}, "「-style」が二度、違う値で指定されています（「fusion」と「windows」）。"},
        {{"-display", ":1", "-display", ":2", "--help"}, "「-display」が二度、違う値で指定されています（「:1」と「:2」）。"},
        // The first unknown option still comes first.
        {{"-b", "1990-05-12", "-b", "1991-01-01", "--colour=red"}, "「--colour」というオプションはありません。"},
    };
    for (const auto& c : refused) {
        const Result r = RunProgram(c.args);
        const std::string what = c.args.join(u' ').toStdString();
        const QString says = c.says ? QString::fromUtf8(c.says)
                                    : QStringLiteral("「--output」が二度、違う値で指定されています（「%1」と「%2」）。").arg(kept, other);
        EXPECT_EQ(r.code, 64) << what;
        EXPECT_EQ(OwnLines(r.err), (QStringList{QStringLiteral("pemu-biorhythm: ") + says,
                                                QStringLiteral("詳しくは「pemu-biorhythm --help」で見られます。")}))
            << what << "\n" << r.err.toStdString();
        EXPECT_EQ(r.out, QString()) << what;
        EXPECT_EQ(Contents(kept), "kept") << what;
        EXPECT_FALSE(QFileInfo::exists(other)) << what;
    }
    const struct {
        QStringList args;
        const char* starts;  // standard output
    } taken[] = {
        {{"-b", "1990-05-12", "--birth", "1990-05-12", "-d", "2014-03-15", "--d=2014-03-15", "-o", "-", "-o", "-"}, "日付,"},
        {{"-hh", "--help"}, "使い方: pemu-biorhythm"},
        {{"-v", "--version", "-v"}, "pemu-biorhythm 1.0.0\n"},
    };
    for (const auto& c : taken) {
        const Result r = RunProgram(c.args);
        const std::string what = c.args.join(u' ').toStdString();
        EXPECT_EQ(r.code, 0) << what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith(QString::fromUtf8(c.starts))) << what << ": " << r.out.left(80).toStdString();
    }
    // The table of the day given once, however often it is repeated.
    const Result once = RunProgram({"-b", "1990-05-12", "-d", "2014-03-15", "-o", "-"});
    const Result twice = RunProgram(taken[0].args);
    EXPECT_EQ(once.code, 0);
    EXPECT_EQ(twice.out, once.out);
}

// Every line that echoes an argument shows its control characters (and
// bytes that are not UTF-8) escaped, so that none reaches the terminal; and a
// file name is written as the bytes given, Shift_JIS or not.
TEST(CommandLine, ArgumentsAreEchoedEscapedAndNamesWrittenAsTheirBytes) {
    QTemporaryDir dir;
    const struct {
        std::vector<QByteArray> args;
        int code;
        const char* shown;
    } cases[] = {
        {{"-b", "\x1b]0;x\a"}, 64, "「\\x1B]0;x\\x07」が読めません"},
        {{"--\x1b[31m"}, 64, "「--\\x1B[31m」というオプションはありません。"},
        {{"-\x1bx"}, 64, "「-\\x1Bx」というオプションはありません。"},
        {{"stray\x7f"}, 64, "余分な引数「stray\\x7F」があります。"},
        {{"-b", "\xc2\x9b" "31m"}, 64, "「\\u009B31m」"},
        {{"-b", "1990-05-12", "-o", "x.png", "-w", "\x1b" "5"}, 64, "「\\x1B5」が正しくありません"},
        {{"-b", "1990-05-12", "-o", "a\a\xff.jpg"}, 64, "「a\\x07\\xFF.jpg」には書き出せません。"},
        {{"-b", "\x0b" "1899-12-31\n"}, 1, "生年月日「\\x0B1899-12-31\\x0A」: "},
        {{"-b", "1990-05-12", "-d", "\r1989-12-31"}, 1, "表示する日「\\x0D1989-12-31」: "},
        {{"-b", "1990-05-12", "-o", "no\x1b\xff/x.png"}, 3, "「no\\x1B\\xFF/x.png」を書き込めませんでした"},
        {{"-b", "1990-05-12", "-o", "no\x1b/x.csv"}, 3, "「no\\x1B/x.csv」を書き込めませんでした"},
        // The names of a platform and a display, in the line that they cannot be opened.
        {{"-platform", "no\xff" "such"}, 2, "QT_QPA_PLATFORM=no\\xFFsuch の画面を開けませんでした。"},
        {{"--platform=\xfe\x1b" "x"}, 2, "QT_QPA_PLATFORM=\\xFE\\x1Bx の画面を開けませんでした。"},
        {{"-display", ":47\xff"}, 2, "DISPLAY=:47\\xFF"},
    };
    for (const auto& c : cases) {
        const Result r = RunWithBytes(c.args, dir.path());
        const std::string what = QByteArray(c.args.back()).toHex().toStdString();
        EXPECT_EQ(r.code, c.code) << what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.shown))) << what << ": " << r.err.toStdString();
        for (const char b : r.rawErr)
            EXPECT_TRUE(b == '\n' || (static_cast<unsigned char>(b) >= 0x20 && b != 0x7f)) << what << ": byte " << int(b);
        EXPECT_FALSE(r.rawErr.contains("\xc2\x9b")) << what;
    }

    // Names that are no UTF-8 (Shift_JIS for バイオリズム, and a lone byte).
    for (const QByteArray& name : {QByteArray("\x83o\x83" "C\x83I\x83\x8a\x83" "Y\x83\x80.png"), QByteArray("\xff.csv"),
                                   QByteArray("\xff.pdf")}) {
        const Result r = RunWithBytes({"-b", "1990-05-12", "-o", name}, dir.path());
        EXPECT_EQ(r.code, 0) << name.toHex().toStdString() << ": " << r.err.toStdString();
        const QByteArray path = QFile::encodeName(dir.path()) + '/' + name;
        struct stat st {};
        EXPECT_EQ(stat(path.constData(), &st), 0) << name.toHex().toStdString();
        EXPECT_GT(st.st_size, 100) << name.toHex().toStdString();
    }
    // Nothing else made, no name changed; then removed by their bytes, which
    // QTemporaryDir cannot name.
    int entries = 0;
    const QByteArray folder = QFile::encodeName(dir.path());
    if (DIR* d = opendir(folder.constData())) {
        std::vector<QByteArray> names;
        while (const dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
        closedir(d);
        entries = static_cast<int>(names.size());
        for (const QByteArray& name : names) unlink((folder + '/' + name).constData());
    }
    EXPECT_EQ(entries, 3);
}

// Everything under a folder, hidden entries and links that lead nowhere
// included, as paths from it.
QStringList Tree(const QString& dir) {
    QStringList all;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) all << QDir(dir).relativeFilePath(it.next());
    all.sort();
    return all;
}

QByteArray LinkText(const QByteArray& path) {
    char to[4096];
    const ssize_t n = readlink(path.constData(), to, sizeof to);
    return n < 0 ? QByteArray() : QByteArray(to, n);
}

// Each kind of target: a regular file is replaced keeping its permissions;
// symbolic links are followed to the file they name, each relative one from
// its own folder, however many in a row, and kept, a dangling one by making
// the file it names; a link that leads nowhere that can be written is
// refused with its reason and left as it was. Nothing else is made.
TEST(CommandLine, EachKindOfTargetIsWrittenThroughItsLinksWhichAreKept) {
    const QByteArray tooLong = QByteArray(300, 'x') + "/new.png";
    const struct {
        const char* what;
        std::vector<std::pair<QByteArray, QByteArray>> links;  // name, what it holds ("@" for the folder)
        const char* target;
        const char* written;  // the file that gets the picture, nullptr when refused
        const char* says;     // then the reason
    } cases[] = {
        {"a regular file", {}, "real.png", "real.png", nullptr},
        {"a link", {{"link.png", "real.png"}}, "link.png", "real.png", nullptr},
        {"an absolute link", {{"link.png", "@/real.png"}}, "link.png", "real.png", nullptr},
        {"a dangling link", {{"link.png", "new.png"}}, "link.png", "new.png", nullptr},
        {"a relative link", {{"sub/link.png", "../real.png"}}, "sub/link.png", "real.png", nullptr},
        {"a dangling relative link", {{"sub/link.png", "deeper/new.png"}}, "sub/link.png", "sub/deeper/new.png", nullptr},
        {"a chain of links",
         {{"a.png", "sub/b.png"}, {"sub/b.png", "c.png"}, {"sub/c.png", "../real.png"}},
         "a.png", "real.png", nullptr},
        {"a chain ending dangling", {{"a.png", "sub/b.png"}, {"sub/b.png", "deeper/new.png"}}, "a.png",
         "sub/deeper/new.png", nullptr},
        {"a loop", {{"loop.png", "loop.png"}}, "loop.png", nullptr, "（シンボリックリンクが循環しているか、多すぎます）"},
        {"a loop of two", {{"a.png", "sub/b.png"}, {"sub/b.png", "../a.png"}}, "a.png", nullptr,
         "（シンボリックリンクが循環しているか、多すぎます）"},
        {"a link into no folder", {{"link.png", "missing/new.png"}}, "link.png", nullptr, "（そのフォルダがありません）"},
        {"a link to a name too long", {{"link.png", tooLong}}, "link.png", nullptr, "（ファイル名が長すぎます）"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path());
        QDir().mkpath(dir.filePath(QStringLiteral("sub/deeper")));
        const QString real = dir.filePath(QStringLiteral("real.png"));
        Write(real, "old");
        ASSERT_TRUE(QFile::setPermissions(real, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
        for (const auto& [name, to] : c.links) {
            const QByteArray held = to.startsWith('@') ? folder + to.mid(1) : to;
            ASSERT_EQ(symlink(held.constData(), (folder + '/' + name).constData()), 0) << c.what;
        }
        QStringList expected = Tree(dir.path());
        if (c.written && !expected.contains(QLatin1String(c.written))) {
            expected << QString::fromLatin1(c.written);
            expected.sort();
        }

        const Result r = RunProgram({"--birth", "1990-05-12", "--output", dir.filePath(QString::fromLatin1(c.target))});
        if (c.written) {
            EXPECT_EQ(r.code, 0) << c.what << ": " << r.err.toStdString();
            EXPECT_TRUE(Contents(dir.filePath(QString::fromLatin1(c.written))).startsWith("\x89PNG")) << c.what;
        } else {
            EXPECT_EQ(r.code, 3) << c.what;
            EXPECT_EQ(OwnLines(r.err).size(), 1) << c.what << ": " << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << c.what << ": " << r.err.toStdString();
        }
        if (!c.written || std::strcmp(c.written, "real.png") != 0) {
            EXPECT_EQ(Contents(real), "old") << c.what;
        }
        struct stat st {};
        ASSERT_EQ(stat(QFile::encodeName(real).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << c.what;
        for (const auto& [name, to] : c.links)
            EXPECT_EQ(LinkText(folder + '/' + name), to.startsWith('@') ? folder + to.mid(1) : to) << c.what << ": " << name.constData();
        EXPECT_EQ(Listed(Tree(dir.path())), Listed(expected)) << c.what;
    }

    // A link in a working folder deeper than PATH_MAX (4096 bytes: twenty
    // folders of 240 letters), where no full path reaches it: followed and
    // kept, dangling or not.
    QTemporaryDir top;
    const std::string step(240, 'd');
    int at = open(QFile::encodeName(top.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < 20 && at >= 0; ++i) {
        mkdirat(at, step.c_str(), 0755);
        const int next = openat(at, step.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        close(at);
        at = next;
    }
    ASSERT_GE(at, 0);
    const int old = openat(at, "real.png", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_EQ(write(old, "old", 3), 3);
    close(old);
    ASSERT_EQ(symlinkat("real.png", at, "link.png"), 0);
    ASSERT_EQ(symlinkat("new.png", at, "dangling.png"), 0);
    for (const char* link : {"link.png", "dangling.png"}) {
        const Result r = RunProgram({QStringLiteral("-c"),
                                     QStringLiteral("import os, sys; os.chdir(sys.argv[1]); "
                                                    "[os.chdir(sys.argv[2]) for _ in range(20)]; os.execv(sys.argv[3], sys.argv[3:])"),
                                     top.path(), QString::fromStdString(step), QStringLiteral(PROGRAM_PATH), "--birth",
                                     "1990-05-12", "--output", QString::fromLatin1(link)},
                                    {}, false, QStringLiteral("python3"));
        EXPECT_EQ(r.code, 0) << link << ": " << r.err.toStdString();
        struct stat st {};
        EXPECT_TRUE(fstatat(at, link, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) << link;
    }
    for (const char* file : {"real.png", "new.png"}) {
        char head[4] = {};
        const int fd = openat(at, file, O_RDONLY | O_CLOEXEC);
        EXPECT_EQ(fd >= 0 ? read(fd, head, 4) : -1, 4) << file;
        if (fd >= 0) close(fd);
        EXPECT_EQ(QByteArray(head, 4), QByteArray("\x89PNG")) << file;
    }
    close(at);
    // QTemporaryDir removes by full paths, which do not reach that deep.
    QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), top.path()});
}

// A copy of the program in `top` that any user may run (the build folder
// may lie in one that only its owner can enter), or nothing.
QString CopyForEveryone(const QTemporaryDir& top) {
    const QString program = top.filePath(QStringLiteral("pemu-biorhythm"));
    const QByteArray folder = QFile::encodeName(top.path()), copy = QFile::encodeName(program);
    if (!QFile::copy(QStringLiteral(PROGRAM_PATH), program) || chmod(folder.constData(), 0755) != 0 ||
        chmod(copy.constData(), 0755) != 0)
        return {};
    return program;
}

// A link to what the program has open as its standard output (/dev/stdout,
// /proc/self/fd/1) is refused for what that is: a pipe is no regular file,
// and a file that the shell opened (> or >>) is not replaced behind the
// descriptor. Nothing is written, the file keeps its bytes.
TEST(CommandLine, LinksToAnOpenFileAreRefusedForWhatTheyAre) {
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("output.txt"));
    const QString pipeLine = QStringLiteral("pemu-biorhythm: 「%1」は普通のファイルではない（装置や名前付きパイプなど）ので、書き込みません。");
    const QString fileLine = QStringLiteral("pemu-biorhythm: 「%1」は開いているファイル（/dev/stdout や /proc/self/fd/1 など）を指すので、書き込みません。");
    const struct {
        const char* link;
        const char* to;
        QString prefix;  // standard output a pipe when empty
        QString says;
        const char* kept;  // the file's bytes afterwards (the shell's > empties it)
    } cases[] = {
        {"stdout.csv", "/dev/stdout", {}, pipeLine, "earlier\n"},
        {"fd1.csv", "/proc/self/fd/1", {}, pipeLine, "earlier\n"},
        {"stdout.png", "/dev/stdout", QStringLiteral("exec >'%1'").arg(output), fileLine, ""},
        {"fd1.csv", "/proc/self/fd/1", QStringLiteral("exec >>'%1'").arg(output), fileLine, "earlier\n"},
    };
    for (const auto& c : cases) {
        Write(output, "earlier\n");
        const QString link = dir.filePath(QString::fromLatin1(c.link));
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(QString::fromLatin1(c.to), link));
        const QStringList before = Entries(dir.path());
        const Result r = RunProgram({"--birth", "1990-05-12", "--output", link}, c.prefix);
        EXPECT_EQ(r.code, 3) << c.link << " -> " << c.to;
        EXPECT_EQ(OwnLines(r.err).join(u'\n').toStdString(), c.says.arg(link).toStdString()) << c.to;
        EXPECT_EQ(r.out, QString()) << c.to;
        EXPECT_EQ(Contents(output), c.kept) << c.to;
        EXPECT_EQ(Entries(dir.path()), before) << c.to;
        EXPECT_EQ(LinkText(QFile::encodeName(link)), c.to);
    }
}

// In a folder anyone may write to and only owners may take from (sticky,
// 1777, as /tmp), a link is followed only when it is the user's own or the
// folder owner's, and another user's file is not replaced: for root as for
// anyone, whatever the machine's fs.protected_symlinks says. Elsewhere links
// are followed as ever. Two users of the test's own: the owner, who runs the
// program, and another, who lays links to the owner's private file.
TEST(CommandLine, SharedFoldersKeepOtherUsersLinksAndFilesFromSteeringTheWrite) {
    const TestUser owner, other;
    if (!owner.made() || !other.made()) GTEST_SKIP() << "no users of the test's own: " << owner.why().toStdString();
    QTemporaryDir top;
    const QString program = CopyForEveryone(top);
    ASSERT_FALSE(program.isEmpty());

    enum class By { Owner, Other, Root };
    struct Made {
        By by;
        const char* name;
        const char* link;  // what the link holds ("@" for the case's folder); nullptr for a file
    };
    const QString throughLink = QStringLiteral("「%1」はだれでも書き込める共有のフォルダ（/tmp など）にある別のユーザーのシンボリックリンクなので、書き込みません。");
    const QString throughLater = QStringLiteral("「%1」はだれでも書き込める共有のフォルダ（/tmp など）にある別のユーザーのシンボリックリンク「%2」を通るので、書き込みません。");
    const QString overFile = QStringLiteral("「%1」はだれでも書き込める共有のフォルダ（/tmp など）にある別のユーザーのファイルなので、書き込みません。");
    const struct {
        const char* what;
        By runs;
        std::vector<Made> made;
        const char* target;
        const char* written;  // the file that gets the table, or nullptr when refused
        QString says = {};    // then the line, %2 the later link
        const char* later = nullptr;
    } cases[] = {
        {"another user's link to the owner's file", By::Owner, {{By::Other, "shared/chart.csv", "@/home/notes.csv"}},
         "shared/chart.csv", nullptr, throughLink},
        {"another user's dangling link", By::Owner, {{By::Other, "shared/chart.csv", "@/home/new.csv"}},
         "shared/chart.csv", nullptr, throughLink},
        {"the user's own link", By::Owner, {{By::Owner, "shared/chart.csv", "@/home/notes.csv"}}, "shared/chart.csv",
         "home/notes.csv"},
        {"the user's own dangling link", By::Owner, {{By::Owner, "shared/chart.csv", "@/home/new.csv"}}, "shared/chart.csv",
         "home/new.csv"},
        {"the folder owner's link", By::Owner, {{By::Root, "shared/chart.csv", "@/home/notes.csv"}}, "shared/chart.csv",
         "home/notes.csv"},
        {"another user's link in a folder that is not sticky", By::Owner,
         {{By::Other, "plain/chart.csv", "@/home/notes.csv"}}, "plain/chart.csv", "home/notes.csv"},
        {"a chain whose later link is another user's", By::Owner,
         {{By::Owner, "home/chain.csv", "../shared/chart.csv"}, {By::Other, "shared/chart.csv", "notes.csv"}},
         "home/chain.csv", nullptr, throughLater, "home/../shared/chart.csv"},
        {"another user's file", By::Owner, {{By::Other, "shared/chart.csv", nullptr}}, "shared/chart.csv", nullptr, overFile},
        {"the user's own file", By::Owner, {{By::Owner, "shared/chart.csv", nullptr}}, "shared/chart.csv", "shared/chart.csv"},
        {"root: another user's link", By::Root, {{By::Other, "shared/chart.csv", "@/home/notes.csv"}}, "shared/chart.csv",
         nullptr, throughLink},
        {"root: another user's dangling link", By::Root, {{By::Other, "shared/chart.csv", "@/home/new.csv"}},
         "shared/chart.csv", nullptr, throughLink},
        {"root: another user's file", By::Root, {{By::Other, "shared/chart.csv", nullptr}}, "shared/chart.csv", nullptr,
         overFile},
        {"root: its own link", By::Root, {{By::Root, "shared/chart.csv", "@/home/notes.csv"}}, "shared/chart.csv",
         "home/notes.csv"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        const QByteArray at = QFile::encodeName(dir.path());
        ASSERT_EQ(mkdir(at + "/shared", 0755), 0);
        ASSERT_EQ(chmod(at + "/shared", 01777), 0);
        ASSERT_EQ(mkdir(at + "/plain", 0755), 0);
        ASSERT_EQ(chmod(at + "/plain", 0777), 0);
        // The owner's private folder and file, which no link may steer a write to.
        ASSERT_EQ(mkdir(at + "/home", 0700), 0);
        Write(dir.filePath(QStringLiteral("home/notes.csv")), "secret");
        ASSERT_EQ(chmod(at + "/home/notes.csv", 0600), 0);
        for (const char* path : {"/home", "/home/notes.csv"})
            ASSERT_EQ(chown(at + path, owner.uid(), owner.gid()), 0);
        for (const Made& made : c.made) {
            const QByteArray name = at + '/' + made.name;
            const QByteArray link = !made.link ? QByteArray() : made.link[0] == '@' ? at + (made.link + 1) : QByteArray(made.link);
            const auto make = [&] {
                if (made.link) return symlink(link.constData(), name.constData()) == 0;
                const int fd = open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                return fd >= 0 && fchmod(fd, 0666) == 0 && write(fd, "theirs", 6) == 6 && close(fd) == 0;
            };
            const bool done = made.by == By::Root ? make() : (made.by == By::Owner ? owner : other).run(make);
            ASSERT_TRUE(done) << c.what << ": " << made.name;
        }
        QStringList expected = Tree(dir.path());
        const QStringList before = expected;
        if (c.written && !expected.contains(QLatin1String(c.written))) {
            expected << QString::fromLatin1(c.written);
            expected.sort();
        }

        const QString as = QStringLiteral("cd '%1' && ").arg(dir.path()) +
                           (c.runs == By::Owner ? owner.shellPrefix() : QStringLiteral("exec"));
        const Result r = RunProgram({"--birth", "1990-05-12", "--output", QString::fromLatin1(c.target)}, as, false, program);
        if (c.written) {
            EXPECT_EQ(r.code, 0) << c.what << ": " << r.err.toStdString();
            EXPECT_TRUE(Contents(dir.filePath(QString::fromLatin1(c.written))).startsWith("\xEF\xBB\xBF")) << c.what;
        } else {
            EXPECT_EQ(r.code, 3) << c.what << ": " << r.err.toStdString();
            QString line = c.says.arg(QString::fromLatin1(c.target));
            if (c.later) line = line.arg(QString::fromLatin1(c.later));
            EXPECT_EQ(OwnLines(r.err).join(u'\n').toStdString(), ("pemu-biorhythm: " + line).toStdString()) << c.what;
        }
        if (!c.written || std::strcmp(c.written, "home/notes.csv") != 0) {
            EXPECT_EQ(Contents(dir.filePath(QStringLiteral("home/notes.csv"))), "secret") << c.what;
        }
        for (const Made& made : c.made) {
            const QString name = dir.filePath(QString::fromLatin1(made.name));
            if (made.link) {
                EXPECT_FALSE(LinkText(QFile::encodeName(name)).isEmpty()) << c.what << ": " << made.name;
            } else if (!c.written) {
                EXPECT_EQ(Contents(name), "theirs") << c.what;
            }
        }
        EXPECT_EQ(Listed(Tree(dir.path())), Listed(c.written ? expected : before)) << c.what;
    }
}

// A replaced file keeps its owner and group where the writer may give them
// (root any, the user a group of their own), and its permissions; where
// either would change, set-user-ID and set-group-ID go, as with cp: no
// program is made that would run as someone else.
TEST(CommandLine, AReplacedFileKeepsItsOwnersOrLosesSetuidAndSetgid) {
    const TestUser owner, other;
    if (!owner.made() || !other.made()) GTEST_SKIP() << "no users of the test's own: " << owner.why().toStdString();
    QTemporaryDir top;
    const QString program = CopyForEveryone(top);
    ASSERT_FALSE(program.isEmpty());
    enum class By { Owner, Other, Root };
    const auto uidOf = [&](By by) { return by == By::Owner ? owner.uid() : by == By::Other ? other.uid() : 0u; };
    const auto gidOf = [&](By by) { return by == By::Owner ? owner.gid() : by == By::Other ? other.gid() : 0u; };
    const struct {
        const char* what;
        By runs, owns, group;  // who writes; the file's owner and group
        mode_t mode;
        const char* faults;
        By newOwner, newGroup;
        mode_t newMode;
    } cases[] = {
        {"root over the owner's set-user-ID file", By::Root, By::Owner, By::Owner, 04775, "", By::Owner, By::Owner, 04775},
        {"root over the owner's file of another group", By::Root, By::Owner, By::Other, 02775, "", By::Owner, By::Other,
         02775},
        {"root, who may not give the file away here", By::Root, By::Owner, By::Owner, 06775, "fchown:EPERM", By::Root,
         By::Root, 0775},
        {"the owner over his set-group-ID file", By::Owner, By::Owner, By::Owner, 06775, "", By::Owner, By::Owner, 06775},
        {"the owner over his file of a group not his", By::Owner, By::Owner, By::Other, 06775, "", By::Owner, By::Owner,
         0775},
        {"the owner over his file of a group not his, not set-ID", By::Owner, By::Owner, By::Other, 0640, "", By::Owner,
         By::Owner, 0640},
        // The owner in the other's group too: that group he may give.
        {"the owner over another's file of a group of his", By::Owner, By::Other, By::Other, 02666, "", By::Owner,
         By::Other, 0666},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString folder = Canonical(dir);
        const QByteArray at = QFile::encodeName(folder);
        ASSERT_EQ(chown(at.constData(), owner.uid(), owner.gid()), 0);
        ASSERT_EQ(chmod(at.constData(), 0755), 0);
        const QString target = folder + QStringLiteral("/own.csv");
        Write(target, "old");
        const QByteArray file = QFile::encodeName(target);
        ASSERT_EQ(chown(file.constData(), uidOf(c.owns), gidOf(c.group)), 0);
        ASSERT_EQ(chmod(file.constData(), c.mode), 0);
        const QString as =
            c.runs == By::Root ? (*c.faults ? WithFaults(folder, QString::fromLatin1(c.faults)) : QStringLiteral("exec"))
            : c.owns == By::Other
                ? QStringLiteral("exec setpriv --reuid=%1 --regid=%2 --groups=%3").arg(owner.uid()).arg(owner.gid()).arg(other.gid())
                : owner.shellPrefix();
        const Result r = RunProgram({"--birth", "1990-05-12", "--output", target}, as, false, program);
        EXPECT_EQ(r.code, 0) << c.what << ": " << r.err.toStdString();
        struct stat st {};
        ASSERT_EQ(stat(file.constData(), &st), 0);
        EXPECT_TRUE(Contents(target).startsWith("\xEF\xBB\xBF")) << c.what;
        EXPECT_EQ(st.st_uid, uidOf(c.newOwner)) << c.what;
        EXPECT_EQ(st.st_gid, gidOf(c.newGroup)) << c.what;
        EXPECT_EQ(st.st_mode & 07777, c.newMode) << c.what << ": " << std::oct << (st.st_mode & 07777);
    }
}

// The table read by a real CSV reader (Python's csv, strict) against values
// worked out from the dates alone: each day's date, the days since the birth
// date, 100·sin(2π·days/period) rounded for the periods 23, 28 and 33, and
// the rhythms whose curves meet the axis that day (the sign oracle); one row
// per day of the chart at that width; the bytes as spreadsheet programs take
// them (a byte-order mark, CRLF line ends, RFC 4180 fields).
TEST(CommandLine, TableHoldsEachDayOfTheChartWorkedOutFromTheDates) {
    QTemporaryDir dir;
    // Days at a width: one per 280 twips (15 to the pixel) of the box, and one:
    // 901 px 49.3 → 49, 640 px 35.3 → 35, 100 px 6.4 → 6, 10000 px 536.7 → 537.
    const struct {
        const char* birth;
        const char* date;
        year_month_day born, first;
        std::optional<int> width;
        int days;
        std::map<int, const char*> byHand;  // dates of some rows, worked out by hand
    } cases[] = {
        {"1990-05-12", "2014-03-15", kBirth, kShown, std::nullopt, 49, {}},
        // Across the February of 1900, which has no 29th.
        {"1900/1/1", "1900/2/20", {year{1900}, month{1}, day{1}}, {year{1900}, month{2}, day{20}}, 640, 35, {}},
        // The day of birth itself, a 29 February.
        {"2000年2月29日", "2000年2月29日", {year{2000}, month{2}, day{29}}, {year{2000}, month{2}, day{29}}, 100, 6, {}},
        {"1990-05-12", "2014-03-15", kBirth, kShown, 10000, 537, {}},
        // Into the year 10000, the first of five digits and so of a sign.
        {"1990-05-12", "9999-12-01", kBirth, {year{9999}, month{12}, day{1}}, 640, 35,
         {{0, "9999-12-01"}, {30, "9999-12-31"}, {31, "+10000-01-01"}, {34, "+10000-01-04"}}},
        // On past the year 32767, into 32768 (a leap year) and 32769.
        {"1990-05-12", "32767-12-31", kBirth, {year{32767}, month{12}, day{31}}, 10000, 537,
         {{0, "+32767-12-31"}, {1, "+32768-01-01"}, {60, "+32768-02-29"}, {61, "+32768-03-01"},
          {366, "+32768-12-31"}, {367, "+32769-01-01"}, {536, "+32769-06-19"}}},
    };
    const QString reader = QStringLiteral(
        "import csv, json, sys\n"
        "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
        "    print(json.dumps(list(csv.reader(f, strict=True))))\n");
    for (const auto& c : cases) {
        const QString file = dir.filePath(QStringLiteral("values.CSV"));
        QStringList args{"--birth", c.birth, "--date", c.date, "--output", file};
        if (c.width) args << QStringLiteral("--width") << QString::number(*c.width);
        const std::string what = args.join(u' ').toStdString();
        const Result r = RunProgram(args);
        ASSERT_EQ(r.code, 0) << what << ": " << r.err.toStdString();
        EXPECT_EQ(r.err, QString()) << what;

        const QByteArray bytes = Contents(file);
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << what;
        EXPECT_TRUE(bytes.endsWith("\r\n")) << what;
        EXPECT_EQ(bytes.count("\r\n"), c.days + 1) << what;
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << what << ": a line not ended by CRLF";

        QProcess python;
        python.start(QStringLiteral("python3"), {QStringLiteral("-c"), reader, file});
        ASSERT_TRUE(python.waitForFinished(30000));
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
        ASSERT_EQ(rows.size(), c.days + 1) << what;
        EXPECT_EQ(rows[0].toArray().toVariantList(),
                  (QVariantList{"日付", "生まれてからの日数", "身体(%)", "感情(%)", "知性(%)", "要注意"}))
            << what;
        const int lived = DaysBetween(c.born, c.first);
        for (int k = 0; k < c.days; ++k) {
            // ISO 8601's dates: a year of more than four digits with its sign.
            const CalendarDate d = calendar_oracle::DateOf(sys_days(c.first) + days{k});
            QString yearText = QString::number(d.year).rightJustified(4, u'0');
            if (yearText.size() > 4) yearText.prepend(u'+');
            const QString date = QStringLiteral("%1-%2-%3").arg(yearText).arg(d.month, 2, 10, QChar(u'0')).arg(d.day, 2, 10, QChar(u'0'));
            QStringList expected{date, QString::number(lived + k)};
            for (const int period : {23, 28, 33})
                expected << QString::number(std::lround(100 * std::sin(2 * M_PI * (lived + k) / period)));
            expected << QString::fromStdString(critical_oracle::NamesOf(critical_oracle::CriticalBySign(lived + k)));
            EXPECT_EQ(rows[k + 1].toArray().toVariantList(), QVariant(expected).toList()) << what << ", day " << k;
        }
        for (const auto& [k, date] : c.byHand)
            EXPECT_EQ(rows[k + 1].toArray()[0].toString(), QString::fromLatin1(date)) << what << ", day " << k;
    }
}

// The built program's standard output through a real pipe into `reader`
// with `readerArgs`, no display: what the reader printed, and how each ended.
struct Piped {
    int program = -1, reader = -1;
    QByteArray out;
    QString err;  // the program's
};
Piped PipedInto(const QStringList& args, const QString& reader, const QStringList& readerArgs) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess program, client;
    program.setProcessEnvironment(env);
    program.setStandardOutputProcess(&client);
    program.start(QStringLiteral(PROGRAM_PATH), args);
    client.start(reader, readerArgs);
    Piped p;
    if (!program.waitForFinished(kRunBoundMs) || !client.waitForFinished(kRunBoundMs)) return p;
    p.program = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    p.reader = client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1;
    p.out = client.readAllStandardOutput();
    p.err = QString::fromUtf8(program.readAllStandardError());
    return p;
}

// --output - writes the table to standard output for a pipeline: the file's
// rows with LF line ends and no byte-order mark, which Python's csv module
// reads on a plain pipe (the first header cell 日付 itself) and awk compares
// as numbers (the last column too), each against values worked out from
// the dates alone. A write that fails there is said, exit code 3; "-.csv"
// is a file, "./-" a name with no extension.
TEST(CommandLine, TableOnStandardOutputIsForScripts) {
    const struct {
        const char* birth;
        const char* date;
        year_month_day born, first;
        const char* width;
        int days;
    } cases[] = {
        {"1990-05-12", "2014-03-15", kBirth, kShown, "901", 49},
        {"2000年2月29日", "2000/3/1", {year{2000}, month{2}, day{29}}, {year{2000}, month{3}, day{1}}, "100", 6},
        {"1900-01-01", "1900-02-20", {year{1900}, month{1}, day{1}}, {year{1900}, month{2}, day{20}}, "3840", 207},
    };
    const QString dictReader = QStringLiteral(
        "import csv, io, json, sys\n"
        "rows = csv.DictReader(io.TextIOWrapper(sys.stdin.buffer, encoding='utf-8', newline=''), strict=True)\n"
        "print(json.dumps(list(rows)))\n");
    // Each rhythm's column: its largest and smallest value, and how many above 50.
    const QString columns = QStringLiteral(
        "NR == 1 { next }\n"
        "{ for (c = 3; c <= 5; c++) { if (NR == 2 || $c > max[c]) max[c] = $c; if (NR == 2 || $c < min[c]) min[c] = $c;"
        " if ($c > 50) n[c]++ } }\n"
        "END { for (c = 3; c <= 5; c++) print max[c], min[c], n[c] + 0 }\n");
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QStringList args{"--birth", c.birth, "--date", c.date, "--width", c.width, "--output", "-"};
        const std::string what = args.join(u' ').toStdString();

        // The worked-out rows, and what awk should find in them.
        const int lived = DaysBetween(c.born, c.first);
        std::vector<QStringList> expected;
        QByteArray expectedColumns;
        for (int k = 0; k < c.days; ++k) {
            const year_month_day d{sys_days(c.first) + days{k}};
            QStringList row{QString::asprintf("%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                                              static_cast<unsigned>(d.day())),
                            QString::number(lived + k)};
            for (const int period : {23, 28, 33})
                row << QString::number(std::lround(100 * std::sin(2 * M_PI * (lived + k) / period)));
            row << QString::fromStdString(critical_oracle::NamesOf(critical_oracle::CriticalBySign(lived + k)));
            expected.push_back(row);
        }
        for (int column = 2; column <= 4; ++column) {
            long most = -1000, least = 1000, above = 0;
            for (const QStringList& row : expected) {
                const long v = row[column].toLong();
                most = std::max(most, v);
                least = std::min(least, v);
                above += v > 50;
            }
            expectedColumns += QByteArray::number(most) + ' ' + QByteArray::number(least) + ' ' + QByteArray::number(above) + '\n';
        }

        const Result r = RunProgram(args);
        ASSERT_EQ(r.code, 0) << what << ": " << r.err.toStdString();
        EXPECT_EQ(r.err, QString()) << what;
        const QByteArray bytes = r.out.toUtf8();
        EXPECT_TRUE(bytes.startsWith("日付,")) << what << ": no byte-order mark first";
        EXPECT_FALSE(bytes.contains('\r')) << what;
        EXPECT_TRUE(bytes.endsWith('\n')) << what;
        EXPECT_EQ(bytes.count('\n'), c.days + 1) << what;
        // The same rows as the file for spreadsheets.
        const QString file = dir.filePath(QStringLiteral("values.csv"));
        ASSERT_EQ(RunProgram(QStringList(args.mid(0, args.size() - 1)) << file).code, 0) << what;
        QByteArray spreadsheet = Contents(file);
        ASSERT_TRUE(spreadsheet.startsWith("\xEF\xBB\xBF")) << what;
        EXPECT_EQ(spreadsheet.mid(3).replace("\r\n", "\n").toStdString(), bytes.toStdString()) << what;

        const Piped python = PipedInto(args, QStringLiteral("python3"), {QStringLiteral("-c"), dictReader});
        ASSERT_EQ(python.program, 0) << what << ": " << python.err.toStdString();
        ASSERT_EQ(python.reader, 0) << what;
        const QJsonArray rows = QJsonDocument::fromJson(python.out).array();
        ASSERT_EQ(rows.size(), c.days) << what;
        const QStringList header{"日付", "生まれてからの日数", "身体(%)", "感情(%)", "知性(%)", "要注意"};
        for (int k = 0; k < c.days; ++k) {
            const QJsonObject row = rows[k].toObject();
            EXPECT_EQ(row.keys().size(), header.size()) << what << ", day " << k;
            for (int f = 0; f < header.size(); ++f)
                EXPECT_EQ(row[header[f]].toString(), expected[k][f]) << what << ", day " << k << ", " << header[f].toStdString();
        }

        const Piped awk = PipedInto(args, QStringLiteral("awk"), {QStringLiteral("-F,"), columns});
        ASSERT_EQ(awk.program, 0) << what << ": " << awk.err.toStdString();
        ASSERT_EQ(awk.reader, 0) << what;
        EXPECT_EQ(awk.out.toStdString(), expectedColumns.toStdString()) << what;
    }

    // Standard output that takes nothing: full, over a size limit, closed, a
    // pipe nobody reads (SIGPIPE ignored, as a caller may leave it).
    QTemporaryDir dir;
    const QString limited = dir.filePath(QStringLiteral("limited.csv"));
    const QString closedPipe = QStringLiteral(
        "import os, signal; r, w = os.pipe(); os.close(r); os.dup2(w, 1); signal.signal(signal.SIGPIPE, signal.SIG_IGN); "
        "os.execv('%1', ['%1', '-b', '1990-05-12', '-o', '-'])").arg(QStringLiteral(PROGRAM_PATH));
    const QStringList toStandardOutput{"-b", "1990-05-12", "-o", "-"};
    const struct {
        const char* what;
        std::function<Result()> run;
        const char* reason;
    } outputs[] = {
        {"full", [&] { return RunProgram(toStandardOutput, QStringLiteral("exec >/dev/full")); }, "（ディスクがいっぱいです）"},
        {"limited", [&] { return RunProgram(toStandardOutput, QStringLiteral("ulimit -f 0; exec >'%1'").arg(limited)); },
         "（ディスクがいっぱいです）"},
        {"closed", [&] { return RunProgram(toStandardOutput, QStringLiteral("exec >&-")); }, "（"},
        {"unread pipe", [&] { return RunProgram({QStringLiteral("-c"), closedPipe}, {}, false, QStringLiteral("python3")); }, "（"},
    };
    for (const auto& o : outputs) {
        const Result r = o.run();
        EXPECT_EQ(r.code, 3) << o.what << ": " << r.err.toStdString();
        const QStringList lines = OwnLines(r.err);
        ASSERT_EQ(lines.size(), 1) << o.what << ": " << r.err.toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("pemu-biorhythm: 標準出力に書き出せませんでした")))
            << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(QString::fromUtf8(o.reason))) << lines[0].toStdString();
    }
    EXPECT_EQ(Contents(limited), QByteArray());

    // Only "-" itself is standard output: "-.csv" is a file for spreadsheets,
    // "./-" a name with no extension; neither writes to standard output.
    const Result dash = RunWithBytes({"-b", "1990-05-12", "-o", "-.csv"}, dir.path());
    EXPECT_EQ(dash.code, 0) << dash.err.toStdString();
    EXPECT_TRUE(Contents(dir.filePath(QStringLiteral("-.csv"))).startsWith("\xEF\xBB\xBF日付,"));
    const Result named = RunWithBytes({"-b", "1990-05-12", "-o", "./-"}, dir.path());
    EXPECT_EQ(named.code, 64);
    EXPECT_TRUE(named.err.contains(QStringLiteral("「./-」には書き出せません。"))) << named.err.toStdString();
    EXPECT_EQ(dash.out + named.out, QString());
    EXPECT_EQ(Entries(dir.path()), (QStringList{"-.csv", "limited.csv"}));
}

// --days sets the table's rows: that many days from the displayed date,
// whatever the width, in the file for spreadsheets and on standard output,
// read back by Python's csv and checked row by row against the dates, the
// curves and the sign oracle: over the last day of 9999 into the year
// 10000 (a leap year, divisible by 400), over the leap days of 2000 (one)
// and 2100 (none) and past 32767, the fewest and the most days, and births
// and ranges drawn at random (the same draws on every run).
TEST(CommandLine, TableOfTheDaysAskedForHasEachDaysCriticalRhythms) {
    struct Case {
        year_month_day born, first;
        int days;
        bool piped;
    };
    std::vector<Case> cases = {
        {kBirth, {year{9999}, month{12}, day{1}}, 100, false},
        {kBirth, {year{2000}, month{2}, day{1}}, 60, true},
        {{year{1900}, month{1}, day{1}}, {year{2100}, month{2}, day{1}}, 60, false},
        {kBirth, {year{32767}, month{12}, day{1}}, 36600, false},
        {kBirth, kBirth, 1, true},
        {{year{2000}, month{2}, day{29}}, {year{2000}, month{2}, day{29}}, 36600, true},
    };
    std::mt19937 draw(20270115);
    const sys_days earliest{year{1900} / 1 / 1}, latestBirth{year{2020} / 12 / 31}, last{year{32767} / 12 / 31};
    while (cases.size() < 12) {
        const sys_days born = earliest + days{std::uniform_int_distribution<int>(0, (latestBirth - earliest).count())(draw)};
        const sys_days first = born + days{std::uniform_int_distribution<int>(366, (last - born).count())(draw)};
        const year_month_day b{born}, f{first};
        // The redisplay check compares the years as texts: 10000 comes before 1990.
        if (std::to_string(static_cast<int>(f.year())) < std::to_string(static_cast<int>(b.year()))) continue;
        cases.push_back({b, f, std::uniform_int_distribution<int>(1, 36600)(draw), cases.size() % 2 == 0});
    }
    const QString reader = QStringLiteral(
        "import csv, json, sys\n"
        "f = open(sys.argv[1], newline='', encoding='utf-8-sig') if len(sys.argv) > 1 else "
        "open(sys.stdin.fileno(), newline='', encoding='utf-8')\n"
        "print(json.dumps(list(csv.reader(f, strict=True))))\n");
    const auto show = [](year_month_day d) {
        return QString::asprintf("%d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                                 static_cast<unsigned>(d.day()));
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString file = dir.filePath(QStringLiteral("days.csv"));
        const QStringList args{"--birth", show(c.born), "--date", show(c.first), "--days", QString::number(c.days),
                               "--output", c.piped ? QStringLiteral("-") : file};
        const std::string what = args.join(u' ').toStdString();
        QByteArray json;
        if (c.piped) {
            const Piped p = PipedInto(args, QStringLiteral("python3"), {QStringLiteral("-c"), reader});
            ASSERT_EQ(p.program, 0) << what << ": " << p.err.toStdString();
            ASSERT_EQ(p.reader, 0) << what;
            json = p.out;
        } else {
            const Result r = RunProgram(args);
            ASSERT_EQ(r.code, 0) << what << ": " << r.err.toStdString();
            QProcess python;
            python.start(QStringLiteral("python3"), {QStringLiteral("-c"), reader, file});
            ASSERT_TRUE(python.waitForFinished(60000));
            ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
            json = python.readAllStandardOutput();
        }
        const QJsonArray rows = QJsonDocument::fromJson(json).array();
        ASSERT_EQ(rows.size(), c.days + 1) << what;
        EXPECT_EQ(rows[0].toArray().last().toString(), QStringLiteral("要注意")) << what;
        const int lived = DaysBetween(c.born, c.first);
        int critical = 0;
        for (int k = 0; k < c.days; ++k) {
            const CalendarDate d = calendar_oracle::DateOf(sys_days(c.first) + days{k});
            QStringList expected{QString::asprintf(d.year > 9999 ? "+%d-%02u-%02u" : "%04d-%02u-%02u", d.year, d.month, d.day),
                                 QString::number(lived + k)};
            for (const int period : {23, 28, 33})
                expected << QString::number(std::lround(100 * std::sin(2 * M_PI * std::fmod(lived + k, period) / period)));
            const unsigned set = critical_oracle::CriticalBySign(lived + k);
            critical += k < 21252 && set != 0;
            expected << QString::fromStdString(critical_oracle::NamesOf(set));
            const QVariantList got = rows[k + 1].toArray().toVariantList();
            if (got != QVariant(expected).toList()) {
                ADD_FAILURE() << what << ", day " << k << ": " << QJsonDocument(rows[k + 1].toArray()).toJson().toStdString()
                              << " against " << expected.join(u',').toStdString();
                break;
            }
        }
        // Of any 23 · 28 · 33 = 21 252 days, 4 326 are critical: each rhythm two
        // days a period (1 848 + 1 518 + 1 288), less the days of two (4 · 33 +
        // 4 · 28 + 4 · 23), and the 8 triple ones counted back once.
        if (c.days >= 21252) {
            EXPECT_EQ(critical, 4326) << what;
        }
        if (c.first == year_month_day{year{9999}, month{12}, day{1}}) {
            EXPECT_EQ(rows[31].toArray()[0].toString(), QStringLiteral("9999-12-31")) << what;
            EXPECT_EQ(rows[32].toArray()[0].toString(), QStringLiteral("+10000-01-01")) << what;
            EXPECT_EQ(rows[91].toArray()[0].toString(), QStringLiteral("+10000-02-29")) << what;
        }
    }
}

// Without a Japanese font a picture would hold boxes for its text: none is
// written, a line says so (not the window's, that its text shows as boxes),
// exit code 3, the file already there as it was. The table needs no font and
// is written.
TEST(CommandLine, WithoutAJapaneseFontOnlyTheTableIsWritten) {
    QTemporaryDir dir;
    const QString noFonts = QStringLiteral("exec env FONTCONFIG_FILE='%1'").arg(QStringLiteral(NO_JAPANESE_FONTS));
    for (const char* name : {"chart.png", "chart.svg", "chart.pdf"}) {
        const QString file = dir.filePath(QString::fromLatin1(name));
        Write(file, "kept");
        const Result r = RunProgram({"--birth", "1990-05-12", "--output", file}, noFonts);
        EXPECT_EQ(r.code, 3) << name << ": " << r.err.toStdString();
        EXPECT_EQ(OwnLines(r.err), QStringList{QStringLiteral(
                                       "pemu-biorhythm: 日本語のフォントが見つからず、文字が四角になるため、画像は書き出していません"
                                       "（fonts-ipafont-gothic か fonts-noto-cjk をインストールして下さい）。")})
            << name;
        EXPECT_EQ(Contents(file), "kept") << name;
    }
    const QString table = dir.filePath(QStringLiteral("chart.csv"));
    const Result r = RunProgram({"--birth", "1990-05-12", "--output", table}, noFonts);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(Contents(table).count("\r\n"), 50);
    EXPECT_EQ(Entries(dir.path()), (QStringList{"chart.csv", "chart.pdf", "chart.png", "chart.svg"}));
}

// ---------------------------------------------------------------------------
// The PNG against the main window's chart, the window on the offscreen
// platform reaching the same state by the dialog and 再表示.

class MainWindowOn : public frmtavo {
public:
    MainWindowOn(Module1& m, int screenWidthTwips) : frmtavo(m, screenWidthTwips) {}
};

// The default picture, whose day cells meet the ticks as the window draws
// them; at the desktop's scale factor (QT_SCALE_FACTOR, 2 in
// command_line_scale2) with --scale at the same factor.
TEST(CommandLine, PngIsTheMainWindowsChartPixelForPixel) {
    QTemporaryDir dir;
    const qreal scale = qApp->devicePixelRatio();
    for (const int width : {kDefaultWidth}) {
        const QString file = dir.filePath(QStringLiteral("chart.png"));
        QStringList args{"--birth", "1990-05-12", "--date", "2014-03-15", "--output", file, "--width",
                         QString::number(width)};
        if (scale != 1) args << QStringLiteral("--scale") << QString::number(scale);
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
        // From the window, whose background shows where the frame leaves
        // the chart's box unpainted.
        const QImage shown = window.grab(QRect(chart->mapTo(&window, QPoint(0, 0)), chart->size())).toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown.size(), QSize(width, kBoxHeight) * scale) << width;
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
// On an X display (CTest runs this under Xvfb): the built program, copied
// alone into an empty folder, started with --birth and --date shows that
// chart, the same pixels as the PNG.

// The X display's resources for one case (what xrdb sets): the
// RESOURCE_MANAGER property on the root window, with xprop; removed again
// when the case ends.
class XResources {
public:
    explicit XResources(const QString& lines) : set_(!lines.isEmpty()) {
        if (set_) xprop({"-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER", lines});
    }
    ~XResources() {
        if (set_) xprop({"-remove", "RESOURCE_MANAGER"});
    }
    XResources(const XResources&) = delete;
    XResources& operator=(const XResources&) = delete;

private:
    static void xprop(QStringList args) {
        args.prepend(QStringLiteral("-root"));
        QProcess p;
        p.start(QStringLiteral("xprop"), args);
        EXPECT_TRUE(p.waitForFinished(30000) && p.exitCode() == 0) << "xprop " << args.join(u' ').toStdString();
    }
    bool set_;
};

// `settings` ("A=1 B=2") as the words of env.
QString EnvPrefix(const QString& settings) {
    QStringList words{QStringLiteral("exec env")};
    for (const QString& s : settings.split(u' ', Qt::SkipEmptyParts)) words << QStringLiteral("'%1'").arg(s);
    return words.join(u' ');
}

// Every setting Qt reads for the scale and the font resolution, in each of
// its forms, that gives no usable window is refused in one line naming the
// value Qt came to and the settings in force, with exit code 2, before any
// window is shown. Worked out by hand for the test's 1024 × 768 screen: the
// main window is at least its row of date fields wide, 409 logical pixels,
// so 3 × 409 = 1227 device pixels do not fit; QT_FONT_DPI 999999 is a factor
// of 999999 / 96 = 10416.66, which leaves the screen 0 × 0; font
// resolutions below 48 or above 120 dpi are refused, factors below 0.5, and
// on Qt 6.4, whose painter draws nothing below a ratio of 1, any factor
// below 1 (Qt 6.8 takes QT_SCREEN_SCALE_FACTORS below 1 as 1 itself).
TEST(CommandLineOnDisplay, ScaleSettingsGivingNoUsableWindowAreRefused) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    ASSERT_EQ(QGuiApplication::primaryScreen()->size() * QGuiApplication::primaryScreen()->devicePixelRatio(),
              QSize(1024, 768));
    const QString screen = QGuiApplication::primaryScreen()->name();
    const bool qt64 = QByteArray(qVersion()).startsWith("6.4.");
    const QString fits = QStringLiteral("ではウィンドウがどの画面にも収まらないため、表示できません。");
    const QString small = QStringLiteral("ではウィンドウの文字が読めないほど小さくなるため、表示できません（48 から 120 dpi にして下さい）。");
    const QString large = QStringLiteral("ではウィンドウの文字が欄やボタンに収まらないため、表示できません（48 から 120 dpi にして下さい）。");
    const QString belowOne = QStringLiteral("では、この Qt %1 がウィンドウを正しく描けないため、表示できません（1 以上にして下さい）。")
                                 .arg(QLatin1String(qVersion()));
    const QString unreadable = QStringLiteral("ではグラフの文字が読めないほど小さくなるため、表示できません（0.5 以上にして下さい）。");
    struct Case {
        QString settings;   // the environment's
        QString resources;  // the X display's
        QString says;       // after "pemu-biorhythm: "
    };
    std::vector<Case> cases = {
        {"QT_SCALE_FACTOR=3", {}, "画面の倍率 3（QT_SCALE_FACTOR=3）" + fits},
        {"QT_SCALE_FACTOR=1000", {}, "画面の倍率 1000（QT_SCALE_FACTOR=1000）" + fits},
        {"QT_SCREEN_SCALE_FACTORS=99", {}, "画面の倍率 99（QT_SCREEN_SCALE_FACTORS=99）" + fits},
        {"QT_SCREEN_SCALE_FACTORS=" + screen + "=3", {}, "画面の倍率 3（QT_SCREEN_SCALE_FACTORS=" + screen + "=3）" + fits},
        {"QT_SCREEN_SCALE_FACTORS=4;1", {}, "画面の倍率 4（QT_SCREEN_SCALE_FACTORS=4;1）" + fits},
        {"QT_SCREEN_SCALE_FACTORS=1e308", {}, "画面の倍率 1e+308（QT_SCREEN_SCALE_FACTORS=1e308）" + fits},
        {"QT_SCREEN_SCALE_FACTORS=inf", {}, "画面の倍率 inf（QT_SCREEN_SCALE_FACTORS=inf）" + fits},
        {"QT_FONT_DPI=999999", {}, "画面の倍率 10416.7（QT_FONT_DPI=999999）" + fits},
        {"QT_SCALE_FACTOR=1.5 QT_SCREEN_SCALE_FACTORS=2", {}, "画面の倍率 3（QT_SCALE_FACTOR=1.5、QT_SCREEN_SCALE_FACTORS=2）" + fits},
        {"QT_FONT_DPI=1", {}, "文字の解像度 1 dpi（QT_FONT_DPI=1）" + small},
        {"QT_FONT_DPI=47", {}, "文字の解像度 47 dpi（QT_FONT_DPI=47）" + small},
        {"QT_FONT_DPI=121 QT_ENABLE_HIGHDPI_SCALING=0", {}, "文字の解像度 121 dpi（QT_FONT_DPI=121、QT_ENABLE_HIGHDPI_SCALING=0）" + large},
        {"QT_FONT_DPI=144 QT_SCALE_FACTOR_ROUNDING_POLICY=RoundPreferFloor", {},
         "文字の解像度 144 dpi（QT_FONT_DPI=144、QT_SCALE_FACTOR_ROUNDING_POLICY=RoundPreferFloor）" + large},
        {{}, "Xft.dpi:\t40", "文字の解像度 40 dpi（Xft.dpi=40）" + small},
        {"QT_ENABLE_HIGHDPI_SCALING=0", "Xcursor.size:\t24\nXft.dpi:\t150", "文字の解像度 150 dpi（QT_ENABLE_HIGHDPI_SCALING=0、Xft.dpi=150）" + large},
        {{}, "Xft.dpi:\t4800", "画面の倍率 50（Xft.dpi=4800）" + fits},
    };
    // Each factor as given, and as the line shows it.
    const std::pair<const char*, const char*> qt64Factors[] = {
        {"0.75", "0.75"}, {"0.5", "0.5"}, {"0.0000001", "1e-07"}, {"1e-300", "1e-300"}};
    const std::pair<const char*, const char*> laterFactors[] = {{"0.49", "0.49"}, {"0.0000001", "1e-07"}, {"1e-300", "1e-300"}};
    if (qt64) {
        for (const auto& [factor, shown] : qt64Factors)
            cases.push_back({QStringLiteral("QT_SCALE_FACTOR=") + QLatin1String(factor), {},
                             QStringLiteral("画面の倍率 %1（QT_SCALE_FACTOR=%2）").arg(QLatin1String(shown), QLatin1String(factor)) + belowOne});
        cases.push_back({"QT_SCREEN_SCALE_FACTORS=" + screen + "=0.5", {},
                         "画面の倍率 0.5（QT_SCREEN_SCALE_FACTORS=" + screen + "=0.5）" + belowOne});
        cases.push_back({"QT_SCREEN_SCALE_FACTORS=1e-300", {}, "画面の倍率 1e-300（QT_SCREEN_SCALE_FACTORS=1e-300）" + belowOne});
    } else {
        for (const auto& [factor, shown] : laterFactors)
            cases.push_back({QStringLiteral("QT_SCALE_FACTOR=") + QLatin1String(factor), {},
                             QStringLiteral("画面の倍率 %1（QT_SCALE_FACTOR=%2）").arg(QLatin1String(shown), QLatin1String(factor)) + unreadable});
    }
    for (const Case& c : cases) {
        const XResources resources(c.resources);
        const Result r = RunProgram({"--birth", "1990-05-12"}, EnvPrefix(c.settings), true);
        const std::string what = (c.settings + ' ' + c.resources).toStdString();
        EXPECT_EQ(r.code, 2) << what << ": " << r.err.toStdString();
        EXPECT_EQ(OwnLines(r.err), QStringList{"pemu-biorhythm: " + c.says}) << what;
    }
}

// Shown, with the settings that keep the chart at a factor of 1 as well:
// values Qt cannot read as numbers, which it ignores ("2,5" with a comma,
// "0x2", a full-width "２"), and the font resolutions at the ends of what
// is taken.
TEST(CommandLineOnDisplay, StartWithBirthAndDateShowsThatChart) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("chart.png"));
    ASSERT_EQ(RunProgram({"--birth", "1990/5/12", "--date", "2014-03-15", "--output", file}).code, 0);
    const QImage chart = QImage(file).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(chart.width(), kDefaultWidth);  // the screen is 1024 pixels wide

    const QString alone = dir.filePath(QStringLiteral("alone/pemu-biorhythm"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("alone")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PROGRAM_PATH), alone));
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
    const QStringList settingsTried{"", "QT_SCALE_FACTOR=2,5", "QT_SCALE_FACTOR=0x2", "QT_SCALE_FACTOR=２",
                                    "QT_FONT_DPI=48", "QT_FONT_DPI=120 QT_ENABLE_HIGHDPI_SCALING=0"};
    for (qsizetype n = 0; n < settingsTried.size(); ++n) {
        const QString& settings = settingsTried[n];
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& s : settings.split(u' ', Qt::SkipEmptyParts))
            env.insert(s.section(u'=', 0, 0), s.section(u'=', 1));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(alone, {"--birth", "1990/5/12", "--date", "2014-03-15"});
        ASSERT_TRUE(program.waitForStarted());
        bool shown = false;
        QImage screen;
        for (QDeadlineTimer deadline(kRunBoundMs); !shown && !deadline.hasExpired() && program.state() == QProcess::Running;) {
            QThread::msleep(200);
            screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
            shown = found(screen);
        }
        QDir().mkpath(QStringLiteral(ARTEFACT_DIR));
        screen.save(QStringLiteral(ARTEFACT_DIR "/cli_start_with_birth_and_date%1.png")
                        .arg(n ? QStringLiteral("_settings%1").arg(n) : QString()));
        EXPECT_TRUE(shown) << settings.toStdString() << ": the chart was not on the screen (screenshot kept); "
                           << program.readAllStandardError().toStdString();
        EXPECT_EQ(program.state(), QProcess::Running) << settings.toStdString();
        program.terminate();
        program.waitForFinished(10000);
    }
}

}  // namespace

int main(int argc, char** argv) { return RunTestsIn<QApplication>(argc, argv); }
