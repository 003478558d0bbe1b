// The program's units and fonts on screen: twips to pixels, and the two
// Japanese fonts by the names the program gives them.
#pragma once

#include <QFont>

// Twips in one logical pixel (a twip is a twentieth of a point; 96 pixels to
// the inch).
inline constexpr int kTwipsPerPixel = 15;

// The program's two fonts.
enum class ProgramFont {
    Gothic,   // "ＭＳ ゴシック", fixed pitch: the chart
    PGothic,  // "ＭＳ Ｐゴシック", proportional: labels and buttons
};

// The installed family a program font is requested by, worked out once for
// the run at the first call: the program's own name when the font
// configuration knows it (a font of that name, or a family the user's
// configuration maps it to), else the first installed of the Japanese
// families that stand in for it (see the .cpp), else any family with
// Japanese, fixed-pitch for the chart where there is one. Requesting that
// family by name spares the toolkit a search for a name no font has at every
// size and weight.
QString FamilyOf(ProgramFont font);

// The font's families as a CSS font-family list, for a page opened where
// other fonts are installed: the family used (FamilyOf), the program's own
// name and the other Japanese families it knows, then the generic family
// (monospace for the chart's fixed-pitch font, sans-serif for the other).
QString FamilyListOf(ProgramFont font);

// Whether any installed font has Japanese (asked once for the run).
bool HaveJapaneseFont();
// What the program says where none has: the windows open, their Japanese
// shown as boxes; a picture is not written, its text would be boxes.
#define PEMU_JAPANESE_FONT_PACKAGES "（fonts-ipafont-gothic か fonts-noto-cjk をインストールして下さい）。\n"
inline constexpr const char* kNoJapaneseFontLine =
    "pemu-biorhythm: 日本語のフォントが見つからないため、日本語の文字は四角で表示されます" PEMU_JAPANESE_FONT_PACKAGES;
inline constexpr const char* kNoJapaneseFontPictureLine =
    "pemu-biorhythm: 日本語のフォントが見つからず、文字が四角になるため、画像は書き出していません"
    PEMU_JAPANESE_FONT_PACKAGES;
#undef PEMU_JAPANESE_FONT_PACKAGES

// A program font at a size in points, as pixels at 96 pixels to the inch so
// that text keeps its place in the twip layout.
QFont MakeFont(ProgramFont font, qreal points, bool bold = false);
