// libical's own reading of a calendar file, for the calendar's system test:
//   ical_reader FILE   prints, one line each, tab-separated:
//     calendar NAME                          its X-WR-CALNAME
//     error TEXT                             each fault the parser or RFC 5545's
//                                            restrictions found (X-LIC-ERROR)
//     event START END DATE? SUMMARY DESCRIPTION UID STAMP ALARMS
//                                            END "-" without DTEND; ALARMS:
//                                            ACTION/SECONDS/RELATED, comma-separated
// and exits 2 when the file cannot be read or parsed at all.
//   ical_reader fold TEXT...   prints a calendar of one event with each TEXT
//                              as a DESCRIPTION, as libical writes (and folds) it
#include <libical/ical.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Text(const char* s) { return s ? s : ""; }

void Errors(icalcomponent* c) {
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY))
        std::printf("error\t%s\n", Text(icalproperty_get_xlicerror(p)).c_str());
    for (icalcomponent* inner = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); inner;
         inner = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT))
        Errors(inner);
}

std::string Alarms(icalcomponent* event) {
    std::string alarms;
    for (icalcomponent* a = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT); a;
         a = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
        icalproperty* action = icalcomponent_get_first_property(a, ICAL_ACTION_PROPERTY);
        icalproperty* trigger = icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY);
        const icalparameter* related = trigger ? icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER) : nullptr;
        if (!alarms.empty()) alarms += ",";
        alarms += Text(action ? icalproperty_get_value_as_string(action) : "none") + "/" +
                  (trigger ? std::to_string(icaldurationtype_as_int(icalproperty_get_trigger(trigger).duration)) : "none") +
                  "/" + (related && icalparameter_get_related(related) == ICAL_RELATED_END ? "END" : "START");
    }
    return alarms;
}

// A calendar of one event, each text a description of it, as libical writes it.
int Fold(int count, char** texts) {
    icalcomponent* calendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
    icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    for (int i = 0; i < count; ++i) icalcomponent_add_property(event, icalproperty_new_description(texts[i]));
    icalcomponent_add_component(calendar, event);
    char* text = icalcomponent_as_ical_string_r(calendar);
    std::fputs(text, stdout);
    icalmemory_free_buffer(text);
    icalcomponent_free(calendar);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "fold") return Fold(argc - 2, argv + 2);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ical_reader FILE | ical_reader fold TEXT...\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file.is_open()) return 2;
    std::stringstream bytes;
    bytes << file.rdbuf();
    icalcomponent* calendar = icalparser_parse_string(bytes.str().c_str());
    if (!calendar || icalcomponent_isa(calendar) != ICAL_VCALENDAR_COMPONENT) return 2;
    // What RFC 5545 asks of each component, added to the faults as X-LIC-ERROR.
    icalrestriction_check(calendar);
    for (icalproperty* p = icalcomponent_get_first_property(calendar, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(calendar, ICAL_X_PROPERTY))
        if (Text(icalproperty_get_x_name(p)) == "X-WR-CALNAME") std::printf("calendar\t%s\n", Text(icalproperty_get_x(p)).c_str());
    Errors(calendar);
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        const icaltimetype start = icalcomponent_get_dtstart(e), end = icalcomponent_get_dtend(e);
        const bool hasEnd = icalcomponent_get_first_property(e, ICAL_DTEND_PROPERTY);
        std::printf("event\t%s\t%s\t%d\t%s\t%s\t%s\t%s\t%s\n", icaltime_as_ical_string(start),
                    hasEnd ? icaltime_as_ical_string(end) : "-", start.is_date && end.is_date, Text(icalcomponent_get_summary(e)).c_str(),
                    Text(icalcomponent_get_description(e)).c_str(), Text(icalcomponent_get_uid(e)).c_str(),
                    icaltime_as_ical_string(icalcomponent_get_dtstamp(e)), Alarms(e).c_str());
    }
    icalcomponent_free(calendar);
    return 0;
}
