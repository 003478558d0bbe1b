// Colours and the sentence's font, fitted to the desktop's colour scheme and
// font: text stays readable on its own background in light, dark and
// high-contrast schemes, and the default light scheme shows the designed
// colours unchanged.
#pragma once

#include <QColor>
#include <QFont>
#include <array>

class QAbstractItemView;
class QLabel;
class QWidget;

// The least contrast of ordinary text with its background, and of the
// coloured legend (large bold text), as WCAG 2 asks.
inline constexpr double kTextContrast = 4.5;
inline constexpr double kLegendContrast = 3.0;
// A list's selected row is given WCAG 2's enhanced contrast, so that the
// style's tint of the highlight and the thin strokes of small text on it
// still leave the text as seen above kTextContrast.
inline constexpr double kSelectionContrast = 7.0;

// WCAG 2 relative luminance (0 black … 1 white) and contrast ratio (1 … 21).
double relativeLuminance(const QColor& c);
double contrastRatio(const QColor& a, const QColor& b);

// `colour` where it has `ratio` against `background`; else the same hue and
// saturation with its lightness moved away from the background's, by as
// little as reaches the ratio.
QColor readableOn(const QColor& colour, const QColor& background, double ratio);

// A label's text in `designed` colour, lightened or darkened where the
// window's background needs it (kTextContrast); kept so when the desktop's
// palette changes.
void keepTextReadable(QLabel* label, const QColor& designed);

// The legend's labels in their legend colours (brighter than the curves').
// Where one of them would fall below kLegendContrast on the window's
// background, all three are shown on the chart's white.
void keepLegendReadable(const std::array<QLabel*, 3>& labels, const std::array<QColor, 3>& colours);

// A label on a white background of its own (the help text): the palette's
// text colour where it reads on white, else black.
void keepReadableOnWhite(QLabel* label);

// A list's selected row readable: the palette's highlight, its hue kept,
// lightened or darkened as little as makes the highlighted text reach
// kSelectionContrast on it; kept so when the desktop's palette changes.
void keepSelectionReadable(QAbstractItemView* view);

// The summary sentence's font: the desktop's own where it has Japanese, so
// that the whole line is in one typeface, else the program's proportional
// Gothic at the desktop font's size.
QFont sentenceFont(const QFont& desktop);
