// The chart as a picture to keep or to share: the one rendering behind the
// exported files, printing and the clipboard. The chart box is drawn as the
// main window shows it (its sunken frame included) by the same surface the
// window draws on; the vector page adds the legend and the sentence under it.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPalette>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <optional>

struct Module1;
class QPainter;

// Width of the chart box's sunken frame, on each side, in logical pixels.
inline constexpr int kChartFramePx = 2;

// The file formats a picture is written in, by the file name's extension.
enum class PictureFormat { Png, Svg, Pdf };

// The format a file name asks for (its extension, in any case), if any.
std::optional<PictureFormat> PictureFormatOf(const QString& fileName);
// What is said of a file name whose extension names none of them.
QString UnknownFormatMessage(const QString& fileName);

class ChartPicture {
public:
    // The chart of `m` in a box of `boxSize` logical pixels, frame included.
    // `m` is the shared state with a birth date accepted and a displayed date,
    // and the geometry the main window's load works out for that box
    // (hyoji_su, furihaba, pai). Each drawing runs HYOJI on `m` as the main
    // window's redraw does, which leaves the same values in it. `frame`
    // gives the frame's four shades (dark, light, shadow, midlight), as the
    // window's style draws them (the chart widget's palette); by default the
    // application's palette.
    ChartPicture(Module1& m, QSize boxSize, const std::optional<QPalette>& frame = std::nullopt);

    QSize boxSize() const { return box_; }
    // The interior the chart is drawn in: the box less its frame.
    QSize interiorSize() const;

    // The summary sentence, as the main window's label shows it.
    QString sentence() const;

    // The chart box, frame included: the same pixels as the main window's
    // chart of this size at this scale factor.
    QImage image(qreal devicePixelRatio = 1.0) const;

    // The page of the vector outputs, in logical pixels: the chart box, and
    // under it the legend and the sentence (wrapped to the box's width).
    QSizeF pageSize() const;
    // Paints the page with its top left at the painter's origin, one unit a
    // logical pixel, in vector form where the device keeps it so.
    void paint(QPainter& painter) const;
    // Paints the page scaled to fit `target`, keeping its proportions, centred.
    void paint(QPainter& painter, const QRectF& target) const;

    // The picture in a format, as a file holds it; empty when it cannot be
    // made.
    QByteArray encoded(PictureFormat format) const;

    // Writes the picture to `fileName` in the format its extension names:
    // PNG (image()), SVG or PDF (the page), as WriteWholeFile writes a file
    // (WholeFile.h): whole or not at all, and a Japanese message saying why.
    std::optional<QString> save(const QString& fileName) const;
    // The same for a file named by the bytes the file system takes (any name
    // it holds, UTF-8 or not), in `format`.
    std::optional<QString> save(const QByteArray& fileName, PictureFormat format) const;

private:
    void drawFrame(QPainter& p) const;
    // The legend's and the sentence's rows under the box.
    struct PageLayout;
    PageLayout layOut() const;

    Module1& m_;
    QSize box_;
    QPalette frame_;
};
