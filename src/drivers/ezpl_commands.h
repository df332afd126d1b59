#pragma once
// Pieces of EZPL, the language of Godex printers, that the EZPL driver puts
// together: the Godex system driver's private settings and the setup lines
// they give (or the label's own media without them), rotation, the
// scalable font's sizes, counters, the field lines and the bytes field data
// cannot hold. Each is a pure function of its arguments.
//
// EZPL writes one command a line, ended by CR LF; a field's data is the
// rest of its line, and in it "^" with a letter stands for printer data (a
// date ^D, a time ^T, a counter ^C, a variable ^V). EZPL has no escape for
// either.
#include <cstddef>
#include <string>
#include <string_view>

class CDevModeView;

// What the Godex system driver keeps in its private settings, as read.
// present is false for a spec version other than 0x400 and 0x401, or
// settings too short to hold the values.
struct GodexDriverData {
    bool present = false;
    int continuous = 0;  // 1: continuous media
    int mark = 0;        // 0: gap sensing, else black mark
    int darkness = 0;
    int speed = 0;
    int options = 0;     // bit 4 peel, bit 0 cutter
    int stopPosition = 0;
    int forward = 0;     // "^M"
    int backward = 0;    // "^B"
    int cutInterval = 0;
};
GodexDriverData GodexDriverDataFromDevMode(const CDevModeView& devMode);

// The label's media as the setup gives it, in hundredths of a millimetre:
// the label height, the vertical gap, the width of the row of labels
// (columns x label width + the gaps between them), and the label format's
// media type (0 printer default, 1 continuous, 2 gap, 3 mark).
struct EzplMedia {
    int height = 0;
    int gap = 0;
    int rowWidth = 0;
    int mediaType = 0;
};
// The setup lines, each ended by CR LF: the media ("^Q"), the width ("^W"),
// darkness ("^H", one less than the driver's), speed, peel or stop
// position, the forward and backward lengths, the cutter, and "~AI".
// Without the Godex driver's settings the media comes from the label (gap
// sensing, or continuous when the label says so or has no gap, or mark) and
// the printer keeps its own darkness, speed, stop position and cutter.
std::string EzplSetupLines(const GodexDriverData& data, const EzplMedia& media);

// A quarter-turn count (counter-clockwise, as the label turns) as EZPL's
// rotation, which turns clockwise: 0, 1, 2, 3 give 0, 3, 2, 1.
int EzplRotation(int quarterTurns);

// The scalable font CG Triumvirate comes in eight sizes, fonts "A" to "H"
// (6, 8, 10, 12, 14, 18, 24 and 30 points), each magnified by whole
// factors up to 10. The font and multipliers for a point size and a width
// scale (10000 = 100 %): the size whose multiple comes nearest the point
// size (the larger size on a tie), the width multiplier from the scale.
struct EzplScalableChoice {
    char font = 'A';
    int across = 1;
    int down = 1;
};
EzplScalableChoice EzplScalableFont(int points, int widthScale);
// The point size of a scalable font letter ("A" 6 ... "H" 30), 0 for others.
int EzplScalablePoints(char font);

// Code 128 data: the DPL form (set letter, "&" function codes, "&&").
std::string EzplCode128Data(std::string_view caret);

// "C%d,%s,%c%d,AA": a counter the printer counts from its start value.
std::string EzplCounterLine(int counter, const std::string& start, int step);
// "A%c,%d,%d,%d,%d,0,%d,%s": a text in a resident font with its
// multipliers (held to 1..10) and EZPL rotation.
std::string EzplTextLine(char font, int x, int y, int across, int down, int rotation, std::string_view data);
// "B%s,%d,%d,%d,%d,%d,%d,%c,%s": a barcode of an EZPL type with narrow and
// wide bars, height, rotation and the human-readable flag ('1' the
// printer's own line, '0' none).
std::string EzplBarcodeLine(const char* type, int x, int y, int narrow, int wide, int height, int rotation,
                            char readable, std::string_view data);
// "Lo,%d,%d,%d,%d": a filled box from its top-left to its bottom-right corner.
std::string EzplLineLine(int x, int y, int width, int height);
// "R%d,%d,%d,%d,%d,%d": a box with the widths of its sides.
std::string EzplBoxLine(int x, int y, int width, int height, int sides, int topAndBottom);
// "~Ip,%s,%d" and "Y%d,%d,%s": a PCX graphic stored and placed by name.
std::string EzplGraphicDownload(const std::string& name, size_t bytes);
std::string EzplGraphicLine(int x, int y, const std::string& name);

// The first byte of field data the printer would take for the end of the
// command line (CR, LF) or for the start of a data reference ("^" before a
// letter), as its position; npos when there is none. Graphic names also
// may not hold a comma, which would end their parameter.
size_t EzplForbiddenByte(std::string_view data);
size_t EzplForbiddenNameByte(std::string_view name);
