#include "cli/CommandLine.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <cstdlib>

#include "chart/surface/ChartPicture.h"
#include "chart/surface/Typography.h"
#include "windows/rules/Load.h"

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
               "                         （--birth と一緒に。形式は拡張子で決まります: .png .svg .pdf）\n"
               "  -w, --width=ピクセル   書き出すグラフの枠を含めた幅（%1〜%2、既定は %3）\n"
               "      --scale=倍率       書き出す PNG の画素の密度（1〜4、既定は 1。画面の拡大率と同じ）\n"
               "  -h, --help             この説明を表示して終わります\n"
               "  -v, --version          版を表示して終わります\n"
               "\n"
               "日付は 1990-05-12、1990/5/12、1990年5月12日 のどれかの形で書きます（全角の数字も使えます）。\n"
               "Qt のオプションのうち -platform 名前、-display 画面、-style 名前、-reverse が使えます。\n"
               "\n"
               "終了コード: 0 正常、%4 日付が受け付けられなかった、%5 画面に接続できなかった、\n"
               "%6 ファイルを書き込めなかった、%8 実行中に画面との接続が切れた、\n"
               "%9 ウィンドウの部品を読み込めなかった、%7 コマンドラインの誤り\n")
        .arg(kNarrowestWidth)
        .arg(kWidestWidth)
        .arg(DefaultWidth())
        .arg(kExitRefused)
        .arg(kExitNoDisplay)
        .arg(kExitNotWritten)
        .arg(kExitUsage)
        .arg(kExitDisplayLost)
        .arg(kExitNoWindows);
}

Reading UsageError(const QString& what) {
    Reading r;
    r.exitCode = kExitUsage;
    r.err = kProgram + QStringLiteral(": ") + what + QStringLiteral("\n詳しくは「pemu-biorhythm --help」で見られます。\n");
    return r;
}

// Full-width digits as ASCII ones.
QString HalfWidthDigits(QString s) {
    for (QChar& c : s)
        if (c >= QChar(0xFF10) && c <= QChar(0xFF19)) c = QChar(u'0' + (c.unicode() - 0xFF10));
    return s;
}

// The toolkit options still accepted: the two that choose the display, which
// go to the environment, and two that change only the look.
struct ToolkitOption {
    const char* name;
    bool takesValue;
    const char* environment;  // set from the value instead of passed on
};
constexpr ToolkitOption kToolkitOptions[] = {
    {"platform", true, "QT_QPA_PLATFORM"},
    {"display", true, "DISPLAY"},
    {"style", true, nullptr},
    {"reverse", false, nullptr},
};

// The toolkit option an argument names (-name, --name, -name=value or
// --name=value), if any, and the value written with '='.
const ToolkitOption* ToolkitOptionOf(const QString& arg, std::optional<QString>& value) {
    if (!arg.startsWith(u'-') || arg == QLatin1String("-") || arg == QLatin1String("--")) return nullptr;
    QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
    const qsizetype eq = name.indexOf(u'=');
    if (eq >= 0) {
        value = name.mid(eq + 1);
        name.truncate(eq);
    }
    for (const ToolkitOption& o : kToolkitOptions)
        if (name == QLatin1String(o.name)) return (o.takesValue || !value) ? &o : nullptr;
    return nullptr;
}

}  // namespace

int DefaultWidth() {
    const int chartTwips = 1024 * kTwipsPerPixel - kScreenMarginTwips - kChartMarginTwips;
    return static_cast<int>(std::lround(static_cast<double>(chartTwips) / kTwipsPerPixel));
}

std::optional<WrittenDate> ReadDate(const QString& text) {
    // Digits of either width; separators of either width, the same twice.
    static const QRegularExpression numeric(QStringLiteral(
        "^\\s*([0-9０-９]+)([-－/／])([0-9０-９]+)\\2([0-9０-９]+)\\s*$"));
    static const QRegularExpression japanese(QStringLiteral(
        "^\\s*([0-9０-９]+)年([0-9０-９]+)月([0-9０-９]+)日\\s*$"));
    const auto parts = [&](const QRegularExpressionMatch& m, int year, int month, int day) {
        return WrittenDate{text, {m.captured(year).toStdString(), m.captured(month).toStdString(),
                                  m.captured(day).toStdString()}};
    };
    if (const auto m = numeric.match(text); m.hasMatch()) return parts(m, 1, 3, 4);
    if (const auto m = japanese.match(text); m.hasMatch()) return parts(m, 1, 2, 3);
    return std::nullopt;
}

Reading ReadCommandLine(int argc, char** argv) {
    Reading r;
    // The toolkit's options first, by their own rules (a single dash and a
    // whole word); what remains is the program's, read GNU style.
    QStringList ours{argc > 0 ? QString::fromLocal8Bit(argv[0]) : kProgram};
    r.options.toolkitArgs.push_back(argc > 0 ? argv[0] : nullptr);
    bool endOfOptions = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        std::optional<QString> value;
        const ToolkitOption* option = endOfOptions ? nullptr : ToolkitOptionOf(arg, value);
        if (arg == QLatin1String("--")) endOfOptions = true;
        if (!option) {
            ours << arg;
            continue;
        }
        if (option->takesValue && !value) {
            if (i + 1 >= argc) return UsageError(QStringLiteral("「%1」の後に値がありません。").arg(arg));
            value = QString::fromLocal8Bit(argv[++i]);
        }
        if (option->environment) {
            qputenv(option->environment, value->toLocal8Bit());
        } else {
            r.options.toolkitStrings.push_back(QByteArray("-") + option->name);
            if (value) r.options.toolkitStrings.push_back(value->toLocal8Bit());
        }
    }
    for (QByteArray& s : r.options.toolkitStrings) r.options.toolkitArgs.push_back(s.data());
    r.options.toolkitArgc = static_cast<int>(r.options.toolkitArgs.size());
    r.options.toolkitArgs.push_back(nullptr);

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, {});
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, {});
    const QCommandLineOption birth({QStringLiteral("b"), QStringLiteral("birth")}, {}, QStringLiteral("date"));
    const QCommandLineOption date({QStringLiteral("d"), QStringLiteral("date")}, {}, QStringLiteral("date"));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")}, {}, QStringLiteral("file"));
    const QCommandLineOption width({QStringLiteral("w"), QStringLiteral("width")}, {}, QStringLiteral("pixels"));
    const QCommandLineOption scale(QStringLiteral("scale"), {}, QStringLiteral("factor"));
    parser.addOptions({help, version, birth, date, output, width, scale});
    if (!parser.parse(ours)) {
        if (!parser.unknownOptionNames().isEmpty()) {
            const QString name = parser.unknownOptionNames().first();
            // A letter the parser took out of a word with one dash is named
            // by that word, as it was typed (-stylesheet, not -s).
            QString typed = QStringLiteral("--") + name;
            if (name.size() == 1) {
                typed = QStringLiteral("-") + name;
                for (const QString& arg : ours.mid(1))
                    if (arg.startsWith(u'-') && !arg.startsWith(QLatin1String("--")) && arg.contains(name)) {
                        typed = arg;
                        break;
                    }
            }
            return UsageError(QStringLiteral("「%1」というオプションはありません。").arg(typed));
        }
        // The parser's other complaints name the option in quotes.
        static const QRegularExpression quoted(QStringLiteral("'([^']*)'"));
        const QString text = parser.errorText();
        const QString name = quoted.match(text).captured(1);
        if (text.startsWith(QLatin1String("Missing value")))
            return UsageError(QStringLiteral("「%1」の後に値がありません。").arg(name));
        return UsageError(QStringLiteral("「%1」は値をとりません。").arg(name));
    }
    if (parser.isSet(help)) {
        r.exitCode = 0;
        r.out = HelpText();
        return r;
    }
    if (parser.isSet(version)) {
        r.exitCode = 0;
        r.out = kProgram + QStringLiteral(" " BIORHYTHM_VERSION "\n");
        return r;
    }
    if (!parser.positionalArguments().isEmpty())
        return UsageError(QStringLiteral("余分な引数「%1」があります。").arg(parser.positionalArguments().first()));

    const auto readDate = [&](const QCommandLineOption& o, std::optional<WrittenDate>& into) -> std::optional<Reading> {
        if (!parser.isSet(o)) return std::nullopt;
        into = ReadDate(parser.value(o));
        if (into) return std::nullopt;
        return UsageError(QStringLiteral("「--%1」の日付「%2」が読めません（1990-05-12、1990/5/12、1990年5月12日 の形で書いて下さい）。")
                              .arg(o.names().last(), parser.value(o)));
    };
    if (auto e = readDate(birth, r.options.birth)) return *e;
    if (auto e = readDate(date, r.options.date)) return *e;
    if (r.options.date && !r.options.birth)
        return UsageError(QStringLiteral("「--date」は「--birth」と一緒に使って下さい。"));

    if (parser.isSet(output)) {
        r.options.output = parser.value(output);
        if (!r.options.birth) return UsageError(QStringLiteral("「--output」は「--birth」と一緒に使って下さい。"));
        if (!PictureFormatOf(r.options.output)) return UsageError(UnknownFormatMessage(r.options.output));
    }
    r.options.width = DefaultWidth();
    if (parser.isSet(width)) {
        if (r.options.output.isEmpty()) return UsageError(QStringLiteral("「--width」は「--output」と一緒に使って下さい。"));
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
        const QString value = HalfWidthDigits(parser.value(width).trimmed());
        const int px = digits.match(value).hasMatch() ? value.toInt() : 0;
        if (px < kNarrowestWidth || px > kWidestWidth)
            return UsageError(QStringLiteral("「--width」の値「%1」が正しくありません（%2 から %3 までのピクセル数で指定して下さい）。")
                                  .arg(parser.value(width))
                                  .arg(kNarrowestWidth)
                                  .arg(kWidestWidth));
        r.options.width = px;
    }
    if (parser.isSet(scale)) {
        if (r.options.output.isEmpty()) return UsageError(QStringLiteral("「--scale」は「--output」と一緒に使って下さい。"));
        static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{1,6})?$"));
        const QString value = HalfWidthDigits(parser.value(scale).trimmed());
        const double factor = decimal.match(value).hasMatch() ? value.toDouble() : 0;
        if (factor < 1 || factor > 4)
            return UsageError(QStringLiteral("「--scale」の値「%1」が正しくありません（1 から 4 までの倍率で指定して下さい）。")
                                  .arg(parser.value(scale)));
        r.options.scale = factor;
    }
    return r;
}

}  // namespace cli
