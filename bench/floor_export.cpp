// The floor for writing the chart as a PNG: a program on the offscreen
// platform that draws the same lines and texts into an image of the same size
// with QPainter and saves it, and does nothing else. The lines and texts are
// those the chart draws for 1990-05-12 shown from 2014-03-15 at the default
// width, taken from the chart's own drawing code (plain C++, no Qt) so that
// the floor draws exactly what the program draws.
//
// Run: floor_export FILE.png
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <chrono>
#include <vector>

#include "ChartPrimitives.h"
#include "chart/clsTavo.h"
#include "rules/Checks.h"
#include "rules/Load.h"
#include "startup/Module1.h"

namespace {

constexpr int kWidth = 901, kHeight = 169, kFrame = 2;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 64;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);

    using namespace std::chrono_literals;
    PrimitiveList prims(QSize(kWidth - 2 * kFrame, kHeight - 2 * kFrame));
    Module1 m;
    Main(m, 2014y / 3 / 15, {});
    LoadForChartWidth(m, kWidth * kTwipsPerPixel, prims.ScaleHeight());
    CheckBirthEntry(m, "1990", "5", "12");
    AcceptBirthEntry(m);
    clsTavo(m, prims, {}).HYOJI();

    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(0, 0, kWidth, kFrame, Qt::gray);  // the frame, as two rings of four strips
    p.fillRect(0, 0, kFrame, kHeight, Qt::gray);
    p.fillRect(0, kHeight - kFrame, kWidth, kFrame, Qt::lightGray);
    p.fillRect(kWidth - kFrame, 0, kFrame, kHeight, Qt::lightGray);
    p.translate(kFrame, kFrame);
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(12);
    p.setFont(font);
    const qreal ascent = QFontMetricsF(font).ascent();
    DrawPrimitives(p, prims, ascent);
    p.end();
    return image.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
