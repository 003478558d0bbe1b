// The chart's output formats, their extensions, and the table of values (ChartOutput.h).
#include "surface/ChartOutput.h"

#include <QStringList>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "chart/Rhythm.h"
#include "chart/clsTavo.h"
#include "startup/Module1.h"

namespace {

// A field as RFC 4180 writes it: in double quotes, with its quotes doubled,
// when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// The extensions of the formats, each with its dot, joined with 、 for a
// message: ".png、.svg、.pdf" for the pictures alone, with ".csv" after them
// when `withTable`.
QString ExtensionList(bool withTable) {
    QStringList list;
    for (const OutputKind& kind : kOutputFormats)
        if (withTable || IsPicture(kind.format)) list << QStringLiteral(".") + QLatin1String(kind.extension);
    return list.join(QStringLiteral("、"));
}

}  // namespace

QString ExtensionFor(OutputFormat format) {
    for (const OutputKind& kind : kOutputFormats)
        if (kind.format == format) return QLatin1String(kind.extension);
    return {};
}

QString ExtensionOf(const QString& fileName) {
    // Read here rather than by QFileInfo, which keeps its positions in 16 bits and loses the
    // extension of a name of 32 768 characters or more.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0 || fileName.indexOf(u'/', dot) >= 0) return {};
    return fileName.sliced(dot + 1).toLower();
}

std::optional<OutputFormat> OutputFormatOf(const QString& fileName) {
    const QString suffix = ExtensionOf(fileName);
    for (const OutputKind& kind : kOutputFormats)
        if (suffix == QLatin1String(kind.extension)) return kind.format;
    return std::nullopt;
}


QString UnknownFormatMessage(const QString& shownName, bool withTable) {
    return QStringLiteral("「%1」には書き出せません。ファイル名の拡張子を %2 のどれかにして下さい。")
        .arg(shownName, ExtensionList(withTable));
}

QByteArray ValuesTable(Module1& m, TableForm form) {
    clsTavo(m).HYOJI();
    const bool spreadsheet = form == TableForm::ForSpreadsheets;
    std::string table(spreadsheet ? "\xEF\xBB\xBF" : "");
    const std::string_view lineEnd = spreadsheet ? "\r\n" : "\n";
    const auto row = [&](std::initializer_list<std::string> fields) {
        for (const std::string& f : fields) table += (&f == fields.begin() ? "" : ",") + CsvField(f);
        table += lineEnd;
    };
    const auto percent = [](const RhythmKind& r) { return std::string(r.name) + "(%)"; };
    row({"日付", "生まれてからの日数", percent(kRhythms[0]), percent(kRhythms[1]), percent(kRhythms[2])});
    for (int k = 0; k < m.hyoji_su; ++k) {
        const auto day = RhythmOfDay(m, k);
        if (!day) break;
        const int year = day->date.year;
        char date[24];
        // Years beyond four digits take their sign, as ISO 8601 extends them.
        std::snprintf(date, sizeof date, year > 9999 ? "+%d-%02u-%02u" : "%04d-%02u-%02u", year, day->date.month,
                      day->date.day);
        row({date, std::to_string(m.disp_tuusan - m.sei_tuusan + k), std::to_string(day->physical),
             std::to_string(day->emotional), std::to_string(day->intellectual)});
    }
    return QByteArray::fromStdString(table);
}
