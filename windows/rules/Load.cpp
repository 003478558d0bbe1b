/*
 * Derives the window and chart widths from a screen width and resets the shared chart state to
 * show the current date.
 */
#include "windows/rules/Load.h"

#include <algorithm>

#include "startup/Module1.h"
#include "startup/NumericText.h"

LoadedWidths LoadMainWindow(Module1& m, int screenWidthTwips, double chartScaleHeight, int narrowestTwips) {
    m.furihaba = chartScaleHeight / 4.0;
    m.pai = kPai;
    LoadedWidths w;
    w.outer = std::max(screenWidthTwips - kScreenMarginTwips, narrowestTwips);
    w.chart = w.outer - kChartMarginTwips;
    // The cast keeps the fraction of a day column that integer division would drop before
    // rounding.
    m.hyoji_su = numtext::RoundToWhole16(static_cast<double>(w.chart) / kDayTwips + 1).value;
    m.disp_nen = m.now_nen;
    m.disp_tuki = m.now_tuki;
    m.disp_hi = m.now_hi;
    m.koyomi_nissu = m.tuki_nissu;
    m.hyoji_nissu = m.tuki_nissu;
    return w;
}

LoadedWidths LoadForChartWidth(Module1& m, int chartTwips, double chartScaleHeight) {
    // Adds back both margins LoadMainWindow subtracts, so the chart comes out chartTwips wide
    // unless the narrowest outer width takes over.
    return LoadMainWindow(m, chartTwips + kChartMarginTwips + kScreenMarginTwips, chartScaleHeight);
}
