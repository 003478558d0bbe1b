// The biorhythm chart: day numbering on the Gregorian calendar and the
// drawing of the chart from the shared state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "chart/ChartSurface.h"

struct Module1;

// The leap-year rule, in the one form used everywhere: sets `february` to 29
// or 28 for year `a` and returns 1 for a leap year, else 0.
int16_t ApplyLeapRule(int a, int16_t& february);

// The straight pieces of each curve as the window draws it (one every 5 of
// the curve's 360 steps).
inline constexpr int kWindowCurvePieces = 72;

class clsTavo {
public:
    // Receives the summary sentence (the caption of the main window's label).
    using Caption = std::function<void(const std::string&)>;

    clsTavo(Module1& m, ChartSurface& pictavo, Caption lbltotal);
    // The calendar and the day numbering without a chart to draw on: NISUU
    // and URUDOSI, and HYOJI numbering the dates into the shared state with
    // its drawing going nowhere (the fields it writes are written all the
    // same), for the checks and the table of values.
    explicit clsTavo(Module1& m);

    // Numbers the birth date and the displayed date and redraws the chart.
    // Draws nothing, and leaves the caption alone, while the accepted birth
    // date (kaku_*) is not a usable date: a year that is not a number or does
    // not fit 16 bits, a month outside 1-12 or a day that is not a 16-bit
    // number.
    // Fields: reads kaku_*, disp_*; writes sei_tuusan, disp_tuusan; then NISUU's and KEISAN's.
    void HYOJI();

    // Draws the chart whose first day is the given date.
    // Fields: reads disp_tuusan, sei_tuusan, kaku_* (the sentence), hyoji_su, hyoji_nissu;
    // writes hyoji_nissu(2), and kizami, isou, iro before each TAVO.
    void KEISAN(int16_t p_nen, int16_t p_tuki, int16_t p_hi);

    // Day number of a date; day 1 is 1 January of the year before the
    // accepted birth year. When that year text is not a usable 16-bit
    // number, whole years are counted from `y` itself (none). Months outside
    // 1-12 count as 1 (nothing added) and 12 (the whole year up to December).
    // Fields: reads kaku_nen, koyomi_nissu; writes koyomi_nissu(2).
    int32_t NISUU(int16_t y, int16_t mw, int16_t d);

    // 1 for a leap year, else 0; sets February of the calendar table.
    // Fields: writes koyomi_nissu(2).
    int16_t URUDOSI(int16_t a);

    // Draws one rhythm curve from kizami, isou, iro, furihaba and pai.
    // Fields: reads kizami, isou, iro, furihaba, pai, hyoji_su (the picture's pieces).
    int16_t TAVO();

    // For a picture: the day strip keeps three cells to every day (a surface
    // that spaces its cells a third of a tick apart puts each number under
    // its tick), every month the strip enters is labelled, two cells before
    // its first day's cells, each February has its own year's length, and
    // each curve has a straight piece for every quarter of a day. Off (the
    // window's drawing) by default.
    void SetPictureLayout(bool on) { pictureLayout_ = on; }

private:
    // Fields (both strips): reads hyoji_su, hyoji_nissu; writes hyoji_nissu(2).
    void DrawDayStrip(int16_t p_nen, int16_t p_tuki, int16_t p_hi);
    void DrawPictureStrip(int16_t p_nen, int16_t p_tuki, int16_t p_hi);
    // Fields: reads hyoji_su.
    void DrawAxis();
    // Sets the curve of one rhythm, then runs TAVO.
    // Fields: reads hyoji_su; writes kizami, isou, iro.
    void DrawCurve(int period, int16_t colourIndex, int32_t total);

    Module1& m_;
    ChartSurface& pictavo_;
    Caption lbltotal_;
    bool pictureLayout_ = false;
};
