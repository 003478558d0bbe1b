// The program's command line: its own options (GNU style, Japanese texts)
// and the few toolkit options it accepts, read in one pass, then the values
// checked.
// The parser is the program's own, not QCommandLineParser: Qt's refuses
// abbreviations (--bir), turns the bytes of a name that are not UTF-8 into
// U+FFFD (so --output could not name every file), and speaks English.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "startup/ExitCodes.h"
#include "surface/ChartOutput.h"

namespace cli {

// The picture's width when none is asked for: the chart's width on the
// default picture's screen (kDefaultScreenPixels), as the load works it out.
int DefaultWidth();
inline constexpr int kNarrowestWidth = 100;
inline constexpr int kWidestWidth = 10000;
// --days: the calendar's days, or the table's rows, from the displayed date.
inline constexpr int kFewestDays = 1;
inline constexpr int kMostDays = 36600;

// A date as the user wrote it: the whole text and its year, month and day
// parts, each exactly as written (full-width digits kept).
struct WrittenDate {
    QString text;
    std::array<std::string, 3> parts;
};

// Reads 1990-05-12, 1990/5/12 or 1990年5月12日 (half-width or full-width
// digits and separators, blanks around as the date fields take them around
// a number, ideographic and no-break spaces included); nothing for another
// form.
// Whether it is a date the program accepts is for the program's checks.
std::optional<WrittenDate> ReadDate(const QString& text);

// The name --output takes for standard output: the values as a table for a
// pipeline (LF line ends, no byte-order mark), never a picture.
inline constexpr char kStandardOutput[] = "-";

struct Options {
    std::optional<WrittenDate> birth;      // --birth
    std::optional<WrittenDate> date;       // --date, only with --birth
    QByteArray output;                     // --output, the name's bytes; empty for the window
    std::optional<OutputFormat> format;    // --output's format; the table's (Csv) also for -
    bool standardOutput = false;           // --output -: the values on standard output, for a pipeline
    int width = 0;                         // --width, or DefaultWidth()
    double scale = 1;                      // --scale: the PNG's pixels to a logical pixel, 1 to 4
    std::optional<int> days;               // --days: the table's rows or the calendar's days
    std::optional<int> remindMinutes;      // --remind: the calendar's alarms, minutes after the day's start
    // The arguments for the toolkit: the program's name and the toolkit
    // options it passes on (-style, -reverse); argc and argv as
    // QApplication takes them, alive as long as these options.
    std::vector<char*> toolkitArgs;
    int toolkitArgc = 0;
    std::vector<QByteArray> toolkitStrings;  // what toolkitArgs points into
};

// What the command line asks for. When `exitCode` is set the program ends
// with it at once, having printed `out` to standard output and `err` to
// standard error (help, version, a usage error); otherwise it runs with
// `options`. -platform and -display become QT_QPA_PLATFORM and DISPLAY in
// the environment, where the display is chosen from before the toolkit starts.
struct Reading {
    std::optional<int> exitCode;
    QString out, err;
    Options options;
};
Reading ReadCommandLine(int argc, char** argv);

}  // namespace cli
