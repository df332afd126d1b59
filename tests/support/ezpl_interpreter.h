#pragma once
// A small Godex printer for the tests: it reads the subset of EZPL that the
// EZPL driver writes the way a Godex printer reads it (one command a line
// ended by CR LF, a field's data the rest of its line, "^" with a letter in
// data a reference to printer data, a stored graphic counted by its
// command), keeps stored PCX graphics, counts counters on from label to
// label, and draws each label into a bitmap: lines, boxes, placed graphics
// and the bars of the native barcodes (drawn through the encoder library,
// without quiet zones). A field is turned clockwise about its start point
// by its rotation, as the printer turns it. Text in the printer's fonts is
// not drawn (the font shapes are the printer's own); each text field keeps
// the box of its character cells.
//
// It refuses what it does not know: an unknown command, a line not ended
// by CR LF, a malformed parameter, a field outside a label, a reference to
// a counter never defined or to any other printer data, a graphic placed
// that was never stored. A byte of field data that would end a line or
// start a reference shows as such a fault.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/monobitmap.h"

namespace kvtest {

struct EzplField {
    enum Kind { Text, Barcode, Line, Box, Graphic } kind = Text;
    CPoint at;
    int rotation = 0;  // clockwise quarter turns
    // Text: font letter and multipliers.
    char font = 0;
    int across = 1, down = 1;
    // Barcode: type, narrow and wide bars, height, human-readable flag.
    std::string type;
    int narrow = 0, wide = 0, height = 0;
    char readable = '0';
    // Line and box: the far corner and the box's side widths.
    CPoint end;
    int sides = 0, topAndBottom = 0;
    std::string name;  // graphic, and the image stored under it when it was placed
    CMonoBitmap image;
    std::string data;  // as sent, without a counter reference
    int counter = -1;  // "^C%d" at the end of the data
    CRect extent;      // where it printed (after Draw)
};

struct EzplCounter {
    std::string start;
    int step = 0;
};

// One label format: "^L" ... "E".
struct EzplLabel {
    std::vector<EzplField> fields;
    std::map<int, EzplCounter> counters;
    int quantity = 1;  // "^P" before it
    int copies = 1;    // "^C" before it
};

class EzplPrinter {
public:
    // Reads a whole stream. False, with the reason, at the first thing it
    // does not understand; what was read before stays.
    bool Run(std::string_view stream, std::string* error = nullptr);

    // Setup lines read outside label formats, in order ("^Q150,3", "~AI").
    std::vector<std::string> setup;
    std::map<std::string, CMonoBitmap> graphics;
    std::vector<EzplLabel> labels;
    // The character cell (width with the gap after it, height) of each
    // bitmap font by letter; the scalable fonts "A" to "H" are sized from
    // their points at dpi.
    std::map<char, CSize> fontCells;
    int dpi = 203;

    // The data of a field on printed label k of its format: a counter
    // counts on once every `copies` labels.
    static std::string FieldText(const EzplLabel& label, const EzplField& field, int k);
    // Draws a label on white media of width x height dots for printed
    // label k. Fills each field's extent. Barcodes that cannot be drawn are
    // reported through error.
    CMonoBitmap Draw(EzplLabel& label, int width, int height, int k = 0, std::string* error = nullptr) const;
};

}  // namespace kvtest
