// The shared state as start-up, the main window's load and an accepted
// birth date leave it, for tests and benchmarks that drive the core without
// the windows.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "chart/ChartSurface.h"
#include "rules/Checks.h"
#include "rules/Load.h"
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

// A birth date typed into the birth-date dialog and OK pressed: the dialog's
// check, then what an accepted entry changes (the displayed date becomes
// today). False, with the state as the refusal left it, when the check
// refuses the texts. The caller draws.
inline bool Born(Module1& m, const std::string& nen, const std::string& tuki, const std::string& hi) {
    if (CheckBirthEntry(m, nen, tuki, hi)) return false;
    AcceptBirthEntry(m);
    return true;
}
