// The shared state of the program and its start-up procedure.
//
// One record lives from Main until the program ends; the windows and the
// chart read and write its fields directly.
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

    // Today, read once at start-up.
    int16_t now_nen = 0, now_tuki = 0, now_hi = 0;

    // The birth date exactly as it stood in the birth-date dialog's fields at
    // its last OK, accepted or not.
    std::string sei_nen, sei_tuki, sei_hi;

    // The last birth date the dialog accepted, as the same three texts. The
    // chart, its summary sentence and the redisplay check work from these, so
    // that a refused entry never reaches them.
    std::string kaku_nen, kaku_tuki, kaku_hi;

    MonthTable tuki_nissu;    // master table
    MonthTable koyomi_nissu;  // calendar copy (day numbering)
    MonthTable hyoji_nissu;   // chart copy (day strip)

    int16_t hyoji_su = 0;     // days laid across the chart
    float pai = 0.0f;         // pi as the curves use it
    double furihaba = 0.0;    // curve amplitude, twips
    double kizami = 0.0;      // curve step factor
    double isou = 0.0;        // curve phase, degrees
    int16_t iro = 0;          // colour index of the curve being drawn

    int32_t sei_tuusan = 0;   // day number of the birth date
    int32_t disp_tuusan = 0;  // day number of the displayed date
    int16_t disp_nen = 0, disp_tuki = 0, disp_hi = 0;  // first day of the chart
    int32_t sei_flg = 0;      // 1 once a birth date has been accepted

    // The one chart object: made on first use, released by the exit command.
    // Its deleter is bound where it is made, so the record needs only the
    // class's name.
    std::shared_ptr<clsTavo> tavo;
};

// Today's date on the local calendar.
std::chrono::year_month_day LocalToday();

// Start-up: stores `today`, clears the entry flag, fills the master month
// table, then shows the main window through `showMainWindow`.
void Main(Module1& m, std::chrono::year_month_day today, const std::function<void()>& showMainWindow);
