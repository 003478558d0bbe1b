// The shared state as start-up and the main window's load leave it, for
// tests and benchmarks that drive the chart without the windows.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "chart/ChartSurface.h"
#include "windows/rules/Load.h"
#include "startup/Module1.h"

// Twips of a screen 1024 pixels wide, at 15 twips per pixel: 49 days.
inline constexpr int kScreen1024Twips = 15360;

// Start-up on `today`, then the main window's load for a screen this wide,
// with the chart on this surface.
inline void StartAndLoad(Module1& m, std::chrono::year_month_day today, const ChartSurface& pictavo,
                         int screenWidthTwips = kScreen1024Twips) {
    Main(m, today, {});
    LoadMainWindow(m, screenWidthTwips, pictavo.ScaleHeight());
}

// A birth date entered and accepted as these texts.
inline void Born(Module1& m, const std::string& nen, const std::string& tuki, const std::string& hi) {
    m.sei_nen = m.kaku_nen = nen;
    m.sei_tuki = m.kaku_tuki = tuki;
    m.sei_hi = m.kaku_hi = hi;
    m.sei_flg = 1;
}
