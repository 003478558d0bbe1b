// The program's fonts with whatever fonts a system has. Run once for each
// of the font configurations tests/CMakeLists.txt makes (FONTCONFIG_FILE),
// with the families expected in EXPECT_GOTHIC and EXPECT_PGOTHIC, and
// EXPECT_JAPANESE 1 or 0 as the configuration has a Japanese font or none.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QProcess>
#include <QRawFont>
#include <memory>

#include "startup/Module1.h"
#include "support/QtTestMain.h"
#include "surface/Typography.h"
#include "windows/frmtavo.h"
#include "windows/frmtavoin.h"

#ifndef PROGRAM_PATH
#error "PROGRAM_PATH must name the built program"
#endif

namespace {

using namespace std::chrono_literals;

QString Expected(const char* name) { return qEnvironmentVariable(name); }
bool ExpectJapanese() { return qEnvironmentVariable("EXPECT_JAPANESE") == QLatin1String("1"); }

// Every character of the windows' Japanese texts.
const char kJapanese[] = "現在日：年月身体感情知性再表示誕生日を西暦で入力して下さい。ＯＫｷｬﾝｾﾙ生まれてになります";

TEST(Fonts, EachProgramFontResolvesToTheBestInstalledFamily) {
    EXPECT_EQ(FamilyOf(ProgramFont::Gothic), Expected("EXPECT_GOTHIC"));
    EXPECT_EQ(FamilyOf(ProgramFont::PGothic), Expected("EXPECT_PGOTHIC"));
    EXPECT_EQ(HaveJapaneseFont(), ExpectJapanese());
}

TEST(Fonts, TheFamilyAskedForIsTheOneDrawnAndHasTheJapanese) {
    if (!ExpectJapanese()) GTEST_SKIP() << "no Japanese font in this configuration";
    for (const ProgramFont f : {ProgramFont::Gothic, ProgramFont::PGothic}) {
        const QFont font = MakeFont(f, 9);
        EXPECT_EQ(QFontInfo(font).family(), FamilyOf(f));
        const QRawFont raw = QRawFont::fromFont(font);
        for (const char32_t c : QString::fromUtf8(kJapanese).toUcs4())
            EXPECT_TRUE(raw.supportsCharacter(c)) << FamilyOf(f).toStdString() << " lacks U+" << std::hex << static_cast<unsigned>(c);
    }
}

TEST(Fonts, TheChartsFontIsFixedPitchWhereThereIsOne) {
    if (!ExpectJapanese() || Expected("EXPECT_GOTHIC") == Expected("EXPECT_PGOTHIC"))
        GTEST_SKIP() << "no fixed-pitch Japanese font in this configuration";
    // One cell (90 twips) for every half-width character, two for a full-width one.
    const QFontMetricsF m(MakeFont(ProgramFont::Gothic, 9));
    for (const char* c : {"0", "1", "i", "W", " ", "m"}) EXPECT_DOUBLE_EQ(m.horizontalAdvance(QString::fromLatin1(c)), 6.0) << c;
    EXPECT_DOUBLE_EQ(m.horizontalAdvance(QStringLiteral("月")), 12.0);
}

// Every label's text fits its label in the fonts there are, so that none runs
// into the next ("現在日：" into "年：").
TEST(Fonts, LabelTextsFitTheirLabels) {
    Module1 m;
    std::unique_ptr<frmtavo> w;
    Main(m, std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::December, std::chrono::day{22}},
         [&] { w = std::make_unique<frmtavo>(m); });
    frmtavoin dialog(m, *w);
    for (QWidget* window : {static_cast<QWidget*>(w.get()), static_cast<QWidget*>(&dialog)}) {
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (label->text().isEmpty() || label->objectName() == QLatin1String("lbltotal")) continue;
            const int width = label->fontMetrics().horizontalAdvance(label->text());
            EXPECT_LE(width, label->contentsRect().width())
                << window->objectName().toStdString() << " " << label->objectName().toStdString() << " \""
                << label->text().toStdString() << "\"";
        }
    }
}

TEST(Fonts, WithoutAJapaneseFontTheProgramSaysSoOnceAndRuns) {
    if (ExpectJapanese()) GTEST_SKIP() << "this configuration has a Japanese font";
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // On the X display the test runs in: the program shows its windows on
    // no other platform.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(PROGRAM_PATH), {});
    ASSERT_TRUE(program.waitForStarted(30000));
    // Our line among whatever else the toolkit says on standard error.
    QByteArray err;
    const auto ours = [&] {
        QList<QByteArray> lines;
        for (const QByteArray& line : err.split('\n'))
            if (line.startsWith("pemu-biorhythm:")) lines.append(line);
        return lines;
    };
    program.setReadChannel(QProcess::StandardError);
    for (QDeadlineTimer deadline(30000);
         ours().isEmpty() && program.state() == QProcess::Running && !deadline.hasExpired();) {
        program.waitForReadyRead(200);
        err += program.readAllStandardError();
    }
    const bool running = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished(10000);
    EXPECT_TRUE(running) << "the program ended: " << err.toStdString();
    ASSERT_EQ(ours().size(), 1) << err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(ours()[0]).contains(QStringLiteral("日本語のフォントが見つからない")))
        << ours()[0].toStdString();
}

}  // namespace

int main(int argc, char** argv) { return RunTestsIn<QApplication>(argc, argv); }
