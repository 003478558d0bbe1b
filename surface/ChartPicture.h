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
#include <vector>

#include "surface/ChartOutput.h"

struct Module1;
class QPainter;
class PainterSurface;

// Width of the chart box's sunken frame, on each side, in logical pixels.
inline constexpr int kChartFramePx = 2;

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

    // The chart box, frame included. Where the window's drawing already has
    // every day's cells within a quarter of a day of its tick and no curve
    // piece longer than a day (the 901-pixel box of a 1024-pixel screen,
    // for one), the same pixels as the main window's chart of this size at
    // this scale factor; otherwise in the picture's own layout (see paint).
    QImage image(qreal devicePixelRatio = 1.0) const;

    // The pixel density of the PNG that encoded() and save() write: image()
    // at this scale factor. 1 by default.
    void setPixelRatio(qreal ratio) { pixelRatio_ = ratio; }

    // The page of the vector outputs, in logical pixels: the chart box, and
    // under it the legend and the sentence (wrapped to the box's width).
    QSizeF pageSize() const;
    // Paints the page with its top left at the painter's origin, one unit a
    // logical pixel, in vector form where the device keeps it so. The chart
    // is laid out for a picture at every width (clsTavo::SetPictureLayout),
    // its text cells spaced a third of a tick apart, so that each day number
    // stands under its tick; its lines at least a 96-dpi pixel wide.
    void paint(QPainter& painter) const;
    // Paints the page scaled to fit `target`, keeping its proportions, centred.
    void paint(QPainter& painter, const QRectF& target) const;

    // The picture in a picture format (IsPicture), as a file holds it: PNG
    // (image()), SVG or PDF (the page); empty when it cannot be made, and
    // for the table and the calendar, which are no pictures (ValuesTable,
    // CriticalDaysCalendar, ChartOutput.h).
    QByteArray encoded(OutputFormat format) const;

    // Writes the picture to `fileName` in the picture format its extension
    // names (OutputFormatOf), as WriteWholeFile writes a file (WholeFile.h):
    // whole or not at all, and a Japanese message saying why; a name that
    // asks for no picture is refused (UnknownFormatMessage).
    std::optional<QString> save(const QString& fileName) const;
    // The same for a file named by the bytes the file system takes (any name
    // it holds, UTF-8 or not), in the picture format `format`.
    std::optional<QString> save(const QByteArray& fileName, OutputFormat format) const;

private:
    // One text element of the SVG page: its lines, each with the left end of
    // its baseline (one line but for a sentence wrapped), its font (the
    // chart's or the page's), its colour and how much narrower than its font
    // it is drawn.
    struct PageText {
        std::vector<std::pair<QPointF, QString>> lines;
        bool chartFont;
        QColor colour;
        qreal narrowed = 1;
    };
    // Paints the page; its text goes to `texts` instead where that is given.
    void paintPage(QPainter& p, std::vector<PageText>* texts) const;
    // Draws the chart on `surface`, laid out for a picture or as the window
    // draws it, and returns the sentence.
    QString drawChart(PainterSurface& surface, bool pictureLayout) const;
    // Whether the window's drawing of this chart is already a right picture.
    bool windowDrawingFits() const;
    void drawFrame(QPainter& p) const;
    // The legend's and the sentence's rows under the box.
    struct PageLayout;
    PageLayout layOut() const;

    Module1& m_;
    QSize box_;
    QPalette frame_;
    qreal pixelRatio_ = 1;
};
