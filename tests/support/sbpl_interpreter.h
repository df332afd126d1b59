#pragma once
// A small SATO printer for the tests: it reads the subset of SBPL that the
// SATO drivers write the way a SATO printer reads it (a job from STX to
// ETX, every command started by ESC, a field's data running to the next
// ESC or ETX, graphic data counted by its own command), and draws each
// label into a bitmap in the printer's own frame: lines and boxes, graphics
// and the bars of the native barcodes (drawn through the encoder library
// without quiet zones). Every field is placed from its position and turned
// counter-clockwise about it by the rotation in force ("\x1b%"). Text in the
// printer's fonts is not drawn (the font shapes are the printer's own);
// each text field keeps the box of its character cells.
//
// The printer's frame is the label turned half round (a SATO printer
// addresses the label from its far corner); TurnedToLabel gives the
// picture and field boxes as the label reads.
//
// It refuses what it does not know: an unknown command, a byte outside a
// job, a field without its position, a malformed number, a barcode whose
// data does not match its command, graphic data that does not fill its
// count. A byte of field data that would start a command or end the job
// shows as such a fault.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/monobitmap.h"

namespace kvtest {

struct SbplField {
    enum Kind { Text, Barcode, Line, Box, Graphic } kind = Text;
    CPoint at;         // "\x1bH", "\x1bV"
    int rotation = 0;  // counter-clockwise quarter turns in force
    // Text: font code, "\x1bL" multipliers, "\x1bPS" before it.
    std::string font;
    int across = 1, down = 1;
    bool proportional = false;
    // Barcode: the command ("BT1", "BT2", "BT0", "BG", "BD3", "BD4", "BDE",
    // "BC"), narrow and wide bars and the height in dots.
    std::string command;
    int narrow = 0, wide = 0, height = 0;
    // Line and box: size in dots and line widths.
    int width = 0, length = 0;  // line: width of the line, its length
    bool horizontal = true;
    int boxWidth = 0, boxHeight = 0, sidesH = 0, sidesV = 0;
    // Graphic: the command's mode ("GP", "GB", "GH") and the image.
    std::string graphicMode;
    CMonoBitmap image;
    std::string data;  // text or barcode data as sent
    // "\x1bF" before the field: repeat count and step.
    bool counted = false;
    int repeat = 1, step = 0;
    CRect extent;  // where it printed (after Draw), printer frame
};

// One label format: "\x1bA" ... "\x1bZ".
struct SbplLabel {
    std::vector<SbplField> fields;
    // Other commands in order, without their ESC ("AR", "A3H0033V0000",
    // "CS4", "#E3", "~A1", "A1...").
    std::vector<std::string> commands;
    int quantity = 0;  // "\x1bQ" (0 without)
    bool ownJob = false;  // the only label between its STX and ETX
};

class SbplPrinter {
public:
    // Reads a whole stream. False, with the reason, at the first thing it
    // does not understand; what was read before stays.
    bool Run(std::string_view stream, std::string* error = nullptr);

    std::vector<SbplLabel> labels;
    int jobs = 0;  // STX ... ETX
    // The character cell (width with the gap after it, height) of each
    // resident font by code.
    std::map<std::string, CSize> fontCells;

    // The data of a field on printed label k of its format: a counted
    // field counts its last digits on every `repeat` labels.
    static std::string FieldText(const SbplField& field, int k);
    // Draws a label on white media of width x height dots in the printer's
    // frame, for printed label k. Fills each field's extent. Barcodes that
    // cannot be drawn are reported through error.
    CMonoBitmap Draw(SbplLabel& label, int width, int height, int k = 0, std::string* error = nullptr) const;
};

// A picture in the printer's frame, and a box in it, as the label reads.
CMonoBitmap TurnedToLabel(const CMonoBitmap& printed);
CRect TurnedToLabel(const CRect& box, int width, int height);

// SBPL Code 128 data (">G" ">H" ">I" start, ">" function codes) back to a
// caret string; "" when it has no start code.
std::string SbplCode128ToCaret(std::string_view data);

}  // namespace kvtest
