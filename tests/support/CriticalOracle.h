// The critical days (要注意日) worked out from the curves themselves: the sign
// of sin(2π·t/P) at the two ends of day t, for the tests of the rule, the
// table's column and the calendar.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "support/ChartFacts.h"

namespace critical_oracle {

// sin(2π·t/P) as a sign: -1, 0 or 1, a value within 1e-9 of zero taken as
// zero (the curve's nearest value to zero at a whole day, but zero itself,
// is sin(π/33) ≈ 0.095). Whole periods are taken off t first (exactly: t is
// a whole number), so that the angle stays small and exact enough.
inline int SignAt(int64_t t, int period) {
    const double v = std::sin(2 * std::numbers::pi * std::fmod(static_cast<double>(t), period) / period);
    return std::abs(v) < 1e-9 ? 0 : v > 0 ? 1 : -1;
}

// Whether the curve of `period` is at zero as day `lived` starts or crosses
// zero before the next day starts: zero at the start, or a sign at the
// start other than the one at the next day's start, when that is not zero
// (a zero there is the next day's).
inline bool CriticalFor(int64_t lived, int period) {
    const int start = SignAt(lived, period), end = SignAt(lived + 1, period);
    return start == 0 || (end != 0 && end != start);
}

// The rhythms critical on day `lived`, one bit a rhythm in the chart's order.
inline unsigned CriticalBySign(int64_t lived) {
    unsigned set = 0;
    for (int i = 0; i < 3; ++i)
        if (CriticalFor(lived, fact::kRhythms[i].period)) set |= 1u << i;
    return set;
}

// Their names joined with "・", as the table's column and the summaries
// name them ("身体・知性"); empty for none.
inline std::string NamesOf(unsigned set) {
    std::string names;
    for (int i = 0; i < 3; ++i)
        if (set & 1u << i) names += (names.empty() ? "" : "・") + std::string(fact::kRhythms[i].name);
    return names;
}

}  // namespace critical_oracle
