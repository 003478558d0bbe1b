// The rhythms of a day of the chart, their sentence, and the tick nearest a point (Rhythm.h).
#include "chart/Rhythm.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "startup/Module1.h"

int RhythmPercent(int32_t day, int period) {
    // The remainder keeps the angle small, so that whole cycles add no error.
    const double angle = 2 * std::numbers::pi * static_cast<double>(day % period) / period;
    return static_cast<int>(std::lround(100 * std::sin(angle)));
}

std::chrono::year_month_day DisplayedDatePlus(const Module1& m, int k) {
    using namespace std::chrono;
    const year_month first = year{m.disp_nen} / January + months{m.disp_tuki - 1};
    return year_month_day{sys_days{first / day{1}} + days{m.disp_hi - 1} + days{k}};
}

std::optional<DayRhythm> RhythmOfDay(const Module1& m, int k) {
    if (m.sei_flg != 1) return std::nullopt;
    const int32_t lived = m.disp_tuusan - m.sei_tuusan + k;
    return DayRhythm{DisplayedDatePlus(m, k), RhythmPercent(lived, kRhythms[0].period),
                     RhythmPercent(lived, kRhythms[1].period), RhythmPercent(lived, kRhythms[2].period)};
}

std::string RhythmText(const DayRhythm& d) {
    std::string text = std::to_string(static_cast<int>(d.date.year())) + "年" +
                       std::to_string(static_cast<unsigned>(d.date.month())) + "月" +
                       std::to_string(static_cast<unsigned>(d.date.day())) + "日：";
    const int values[3] = {d.physical, d.emotional, d.intellectual};
    for (int i = 0; i < 3; ++i)
        text += std::string(i ? "、" : "") + kRhythms[i].name + " " + (values[i] > 0 ? "+" : "") +
                std::to_string(values[i]) + "%";
    return text;
}

int NearestTick(double xTwips, double scaleWidth, int hyojiSu) {
    if (hyojiSu < 1 || !(scaleWidth > 0)) return 0;
    const double spacing = scaleWidth / (hyojiSu + 1);
    const double nearest = std::round(xTwips / spacing);
    return static_cast<int>(std::clamp(nearest, 1.0, static_cast<double>(hyojiSu)));
}
