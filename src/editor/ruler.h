#pragma once
// The rulers of the editing view: a band along the top and one along the
// left edge of the window with ticks and numbers in the display unit, and in
// the corner between them a small picture of the label's orientation, which
// turns the label display when clicked.
#include <string>
#include <vector>

#include "platform/geometry.h"

class CDC;
class CKVView;

inline constexpr int kRulerBand = 14;  // pixels across each band, and the corner's side
inline constexpr int kRulerFontHeight = 10;
inline constexpr int kShortTick = 3;
inline constexpr int kMiddleTick = 6;
inline constexpr int kLongTick = kRulerBand;

// How one unit's ruler is divided below a zoom: the distance between ticks
// and which ticks (by their index from the label's origin) are long, of
// middle length or numbered; 0 for none. A number is the tick's position
// divided by `divisor`.
struct RulerScale {
    int unit;
    int belowZoom;
    int step;  // label units
    int longEvery;
    int middleEvery;
    int numberEvery;
    int divisor;
};
// Rows of a unit in rising zoom; the first whose belowZoom lies above the
// zoom applies.
extern const RulerScale kRulerScales[];
const RulerScale& GetRulerScale(int unit, int zoom);

enum class TickLength { Short, Middle, Long };

struct RulerTick {
    int position;  // label units from the label's origin
    TickLength length;
    std::string number;  // empty for a tick without number
    bool operator==(const RulerTick&) const = default;
};
// The ticks of a scale from first to last (label units, both included).
std::vector<RulerTick> RulerTicks(const RulerScale& scale, int first, int last);
int TickPixels(TickLength length);

// The menu command that turns the label display a quarter turn clockwise
// from an orientation (0 "90 Degrees Clockwise", 3 "180 Degrees", 2 "90
// Degrees Counter Clockwise", 1 "Normal"), and the orientation that command
// sets.
struct OrientationCommand {
    int orientation;  // quarter turns counter-clockwise the command sets
    int commandId;
    const char* text;
};
extern const OrientationCommand kOrientationCommands[4];
const OrientationCommand& CornerClickCommand(int orientation);

// Draws both bands and the corner into dc in window pixels: view maps
// label units into the scrolling area, scroll is the window's position in
// it, client the window's size.
void DrawRulers(CDC* dc, const CKVView& view, CPoint scroll, CSize client, int unit, int orientation);
// The corner's picture: a small label whose top edge is marked, turned as
// the label is shown.
void DrawOrientationPicture(CDC* dc, int orientation);
