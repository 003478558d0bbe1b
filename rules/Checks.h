// The checks behind the main window's redisplay button and the birth-date
// dialog's OK button, and what an accepted birth date changes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "startup/Module1.h"

class clsTavo;

// The field a refusal sends the keyboard focus to.
enum class Field { cmbnen, cmbtuki, cmbhi, Combo1, Combo2, Combo3 };

// Why an input was refused: the error box's message and title, and the field
// that gets the focus afterwards.
struct Refusal {
    std::string message;
    std::string title;
    Field focus;
    bool operator==(const Refusal&) const = default;
};

// Checks the main window's three date fields against the accepted birth date.
// On success makes them the displayed date (disp_*) and returns nothing; the
// caller then redraws. On refusal nothing in `m` changes but February of the
// calendar table.
std::optional<Refusal> CheckRedisplay(Module1& m, clsTavo& tavo, std::string_view nen, std::string_view tuki,
                                      std::string_view hi);

// Checks the birth-date dialog's three fields, copying each into its sei_*
// text as it is reached. Returns nothing when the date is accepted.
std::optional<Refusal> CheckBirthEntry(Module1& m, std::string_view nen, std::string_view tuki,
                                       std::string_view hi);

// After an accepted entry: the entry flag is set, the entered texts become
// the birth date the chart uses, and the displayed date becomes today.
void AcceptBirthEntry(Module1& m);
