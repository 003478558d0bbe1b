// The shared state of the program and its start-up procedure.
//
// One record lives from Main until the program ends; the windows and the
// chart read and write its fields directly. Each function that does names
// them in a line beside it: "Fields: reads ...; writes ...".
//
// The names are romanized Japanese, as the program was designed:
//   nen year, tuki month, hi day; now today; sei birth; kaku confirmed
//   (the accepted birth date); disp displayed; flg flag;
//   tuusan running day count (day number); nissu number of days;
//   koyomi calendar; hyoji display; su count; furihaba amplitude;
//   kizami step; isou phase; iro colour; pai pi; tavo the chart.
//   The chart's methods: HYOJI display, KEISAN calculate (draw),
//   NISUU day count, URUDOSI leap year, TAVO draw a curve.
//
// Units: the chart draws in twips (1/1440 inch), y downwards; angles are
// degrees, turned into radians with pai.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class clsTavo;

// Month lengths indexed 1 (January) to 12 (December).
class MonthTable {
public:
    int16_t& operator()(int month) { return days_.at(static_cast<std::size_t>(month - 1)); }
    int16_t operator()(int month) const { return days_.at(static_cast<std::size_t>(month - 1)); }
    bool operator==(const MonthTable&) const = default;

private:
    std::array<int16_t, 12> days_{};
};

struct Module1 {
    Module1() = default;
    Module1(const Module1&) = delete;
    Module1& operator=(const Module1&) = delete;

    // Today, read once at start-up. Written by Main only.
    int16_t now_nen = 0, now_tuki = 0, now_hi = 0;

    // The entry being checked: the birth date exactly as it stood in the
    // birth-date dialog's fields at its last OK, accepted or not, each text
    // stored as CheckBirthEntry reaches it.
    std::string sei_nen, sei_tuki, sei_hi;

    // The accepted birth date, written by AcceptBirthEntry: the entry's three
    // texts once it passed, and the flag (0 from Main until then, 1 after).
    // The chart, its summary sentence and the redisplay check work from
    // kaku_*, so that a refused entry never reaches them.
    std::string kaku_nen, kaku_tuki, kaku_hi;
    int32_t sei_flg = 0;

    // The displayed date: the chart's first day (tick 1). Today at the main
    // window's load and after an accepted entry (DisplayToday); the checked
    // date after CheckRedisplay passes.
    int16_t disp_nen = 0, disp_tuki = 0, disp_hi = 0;

    // Month lengths, entry 2 being February of the year last looked at by
    // the table's user. Main fills the master table and CheckBirthEntry sets
    // its February; the main window's load copies it into the other two.
    MonthTable tuki_nissu;    // master table (February: that of the last entry in February)
    MonthTable koyomi_nissu;  // calendar copy: February set by URUDOSI (day numbering)
    MonthTable hyoji_nissu;   // chart copy: February set by KEISAN's day strip

    // The chart's geometry, fixed by the main window's load (LoadMainWindow).
    int16_t hyoji_su = 0;     // days laid across the chart: chart width / 280 twips + 1,
                              // halves to even; the drawing divides its width into
                              // hyoji_su + 1 day intervals, a tick between each two
    float pai = 0.0f;         // pi as the curves use it: 3.14159 in single precision
    double furihaba = 0.0;    // curve amplitude A in twips: the chart's ScaleHeight / 4,
                              // so a curve swings between A and 3A from the top

    // Day numbers of the chart last drawn, written by HYOJI: day 1 is
    // 1 January of the year before the accepted birth year; their difference
    // (total) is the days lived up to the displayed date.
    int32_t sei_tuusan = 0;   // day number of the accepted birth date
    int32_t disp_tuusan = 0;  // day number of the displayed date

    // The curve being drawn: set by KEISAN (DrawCurve) for each rhythm of
    // period P days, then read by TAVO, whose horizontal scale n runs from 0
    // at the left edge to 360 at the right.
    double kizami = 0.0;      // step: degrees of rhythm per unit of n, (hyoji_su + 1) / P
    double isou = 0.0;        // phase at the left edge (n = 0, the day before the displayed
                              // date) in degrees: ((total mod P) - 1) * 360 / P, the
                              // remainder with total's sign, the product in 16 bits
    int16_t iro = 0;          // colour index: 1 physical (P 23), 4 emotional (28),
                              // 2 intellectual (33); ColourOfIndex gives the colour

    // The one chart object: made on first use (frmtavo::tavo), released by
    // the exit command and with the main window. Its deleter is bound where
    // it is made, so the record needs only the class's name.
    std::shared_ptr<clsTavo> tavo;
};

// Today's date on the local calendar. Touches no field.
std::chrono::year_month_day LocalToday();

// Start-up: stores `today`, clears the entry flag, fills the master month
// table, then shows the main window through `showMainWindow`.
// Fields: writes now_*, sei_flg, tuki_nissu.
void Main(Module1& m, std::chrono::year_month_day today, const std::function<void()>& showMainWindow);
