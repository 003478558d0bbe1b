// The chart as a picture: the box with its frame, the page of the vector
// formats, and writing files so that a failure leaves nothing behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <chrono>
#include <string>

#include "chart/surface/ChartPicture.h"
#include "chart/surface/Typography.h"
#include "startup/Module1.h"
#include "support/CurveOracle.h"
#include "support/QtTestMain.h"
#include "windows/rules/Checks.h"
#include "windows/rules/Load.h"

namespace {

using namespace std::chrono;

constexpr int kBoxWidth = 640;
constexpr int kBoxHeight = kChartHeightTwips / kTwipsPerPixel;
static_assert(kBoxHeight == curve_oracle::kBoxHeight);

// Start-up, the load for a box of kBoxWidth pixels, and 1990-05-12 accepted.
struct BornState {
    Module1 m;
    BornState() {
        Main(m, year_month_day{year{2026}, month{12}, day{22}}, {});
        LoadForChartWidth(m, kBoxWidth * kTwipsPerPixel, (kBoxHeight - 2 * kChartFramePx) * kTwipsPerPixel);
        EXPECT_FALSE(CheckBirthEntry(m, "1990", "5", "12"));
        AcceptBirthEntry(m);
    }
};

QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ChartPicture, BoxHasTheSunkenFrameAndTheChartInside) {
    BornState s;
    const ChartPicture picture(s.m, {kBoxWidth, kBoxHeight});
    const QImage image = picture.image();
    ASSERT_EQ(image.size(), QSize(kBoxWidth, kBoxHeight));
    const QPalette pal = QGuiApplication::palette();
    const auto at = [&](int x, int y) { return image.pixel(x, y) | 0xff000000u; };
    // Outer ring: dark at the top left, light at the bottom right; inner
    // ring: shadow, then midlight.
    EXPECT_EQ(at(kBoxWidth / 2, 0), pal.color(QPalette::Dark).rgb());
    EXPECT_EQ(at(0, kBoxHeight / 2), pal.color(QPalette::Dark).rgb());
    EXPECT_EQ(at(kBoxWidth / 2, kBoxHeight - 1), pal.color(QPalette::Light).rgb());
    EXPECT_EQ(at(kBoxWidth - 1, kBoxHeight / 2), pal.color(QPalette::Light).rgb());
    EXPECT_EQ(at(kBoxWidth / 2, 1), pal.color(QPalette::Shadow).rgb());
    EXPECT_EQ(at(1, kBoxHeight / 2), pal.color(QPalette::Shadow).rgb());
    EXPECT_EQ(at(kBoxWidth / 2, kBoxHeight - 2), pal.color(QPalette::Midlight).rgb());
    EXPECT_EQ(at(kBoxWidth - 2, kBoxHeight / 2), pal.color(QPalette::Midlight).rgb());
    // The interior starts white in its corner and holds the axis across it.
    EXPECT_EQ(at(2, 2), QColor(Qt::white).rgb());
    const int axis = 2 + (kBoxHeight - 4) / 2;
    int black = 0;
    for (int x = 2; x < kBoxWidth - 2; ++x) black += at(x, axis) == QColor(Qt::black).rgb() || at(x, axis + 1) == QColor(Qt::black).rgb();
    EXPECT_GT(black, (kBoxWidth - 4) * 9 / 10);

    // A palette given is the frame's, whatever it sets.
    QPalette dark;
    for (const auto role : {QPalette::Dark, QPalette::Light, QPalette::Shadow, QPalette::Midlight})
        dark.setColor(role, QColor(10 + role, 20, 30));
    const QImage themed = ChartPicture(s.m, {kBoxWidth, kBoxHeight}, dark).image();
    EXPECT_EQ(themed.pixel(kBoxWidth / 2, 0) | 0xff000000u, dark.color(QPalette::Dark).rgb());
    EXPECT_EQ(themed.pixel(kBoxWidth / 2, kBoxHeight - 2) | 0xff000000u, dark.color(QPalette::Midlight).rgb());

    EXPECT_EQ(picture.sentence().toStdString(), "1990年5月12日に生まれて、2026年12月22日まで13373日になります。");
    // The page: the box, then the legend and the sentence under it.
    EXPECT_EQ(picture.pageSize().width(), kBoxWidth);
    EXPECT_GT(picture.pageSize().height(), kBoxHeight + 20);
    // Kept to look at.
    QDir().mkpath(QStringLiteral(ARTEFACT_DIR));
    for (const char* name : {"/chart_picture.png", "/chart_picture.svg", "/chart_picture.pdf"})
        EXPECT_EQ(picture.save(QStringLiteral(ARTEFACT_DIR) + QLatin1String(name)), std::nullopt);
}

// However narrow the box, the legend and the sentence stay within its width.
TEST(ChartPicture, PageKeepsWithinTheBoxsWidth) {
    for (const int width : {100, 160, 640}) {
        BornState s;
        const ChartPicture picture(s.m, {width, kBoxHeight});
        const QSizeF page = picture.pageSize();
        EXPECT_EQ(page.width(), width);
        QImage image(width + 60, static_cast<int>(page.height()) + 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        picture.paint(p);
        p.end();
        int outside = 0, below = 0, inside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const bool ink = (image.pixel(x, y) | 0xff000000u) != 0xffffffffu;
                if (x >= width) outside += ink;
                else if (y >= page.height()) below += ink;
                else if (y > kBoxHeight) inside += ink;
            }
        EXPECT_EQ(outside, 0) << width;
        EXPECT_EQ(below, 0) << width;
        EXPECT_GT(inside, 100) << width;  // the legend and the sentence are there
    }
}

TEST(ChartPicture, WritesEachFormatAndRefusesWithoutLeavingAnything) {
    BornState s;
    const ChartPicture picture(s.m, {kBoxWidth, kBoxHeight});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* name;
        QByteArray start;
    } formats[] = {{"chart.png", "\x89PNG"}, {"chart.SVG", "<?xml"}, {"chart.pdf", "%PDF"}};
    for (const auto& f : formats) {
        const QString path = dir.filePath(QString::fromLatin1(f.name));
        EXPECT_EQ(picture.save(path), std::nullopt) << f.name;
        EXPECT_TRUE(Contents(path).startsWith(f.start)) << f.name;
    }
    EXPECT_EQ(QImage(dir.filePath("chart.png")), picture.image());
    EXPECT_TRUE(Contents(dir.filePath("chart.SVG")).contains("日になります。"));

    // An existing file kept as it was, and no other file left in the folder.
    const QString kept = dir.filePath("kept.txt");
    {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("as it was");
    }
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    const struct {
        QString path;
        const char* says;
    } refusals[] = {
        {kept, "拡張子"},
        {dir.filePath("chart.jpeg"), "拡張子"},
        {dir.filePath("chart"), "拡張子"},
        {dir.filePath("no such folder/chart.png"), "フォルダ"},
        {kept + "/chart.png", "フォルダ"},  // a file where the folder should be
    };
    for (const auto& r : refusals) {
        const auto message = picture.save(r.path);
        ASSERT_TRUE(message) << r.path.toStdString();
        EXPECT_TRUE(message->contains(QString::fromUtf8(r.says))) << message->toStdString();
        EXPECT_TRUE(message->contains(QDir::toNativeSeparators(r.path))) << message->toStdString();
    }
    EXPECT_EQ(Contents(kept), "as it was");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
}

// The page painted on a device of a printer's resolution, as printing does:
// the chart inside its box, each curve at its sample points, as at the
// screen's 96 dots to the inch.
TEST(ChartPicture, PageAtAnyResolutionHasTheCurvesAtTheirSamplePoints) {
    const year_month_day birth{year{1990}, month{5}, day{12}};
    const year_month_day today{year{2026}, month{12}, day{22}};  // BornState's: the chart's first day
    ASSERT_EQ(curve_oracle::DaysBetween(birth, today), 13373);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const int dpi : {96, 300, 1200}) {
        BornState s;
        const ChartPicture picture(s.m, {kBoxWidth, kBoxHeight});
        const QString file = dir.filePath(QStringLiteral("page%1.pdf").arg(dpi));
        {
            QPdfWriter pdf(file);
            pdf.setResolution(dpi);
            // The page's own size, at 72 points and 96 logical pixels to the inch.
            pdf.setPageSize(QPageSize(picture.pageSize() * 72.0 / 96.0, QPageSize::Point, QString(), QPageSize::ExactMatch));
            pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter p(&pdf);
            picture.paint(p, QRectF(0, 0, pdf.width(), pdf.height()));
        }
        const std::string what = std::to_string(dpi) + " dpi";
        const QImage page = curve_oracle::Rendered(file, dir.path());
        ASSERT_FALSE(page.isNull()) << what;
        QDir().mkpath(QStringLiteral(ARTEFACT_DIR));  // kept to look at
        page.save(QStringLiteral(ARTEFACT_DIR "/chart_picture_page_%1dpi.png").arg(dpi));
        EXPECT_NEAR(page.width(), kBoxWidth, 1) << what;
        // 640 pixels hold 9600 twips: a day per 280 twips, and one.
        curve_oracle::ExpectCurves(page, kBoxWidth, 35, birth, today, what);
    }
}

}  // namespace

int main(int argc, char** argv) { return RunTestsIn<QGuiApplication>(argc, argv); }
