// The chart as a picture: the box, the vector page, the formats and the files (ChartPicture.h).
#include "chart/surface/ChartPicture.h"

#include <QBuffer>
#include <array>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QFile>

#include "chart/Rhythm.h"
#include "chart/clsTavo.h"
#include "chart/surface/ImageSurface.h"
#include "chart/surface/PainterSurface.h"
#include "chart/surface/SvgWriter.h"
#include "chart/surface/Typography.h"
#include "chart/surface/WholeFile.h"

namespace {

// Room between the rows under the chart box, around them, and in the legend.
constexpr qreal kGapPx = 8;
constexpr qreal kSampleLinePx = 28;
constexpr qreal kLegendItemGapPx = 20;

QFont PageFont() { return MakeFont(ProgramFont::PGothic, 9); }

// Draws the chart of `m` on `surface` and returns the summary sentence.
QString DrawChart(Module1& m, ChartSurface& surface) {
    QString sentence;
    clsTavo tavo(m, surface, [&](const std::string& s) { sentence = QString::fromStdString(s); });
    tavo.HYOJI();
    return sentence;
}

QString Native(const QString& fileName) { return QDir::toNativeSeparators(fileName); }

}  // namespace

std::optional<PictureFormat> PictureFormatOf(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("png")) return PictureFormat::Png;
    if (suffix == QLatin1String("svg")) return PictureFormat::Svg;
    if (suffix == QLatin1String("pdf")) return PictureFormat::Pdf;
    return std::nullopt;
}

QString UnknownFormatMessage(const QString& fileName) {
    return QStringLiteral("「%1」には書き出せません。ファイル名の拡張子を .png、.svg、.pdf のどれかにして下さい。")
        .arg(Native(fileName));
}

struct ChartPicture::PageLayout {
    // Each legend item's place: its line and its name; a new row where the
    // box is too narrow for the next item.
    std::array<QRectF, 3> legend;
    QRectF sentence;  // the sentence, wrapped to the box's width
    QSizeF page;
};

ChartPicture::ChartPicture(Module1& m, QSize boxSize, const std::optional<QPalette>& frame)
    : m_(m), box_(boxSize.expandedTo({2 * kChartFramePx + 1, 2 * kChartFramePx + 1})),
      frame_(frame.value_or(QGuiApplication::palette())) {}

QSize ChartPicture::interiorSize() const { return box_ - QSize(2 * kChartFramePx, 2 * kChartFramePx); }

QString ChartPicture::sentence() const {
    // A recording nobody plays: the sentence is the caption of the drawing.
    QPicture scratch;
    PainterSurface surface(&scratch, interiorSize());
    return DrawChart(m_, surface);
}

void ChartPicture::drawFrame(QPainter& p) const {
    // A sunken panel two pixels wide: the outer ring dark at the top and left
    // and light at the bottom and right, the inner ring shadow and midlight.
    const int w = box_.width(), h = box_.height();
    const auto fill = [&](int x, int y, int fw, int fh, QPalette::ColorRole role) {
        p.fillRect(QRect(x, y, fw, fh), frame_.color(QPalette::Active, role));
    };
    fill(0, 0, w - 1, 1, QPalette::Dark);
    fill(0, 1, 1, h - 2, QPalette::Dark);
    fill(0, h - 1, w, 1, QPalette::Light);
    fill(w - 1, 0, 1, h - 1, QPalette::Light);
    fill(1, 1, w - 3, 1, QPalette::Shadow);
    fill(1, 2, 1, h - 4, QPalette::Shadow);
    fill(1, h - 2, w - 2, 1, QPalette::Midlight);
    fill(w - 2, 1, 1, h - 3, QPalette::Midlight);
}

QImage ChartPicture::image(qreal devicePixelRatio) const {
    ImageSurface surface(interiorSize(), devicePixelRatio);
    DrawChart(m_, surface);
    QImage out((QSizeF(box_) * devicePixelRatio).toSize(), QImage::Format_RGB32);
    out.setDevicePixelRatio(devicePixelRatio);
    QPainter p(&out);
    drawFrame(p);
    p.drawImage(QPointF(kChartFramePx, kChartFramePx), surface.Image());
    p.end();
    return out;
}

ChartPicture::PageLayout ChartPicture::layOut() const {
    const QFontMetricsF metrics(PageFont());
    PageLayout l;
    const qreal left = kGapPx, right = box_.width() - kGapPx;
    QPointF at(left, box_.height() + kGapPx);
    for (std::size_t i = 0; i < 3; ++i) {
        const qreal width = kSampleLinePx + 4 + metrics.horizontalAdvance(QString::fromUtf8(kRhythms[i].name)) + 1;
        if (at.x() > left && at.x() + width > right) at = QPointF(left, at.y() + metrics.height());
        l.legend[i] = QRectF(at, QSizeF(width, metrics.height()));
        at.rx() += width + kLegendItemGapPx;
    }
    const QRectF room(left, l.legend[2].bottom() + kGapPx, right - left, 1e6);
    l.sentence = metrics.boundingRect(room, Qt::AlignLeft | Qt::TextWrapAnywhere, sentence());
    l.sentence.moveTopLeft(room.topLeft());
    l.page = QSizeF(box_.width(), l.sentence.bottom() + kGapPx);
    return l;
}

QSizeF ChartPicture::pageSize() const { return layOut().page; }

void ChartPicture::paint(QPainter& p) const {
    const PageLayout l = layOut();
    p.save();
    p.fillRect(QRectF(QPointF(0, 0), l.page), Qt::white);
    drawFrame(p);

    // The chart drawn through this painter into the interior, in its units
    // whatever the device's resolution, so that it stays lines and text on a
    // vector device. (Not a QPicture played back: playing one scales it by
    // the device's resolution over the screen's, on top of the painter's
    // own scale to logical pixels, which put it outside the box.)
    QString sentence;
    p.save();
    p.translate(kChartFramePx, kChartFramePx);
    p.setClipRect(QRectF(QPointF(0, 0), interiorSize()), Qt::IntersectClip);
    {
        PainterSurface surface(p, interiorSize());
        sentence = DrawChart(m_, surface);
    }
    p.restore();

    // The legend: each rhythm's line in its curve's colour, then its name.
    const QFont font = PageFont();
    const QFontMetricsF metrics(font);
    p.setFont(font);
    for (std::size_t i = 0; i < 3; ++i) {
        const QRectF item = l.legend[i];
        p.setPen(QPen(ToQColor(ColourOfIndex(kRhythms[i].iro)), 2));
        p.drawLine(QPointF(item.left(), item.center().y()), QPointF(item.left() + kSampleLinePx, item.center().y()));
        p.drawText(item.adjusted(kSampleLinePx + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromUtf8(kRhythms[i].name));
    }
    p.setPen(Qt::black);
    p.drawText(l.sentence, Qt::AlignLeft | Qt::TextWrapAnywhere, sentence);
    p.restore();
}

void ChartPicture::paint(QPainter& p, const QRectF& target) const {
    const QSizeF page = pageSize();
    const qreal scale = std::min(target.width() / page.width(), target.height() / page.height());
    p.save();
    p.translate(target.center() - QPointF(page.width(), page.height()) * scale / 2);
    p.scale(scale, scale);
    paint(p);
    p.restore();
}

QByteArray ChartPicture::encoded(PictureFormat format) const {
    if (format == PictureFormat::Svg) {
        QByteArray svg;
        const bool drawn =
            WriteSvg(pageSize(), QStringLiteral("バイオリズム"), sentence(), [this](QPainter& p) { paint(p); }, svg);
        return drawn ? svg : QByteArray();
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bool drawn = true;
    switch (format) {
        case PictureFormat::Png: {
            QImageWriter writer(&buffer, "png");
            drawn = writer.write(image());
            break;
        }
        case PictureFormat::Svg:  // above
            break;
        case PictureFormat::Pdf: {
            const QSizeF page = pageSize();
            QPdfWriter pdf(&buffer);
            pdf.setResolution(96);
            // Points are 72 to the inch, logical pixels 96.
            pdf.setPageSize(QPageSize(page * 72.0 / 96.0, QPageSize::Point, QString(), QPageSize::ExactMatch));
            pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
            pdf.setTitle(QStringLiteral("バイオリズム"));
            pdf.setCreator(QStringLiteral("pemu-biorhythm"));
            QPainter p;
            drawn = p.begin(&pdf);
            if (drawn) {
                paint(p);
                drawn = p.end();
            }
            break;
        }
    }
    return drawn ? bytes : QByteArray();
}

std::optional<QString> ChartPicture::save(const QString& fileName) const {
    const auto format = PictureFormatOf(fileName);
    if (!format) return UnknownFormatMessage(fileName);
    return save(QFile::encodeName(fileName), *format);
}

std::optional<QString> ChartPicture::save(const QByteArray& fileName, PictureFormat format) const {
    // Made whole in memory first, then written in one go: the writers above
    // do not all report a failed write (the SVG one would leave a short file).
    const QByteArray bytes = encoded(format);
    if (bytes.isEmpty()) return QStringLiteral("「%1」の画像を作れませんでした。").arg(ShownFileName(fileName));
    return WriteWholeFile(fileName, bytes);
}
