// The shared state as start-up and the main window's load leave it, for
// tests and benchmarks that drive the chart without the windows.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "chart/ChartSurface.h"
#include "startup/Module1.h"

// Start-up on `today`, then the chart geometry and month-table copies the
// main window's load makes for a chart surface of this size.
inline void StartAndLoad(Module1& m, std::chrono::year_month_day today, const ChartSurface& pictavo,
                         int16_t hyoji_su = 49) {
    Main(m, today, {});
    m.furihaba = pictavo.ScaleHeight() / 4.0;
    m.pai = 3.14159f;
    m.hyoji_su = hyoji_su;
    m.koyomi_nissu = m.tuki_nissu;
    m.hyoji_nissu = m.tuki_nissu;
}

// A birth date entered and accepted as these texts.
inline void Born(Module1& m, const std::string& nen, const std::string& tuki, const std::string& hi) {
    m.sei_nen = m.kaku_nen = nen;
    m.sei_tuki = m.kaku_tuki = tuki;
    m.sei_hi = m.kaku_hi = hi;
    m.sei_flg = 1;
}
