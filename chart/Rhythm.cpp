// The rhythms of a day of the chart, its critical rhythms, their sentence, and the tick nearest a point (Rhythm.h).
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

CriticalSet CriticalRhythms(int64_t lived) {
    CriticalSet set = 0;
    for (int i = 0; i < 3; ++i) {
        const int64_t period = kRhythms[i].period;
        const int64_t phase = (lived % period + period) % period;
        if (phase == 0 || phase == period / 2) set |= 1u << i;
    }
    return set;
}

int CriticalCount(CriticalSet set) { return (set & 1) + (set >> 1 & 1) + (set >> 2 & 1); }

std::string CriticalNames(CriticalSet set) {
    std::string names;
    for (int i = 0; i < 3; ++i)
        if (set & 1u << i) names += std::string(names.empty() ? "" : "・") + kRhythms[i].name;
    return names;
}

std::string CriticalKind(CriticalSet set) {
    static const char* const kinds[] = {"", "要注意日", "二重の要注意日", "三重の要注意日"};
    return kinds[CriticalCount(set)];
}

int CriticalStep(int64_t lived, int direction) {
    int step = direction;
    while (!CriticalRhythms(lived + step)) step += direction;
    return step;
}

int NextTripleCritical(int64_t lived) {
    int step = 1;
    while (CriticalCount(CriticalRhythms(lived + step)) < 3) ++step;
    return step;
}

namespace {

// Both count in eras of 400 years, each 146 097 days long, the year taken
// from March so that a leap day is the last of its year; day 0 of the count
// is 0000-03-01, 719 468 days before 1970-01-01.
constexpr int64_t kEraDays = 146097;
constexpr int64_t kDaysToEpoch = 719468;

int64_t FloorDivision(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

}  // namespace

int64_t DaysOfDate(int64_t year, int64_t month, int64_t day) {
    year += FloorDivision(month - 1, 12);
    month -= 12 * FloorDivision(month - 1, 12);
    if (month <= 2) --year;
    const int64_t era = FloorDivision(year, 400);
    const int64_t yearOfEra = year - 400 * era;                      // 0 … 399
    const int64_t dayOfYear = (153 * ((month + 9) % 12) + 2) / 5;   // from March 1
    const int64_t dayOfEra = 365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return kEraDays * era + dayOfEra + (day - 1) - kDaysToEpoch;
}

CalendarDate DateOfDays(int64_t days) {
    const int64_t count = days + kDaysToEpoch;
    const int64_t era = FloorDivision(count, kEraDays);
    const int64_t dayOfEra = count - kEraDays * era;  // 0 … 146 096
    // Less the leap days before it, a year of the era is 365 days long.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;  // 0 … 11
    const int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    return {static_cast<int>(400 * era + yearOfEra + (month <= 2)), static_cast<unsigned>(month),
            static_cast<unsigned>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1)};
}

CalendarDate DisplayedDatePlus(const Module1& m, int k) {
    // Counted in days without std::chrono's limit on years: a chart shown
    // from late in 32767 runs on into 32768.
    return DateOfDays(DaysOfDate(m.disp_nen, m.disp_tuki, m.disp_hi) + k);
}

std::optional<DayRhythm> RhythmOfDay(const Module1& m, int k) {
    if (m.sei_flg != 1) return std::nullopt;
    const int32_t lived = m.disp_tuusan - m.sei_tuusan + k;
    return DayRhythm{DisplayedDatePlus(m, k), RhythmPercent(lived, kRhythms[0].period),
                     RhythmPercent(lived, kRhythms[1].period), RhythmPercent(lived, kRhythms[2].period),
                     CriticalRhythms(lived)};
}

std::vector<DayRhythm> CriticalDaysFrom(const Module1& m, int days) {
    std::vector<DayRhythm> found;
    for (int k = 0; k < days; ++k)
        if (const auto day = RhythmOfDay(m, k); day && day->critical) found.push_back(*day);
    return found;
}

std::string DateText(const CalendarDate& d) {
    return std::to_string(d.year) + "年" + std::to_string(d.month) + "月" + std::to_string(d.day) + "日";
}

std::string RhythmText(const DayRhythm& d) {
    std::string text = DateText(d.date) + "：";
    const int values[3] = {d.physical, d.emotional, d.intellectual};
    const std::string note = d.critical ? "（" + CriticalKind(d.critical) + "）" : "";
    const bool triple = CriticalCount(d.critical) == 3;
    for (int i = 0; i < 3; ++i) {
        const bool noted = triple ? i == 2 : (d.critical & 1u << i) != 0;
        text += std::string(i ? "、" : "") + kRhythms[i].name + " " + (values[i] > 0 ? "+" : "") +
                std::to_string(values[i]) + "%" + (noted ? note : "");
    }
    return text;
}

int NearestTick(double xTwips, double scaleWidth, int hyojiSu) {
    if (hyojiSu < 1 || !(scaleWidth > 0)) return 0;
    const double spacing = scaleWidth / (hyojiSu + 1);
    const double nearest = std::round(xTwips / spacing);
    return static_cast<int>(std::clamp(nearest, 1.0, static_cast<double>(hyojiSu)));
}
