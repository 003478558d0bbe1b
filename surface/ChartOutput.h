// The chart's outputs: the four formats it is written in (PNG, SVG, PDF and
// the table of its values), each with the file name extension that asks for
// it, and the table's bytes in its two forms. The pictures' bytes are
// ChartPicture's (ChartPicture::encoded); the table needs no toolkit running.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

struct Module1;

enum class OutputFormat { Png, Svg, Pdf, Csv };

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
};

// PNG, SVG and PDF: the chart drawn (ChartPicture); not the table.
constexpr bool IsPicture(OutputFormat format) { return format != OutputFormat::Csv; }

// The extension that asks for `format`, without its dot.
QString ExtensionFor(OutputFormat format);
// A file name's extension: what follows the last dot of its last part, in
// lower case; empty when there is none.
QString ExtensionOf(const QString& fileName);
// The format a file name asks for (its extension, in any case), if any.
std::optional<OutputFormat> OutputFormatOf(const QString& fileName);
// What is said of a file name (`shownName`, as a message shows it) whose
// extension names no format it can be written in: the pictures', and the
// table's too when `withTable`.
QString UnknownFormatMessage(const QString& shownName, bool withTable);

// How the table begins and ends its lines. For spreadsheets a byte-order
// mark (so that they read the Japanese header right) and CRLF, as RFC 4180
// has them; for a pipeline neither, as the shell's tools read lines.
enum class TableForm { ForSpreadsheets, ForPipelines };

// The chart's days as a table: a header row, then each day of the chart
// with its date (ISO 8601), the days lived and the three rhythms in whole
// percent as the chart's description gives them; UTF-8, fields as RFC 4180
// has them. `m` holds the chart as a picture's load and checks leave it (a
// birth date accepted, a displayed date); the dates are numbered on it
// (HYOJI) first, on a chart object with nothing to draw on.
// Fields: HYOJI's; reads hyoji_su, disp_tuusan, sei_tuusan, and RhythmOfDay's.
QByteArray ValuesTable(Module1& m, TableForm form);
