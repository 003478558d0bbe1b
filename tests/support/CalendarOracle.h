// Dates on the calendar by std::chrono, reaching past its last year (32767):
// the oracle for the chart's dates where a chart runs on beyond it.
#pragma once

#include <chrono>
#include <string>

#include "chart/Rhythm.h"

namespace calendar_oracle {

// The date of day `d`. The Gregorian calendar repeats every 400 years
// (146 097 days), so a day beyond std::chrono's last year is the date of the
// day 400 years back, 400 years on.
inline CalendarDate DateOf(std::chrono::sys_days d) {
    using namespace std::chrono;
    constexpr sys_days last{year::max() / December / 31};
    int years = 0;
    for (; d > last; years += 400) d -= days{146097};
    const year_month_day date{d};
    return {static_cast<int>(date.year()) + years, static_cast<unsigned>(date.month()),
            static_cast<unsigned>(date.day())};
}

inline CalendarDate DateOf(std::chrono::year_month_day d) { return DateOf(std::chrono::sys_days{d}); }

inline std::string Show(const CalendarDate& d) {
    return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

}  // namespace calendar_oracle
