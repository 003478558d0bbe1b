// The program's core as a user reaches it, without the windows: start-up on
// a given day, the main window's load with the chart on a recording surface,
// a birth date typed into the birth-date dialog and accepted, and the chart
// drawn as the dialog then draws it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart/clsTavo.h"
#include "rules/Checks.h"
#include "startup/Module1.h"
#include "support/LoadedState.h"
#include "support/RecordingSurface.h"

inline constexpr std::chrono::year_month_day kTestToday{std::chrono::year{2026}, std::chrono::December,
                                                         std::chrono::day{22}};

struct CoreApp {
    // The chart 13400 x 2475 twips inside by default.
    explicit CoreApp(std::chrono::year_month_day today = kTestToday, float chartWidth = 13400,
                     float chartHeight = 2475, int screenWidthTwips = kScreen1024Twips)
        : surface(chartWidth, chartHeight) {
        StartAndLoad(m, today, surface, screenWidthTwips);
    }
    CoreApp(const CoreApp&) = delete;
    CoreApp& operator=(const CoreApp&) = delete;

    // The dialog's OK on these texts; when accepted, the chart for today.
    [[nodiscard]] bool Born(const std::string& nen, const std::string& tuki, const std::string& hi) {
        if (!::Born(m, nen, tuki, hi)) return false;
        tavo.HYOJI();
        return true;
    }

    // 再表示 on these texts: the redisplay check, then the redraw when it
    // accepts them.
    std::optional<Refusal> Redisplay(const std::string& nen, const std::string& tuki, const std::string& hi) {
        auto refusal = CheckRedisplay(m, tavo, nen, tuki, hi);
        if (!refusal) tavo.HYOJI();
        return refusal;
    }

    // The chart redrawn from this displayed date, whether or not the
    // redisplay check would let it through (the chart's own rules), over
    // this many days; what was recorded before is dropped.
    void DrawFrom(int y, int mo, int d, std::optional<int> hyojiSu = std::nullopt) {
        if (hyojiSu) m.hyoji_su = static_cast<int16_t>(*hyojiSu);
        m.disp_nen = static_cast<int16_t>(y);
        m.disp_tuki = static_cast<int16_t>(mo);
        m.disp_hi = static_cast<int16_t>(d);
        Forget();
        tavo.HYOJI();
    }

    // Drops what was recorded so far.
    void Forget() {
        surface.ops.clear();
        captions.clear();
        captionAt.clear();
    }

    Module1 m;
    RecordingSurface surface;
    std::vector<std::string> captions;   // every summary sentence written, in order
    std::vector<std::size_t> captionAt;  // operations recorded when each was written
    clsTavo tavo{m, surface, [this](const std::string& text) {
                     captions.push_back(text);
                     captionAt.push_back(surface.ops.size());
                 }};
};
