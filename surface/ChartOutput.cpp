// The chart's output formats, their extensions, the table of values, and what the calendar can hold (ChartOutput.h).
#include "surface/ChartOutput.h"

#include <QStringList>
#include <algorithm>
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
// message: ".png、.svg、.pdf" for the pictures alone, with ".csv、.ics" after
// them when `everyFormat`.
QString ExtensionList(bool everyFormat) {
    QStringList list;
    for (const OutputKind& kind : kOutputFormats)
        if (everyFormat || IsPicture(kind.format)) list << QStringLiteral(".") + QLatin1String(kind.extension);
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


QString UnknownFormatMessage(const QString& shownName, bool everyFormat) {
    return QStringLiteral("「%1」には書き出せません。ファイル名の拡張子を %2 のどれかにして下さい。")
        .arg(shownName, ExtensionList(everyFormat));
}

std::string IsoDate(const CalendarDate& date) {
    char text[24];
    // Years beyond four digits take their sign, as ISO 8601 extends them.
    std::snprintf(text, sizeof text, date.year > 9999 ? "+%d-%02u-%02u" : "%04d-%02u-%02u", date.year, date.month,
                  date.day);
    return text;
}

QByteArray ValuesTable(Module1& m, TableForm form, std::optional<int> days) {
    clsTavo(m).HYOJI();
    const bool spreadsheet = form == TableForm::ForSpreadsheets;
    std::string table(spreadsheet ? "\xEF\xBB\xBF" : "");
    const std::string_view lineEnd = spreadsheet ? "\r\n" : "\n";
    const auto row = [&](std::initializer_list<std::string> fields) {
        for (const std::string& f : fields) table += (&f == fields.begin() ? "" : ",") + CsvField(f);
        table += lineEnd;
    };
    const auto percent = [](const RhythmKind& r) { return std::string(r.name) + "(%)"; };
    row({"日付", "生まれてからの日数", percent(kRhythms[0]), percent(kRhythms[1]), percent(kRhythms[2]), "要注意"});
    const int rows = days.value_or(m.hyoji_su);
    for (int k = 0; k < rows; ++k) {
        const auto day = RhythmOfDay(m, k);
        if (!day) break;
        row({IsoDate(day->date), std::to_string(m.disp_tuusan - m.sei_tuusan + k), std::to_string(day->physical),
             std::to_string(day->emotional), std::to_string(day->intellectual), CriticalNames(day->critical)});
    }
    return QByteArray::fromStdString(table);
}

int CalendarDaysHeld(const Module1& m, int days) {
    const int64_t last = DaysOfDate(kLastCalendarDay.year, kLastCalendarDay.month, kLastCalendarDay.day);
    const int64_t first = DaysOfDate(m.disp_nen, m.disp_tuki, m.disp_hi);
    return static_cast<int>(std::clamp<int64_t>(last - first + 1, 0, std::max(days, 0)));
}

QString CalendarPastItsLastDayMessage() {
    return QStringLiteral("カレンダーのファイルに書ける日は %1年%2月%3日 までです。")
        .arg(kLastCalendarDay.year)
        .arg(kLastCalendarDay.month)
        .arg(kLastCalendarDay.day);
}
