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
#include <QPrinter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <chrono>
#include <cmath>
#include <string>

#include "rules/Checks.h"
#include "rules/Load.h"
#include "startup/Module1.h"
#include "support/CurveOracle.h"
#include "support/QtTestMain.h"
#include "surface/ChartPicture.h"
#include "surface/Typography.h"

namespace {

using namespace std::chrono;

constexpr int kBoxWidth = 640;
constexpr int kBoxHeight = kChartHeightTwips / kTwipsPerPixel;
static_assert(kBoxHeight == curve_oracle::kBoxHeight);

// Start-up, the load for a box of kBoxWidth pixels (or another width), and
// 1990-05-12 accepted.
struct BornState {
    Module1 m;
    explicit BornState(int width = kBoxWidth) {
        Main(m, year_month_day{year{2026}, month{12}, day{22}}, {});
        LoadForChartWidth(m, width * kTwipsPerPixel, (kBoxHeight - 2 * kChartFramePx) * kTwipsPerPixel);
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
        {dir.filePath("chart.csv"), "拡張子"},  // the table is the command line's, no picture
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

// The SVG page as librsvg draws it with the IPA fonts only and with the Noto
// CJK fonts only (the font configurations of the test folder): the day
// numbers under their ticks and the month labels at their months' first
// days either way. Its text is real text, each day number, month label,
// legend label and the sentence an element of its own, each naming a list of
// families that ends with a generic one; its curves are lines.
TEST(ChartPicture, SvgReadsTheSameWithTheIpaOrTheNotoFonts) {
    const int width = 901;  // 13 515 twips: 49 days
    const year_month_day first{year{2026}, month{12}, day{22}};
    BornState s(width);
    const ChartPicture picture(s.m, {width, kBoxHeight});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("chart.svg"));
    ASSERT_EQ(picture.save(file), std::nullopt);
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QByteArray svg = read.readAll();

    for (const char* fonts : {"ipa", "noto"}) {
        QProcess rsvg;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FONTCONFIG_FILE"), QStringLiteral(FONT_CONFIG_DIR "/%1/fonts.conf").arg(QLatin1String(fonts)));
        rsvg.setProcessEnvironment(env);
        const QString png = dir.filePath(QStringLiteral("%1.png").arg(QLatin1String(fonts)));
        rsvg.start(QStringLiteral("rsvg-convert"), {file, QStringLiteral("-o"), png});
        ASSERT_TRUE(rsvg.waitForFinished(30000));
        ASSERT_EQ(rsvg.exitCode(), 0) << rsvg.readAllStandardError().toStdString();
        const QImage rendered(png);
        ASSERT_FALSE(rendered.isNull()) << fonts;
        QDir().mkpath(QStringLiteral(ARTEFACT_DIR));  // kept to look at
        rendered.save(QStringLiteral(ARTEFACT_DIR "/chart_picture_svg_%1.png").arg(QLatin1String(fonts)));
        curve_oracle::ExpectDaysUnderTicks(rendered, width, 49, first, fonts);
    }

    // The texts, in the order written, with their families.
    std::vector<std::pair<QString, QStringList>> texts;
    int lines = 0, images = 0;
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("polyline") || xml.name() == QLatin1String("path")) ++lines;
        if (xml.name() == QLatin1String("image")) ++images;
        // No hairline: every stroke given a width, none kept one screen pixel wide.
        const QXmlStreamAttributes attributes = xml.attributes();
        if (attributes.hasAttribute(QLatin1String("stroke-width"))) {
            EXPECT_GT(attributes.value(QLatin1String("stroke-width")).toDouble(), 0);
        }
        EXPECT_NE(attributes.value(QLatin1String("vector-effect")), QLatin1String("non-scaling-stroke"));
        if (xml.name() != QLatin1String("text")) continue;
        const QStringList families = xml.attributes().value(QLatin1String("font-family")).toString().split(u',');
        texts.emplace_back(xml.readElementText(QXmlStreamReader::IncludeChildElements), families);
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(lines, 3);
    EXPECT_EQ(images, 0);
    std::vector<unsigned> days, months;
    for (const auto& [text, families] : texts) {
        static const QRegularExpression number(QStringLiteral("^[0-9]+$")), label(QStringLiteral("^([0-9]+) 月$"));
        const bool chart = number.match(text).hasMatch() || label.match(text).hasMatch();
        if (number.match(text).hasMatch()) days.push_back(text.toUInt());
        if (const auto m = label.match(text); m.hasMatch()) months.push_back(m.captured(1).toUInt());
        // The family used, others, then the generic family for the font's pitch.
        ASSERT_GE(families.size(), 3) << text.toStdString();
        EXPECT_EQ(families.last().trimmed(), chart ? QStringLiteral("monospace") : QStringLiteral("sans-serif"))
            << text.toStdString();
        const QString all = families.join(u',');
        static const std::array<const char*, 2> chartFamilies{"IPAGothic", "Noto Sans Mono CJK JP"},
            pageFamilies{"IPAPGothic", "Noto Sans CJK JP"};
        for (const char* family : chart ? chartFamilies : pageFamilies)
            EXPECT_TRUE(all.contains(QLatin1String(family))) << text.toStdString() << ": " << all.toStdString();
    }
    std::vector<unsigned> expectedDays, expectedMonths{12};
    for (int k = 0; k < 49; ++k) {
        const year_month_day d(sys_days(first) + std::chrono::days(k));
        expectedDays.push_back(static_cast<unsigned>(d.day()));
        if (k > 0 && d.day() == day{1}) expectedMonths.push_back(static_cast<unsigned>(d.month()));
    }
    EXPECT_EQ(days, expectedDays);
    EXPECT_EQ(months, expectedMonths);
    const auto has = [&](const QString& t) {
        return std::any_of(texts.begin(), texts.end(), [&](const auto& e) { return e.first == t; });
    };
    const QString sentence = QStringLiteral("1990年5月12日に生まれて、2026年12月22日まで13373日になります。");
    EXPECT_TRUE(has(sentence));
    for (const char* name : {"身体", "感情", "知性"}) EXPECT_TRUE(has(QString::fromUtf8(name))) << name;

    // Wrapped in a narrow page, the sentence is still one element, a line of
    // it to each of its parts.
    BornState narrow(160);
    QXmlStreamReader wrapped(ChartPicture(narrow.m, {160, kBoxHeight}).encoded(OutputFormat::Svg));
    int whole = 0;
    std::vector<double> lineTops;  // the sentence's lines' baselines, each under the one before
    while (!wrapped.atEnd())
        if (wrapped.readNext() == QXmlStreamReader::StartElement && wrapped.name() == QLatin1String("tspan"))
            lineTops.push_back(wrapped.attributes().value(QLatin1String("y")).toDouble());
    wrapped.clear();
    wrapped.addData(ChartPicture(narrow.m, {160, kBoxHeight}).encoded(OutputFormat::Svg));
    while (!wrapped.atEnd())
        if (wrapped.readNext() == QXmlStreamReader::StartElement && wrapped.name() == QLatin1String("text"))
            whole += wrapped.readElementText(QXmlStreamReader::IncludeChildElements) == sentence;
    EXPECT_FALSE(wrapped.hasError());
    EXPECT_EQ(whole, 1);
    ASSERT_GE(lineTops.size(), 2u);
    for (std::size_t k = 1; k < lineTops.size(); ++k) EXPECT_GT(lineTops[k], lineTops[k - 1] + 10) << k;
}

// The page is whole pixels, so that librsvg's raster of the SVG is the page
// exactly, at any width and however the sentence wraps: as many pixels as
// the box is wide, as tall as the page, and every one of them opaque (no
// column or row left out of the page, transparent or half covered).
TEST(ChartPicture, SvgRastersToWholePixelsOfThePage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const int width : {901, 640, 160, 100}) {
        BornState s(width);
        const ChartPicture picture(s.m, {width, kBoxHeight});
        const QString file = dir.filePath(QStringLiteral("chart%1.svg").arg(width));
        const QString png = dir.filePath(QStringLiteral("chart%1.png").arg(width));
        ASSERT_EQ(picture.save(file), std::nullopt);
        QProcess rsvg;
        rsvg.start(QStringLiteral("rsvg-convert"), {file, QStringLiteral("-o"), png});
        ASSERT_TRUE(rsvg.waitForFinished(30000));
        ASSERT_EQ(rsvg.exitCode(), 0) << rsvg.readAllStandardError().toStdString();
        const QImage raster = QImage(png).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(raster.isNull()) << width;
        const QSizeF page = picture.pageSize();
        EXPECT_EQ(page.height(), std::round(page.height())) << width;
        EXPECT_EQ(raster.size(), QSize(width, static_cast<int>(std::round(page.height())))) << width;
        int seeThrough = 0;
        for (int y = 0; y < raster.height(); ++y)
            for (int x = 0; x < raster.width(); ++x) seeThrough += qAlpha(raster.pixel(x, y)) != 255;
        EXPECT_EQ(seeThrough, 0) << width << ": pixels not wholly covered";
    }
}

// The line widths a PDF's content streams set (a stream marked FlateDecode
// inflated as zlib data: qUncompress takes it after a four-byte size, a
// guess it grows from).
std::vector<double> PdfLineWidths(const QByteArray& pdf) {
    std::vector<double> widths;
    static const QRegularExpression stream(QStringLiteral("stream\\r?\\n"));
    static const QRegularExpression width(QStringLiteral("(?:^|\\s)([0-9.]+) w(?=\\s)"));
    for (qsizetype at = pdf.indexOf("stream"); at >= 0; at = pdf.indexOf("stream", at + 1)) {
        if (at >= 3 && pdf.mid(at - 3, 3) == "end") continue;
        qsizetype begin = at + 6;
        if (pdf[begin] == '\r') ++begin;
        ++begin;
        const qsizetype end = pdf.indexOf("endstream", begin);
        if (end < 0) break;
        const QByteArray data = pdf.mid(begin, end - begin);
        const qsizetype object = pdf.lastIndexOf(" obj", at);
        QByteArray inflated = data;
        if (object >= 0 && pdf.mid(object, at - object).contains("/FlateDecode")) {
            const quint32 guess = static_cast<quint32>(data.size()) * 20 + 1024;
            QByteArray sized(4, '\0');
            for (int i = 0; i < 4; ++i) sized[i] = static_cast<char>(guess >> (24 - 8 * i));
            inflated = qUncompress(sized + data);
        }
        const QString content = QString::fromLatin1(inflated);
        for (auto m = width.globalMatch(content); m.hasNext();) widths.push_back(m.next().captured(1).toDouble());
    }
    return widths;
}

// The thinnest each curve is drawn, in device pixels: the shortest run of its
// colour down a column, over the columns where nothing else is near it.
std::array<int, 3> ThinnestCurves(const QImage& picture) {
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    std::array<int, 3> thinnest{1 << 30, 1 << 30, 1 << 30};
    const int margin = img.width() / 50;
    for (int x = margin; x < img.width() - margin; x += 3) {
        for (int i = 0; i < 3; ++i) {
            int top = -1, bottom = -1, runs = 0;
            for (int y = 0; y < img.height(); ++y) {
                if (curve_oracle::RhythmOfColour(img.pixel(x, y)) != i) continue;
                if (bottom != y - 1) { ++runs; top = y; }
                bottom = y;
            }
            if (runs != 1) continue;
            bool alone = true;
            const int room = bottom - top + 20;
            for (int y = std::max(0, top - room); y < std::min(img.height(), bottom + room) && alone; ++y)
                alone = (y >= top && y <= bottom) || (img.pixel(x, y) | 0xff000000u) == 0xffffffffu;
            if (alone) thinnest[static_cast<std::size_t>(i)] = std::min(thinnest[static_cast<std::size_t>(i)], bottom - top + 1);
        }
    }
    return thinnest;
}

// The PDF the picture writes and the page printed through Qt's printer to a
// PDF file set no line width of 0 (a hairline, one device pixel on any
// printer); drawn at 1200 dpi each curve is at least 10 device pixels wide
// (a 96-dpi pixel is 12.5 of them).
TEST(ChartPicture, PdfAndPrintedPageHaveNoHairlines) {
    BornState s(901);
    const ChartPicture picture(s.m, {901, kBoxHeight});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString saved = dir.filePath(QStringLiteral("saved.pdf"));
    ASSERT_EQ(picture.save(saved), std::nullopt);
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        printer.setPageOrientation(QPageLayout::Landscape);
        QPainter p(&printer);
        picture.paint(p, QRectF(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size()));
    }
    for (const QString& file : {saved, printed}) {
        const std::string what = QFileInfo(file).fileName().toStdString();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << what;
        const std::vector<double> widths = PdfLineWidths(f.readAll());
        EXPECT_FALSE(widths.empty()) << what;
        for (const double w : widths) EXPECT_GT(w, 0) << what;
        // The chart's part of the page: its left tenth, all the way down.
        QProcess render;
        const QString png = dir.filePath(QStringLiteral("page"));
        render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("1200"), QStringLiteral("-W"),
                                                  QStringLiteral("1500"), QStringLiteral("-H"), QStringLiteral("20000"),
                                                  QStringLiteral("-png"), QStringLiteral("-singlefile"), file, png});
        ASSERT_TRUE(render.waitForFinished(60000)) << what;
        const QImage page(png + QStringLiteral(".png"));
        ASSERT_FALSE(page.isNull()) << what;
        const std::array<int, 3> thinnest = ThinnestCurves(page);
        for (int i = 0; i < 3; ++i) EXPECT_GE(thinnest[static_cast<std::size_t>(i)], 10) << what << ": rhythm " << i;
        for (int i = 0; i < 3; ++i) EXPECT_LT(thinnest[static_cast<std::size_t>(i)], 1 << 30) << what << ": rhythm " << i;
    }
}

}  // namespace

int main(int argc, char** argv) { return RunTestsIn<QGuiApplication>(argc, argv); }
