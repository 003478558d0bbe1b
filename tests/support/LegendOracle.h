// The legend of a page with the chart (an exported PDF, an SVG converted to
// PDF, a printed page), read with poppler's tools: where pdftotext puts each
// rhythm's name, and what pdftoppm draws just left of it, which must be that
// rhythm's curve colour and no other rhythm's.
#pragma once

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "support/ChartFacts.h"

namespace legend_oracle {

struct Word {
    double xMin, yMin, xMax, yMax;  // points
    QString text;
};

// What is wrong with the legend of `pdf` (its first page), empty when
// nothing is; `dir` takes the files made on the way.
inline std::string LegendMismatch(const QString& pdf, const QString& dir) {
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                             QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    text.waitForFinished(30000);
    const QString html = QString::fromUtf8(text.readAllStandardOutput());
    static const QRegularExpression pageTag(QStringLiteral("<page width=\"([0-9.]+)\""));
    static const QRegularExpression wordTag(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    const double pageWidth = pageTag.match(html).captured(1).toDouble();
    if (pageWidth <= 0) return "pdftotext -bbox found no page in " + pdf.toStdString();
    std::vector<Word> words;
    for (auto it = wordTag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble(), m.captured(5)});
    }
    // Drawn without smoothing, so that a line keeps its exact colour.
    const QString png = dir + QStringLiteral("/legend");
    QProcess draw;
    draw.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-aa"),
                                            QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"),
                                            QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, png});
    draw.waitForFinished(30000);
    const QImage page = QImage(png + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    if (page.isNull()) return "pdftoppm drew nothing of " + pdf.toStdString();
    const double px = page.width() / pageWidth;  // pixels to the point

    std::string wrong;
    for (std::size_t i = 0; i < 3; ++i) {
        const QString name = QString::fromUtf8(fact::kRhythms[i].name);
        int named = 0;
        for (const Word& w : words) {
            if (w.text != name) continue;
            ++named;
            // Left of the name, as far as three of its heights (the line is
            // about that long), but not as far as a word before it.
            const double height = w.yMax - w.yMin;
            double left = w.xMin - 3 * height;
            for (const Word& o : words)
                if (o.xMax <= w.xMin && o.yMax > w.yMin && o.yMin < w.yMax && o.xMax > left) left = o.xMax;
            int count[3] = {0, 0, 0};
            for (int y = static_cast<int>(w.yMin * px); y <= static_cast<int>(w.yMax * px); ++y)
                for (int x = static_cast<int>(left * px) + 1; x < static_cast<int>(w.xMin * px); ++x) {
                    if (!page.valid(x, y)) continue;
                    const QRgb c = page.pixel(x, y) & 0xffffff;
                    for (std::size_t j = 0; j < 3; ++j) {
                        const Colour k = fact::kRhythms[j].curve;
                        count[j] += c == static_cast<QRgb>(qRgb(k.r, k.g, k.b) & 0xffffff);
                    }
                }
            for (std::size_t j = 0; j < 3; ++j) {
                const bool ok = j == i ? count[j] >= 10 : count[j] == 0;
                if (!ok)
                    wrong += "beside " + name.toStdString() + ": " + std::to_string(count[j]) + " pixels of " +
                             fact::kRhythms[j].name + "'s curve colour\n";
            }
        }
        if (named != 1) wrong += name.toStdString() + " stands " + std::to_string(named) + " times on the page\n";
    }
    return wrong;
}

}  // namespace legend_oracle
