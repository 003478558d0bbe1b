// The main window's load: the chart's geometry from the screen's width (Load.h).
#include "rules/Load.h"

#include <algorithm>

#include "rules/Checks.h"
#include "startup/Module1.h"
#include "text/NumericText.h"

LoadedWidths WidthsOnScreen(int screenWidthTwips, int narrowestTwips) {
    LoadedWidths w;
    w.outer = std::max(screenWidthTwips - kScreenMarginTwips, narrowestTwips);
    w.chart = w.outer - kChartMarginTwips;
    return w;
}

LoadedWidths LoadMainWindow(Module1& m, int screenWidthTwips, double chartScaleHeight, int narrowestTwips) {
    m.furihaba = chartScaleHeight / 4.0;
    m.pai = kPai;
    const LoadedWidths w = WidthsOnScreen(screenWidthTwips, narrowestTwips);
    // The cast keeps the fraction for the rounding. A screen of 15360 twips gives a window of
    // 13920 and a chart of 13520, and 13520 / 280 + 1 = 49.29 becomes 49.
    m.hyoji_su = numtext::RoundToWhole16(static_cast<double>(w.chart) / kDayTwips + 1).value;
    DisplayToday(m);
    m.koyomi_nissu = m.tuki_nissu;
    m.hyoji_nissu = m.tuki_nissu;
    return w;
}

LoadedWidths LoadForChartWidth(Module1& m, int chartTwips, double chartScaleHeight) {
    // Both margins are added because WidthsOnScreen takes them off again, which leaves the chart
    // exactly chartTwips wide.
    return LoadMainWindow(m, chartTwips + kChartMarginTwips + kScreenMarginTwips, chartScaleHeight);
}
