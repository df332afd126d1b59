#pragma once
// A small TSPL printer for the tests: it reads the subset of TSPL that the
// TSPL drivers write the way a TSC printer reads it (a command line ends at
// the first CR or LF, a quoted expression at its closing quote, "\["]"
// standing for a quote inside it), keeps downloaded PCX files and stored
// BASIC programs, and prints: each "PRINT m,n" puts m labels out, each with
// the image buffer's fields and its counters' values of the moment, the
// counters counting on after every label. A stored program runs as far as
// its entries typed at the printer reach: each "INPUT" takes the next one,
// and with none left the program waits (the run ends there).
//
// Labels are drawn into bitmaps: bars, boxes, placed PCX graphics and the
// bars of the native barcodes (drawn through the encoder library from the
// field's data, without quiet zones), each turned clockwise about its start
// point. Text in the printer's fonts is not drawn (the font shapes are the
// printer's own); each text field keeps the box of its character cells.
//
// It refuses what it does not know: an unknown command, a line not ended by
// CR LF, a malformed or missing parameter, a quoted expression that does not
// end where its parameter ends, a variable or counter used before it has a
// value, a graphic placed that was never downloaded, a program run that was
// never stored. That makes it a structure check of the stream as well as a
// renderer.
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/monobitmap.h"

namespace kvtest {

struct TsplField {
    enum Kind { Text, Barcode, Bar, Box, Graphic } kind = Text;
    CPoint at;          // the start point, in dots
    int rotation = 0;   // degrees, clockwise: 0, 90, 180, 270
    // Text: font and multipliers. Barcode: type, height, readable flag,
    // narrow and wide bars.
    std::string font;
    int xmul = 1, ymul = 1;
    std::string type;
    int height = 0;
    bool readable = false;
    int narrow = 0, wide = 0;
    // Bar: width x height. Box: end corner and thickness.
    int width = 0;
    CPoint end;
    int thickness = 0;
    std::string graphic;  // "PUTPCX": the file name
    CMonoBitmap image;    // and the file as it was when placed
    // Where the data comes from: quoted data, a counter ("@1") or a
    // variable ("E1$"), named in reference.
    enum Source { Quoted, Counter, Variable } source = Quoted;
    std::string reference;
    std::string data;  // as printed on its label: quoted data, or the value of the moment
    std::string line;  // the command as read
    CRect extent;      // where it printed (after Draw)
};

// One label put out by a print command.
struct TsplLabel {
    std::vector<TsplField> fields;
    int copies = 1;       // "PRINT m,n": each label n times
    int set = 0;          // which of the m labels
    std::string program;  // the stored program that printed it, "" for none
};

class TsplPrinter {
public:
    // Reads a whole stream. False, with the reason, at the first thing it
    // does not understand; what was read before stays.
    bool Run(std::string_view stream, std::string* error = nullptr);
    // Runs a stored program as "RUN" does.
    bool RunProgram(const std::string& name, std::string* error = nullptr);

    // The commands read outside programs, in order, by name ("SIZE",
    // "SET CUTTER", "DOWNLOAD"...), and the setup commands' last
    // parameters ("SIZE" -> "82.00 mm,30.00 mm").
    std::vector<std::string> commands;
    std::map<std::string, std::string> setup;
    // Stored programs by file name ("KVFORM.BAS"), without their "EOP";
    // whether each went to flash.
    std::map<std::string, std::vector<std::string>> programs;
    std::map<std::string, bool> inFlash;
    // Downloaded PCX files by file name ("GRAPHIC1.PCX").
    std::map<std::string, CMonoBitmap> graphics;
    std::vector<TsplLabel> printed;
    // Entries typed at the printer, taken one by each "INPUT".
    std::deque<std::string> keyboard;
    // Values of the variables and counters ("E1$", "@1") and counter steps.
    std::map<std::string, std::string> values;
    std::map<std::string, int> steps;
    // The character cell (width with the gap after it, height) of each
    // resident font by code; fonts not listed take TSPL's 203-dpi cells.
    std::map<std::string, CSize> fontCells;

    // Draws a label on white media of width x height dots. Fills each
    // field's extent. Barcodes that cannot be drawn leave their place white
    // and are reported through error.
    CMonoBitmap Draw(TsplLabel& label, int width, int height, std::string* error = nullptr) const;

private:
    bool Execute(const std::string& line, const std::string& program, std::string* error);
    bool Fail(std::string* error, const std::string& why);

    std::vector<TsplField> m_buffer;  // the image buffer since "CLS"
    std::string m_storing;            // the program being stored
    int m_nRunning = 0;               // programs running (RUN inside a program)
};

// TSPL's manual-mode Code 128 data ("!104", "!102"... codes) back to a
// caret string; "" when it does not start with a start code.
std::string TsplCode128ToCaret(std::string_view data);

// The bars of a TSPL barcode field (no quiet zone, unturned): "128M" and
// "128", "39", "25", "93", "CODA" and the EAN/UPC family (check digit added
// as the printer does). Empty on failure.
CMonoBitmap TsplBarcodeBars(const TsplField& field, std::string* error = nullptr);

struct ZplFormat;
// A printed label as the printed-vs-rendered comparison (support/
// zpl_compare.h) takes it: its fields with their extents (after Draw),
// turned by the same letters, and the band below the bars (beside them too
// for EAN and UPC) where the printer puts a barcode's own digits.
ZplFormat TsplComparedFormat(const TsplLabel& label);

}  // namespace kvtest
