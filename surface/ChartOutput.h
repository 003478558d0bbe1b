// The chart's outputs: the five formats it is written in (PNG, SVG, PDF, the
// table of its values and the calendar of its critical days), each with the
// file name extension that asks for it, the table's bytes in its two forms
// and the calendar's. The pictures' bytes are ChartPicture's
// (ChartPicture::encoded); the table and the calendar need no toolkit running.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>

#include "chart/Rhythm.h"

struct Module1;

enum class OutputFormat { Png, Svg, Pdf, Csv, Ics };

// Every format with the extension that asks for it, the pictures first.
struct OutputKind {
    OutputFormat format;
    const char* extension;
};
inline constexpr OutputKind kOutputFormats[] = {
    {OutputFormat::Png, "png"},
    {OutputFormat::Svg, "svg"},
    {OutputFormat::Pdf, "pdf"},
    {OutputFormat::Csv, "csv"},
    {OutputFormat::Ics, "ics"},
};

// PNG, SVG and PDF: the chart drawn (ChartPicture); not the table nor the
// calendar.
constexpr bool IsPicture(OutputFormat format) {
    return format == OutputFormat::Png || format == OutputFormat::Svg || format == OutputFormat::Pdf;
}

// The extension that asks for `format`, without its dot.
QString ExtensionFor(OutputFormat format);
// A file name's extension: what follows the last dot of its last part, in
// lower case; empty when there is none.
QString ExtensionOf(const QString& fileName);
// The format a file name asks for (its extension, in any case), if any.
std::optional<OutputFormat> OutputFormatOf(const QString& fileName);
// What is said of a file name (`shownName`, as a message shows it) whose
// extension names no format it can be written in: the pictures', and the
// table's and the calendar's too when `everyFormat`.
QString UnknownFormatMessage(const QString& shownName, bool everyFormat);

// A date as ISO 8601 writes it (2014-03-15), a year beyond four digits with
// its sign (+32768-01-01), as ISO 8601 extends them.
std::string IsoDate(const CalendarDate& date);

// How the table begins and ends its lines. For spreadsheets a byte-order
// mark (so that they read the Japanese header right) and CRLF, as RFC 4180
// has them; for a pipeline neither, as the shell's tools read lines.
enum class TableForm { ForSpreadsheets, ForPipelines };

// The chart's days as a table: a header row, then each day of the chart
// (or the `days` days from the displayed date, when given) with its date
// (ISO 8601), the days lived, the three rhythms in whole percent as the
// chart's description gives them and the rhythms critical that day
// (CriticalNames, empty on most days); UTF-8, fields as RFC 4180 has them.
// `m` holds the chart as a picture's load and checks leave it (a birth date
// accepted, a displayed date); the dates are numbered on it (HYOJI) first,
// on a chart object with nothing to draw on.
// Fields: HYOJI's; reads hyoji_su, disp_tuusan, sei_tuusan, and RhythmOfDay's.
QByteArray ValuesTable(Module1& m, TableForm form, std::optional<int> days = std::nullopt);

// The calendar's days: its name as the user's calendar program shows it, and
// how many days from the displayed date it holds when none are asked for.
inline constexpr char kCalendarName[] = "バイオリズムの要注意日";
inline constexpr int kDefaultCalendarDays = 366;

// The last day a calendar file can hold: libical takes no date after the
// year 3000 (3.0.16, Debian 12's; 3.0.20 none after 9999, iCalendar's own
// limit), and neither do the calendar programs built on it.
inline constexpr CalendarDate kLastCalendarDay{3000, 12, 31};
// How many of the `days` days from the displayed date a calendar file can
// hold: `days` but where they run on past kLastCalendarDay.
// Fields: reads disp_*.
int CalendarDaysHeld(const Module1& m, int days);
// What is said when they run on past it, naming that day.
QString CalendarPastItsLastDayMessage();

// The critical days (CriticalDaysFrom) among the `days` days from the
// displayed date as an iCalendar file (RFC 5545, UTF-8, written by libical):
// the calendar named kCalendarName, and one all-day event a critical day
// (DTSTART;VALUE=DATE, DTEND the next day, shown as free time; on
// kLastCalendarDay no DTEND, which RFC 5545 then takes as one day), its summary
// the day's kind and its rhythms ("要注意日：身体", "二重の要注意日：身体・感情",
// "三重の要注意日"), its description the day's sentence (RhythmText), its
// UID a SHA-256 hash of the birth date, the day and its rhythms, the same on
// every run and not the birth date itself. With `remindMinutes` (0 … 1439)
// each event has a display alarm that many minutes after the day's start
// (TRIGGER:PT9H for 9:00). Only the days a calendar can hold are written
// (CalendarDaysHeld); `m` is taken as ValuesTable takes it.
// Fields: HYOJI's, then RhythmOfDay's.
QByteArray CriticalDaysCalendar(Module1& m, int days, std::optional<int> remindMinutes);
