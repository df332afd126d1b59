#pragma once
// A small IPL printer for the tests: it reads the subset of IPL that the
// IPL driver writes the way an Intermec printer reads it. Every message runs
// from STX to ETX. In program mode a message is commands separated by ";"
// (parentheses and line feeds dropped, as the printer drops them) that erase
// and create formats, define their fields (H text, B barcode, L line, W box,
// U graphic, with their parameters) and store graphics (G with x, y and one
// "u" message a column, six dots a character). In print mode it selects a
// format, clears its data, enters data into fields (ESC F, data shifted by
// SUB or DLE, numeric field separators around what the printer counts, ESC I
// or ESC D for the step), reads the SI settings and prints (RS labels, US
// batch count, ETB). Each printed label is kept with its fields' data, and
// can be drawn: lines, boxes, graphics and the bars of the native barcodes
// (through the encoder library, without quiet zones), each field placed
// from the origin of its unturned top-left corner, the first origin value
// counted from the label's bottom edge, turned by its direction. Text in
// the printer's fonts is not drawn; a text field keeps its cells' box.
//
// It refuses what it does not know: bytes outside a message, an unknown
// command or parameter, a field parameter without a field, data for a field
// that takes none, a graphic column that does not fill its height, a
// control byte in print-mode data that is not shifted.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/monobitmap.h"

namespace kvtest {

struct IplField {
    enum Kind { Text, Barcode, Line, Box, Graphic } kind = Text;
    int number = 0;
    int direction = 0;               // "f"
    int fromBottom = 0, across = 0;  // "o"
    std::string font;                // text: "c"
    std::string symbology;           // barcode: "c" as written ("c0,3" -> "0,3")
    int graphic = -1;                // graphic field: "c"
    int widthMul = 1, heightMul = 1; // text: "w", "h"
    int narrow = 0, height = 0;      // barcode: "w", "h"
    int ratio = -1;                  // barcode: "r" (-1 without)
    int length = 0, boxHeight = 0, lineWidth = 0;  // line: "l", "w"; box: "l", "h", "w"
    int border = -1;                 // "b"
    int source = 0;                  // "d": 0 (or 1) entered in print mode, 3 fixed
    int room = 30;                   // "d0,n": how much data print mode may enter
    std::string data;                // the fixed data, or what print mode entered
    // The part between numeric field separators and the step the printer
    // counts it by between labels (0: none).
    size_t countFrom = std::string::npos, countTo = std::string::npos;
    int step = 0;
    CRect extent;                    // where it printed (after Draw), in dots
};

struct IplFormat {
    std::map<int, IplField> fields;  // by number
};

// One printed label: the format's fields with the data of that label.
struct IplLabel {
    int format = 0;
    int print = 0;  // which print command printed it
    int batch = 0;  // the label of the print command (the printer counts between them)
    int copy = 0;   // the copy within the batch
    std::vector<IplField> fields;
};

// One print command as read.
struct IplPrint {
    int format = 0;
    int labels = 1;   // RS
    int batch = 1;    // US
    // The print-mode data messages of the format before it, in order.
    std::vector<std::string> data;
};

class IplPrinter {
public:
    // Reads a whole stream. False, with the reason, at the first thing it
    // does not understand; what was read before stays.
    bool Run(std::string_view stream, std::string* error = nullptr);

    // Every command read, in order: program commands as written ("E3",
    // "H1", "u0"), print commands by name ("ESC C", "ESC E3,1", "CAN",
    // "RS50", "US1", "ETB", "SI W406", "DATA" for a message of field data).
    std::vector<std::string> commands;
    // SI settings by letter with their last value ("W" -> "406").
    std::map<char, std::string> setup;
    std::map<int, IplFormat> formats;  // the formats stored when the stream ended
    std::map<int, CMonoBitmap> graphics;
    std::vector<IplPrint> prints;
    std::vector<IplLabel> labels;
    // The character cell (width with the gap after it, height) of each
    // resident font by code; fonts not listed take 8 x 12.
    std::map<std::string, CSize> fontCells;

    // Draws a label on white media of width x height dots (height is the
    // label's: the first origin value counts up from its bottom edge).
    // Fills each field's extent. Barcodes that cannot be drawn leave their
    // place white and are reported through error.
    CMonoBitmap Draw(IplLabel& label, int width, int height, std::string* error = nullptr) const;

private:
    bool Fail(std::string* error, const std::string& why);
    bool Program(std::string_view body, std::string* error);
    bool Print(std::string_view body, std::string* error);
    bool Parameter(const std::string& command, std::string* error);

    bool m_bProgram = false;
    int m_nFormat = -1;  // the format being defined, or the one selected for printing
    int m_nField = -1;   // the field being defined, or the one data goes into
    int m_nGraphic = -1; // the graphic being defined
    int m_nGraphicWidth = -1, m_nGraphicHeight = -1;
    int m_nLabels = 1, m_nBatch = 1;
    std::vector<std::string> m_pendingData;
};

// IPL Code 128 data ("!103" "!104" "!105" starts, "!nnn" function codes)
// back to a caret string; "" when it has no start code.
std::string IplCode128ToCaret(std::string_view data);
// The counted part of field data after steps x step: its digits taken as one
// number (other characters kept where they stand), counted like an odometer
// of as many digits.
std::string IplCountOn(std::string_view part, long long steps);

}  // namespace kvtest
