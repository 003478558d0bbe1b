// The chart as a picture: the box, the vector page, the formats and the files (ChartPicture.h).
#include "surface/ChartPicture.h"

#include <QBuffer>
#include <QDir>
#include <array>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QFile>
#include <QTextLayout>
#include <cmath>

#include "chart/Rhythm.h"
#include "chart/clsTavo.h"
#include "files/WholeFile.h"
#include "startup/Module1.h"
#include "surface/ImageSurface.h"
#include "surface/PainterSurface.h"
#include "surface/SvgWriter.h"
#include "surface/Typography.h"

namespace {

// Room between the rows under the chart box, around them, and in the legend.
constexpr qreal kGapPx = 8;
constexpr qreal kSampleLinePx = 28;
constexpr qreal kLegendItemGapPx = 20;

QFont PageFont() { return MakeFont(ProgramFont::PGothic, 9); }

}  // namespace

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
    return drawChart(surface, false);
}

// Fields: reads hyoji_su; HYOJI's.
QString ChartPicture::drawChart(PainterSurface& surface, bool pictureLayout) const {
    // Three cells to each day's tick spacing.
    if (pictureLayout)
        surface.SetTextStretch(surface.ScaleWidth() / (m_.hyoji_su + 1) / (3 * PenPosition::kCellTwips));
    QString sentence;
    clsTavo tavo(m_, surface, [&](const std::string& s) { sentence = QString::fromStdString(s); });
    tavo.SetPictureLayout(pictureLayout);
    tavo.HYOJI();
    return sentence;
}

// Fields: reads hyoji_su.
bool ChartPicture::windowDrawingFits() const {
    // The window's day cells, three of 90 twips to a day, drift from the
    // ticks by the difference at each day; the last is the farthest off.
    const double days = m_.hyoji_su;
    const double spacing = interiorSize().width() * kTwipsPerPixel / (days + 1);
    const double drift = days * std::abs(3 * PenPosition::kCellTwips - spacing);
    // The window's curve pieces are none longer than a day up to as many day intervals.
    return days + 1 <= kWindowCurvePieces && drift <= spacing / 4;
}

void ChartPicture::drawFrame(QPainter& p) const {
    // A sunken panel two pixels wide: the outer ring dark at the top and left
    // and light at the bottom and right, the inner ring shadow and midlight;
    // each ring one device pixel wide, as the window's style draws it at any
    // scale factor, and the rest of the frame the window's background.
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1;
    const auto fill = [&](int x, int y, int fw, int fh, QPalette::ColorRole role) {
        p.fillRect(QRect(x, y, fw, fh), frame_.color(QPalette::Active, role));
    };
    p.save();
    if (ratio != 1) {
        const QRectF inside(QPointF(kChartFramePx, kChartFramePx), interiorSize());
        p.setClipRegion(QRegion(QRect(QPoint(0, 0), box_)) - QRegion(inside.toRect()));
        fill(0, 0, box_.width(), box_.height(), QPalette::Window);
        p.setClipping(false);
        p.scale(1 / ratio, 1 / ratio);
    }
    const int w = qRound(box_.width() * ratio), h = qRound(box_.height() * ratio);
    fill(0, 0, w - 1, 1, QPalette::Dark);
    fill(0, 1, 1, h - 2, QPalette::Dark);
    fill(0, h - 1, w, 1, QPalette::Light);
    fill(w - 1, 0, 1, h - 1, QPalette::Light);
    fill(1, 1, w - 3, 1, QPalette::Shadow);
    fill(1, 2, 1, h - 4, QPalette::Shadow);
    fill(1, h - 2, w - 2, 1, QPalette::Midlight);
    fill(w - 2, 1, 1, h - 3, QPalette::Midlight);
    p.restore();
}

QImage ChartPicture::image(qreal devicePixelRatio) const {
    ImageSurface surface(interiorSize(), devicePixelRatio);
    drawChart(surface, !windowDrawingFits());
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
    // Whole pixels, so that a viewer's raster of the page is the page exactly.
    l.page = QSizeF(box_.width(), std::ceil(l.sentence.bottom() + kGapPx));
    return l;
}

QSizeF ChartPicture::pageSize() const { return layOut().page; }

void ChartPicture::paint(QPainter& p) const { paintPage(p, nullptr); }

void ChartPicture::paintPage(QPainter& p, std::vector<PageText>* texts) const {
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
        if (texts)
            surface.SetTextSink([texts](QPointF at, const QString& text, qreal narrowed) {
                texts->push_back({{{at + QPointF(kChartFramePx, kChartFramePx), text}}, true, Qt::black, narrowed});
            });
        sentence = drawChart(surface, true);
    }
    p.restore();

    // The legend: each rhythm's line in its curve's colour, then its name.
    const QFont font = PageFont();
    const QFontMetricsF metrics(font);
    p.setFont(font);
    for (std::size_t i = 0; i < 3; ++i) {
        const QRectF item = l.legend[i];
        const QColor colour = ToQColor(ColourOfIndex(kRhythms[i].iro));
        const QString name = QString::fromUtf8(kRhythms[i].name);
        p.setPen(QPen(colour, 2));
        p.drawLine(QPointF(item.left(), item.center().y()), QPointF(item.left() + kSampleLinePx, item.center().y()));
        const QRectF label = item.adjusted(kSampleLinePx + 4, 0, 0, 0);
        if (texts)  // vertically centred: the row is one line high
            texts->push_back({{{QPointF(label.left(), label.top() + metrics.ascent()), name}}, false, colour});
        else
            p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, name);
    }
    p.setPen(Qt::black);
    if (!texts) {
        p.drawText(l.sentence, Qt::AlignLeft | Qt::TextWrapAnywhere, sentence);
    } else {
        // One element, a line of it for each line the sentence wraps into.
        QTextLayout layout(sentence, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAnywhere);
        layout.setTextOption(option);
        PageText text{{}, false, Qt::black};
        layout.beginLayout();
        qreal y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(l.sentence.width());
            line.setPosition(QPointF(0, y));
            y += line.height();
            text.lines.emplace_back(l.sentence.topLeft() + QPointF(line.x(), line.y() + line.ascent()),
                                    sentence.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        texts->push_back(std::move(text));
    }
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

QByteArray ChartPicture::encoded(OutputFormat format) const {
    if (format == OutputFormat::Svg) {
        // Qt SVG's generator for the lines; the text written here, each
        // piece one element with its fonts' families, so that every viewer
        // lays it out in its place.
        QByteArray svg;
        std::vector<PageText> texts;
        const bool drawn = WriteSvg(pageSize(), QStringLiteral("バイオリズム"), sentence(),
                                    [&](QPainter& p) { paintPage(p, &texts); }, svg);
        const qsizetype end = svg.lastIndexOf("</svg>");
        if (!drawn || end < 0) return QByteArray();
        QString elements;
        for (const PageText& t : texts) {
            const ProgramFont font = t.chartFont ? ProgramFont::Gothic : ProgramFont::PGothic;
            // Narrowed about the origin: its place there as wide as it is drawn.
            const auto place = [&t](QPointF at) {
                return QStringLiteral(" x=\"%1\" y=\"%2\"").arg(at.x() / t.narrowed).arg(at.y());
            };
            if (t.narrowed != 1) elements += QStringLiteral("<g transform=\"scale(%1 1)\">").arg(t.narrowed);
            elements += QStringLiteral("<text%1 font-family=\"%2\" font-size=\"%3\" fill=\"%4\" xml:space=\"preserve\">")
                            .arg(t.lines.size() == 1 ? place(t.lines[0].first) : QString(),
                                 FamilyListOf(font).toHtmlEscaped())
                            .arg(MakeFont(font, 9).pixelSize())
                            .arg(t.colour.name());
            if (t.lines.size() == 1) {
                elements += t.lines[0].second.toHtmlEscaped();
            } else {
                for (const auto& [at, line] : t.lines)
                    elements += QStringLiteral("<tspan%1>%2</tspan>").arg(place(at), line.toHtmlEscaped());
            }
            elements += QStringLiteral("</text>");
            elements += QLatin1String(t.narrowed != 1 ? "</g>\n" : "\n");
        }
        return svg.insert(end, elements.toUtf8());
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bool drawn = true;
    switch (format) {
        case OutputFormat::Png: {
            QImageWriter writer(&buffer, "png");
            drawn = writer.write(image(pixelRatio_));
            break;
        }
        case OutputFormat::Svg:  // above
            break;
        case OutputFormat::Csv:  // no picture
        case OutputFormat::Ics:
            drawn = false;
            break;
        case OutputFormat::Pdf: {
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
    const auto format = OutputFormatOf(fileName);
    if (!format || !IsPicture(*format)) return UnknownFormatMessage(QDir::toNativeSeparators(fileName), false);
    return save(QFile::encodeName(fileName), *format);
}

std::optional<QString> ChartPicture::save(const QByteArray& fileName, OutputFormat format) const {
    // Made whole in memory first, then written in one go: the writers above
    // do not all report a failed write (the SVG one would leave a short file).
    const QByteArray bytes = encoded(format);
    if (bytes.isEmpty()) return QStringLiteral("「%1」の画像を作れませんでした。").arg(ShownFileName(fileName));
    return WriteWholeFile(fileName, bytes);
}
