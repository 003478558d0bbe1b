// Reading the command line: the options, the dates, the help and the usage errors (CommandLine.h).
#include "cli/CommandLine.h"

#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "rules/Load.h"
#include "surface/ChartOutput.h"
#include "surface/Typography.h"
#include "text/NumericText.h"
#include "text/Utf8.h"

#ifndef BIORHYTHM_VERSION
#define BIORHYTHM_VERSION "?"
#endif

namespace cli {

namespace {

const QString kProgram = QStringLiteral("pemu-biorhythm");

QString HelpText() {
    return QStringLiteral(
               "使い方: pemu-biorhythm [オプション...]\n"
               "バイオリズムのグラフ（身体・感情・知性）を表示します。オプションがなければ、\n"
               "生年月日はメニューの ﾌｧｲﾙ → 生年月日の入力 で入力します。\n"
               "\n"
               "  -b, --birth=日付       この生年月日を入力したものとして始めます\n"
               "  -d, --date=日付        グラフをこの日から表示します（--birth と一緒に）\n"
               "  -o, --output=ファイル  ウィンドウを開かずに、グラフをファイルに書き出して終わります\n"
               "                         （--birth と一緒に。形式は拡張子で決まります: .png .svg .pdf、\n"
               "                         .csv はグラフの一日ごとの値の表。「-」ならその表を標準出力へ、\n"
               "                         改行は LF で BOM なし。.ics は要注意日のカレンダー）\n"
               "  -w, --width=ピクセル   書き出すグラフの枠を含めた幅（%1〜%2、既定は %3。\n"
               "                         .csv ではその幅のグラフの日数の行。.ics には使えません）\n"
               "      --scale=倍率       書き出す PNG の画素の密度（.png だけ。1〜4、既定は 1。画面の拡大率と同じ）\n"
               "      --days=日数        表示する日からの日数（%9〜%10）。.ics ではカレンダーの日数（既定は %11、\n"
               "                         %12年%13月%14日まで）、.csv と「-」では表の行の数（--width の代わりに）\n"
               "      --remind=時刻      .ics の要注意日ごとに、その日のこの時刻（09:00 の形）に知らせる\n"
               "                         アラームを付けます（なければアラームなし）\n"
               "  -h, --help             この説明を表示して終わります\n"
               "  -v, --version          版を表示して終わります\n"
               "\n"
               "日付は 1990-05-12、1990/5/12、1990年5月12日 のどれかの形で書きます（全角の数字も使えます）。\n"
               "\n"
               "要注意日は、身体・感情・知性のどれかの曲線がその日のうちに 0 を横切る（または 0 から始まる）日です。\n"
               "\n"
               "長いオプションは、ほかと紛れなければ先頭だけでも書けます（--bir=1990-05-12。--da は --date、\n"
               "--re は --reverse のままです）。\n"
               "同じオプションを二度、違う値で指定することはできません。\n"
               "Qt のオプションのうち -platform 名前、-display 画面、-style 名前、-reverse が使えます。\n"
               "\n"
               "終了コード: 0 正常、%4 日付が受け付けられなかったか説明を書き出せなかった、%5 画面に接続できなかった、\n"
               "%6 ファイルを書き込めなかった、%8 実行中に画面との接続が切れた、%7 コマンドラインの誤り\n")
        .arg(kNarrowestWidth)
        .arg(kWidestWidth)
        .arg(DefaultWidth())
        .arg(kExitRefused)
        .arg(kExitNoDisplay)
        .arg(kExitNotWritten)
        .arg(kExitUsage)
        .arg(kExitDisplayLost)
        .arg(kFewestDays)
        .arg(kMostDays)
        .arg(kDefaultCalendarDays)
        .arg(kLastCalendarDay.year)
        .arg(kLastCalendarDay.month)
        .arg(kLastCalendarDay.day);
}

Reading UsageError(const QString& what) {
    Reading r;
    r.exitCode = kExitUsage;
    r.err = kProgram + QStringLiteral(": ") + what + QStringLiteral("\n詳しくは「pemu-biorhythm --help」で見られます。\n");
    return r;
}

// An argument as a line may show it: read as UTF-8, control characters and
// bytes that are not UTF-8 escaped.
QString Shown(std::string_view arg) { return QString::fromStdString(utf8::Shown(arg)); }

// Every option the command line knows: the program's own, and the toolkit
// options it accepts, the two that choose the display (which go to the
// environment) and two that change only the look.
struct Option {
    char letter;              // the short form, or none
    const char* name;         // the long form; the toolkit's also with one dash
    bool takesValue;
    bool toolkit;             // the toolkit's: passed on to it, or set in the environment
    const char* environment;  // a toolkit option set here rather than passed on
    // Added after the others: named by no beginning one of them has too, so
    // that a command line that worked before means what it did (--da is
    // still --date, not --days).
    bool added = false;
};
constexpr Option kOptions[] = {
    {'b', "birth", true, false, nullptr},
    {'d', "date", true, false, nullptr},
    {'o', "output", true, false, nullptr},
    {'w', "width", true, false, nullptr},
    {0, "scale", true, false, nullptr},
    {0, "days", true, false, nullptr, true},
    {0, "remind", true, false, nullptr, true},
    {'h', "help", false, false, nullptr},
    {'v', "version", false, false, nullptr},
    {0, "platform", true, true, "QT_QPA_PLATFORM"},
    {0, "display", true, true, "DISPLAY"},
    {0, "style", true, true, nullptr},
    {0, "reverse", false, true, nullptr},
};

QString LongForm(const Option& o) { return QStringLiteral("--") + QLatin1String(o.name); }

// The option that `--typed` names: its whole long name, its letter (--b for
// --birth), or the beginning of one long name only, as GNU programs take
// abbreviations, the options added later left out where an earlier one has
// that beginning too. When none: the long names it begins, if more than one.
struct LongMatch {
    const Option* option = nullptr;
    QStringList candidates;
};
LongMatch MatchLong(std::string_view typed) {
    LongMatch match;
    std::vector<const Option*> beginning;
    for (const Option& o : kOptions) {
        if (typed == o.name || (typed.size() == 1 && typed[0] == o.letter)) return {&o, {}};
        if (!typed.empty() && std::string_view(o.name).starts_with(typed)) beginning.push_back(&o);
    }
    if (std::any_of(beginning.begin(), beginning.end(), [](const Option* o) { return !o->added; }))
        std::erase_if(beginning, [](const Option* o) { return o->added; });
    if (beginning.size() == 1) match.option = beginning.front();
    else
        for (const Option* o : beginning) match.candidates << LongForm(*o);
    return match;
}

// An argument split at its first '=': the part before, and the value after.
struct Split {
    std::string_view name;
    std::optional<std::string_view> value;
};
Split SplitAtEquals(std::string_view arg) {
    const auto eq = arg.find('=');
    if (eq == std::string_view::npos) return {arg, std::nullopt};
    return {arg.substr(0, eq), arg.substr(eq + 1)};
}

QString MissingValue(const QString& option) { return QStringLiteral("「%1」の後に値がありません。").arg(option); }
QString UnexpectedValue(const QString& option) { return QStringLiteral("「%1」は値をとりません。").arg(option); }

// What the parser found: each of the program's options' value (empty for
// one that takes none) by its long name, the toolkit's options in the
// order given, and the arguments that are no option.
struct Parsed {
    std::map<std::string, std::string, std::less<>> values;
    std::vector<std::pair<const Option*, std::string>> toolkit;
    std::vector<std::string> positional;
    bool has(std::string_view name) const { return values.find(name) != values.end(); }
    const std::string& value(std::string_view name) const { return values.find(name)->second; }
};

// The toolkit option a single-dash word names (-platform, -style=fusion),
// by its whole name.
const Option* ToolkitWord(std::string_view name) {
    for (const Option& o : kOptions)
        if (o.toolkit && name == o.name) return &o;
    return nullptr;
}

// The arguments read in one pass, GNU style: the program's options as -b
// VALUE, -bVALUE (and -b=VALUE), letters that take no value run together
// (-hv), --birth VALUE, --birth=VALUE and unambiguous abbreviations; the
// toolkit's by their own rule, a single dash and the whole word (-platform
// NAME, -platform=NAME), or two dashes as the program's own. An option that
// takes a value takes the rest of its word or else the next argument,
// whatever that begins with, as getopt_long does; "--" ends the options.
// The first unknown option is reported before any other fault, wherever it
// stands among the arguments.
std::optional<Reading> Parse(const std::vector<std::string>& args, Parsed& parsed) {
    std::optional<QString> unknown, fault;
    const auto found = [&](std::optional<QString>& first, QString what) {
        if (!first) first = std::move(what);
    };
    // An option given again with another value is a fault, as GNU sort takes
    // a second -o: which of the two was meant cannot be told. The same value
    // again (or an option that takes none, again) asks for nothing more.
    const auto take = [&](const Option& option, std::string value) {
        const std::string* before = nullptr;
        if (!option.toolkit && parsed.has(option.name)) before = &parsed.value(option.name);
        for (const auto& [given, was] : parsed.toolkit)
            if (given == &option) before = &was;
        if (before) {
            const QString named = option.toolkit ? QStringLiteral("-") + QLatin1String(option.name) : LongForm(option);
            if (*before != value)
                found(fault, QStringLiteral("「%1」が二度、違う値で指定されています（「%2」と「%3」）。")
                                 .arg(named, Shown(*before), Shown(value)));
            return;
        }
        if (option.toolkit) parsed.toolkit.emplace_back(&option, std::move(value));
        else parsed.values[option.name] = std::move(value);
    };
    bool endOfOptions = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (endOfOptions || arg.size() < 2 || arg[0] != '-') {
            parsed.positional.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            endOfOptions = true;
            continue;
        }
        const bool twoDashes = arg[1] == '-';
        const Split split = SplitAtEquals(arg.substr(twoDashes ? 2 : 1));
        const Option* option = twoDashes ? nullptr : ToolkitWord(split.name);
        if (twoDashes) {
            const LongMatch match = MatchLong(split.name);
            if (!match.option && match.candidates.isEmpty()) {
                found(unknown, QStringLiteral("「--%1」というオプションはありません。").arg(Shown(split.name)));
                continue;
            }
            if (!match.option) {
                found(fault, QStringLiteral("「--%1」だけではどのオプションか決まりません（%2）。")
                                 .arg(Shown(split.name), match.candidates.join(QStringLiteral("、"))));
                continue;
            }
            option = match.option;
        }
        if (option) {
            // A whole word: the value after its '=', or the next argument.
            const QString named = twoDashes ? LongForm(*option) : QStringLiteral("-") + QLatin1String(option->name);
            if (option->takesValue && !split.value && i + 1 >= args.size())
                found(fault, MissingValue(named));
            else if (!option->takesValue && split.value)
                found(fault, UnexpectedValue(named));
            else
                take(*option, !option->takesValue ? std::string() : split.value ? std::string(*split.value) : args[++i]);
            continue;
        }
        // Letters, each an option, up to one that takes a value: the rest of
        // the word is its value, or else the next argument.
        for (std::size_t pos = 1; pos < arg.size(); ++pos) {
            const Option* letter = nullptr;
            for (const Option& o : kOptions)
                if (o.letter && o.letter == arg[pos]) letter = &o;
            // An unknown letter is named by the word typed (-stylesheet, not -s).
            if (!letter) {
                found(unknown, QStringLiteral("「%1」というオプションはありません。").arg(Shown(arg)));
                break;
            }
            const QString shortForm = QStringLiteral("-") + QLatin1Char(letter->letter);
            if (letter->takesValue) {
                std::string_view rest = arg.substr(pos + 1);
                if (!rest.empty()) take(*letter, std::string(rest.substr(rest[0] == '=' ? 1 : 0)));
                else if (i + 1 < args.size()) take(*letter, args[++i]);
                else found(fault, MissingValue(shortForm));
                break;
            }
            take(*letter, std::string());
            if (pos + 1 < arg.size() && arg[pos + 1] == '=') {
                found(fault, UnexpectedValue(shortForm));
                break;
            }
        }
    }
    if (unknown) return UsageError(*unknown);
    if (fault) return UsageError(*fault);
    return std::nullopt;
}

// The toolkit's options taken: those that choose the display into the
// environment, where the display is chosen from before the toolkit starts,
// the others into the toolkit's arguments (argv[0] first, as QApplication
// takes them).
void TakeToolkitOptions(const Parsed& parsed, char* program, Options& options) {
    for (const auto& [option, value] : parsed.toolkit) {
        if (option->environment) {
            qputenv(option->environment, QByteArray(value.data(), static_cast<qsizetype>(value.size())));
            continue;
        }
        options.toolkitStrings.push_back(QByteArray("-") + option->name);
        if (option->takesValue) options.toolkitStrings.push_back(QByteArray::fromStdString(value));
    }
    options.toolkitArgs.push_back(program);
    for (QByteArray& s : options.toolkitStrings) options.toolkitArgs.push_back(s.data());
    options.toolkitArgc = static_cast<int>(options.toolkitArgs.size());
    options.toolkitArgs.push_back(nullptr);
}

// A width by the numeric rule (blanks around, full-width digits, leading
// zeros and a sign as any number may have them): its value when that is a
// whole number of pixels in range.
std::optional<int> ReadWidth(const std::string& text) {
    const auto number = numtext::Decimal::Parse(text);
    if (!number || !number->fracDigits.empty() || number->Compare(kNarrowestWidth) < 0 ||
        number->Compare(kWidestWidth) > 0)
        return std::nullopt;
    return std::stoi(number->intDigits);
}

// A scale factor by the same rule: its value when it is from 1 to 4.
std::optional<double> ReadScale(const std::string& text) {
    const auto number = numtext::Decimal::Parse(text);
    if (!number || number->Compare(1) < 0 || number->Compare(4) > 0) return std::nullopt;
    // Read as digits, whatever the locale's decimal point.
    const std::string digits = (number->intDigits.empty() ? "0" : number->intDigits) + "." + number->fracDigits + "0";
    double factor = 1;
    std::from_chars(digits.data(), digits.data() + digits.size(), factor);
    return factor;
}

// A number of days by the same rule: its value when it is a whole number
// from kFewestDays to kMostDays.
std::optional<int> ReadDays(const std::string& text) {
    const auto number = numtext::Decimal::Parse(text);
    if (!number || !number->fracDigits.empty() || number->Compare(kFewestDays) < 0 || number->Compare(kMostDays) > 0)
        return std::nullopt;
    return std::stoi(number->intDigits);
}

// A time of day as 9:00 or 09:00 (full-width digits and colon too, blanks
// around): the minutes from the day's start, 0 to 23 · 60 + 59.
std::optional<int> ReadTimeOfDay(const std::string& text) {
    static const QRegularExpression time(QStringLiteral("^([0-9]{1,2})[:：]([0-9]{2})$"));
    const auto m = time.match(QString::fromStdString(numtext::Comparable(text)));
    if (!m.hasMatch()) return std::nullopt;
    const int hours = m.captured(1).toInt(), minutes = m.captured(2).toInt();
    if (hours > 23 || minutes > 59) return std::nullopt;
    return hours * 60 + minutes;
}

// The values checked and taken into `r`'s options.
Reading Checked(const Parsed& parsed, Reading r) {
    if (parsed.has("help")) {
        r.exitCode = 0;
        r.out = HelpText();
        return r;
    }
    if (parsed.has("version")) {
        r.exitCode = 0;
        r.out = kProgram + QStringLiteral(" " BIORHYTHM_VERSION "\n");
        return r;
    }
    if (!parsed.positional.empty())
        return UsageError(QStringLiteral("余分な引数「%1」があります。").arg(Shown(parsed.positional.front())));

    for (const auto& [name, into] : {std::pair{"birth", &r.options.birth}, std::pair{"date", &r.options.date}}) {
        if (!parsed.has(name)) continue;
        *into = ReadDate(QString::fromStdString(parsed.value(name)));
        if (!*into)
            return UsageError(QStringLiteral("「--%1」の日付「%2」が読めません（1990-05-12、1990/5/12、1990年5月12日 の形で書いて下さい）。")
                                  .arg(QLatin1String(name), Shown(parsed.value(name))));
    }
    if (r.options.date && !r.options.birth)
        return UsageError(QStringLiteral("「--date」は「--birth」と一緒に使って下さい。"));

    if (parsed.has("output")) {
        const std::string& name = parsed.value("output");
        r.options.output = QByteArray(name.data(), static_cast<qsizetype>(name.size()));
        if (!r.options.birth) return UsageError(QStringLiteral("「--output」は「--birth」と一緒に使って下さい。"));
        r.options.standardOutput = name == kStandardOutput;
        r.options.format =
            r.options.standardOutput ? std::optional(OutputFormat::Csv) : OutputFormatOf(QString::fromStdString(name));
        if (!r.options.format)
            return UsageError(UnknownFormatMessage(Shown(name), true));
    }
    r.options.width = DefaultWidth();
    if (parsed.has("width")) {
        if (r.options.output.isEmpty()) return UsageError(QStringLiteral("「--width」は「--output」と一緒に使って下さい。"));
        // The calendar's days are no chart's.
        if (r.options.format == OutputFormat::Ics)
            return UsageError(QStringLiteral("「--width」はカレンダー（.ics）には使えません（日数は「--days」で指定して下さい）。"));
        const auto px = ReadWidth(parsed.value("width"));
        if (!px)
            return UsageError(QStringLiteral("「--width」の値「%1」が正しくありません（%2 から %3 までのピクセル数で指定して下さい）。")
                                  .arg(Shown(parsed.value("width")))
                                  .arg(kNarrowestWidth)
                                  .arg(kWidestWidth));
        r.options.width = *px;
    }
    if (parsed.has("scale")) {
        if (r.options.output.isEmpty()) return UsageError(QStringLiteral("「--scale」は「--output」と一緒に使って下さい。"));
        // Only a PNG has pixels; the vector pages and the table have none to scale.
        if (r.options.format != OutputFormat::Png)
            return UsageError(QStringLiteral("「--scale」は PNG（.png）に書き出すときだけ使えます。"));
        const auto factor = ReadScale(parsed.value("scale"));
        if (!factor)
            return UsageError(QStringLiteral("「--scale」の値「%1」が正しくありません（1 から 4 までの倍率で指定して下さい）。")
                                  .arg(Shown(parsed.value("scale"))));
        r.options.scale = *factor;
    }
    if (parsed.has("days")) {
        if (r.options.output.isEmpty()) return UsageError(QStringLiteral("「--days」は「--output」と一緒に使って下さい。"));
        // A picture's days are its width's.
        if (IsPicture(*r.options.format))
            return UsageError(QStringLiteral("「--days」は表（.csv か -）かカレンダー（.ics）に書き出すときだけ使えます。"));
        if (parsed.has("width"))
            return UsageError(QStringLiteral("「--days」と「--width」は一緒に使えません（表の行の数はどちらか一方で指定して下さい）。"));
        r.options.days = ReadDays(parsed.value("days"));
        if (!r.options.days)
            return UsageError(QStringLiteral("「--days」の値「%1」が正しくありません（%2 から %3 までの日数で指定して下さい）。")
                                  .arg(Shown(parsed.value("days")))
                                  .arg(kFewestDays)
                                  .arg(kMostDays));
    }
    if (parsed.has("remind")) {
        if (r.options.output.isEmpty()) return UsageError(QStringLiteral("「--remind」は「--output」と一緒に使って下さい。"));
        if (r.options.format != OutputFormat::Ics)
            return UsageError(QStringLiteral("「--remind」はカレンダー（.ics）に書き出すときだけ使えます。"));
        r.options.remindMinutes = ReadTimeOfDay(parsed.value("remind"));
        if (!r.options.remindMinutes)
            return UsageError(QStringLiteral("「--remind」の時刻「%1」が正しくありません（00:00 から 23:59 までを 09:00 の形で指定して下さい）。")
                                  .arg(Shown(parsed.value("remind"))));
    }
    return r;
}

}  // namespace

int DefaultWidth() {
    const int chartTwips = WidthsOnScreen(kDefaultScreenPixels * kTwipsPerPixel).chart;
    return static_cast<int>(std::lround(static_cast<double>(chartTwips) / kTwipsPerPixel));
}

std::optional<WrittenDate> ReadDate(const QString& text) {
    // Digits of either width; separators of either width, the same twice.
    static const QRegularExpression numeric(QStringLiteral("^([0-9０-９]+)([-－/／])([0-9０-９]+)\\2([0-9０-９]+)$"));
    static const QRegularExpression japanese(QStringLiteral("^([0-9０-９]+)年([0-9０-９]+)月([0-9０-９]+)日$"));
    const std::string written = text.toStdString();
    const std::string_view trimmed = numtext::Trimmed(written);
    const QString date = QString::fromUtf8(trimmed.data(), static_cast<qsizetype>(trimmed.size()));
    const auto parts = [&](const QRegularExpressionMatch& m, int year, int month, int day) {
        return WrittenDate{text, {m.captured(year).toStdString(), m.captured(month).toStdString(),
                                  m.captured(day).toStdString()}};
    };
    if (const auto m = numeric.match(date); m.hasMatch()) return parts(m, 1, 3, 4);
    if (const auto m = japanese.match(date); m.hasMatch()) return parts(m, 1, 2, 3);
    return std::nullopt;
}

Reading ReadCommandLine(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    Parsed parsed;
    if (auto refused = Parse(args, parsed)) return *refused;
    Reading r;
    TakeToolkitOptions(parsed, argc > 0 ? argv[0] : nullptr, r.options);
    return Checked(parsed, std::move(r));
}

}  // namespace cli
