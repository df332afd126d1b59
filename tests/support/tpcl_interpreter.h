#pragma once
// A small TEC TPCL printer for the tests: it reads the subset of TPCL that
// the TPCL driver writes the way a TEC printer reads it (every command
// framed "{" ... "|}", the braces and the bar standing for ESC, NUL and LF,
// followed by CR LF), keeps the image buffer that "{C|}" clears and each
// issue command prints, and draws each issued label into a bitmap: lines
// and boxes, graphics in the nibble, raw and compressed forms, and the bars
// of the native barcodes (drawn through the encoder library from the
// field's data, without quiet zones). Text in the printer's fonts is not
// drawn (the font shapes are the printer's own); each text field is kept
// with its cell box so a test can check where it lands.
//
// How it places things (the manuals' figures, not their text, show it):
// positions are tenths of a millimetre from the label's top-left corner; a
// barcode starts at the top-left corner of its unturned bars and a text on
// its baseline at the start of the string (the baseline a fifth of the
// cell's height above its bottom), both turned clockwise about that point
// by the rotation code; a line's width grows right of a vertical and below
// a horizontal line from its coordinates; a rectangle's outline is drawn
// centred on the rectangle given. A graphic in the nibble, raw or
// compressed form (0, 1, 3) overwrites what lies under it, its white too;
// forms 4 and 5 are ORed. A barcode of check-digit type 1 is printed
// without the check characters the printer would otherwise add; Code 39
// and NW7 data get the start and stop characters they lack.
//
// It refuses what it does not know: an unknown command, a parameter out of
// its form or range, a field number used twice in one image buffer, a
// graphic whose data does not fill its size, a drawing command before the
// label size. That makes it a structure check of the stream as well.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/monobitmap.h"

namespace kvtest {

struct ZplFormat;

// The commands of a stream, each without its "{" and "|}", as a printer
// splits them: a graphic command's data is counted by its own parameters
// (nibbles, raw bytes or the compressed form's length) so any byte may
// stand in it; in any other command the first "{", "|", "}", ESC, LF or
// NUL must be its own end. Every command is followed by CR LF. False, with
// the reason, when the stream is not made of such commands.
bool TpclSplit(std::string_view stream, std::vector<std::string>* commands, std::string* error);

// The compressed graphic form read back into rows of rowBytes bytes (1
// black): as many rows as the data holds. False when the data is
// malformed (a count that is not its length, a flag byte that promises
// values and holds none, a value of 0 or past the row).
bool TpclDecodeCompressed(std::string_view data, int rowBytes, std::vector<std::uint8_t>& rows);

struct TpclField {
    enum Kind { Text, Barcode, Line, Box, Graphic } kind = Text;
    int number = -1;       // "PC"/"XB" field number
    CPoint at;             // tenths of a millimetre
    int code = 0;          // the rotation code: clockwise quarter turns
    // Text: font code and multipliers.
    std::string font;
    int hmul = 1, vmul = 1;
    // Barcode: type character, check-digit type, element widths in dots
    // (module symbologies: narrow = the module), height in tenths.
    char type = 0;
    int check = 1;
    int narrow = 0, narrowSpace = 0, wide = 0, wideSpace = 0, gap = 0;
    int height = 0;
    // Line and box: the end point, the width in tenths.
    CPoint end;
    int width = 1;
    // Graphic: its picture in printer dots and whether white overwrites.
    CMonoBitmap image;
    int mode = 0;
    // Text and barcode data, and the step the printer counts it on by per
    // label of an issue (0: not counted).
    std::string data;
    long long increment = 0;
    std::string command;  // the command as read (a graphic's without its data)
    // Where it printed (after Draw), in dots: bars, line, box or graphic;
    // for text the cell box of its characters.
    CRect extent;
};

// The image buffer as an issue command printed it.
struct TpclIssue {
    std::vector<TpclField> fields;
    int quantity = 1;
    int cut = 0;
    char sensor = '0', issueMode = 'C', speed = '3', ribbon = '0';
    int orientation = 0;
    int status = 0;
};

class TpclPrinter {
public:
    // Reads a whole stream. False, with the reason, at the first thing it
    // does not understand; what was read before stays.
    bool Run(std::string_view stream, std::string* error = nullptr);

    // Every command read, in order (a graphic's without its data).
    std::vector<std::string> commands;
    // The setup commands by name with their last parameters ("D" ->
    // "0430,0600,0400", "AY" -> "+00,0", "U2" -> "0050").
    std::map<std::string, std::string> setup;
    std::vector<TpclIssue> issued;
    // The printer's resolution and language code: its resident fonts size
    // the text cells, the resolution turns tenths into dots.
    int dpi = 203;
    int language = 10;

    // A field's data on label k of its issue: a counted field counts on k
    // steps of its increment.
    std::string FieldText(const TpclField& field, int k = 0) const;
    // Draws an issued image buffer for label k of its issue on white media of
    // width x height dots. Fills each field's extent. Barcodes that cannot
    // be drawn leave their place white and are reported through error.
    CMonoBitmap Draw(TpclIssue& issue, int width, int height, int k = 0, std::string* error = nullptr) const;

private:
    bool Execute(const std::string& command, std::string* error);

    std::vector<TpclField> m_buffer;
};

// An issued label as the printed-vs-rendered comparison (zpl_compare.h)
// takes it: every field with its extent after Draw, turned by the letters
// of the rotation code, barcodes named by the ZPL command of their
// symbology.
ZplFormat TpclComparable(const TpclPrinter& printer, const TpclIssue& issue, int k = 0);

}  // namespace kvtest
