#include "chart/surface/Typography.h"

#include <QFontDatabase>
#include <array>
#include <initializer_list>

namespace {

struct FontName {
    const char* program;                         // the name the program gives the font
    std::initializer_list<const char*> installed;  // families that stand in for it, in order
    QFont::StyleHint hint;
};

// Indexed by ProgramFont.
const FontName kFonts[] = {
    {"ＭＳ ゴシック", {"IPAGothic"}, QFont::TypeWriter},
    {"ＭＳ Ｐゴシック", {"IPAPGothic"}, QFont::SansSerif},
};

const FontName& NameOf(ProgramFont font) { return kFonts[static_cast<int>(font)]; }

QString Resolve(const FontName& f) {
    const QString program = QString::fromUtf8(f.program);
    if (QFontDatabase::hasFamily(program)) return program;
    for (const char* family : f.installed) {
        const QString name = QString::fromUtf8(family);
        if (QFontDatabase::hasFamily(name)) return name;
    }
    return program;  // left to the toolkit's own fallbacks
}

}  // namespace

QString FamilyOf(ProgramFont font) {
    // Resolved once, at the first call, which must come after the application object exists
    // because the font database needs it.
    static const auto families = [] {
        std::array<QString, std::size(kFonts)> out;
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = Resolve(kFonts[i]);
        return out;
    }();
    return families[static_cast<std::size_t>(font)];
}

QFont MakeFont(ProgramFont font, qreal points, bool bold) {
    QFont f(FamilyOf(font));
    // 9 points become 12 pixels; a pixel size keeps the text independent of the screen's dpi.
    f.setPixelSize(qRound(points * 96.0 / 72.0));
    f.setBold(bold);
    f.setStyleHint(NameOf(font).hint);
    if (font == ProgramFont::Gothic) f.setFixedPitch(true);
    return f;
}
