// The floor for writing a calendar of critical days: a program that finds
// the same days with the chart's own rule (plain C++), makes the same events
// with libical (their texts the same, a fixed UID of the same length) and
// writes the text out with stdio, and does nothing else: no toolkit, no
// command line, no hash, no file written whole.
//
// Run: floor_calendar FILE.ics DAYS   (born 1990-05-12, from 2014-03-15)
#include <libical/ical.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "chart/Rhythm.h"
#include "chart/clsTavo.h"
#include "rules/Checks.h"
#include "rules/Load.h"
#include "startup/Module1.h"

namespace {

icaltimetype Date(const CalendarDate& d) {
    icaltimetype date = icaltime_null_date();
    date.year = d.year;
    date.month = static_cast<int>(d.month);
    date.day = static_cast<int>(d.day);
    return date;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 64;
    using namespace std::chrono_literals;
    Module1 m;
    Main(m, 2014y / 3 / 15, {});
    LoadForChartWidth(m, 901 * 15, 2475);  // the default picture's chart, as the program loads it
    CheckBirthEntry(m, "1990", "5", "12");
    AcceptBirthEntry(m);
    clsTavo(m).HYOJI();

    icalcomponent* calendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_prodid("-//floor//floor//JA"));
    const icaltimetype stamp = icaltime_current_time_with_zone(icaltimezone_get_utc_timezone());
    const std::string uid(64, 'f');
    for (const DayRhythm& day : CriticalDaysFrom(m, std::atoi(argv[2]))) {
        const std::string summary = CriticalKind(day.critical) + "：" + CriticalNames(day.critical);
        icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
        icalcomponent_add_property(event, icalproperty_new_uid(uid.c_str()));
        icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
        icalcomponent_add_property(event, icalproperty_new_dtstart(Date(day.date)));
        icalcomponent_add_property(
            event, icalproperty_new_dtend(Date(DateOfDays(DaysOfDate(day.date.year, day.date.month, day.date.day) + 1))));
        icalcomponent_add_property(event, icalproperty_new_summary(summary.c_str()));
        icalcomponent_add_property(event, icalproperty_new_description(RhythmText(day).c_str()));
        icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
        icalcomponent_add_component(calendar, event);
    }
    char* text = icalcomponent_as_ical_string_r(calendar);
    FILE* out = std::fopen(argv[1], "wb");
    const bool written = out && std::fputs(text, out) >= 0 && std::fclose(out) == 0;
    icalmemory_free_buffer(text);
    icalcomponent_free(calendar);
    return written ? 0 : 1;
}
