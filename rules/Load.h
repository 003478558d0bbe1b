// The main window's load: the chart geometry and the state it fixes for the
// rest of the run, worked out from the screen's width.
#pragma once

#include <cstdint>

struct Module1;

// The window is the screen's width less this (one inch), frame included.
inline constexpr int kScreenMarginTwips = 1440;
// The chart is the window's outer width less this.
inline constexpr int kChartMarginTwips = 400;
// Twips of chart width per day laid across it.
inline constexpr int kDayTwips = 280;
// Pi as the curves use it, in single precision.
inline constexpr float kPai = 3.14159f;

// The widths the load gives the window and its chart, in twips.
struct LoadedWidths {
    int outer = 0;  // the main window, frame included
    int chart = 0;  // pictavo, border included
};

// The screen width, in pixels, of the default picture, and the one the main
// window is loaded for when the toolkit reports no screen.
inline constexpr int kDefaultScreenPixels = 1024;

// The load's widths on a screen `screenWidthTwips` wide, the window never
// narrower than `narrowestTwips`.
LoadedWidths WidthsOnScreen(int screenWidthTwips, int narrowestTwips = 0);

// The load's arithmetic on the shared state: furihaba from the chart's
// interior height (a quarter of it), pai, the window's and the chart's
// widths from the screen's, hyoji_su from the chart's width (halves to
// even), today as the displayed date and the master month table copied into
// the calendar and chart tables. The window is never narrower than
// `narrowestTwips` (what its controls need), however small the screen.
// Returns the two widths for the window to apply.
// Fields: reads now_*, tuki_nissu; writes furihaba, pai, hyoji_su, disp_*,
// koyomi_nissu, hyoji_nissu.
LoadedWidths LoadMainWindow(Module1& m, int screenWidthTwips, double chartScaleHeight, int narrowestTwips = 0);

// The chart box's height, border included.
inline constexpr int kChartHeightTwips = 2535;

// The load for a chart box `chartTwips` wide, border included, instead of for
// a screen: the load on the screen where the main window's chart has that
// width, with no narrowest window, for a picture of the chart.
// Fields: LoadMainWindow's.
LoadedWidths LoadForChartWidth(Module1& m, int chartTwips, double chartScaleHeight);
