// The numbers the chart's rules fix, written once for every test: the pi the
// curves use, the twip, the text cells, the ticks, the three rhythms with
// their periods, curve colours and legend labels. Tests compare what is drawn
// with these, never with the code's own constants.
#pragma once

#include <cstdint>

#include "chart/ChartSurface.h"

namespace fact {

// Pi as the curves use it: 3.14159 in single precision, not the full value.
inline constexpr float kPai = 3.14159f;
// Layout unit: twips in one logical pixel.
inline constexpr int kTwipsPerPixel = 15;
// A half-width character cell and a text line of the chart's font.
inline constexpr float kCellTwips = 90.0f;
inline constexpr float kLineTwips = 180.0f;
// A day tick reaches this far above and below the axis.
inline constexpr float kTickAbove = 20.0f;
inline constexpr float kTickBelow = 40.0f;
// Straight segments per curve, whatever the chart's width.
inline constexpr int kSegments = 73;

inline constexpr Colour kBlack{0, 0, 0};

struct RhythmFact {
    const char* name;     // as the legend and the tooltip name it
    int period;           // days
    int16_t iro;          // colour index of its curve
    Colour curve;         // the curve's colour
    Colour legend;        // the text colour of its legend label
    const char* legendText;
    const char* legendName;  // the legend label's object name
};

// In the order the chart draws them: physical, emotional, intellectual.
inline constexpr RhythmFact kRhythms[3] = {
    {"身体", 23, 1, {0, 0, 128}, {0, 0, 255}, "----- : 身体", "lblcom1"},
    {"感情", 28, 4, {128, 0, 0}, {255, 0, 0}, "----- : 感情", "lblcom2"},
    {"知性", 33, 2, {0, 128, 0}, {0, 128, 0}, "----- : 知性", "lblcom3"},
};

}  // namespace fact
