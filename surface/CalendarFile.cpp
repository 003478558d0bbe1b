// The critical days as an iCalendar file, written by libical (CriticalDaysCalendar, ChartOutput.h).
#include <QCryptographicHash>
#include <libical/ical.h>
#include <memory>
#include <string>

#include "chart/Rhythm.h"
#include "chart/clsTavo.h"
#include "startup/Module1.h"
#include "surface/ChartOutput.h"

#ifndef BIORHYTHM_VERSION
#define BIORHYTHM_VERSION "?"
#endif

namespace {

// libical's date for a day of the calendar: a date without a time.
icaltimetype IcalDate(const CalendarDate& d) {
    icaltimetype date = icaltime_null_date();
    date.year = d.year;
    date.month = static_cast<int>(d.month);
    date.day = static_cast<int>(d.day);
    return date;
}

// The summary of a critical day: its kind, and which rhythms but on a triple
// one, where it is all three ("要注意日：身体", "三重の要注意日").
std::string Summary(CriticalSet set) {
    if (CriticalCount(set) == 3) return CriticalKind(set);
    return CriticalKind(set) + "：" + CriticalNames(set);
}

// The same for the same birth date, day and rhythms on every run, so that a
// second import of the days updates the events rather than adding them
// again; a hash, so that the file does not state the birth date. Its 64
// hexadecimal digits fit on one line of the file. `person` is what is hashed
// first: the program's name for these events and the birth date.
std::string Uid(const std::string& person, const DayRhythm& day) {
    const std::string identity = person + IsoDate(day.date) + "\n" + CriticalNames(day.critical);
    return QCryptographicHash::hash(QByteArray::fromStdString(identity), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};

}  // namespace

QByteArray CriticalDaysCalendar(Module1& m, int days, std::optional<int> remindMinutes) {
    clsTavo(m).HYOJI();
    // The birth date: the day whose days lived are 0, counted back from the
    // displayed date by the chart's own count.
    const CalendarDate birth = DateOfDays(DaysOfDate(m.disp_nen, m.disp_tuki, m.disp_hi) - (m.disp_tuusan - m.sei_tuusan));
    const std::string person = "pemu-biorhythm 要注意日\n" + IsoDate(birth) + "\n";

    const std::unique_ptr<icalcomponent, ComponentFree> calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(),
                               icalproperty_new_prodid("-//pemu-biorhythm//pemu-biorhythm " BIORHYTHM_VERSION "//JA"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    icalproperty* name = icalproperty_new_x(kCalendarName);
    icalproperty_set_x_name(name, "X-WR-CALNAME");
    icalcomponent_add_property(calendar.get(), name);

    const icaltimetype stamp = icaltime_current_time_with_zone(icaltimezone_get_utc_timezone());
    for (const DayRhythm& day : CriticalDaysFrom(m, CalendarDaysHeld(m, days))) {
        const std::string summary = Summary(day.critical);
        icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
        icalcomponent_add_property(event, icalproperty_new_uid(Uid(person, day).c_str()));
        icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
        icalcomponent_add_property(event, icalproperty_new_dtstart(IcalDate(day.date)));
        // The day after the last a calendar holds has no date to end on; an
        // event on a date with no end is one day long.
        if (day.date != kLastCalendarDay) {
            const CalendarDate next = DateOfDays(DaysOfDate(day.date.year, day.date.month, day.date.day) + 1);
            icalcomponent_add_property(event, icalproperty_new_dtend(IcalDate(next)));
        }
        icalcomponent_add_property(event, icalproperty_new_summary(summary.c_str()));
        icalcomponent_add_property(event, icalproperty_new_description(RhythmText(day).c_str()));
        // A day to watch, not a busy one.
        icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
        if (remindMinutes) {
            icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
            icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
            icaltriggertype trigger{};
            trigger.time = icaltime_null_time();
            // From the event's start, the day's start.
            trigger.duration = icaldurationtype_from_int(*remindMinutes * 60);
            icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
            icalcomponent_add_property(alarm, icalproperty_new_description(summary.c_str()));
            icalcomponent_add_component(event, alarm);
        }
        icalcomponent_add_component(calendar.get(), event);
    }
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    QByteArray bytes(text);
    icalmemory_free_buffer(text);
    return bytes;
}
