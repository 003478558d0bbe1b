// The critical days of the year from the displayed date, and a chart of their own (CriticalList.h).
#include "rules/CriticalList.h"

#include <algorithm>
#include <chrono>

#include "chart/clsTavo.h"
#include "rules/Checks.h"
#include "rules/Load.h"
#include "startup/Module1.h"

CriticalYear CriticalDaysOfYear(const Module1& m) {
    CriticalYear year;
    year.first = DisplayedDatePlus(m, 0);
    // The same date a year on, a 29 February's being 1 March.
    const int64_t from = DaysOfDate(year.first.year, year.first.month, year.first.day);
    year.days = static_cast<int>(DaysOfDate(int64_t{year.first.year} + 1, year.first.month, year.first.day) - from);
    year.last = DisplayedDatePlus(m, year.days - 1);
    year.critical = CriticalDaysFrom(m, year.days);
    const bool triple = std::any_of(year.critical.begin(), year.critical.end(),
                                    [](const DayRhythm& d) { return CriticalCount(d.critical) == 3; });
    if (!triple && m.sei_flg == 1) {
        const int lastLived = m.disp_tuusan - m.sei_tuusan + year.days - 1;
        year.nextTriple = RhythmOfDay(m, year.days - 1 + NextTripleCritical(lastLived));
    }
    return year;
}

std::unique_ptr<Module1> ChartOfItsOwn(const Module1& m) {
    if (m.sei_flg != 1) return nullptr;
    auto own = std::make_unique<Module1>();
    Main(*own, std::chrono::year{m.now_nen} / m.now_tuki / m.now_hi, {});
    // The load's tables for numbering the days; nothing is drawn from it.
    LoadForChartWidth(*own, 0, 0);
    own->sei_nen = m.kaku_nen;
    own->sei_tuki = m.kaku_tuki;
    own->sei_hi = m.kaku_hi;
    AcceptBirthEntry(*own);
    own->disp_nen = m.disp_nen;
    own->disp_tuki = m.disp_tuki;
    own->disp_hi = m.disp_hi;
    clsTavo(*own).HYOJI();
    return own;
}
