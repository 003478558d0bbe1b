// The checks behind the main window's redisplay button and the birth-date
// dialog's OK button, and what an accepted birth date changes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "startup/Module1.h"

class clsTavo;

// Which of a window's three date fields: both windows have a year (nen), a
// month (tuki) and a day (hi) field, in that order.
enum class DatePart { nen, tuki, hi };

// Why an input was refused: the error box's message and title, and the field
// that gets the focus afterwards.
struct Refusal {
    std::string message;
    std::string title;
    DatePart focus;
    bool operator==(const Refusal&) const = default;
};

// Checks the main window's three date fields against the accepted birth date.
// On success makes them the displayed date (disp_*) and returns nothing; the
// caller then redraws. On refusal nothing in `m` changes but February of the
// calendar table.
// Fields: reads kaku_*; writes koyomi_nissu(2) (URUDOSI, for a 29 February), disp_* once passed.
std::optional<Refusal> CheckRedisplay(Module1& m, clsTavo& tavo, std::string_view nen, std::string_view tuki,
                                      std::string_view hi);

// Checks the birth-date dialog's three fields, copying each into its sei_*
// text as it is reached. Returns nothing when the date is accepted.
// Fields: reads now_*; writes sei_*, tuki_nissu(2) (for a February).
std::optional<Refusal> CheckBirthEntry(Module1& m, std::string_view nen, std::string_view tuki,
                                       std::string_view hi);

// After an accepted entry: the entry flag is set, the entered texts become
// the birth date the chart uses, and the displayed date becomes today.
// Fields: reads sei_*, now_*; writes sei_flg, kaku_*, disp_*.
void AcceptBirthEntry(Module1& m);

// Today becomes the displayed date (disp_*), as at the main window's load
// and after an accepted entry.
// Fields: reads now_*; writes disp_*.
void DisplayToday(Module1& m);

// Three texts for a window's year, month and day fields.
using DateTexts = std::array<std::string, 3>;

// Today in decimal: what the main window's fields show after its load and
// after an accepted entry, and what the birth-date dialog opens with.
// Fields: reads now_*.
DateTexts TodayTexts(const Module1& m);

// What the birth-date dialog's fields show when it opens: today, or the
// birth texts of the last OK once a birth date has been accepted.
// Fields: reads sei_flg, sei_*, now_*.
DateTexts BirthDialogTexts(const Module1& m);

// The items of the date fields' lists, in order.
struct DateLists {
    std::vector<std::string> nen, tuki, hi;
};
// The main window: ten years either side of today, rising; months; days.
// Fields (both): reads now_nen.
DateLists MainWindowLists(const Module1& m);
// The birth-date dialog: this year and the hundred before it, falling.
DateLists BirthDialogLists(const Module1& m);

// Whether a pick from a main-window date field's list enables the redisplay
// button: when the number picked is not the one displayed.
bool PickChangesDate(std::string_view picked, int16_t displayed);
