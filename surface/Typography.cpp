// The program's two fonts: their families found once, their sizes in pixels (Typography.h).
#include "surface/Typography.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>
#include <algorithm>
#include <initializer_list>

namespace {

struct FontName {
    const char* program;                         // the name the program gives the font
    std::initializer_list<const char*> installed;  // families that stand in for it, best first
    QFont::StyleHint hint;
    bool fixedPitch;
};

// Indexed by ProgramFont. The Japanese Gothic families Debian ships, in the
// order they stand in best: IPA (fonts-ipafont-gothic), Noto CJK
// (fonts-noto-cjk), VL (fonts-vlgothic), Takao (fonts-takao-gothic), IPAex
// (fonts-ipaexfont-gothic), Ume (fonts-horai-umefont), WenQuanYi Zen Hei
// (fonts-wqy-zenhei), Droid Sans Fallback (fonts-droid-fallback); the chart's
// fixed-pitch families first for the chart.
const FontName kFonts[] = {
    {"ＭＳ ゴシック",
     {"IPAGothic", "Noto Sans Mono CJK JP", "VL Gothic", "TakaoGothic", "Ume Gothic", "WenQuanYi Zen Hei Mono",
      "IPAexGothic", "Noto Sans CJK JP", "Droid Sans Fallback"},
     QFont::TypeWriter, true},
    {"ＭＳ Ｐゴシック",
     {"IPAPGothic", "Noto Sans CJK JP", "VL PGothic", "TakaoPGothic", "IPAexGothic", "Ume P Gothic",
      "WenQuanYi Zen Hei", "Droid Sans Fallback"},
     QFont::SansSerif, false},
};

const FontName& NameOf(ProgramFont font) { return kFonts[static_cast<int>(font)]; }

// Whether a family's half-width characters all take one width, as the
// chart's cells need (fontconfig calls Japanese fonts with double-width
// characters "dual", not fixed, so the toolkit's own flag is no guide).
bool CellsAreEven(const QString& family) {
    QFont font(family);
    font.setPixelSize(12);
    const QFontMetricsF m(font);
    const qreal cell = m.horizontalAdvance(QLatin1Char('0'));
    for (const char c : {'i', 'W', ' ', '1', 'm'})
        if (m.horizontalAdvance(QLatin1Char(c)) != cell) return false;
    return true;
}

QString Resolve(const FontName& f) {
    // Families are looked up in the list of installed ones; only the
    // program's own name also through the configuration's aliases, since
    // each such look-up runs through all of fontconfig's rules.
    const QStringList installed = QFontDatabase::families();
    const auto isInstalled = [&](const QString& name) { return installed.contains(name, Qt::CaseInsensitive); };
    const QString program = QString::fromUtf8(f.program);
    if (isInstalled(program) || QFontDatabase::hasFamily(program)) return program;
    for (const char* family : f.installed) {
        const QString name = QString::fromUtf8(family);
        if (isInstalled(name)) return name;
    }
    // None of those: the best other family with Japanese, its Japanese cut
    // (a "JP" in its name) first, of the right pitch where there is one.
    QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    std::stable_partition(japanese.begin(), japanese.end(),
                          [](const QString& name) { return name.contains(QLatin1String("JP")); });
    for (const QString& name : japanese)
        if (CellsAreEven(name) == f.fixedPitch) return name;
    if (!japanese.isEmpty()) return japanese.first();
    return program;  // no Japanese font at all: left to the toolkit's own fallbacks
}

// Each font's family, resolved the first time that font is made: the chart's
// font is not needed until a chart is drawn.
template <ProgramFont font>
const QString& ResolvedFamily() {
    static const QString family = Resolve(NameOf(font));
    return family;
}

}  // namespace

QString FamilyOf(ProgramFont font) {
    return font == ProgramFont::Gothic ? ResolvedFamily<ProgramFont::Gothic>() : ResolvedFamily<ProgramFont::PGothic>();
}

QString FamilyListOf(ProgramFont font) {
    const FontName& f = NameOf(font);
    QStringList families{FamilyOf(font), QString::fromUtf8(f.program)};
    for (const char* family : f.installed) families << QString::fromUtf8(family);
    families.removeDuplicates();
    for (QString& family : families) family = QLatin1Char('\'') + family + QLatin1Char('\'');
    families << QString::fromLatin1(f.fixedPitch ? "monospace" : "sans-serif");
    return families.join(QLatin1String(", "));
}

bool HaveJapaneseFont() {
    static const bool have = !QFontDatabase::families(QFontDatabase::Japanese).isEmpty();
    return have;
}

QFont MakeFont(ProgramFont font, qreal points, bool bold) {
    QFont f(FamilyOf(font));
    f.setPixelSize(qRound(points * 96.0 / 72.0));
    f.setBold(bold);
    f.setStyleHint(NameOf(font).hint);
    f.setFixedPitch(NameOf(font).fixedPitch);
    return f;
}
