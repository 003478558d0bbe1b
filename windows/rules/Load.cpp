#include "windows/rules/Load.h"

#include "startup/Module1.h"
#include "startup/NumericText.h"

LoadedWidths LoadMainWindow(Module1& m, int screenWidthTwips, double chartScaleHeight) {
    m.furihaba = chartScaleHeight / 4.0;
    m.pai = kPai;
    LoadedWidths w;
    w.outer = screenWidthTwips - kScreenMarginTwips;
    w.chart = w.outer - kChartMarginTwips;
    m.hyoji_su = numtext::RoundToWhole16(static_cast<double>(w.chart) / kDayTwips + 1).value;
    m.disp_nen = m.now_nen;
    m.disp_tuki = m.now_tuki;
    m.disp_hi = m.now_hi;
    m.koyomi_nissu = m.tuki_nissu;
    m.hyoji_nissu = m.tuki_nissu;
    return w;
}
