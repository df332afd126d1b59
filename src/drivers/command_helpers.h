#pragma once
// Rules that the command-language drivers share: where a label column sits
// on the media, which resident font and cell a text or a barcode's
// human-readable line is written in, the Code 128 mode of a barcode, and
// where a system driver's private settings start. The ZPL driver was the
// first to need them; EPL, DPL, TSPL and TPCL use the same rules.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/geometry.h"
#include "platform/types.h"

class CDrawBarcode;
class CDrawObj;
class CLabelFormat;
class CVariable;
class CPrinterFontTable;
struct CPrinterFontEntry;

// The offset of label column `column` on the media in dots: (left margin +
// horizontal adjust + column x (label width + horizontal gap), vertical
// adjust), each sum converted with its axis's resolution. Without the left
// margin for the languages that measure from the printable edge.
CPoint LabelColumnOffset(const CLabelFormat& format, int column, bool withLeftMargin = true);

// The label length a printer feeds on continuous media: label height plus
// the vertical gap, in dots of the horizontal resolution.
int ContinuousLabelLength(const CLabelFormat& format);

// A length in label units (hundredths of a millimetre) as dots of each axis.
CPoint UnitsToDotsPair(const CLabelFormat& format, CPoint size);

// The resident font a text is written in and its cell in dots.
struct PrinterFontCell {
    const CPrinterFontEntry* font = nullptr;  // null: not a font of the table
    int height = 0;                           // dots
    int width = 0;                            // dots (for the scalable kinds 4 to 6: the stretch)
};
// The font of a text object (its font, height and stretch) or of a
// barcode's human-readable line (its text font, height and width), looked
// up by name in the document's printer font table and sized there.
PrinterFontCell FindPrinterFontCell(const CPrinterFontTable* table, const CDrawObj* obj);
PrinterFontCell FindPrinterFontCell(const CPrinterFontTable* table, const std::string& name, int height,
                                    int stretch);

// The Code 128 mode of a barcode: 100 + its code set (0 automatic, 1 to 3
// sets A to C, 4 manual), plus 10 with the EAN/UCC-128 option.
int Code128Mode(const CDrawBarcode& barcode);

// The narrow bar of a barcode in dots of the horizontal resolution
// (module in 1/100000 inch), the bar height in dots of the vertical one.
int BarcodeModuleDots(const CDrawBarcode& barcode, int hdpi);
int BarcodeHeightDots(const CDrawBarcode& barcode, int vdpi);

// Where a system driver's private settings start when the driver's own
// layout does not say otherwise: 0x4F8 for spec version 0x400, 0x564 for
// 0x401; 0 for any other version (no private block to read).
size_t PrivateSettingsOffset(WORD specVersion);

// The serial variable a printer-counted object counts: its last one, or
// null.
CVariable* CountedSerialOf(const CDrawObj* obj);

// The part of a label's bars rectangle (in dots) that holds bars: an
// EAN/UPC symbol keeps its quiet zones inside it, before and after the
// bars as they read; other symbols are all bars.
CRect EanBarsOnly(CRect bars, int symbology, int module, int rotation);

// A line the printers' line and bar commands cannot draw: a slanted one
// (they fill the line's whole box). Drivers send it as a graphic.
bool IsSlantedLine(const CDrawObj* obj);

// An object as messages name it: its kind, its number and the first line
// of its comment when it has one (text object #3 "Lot number").
std::string ObjectForMessage(const CDrawObj* obj);
// A byte as messages show it: its control name or the character, with its
// code (STX (0x02), "\"" (0x22)).
std::string ByteForMessage(unsigned char byte);

// The message that stops a command job whose field data holds a byte the
// language cannot carry and has no escape for: the object (or, without one,
// "a graphic name"), the label (1-based, when one is being written), the
// byte and its position, and what the printer would take it for ("the start
// of a command", "the end of the field").
std::string RefusedDataMessage(const char* language, const CDrawObj* obj, int label, std::string_view data,
                               size_t at, const char* takenAs);

// How a printer language writes a Code 128 caret string (a start-set pair
// "^A"/"^B"/"^C", then data with "^1" "^2" "^3" "^A" "^B" "^C" "^S" codes and
// "^^" for a caret). Each language's codes sit in one of these; a pair the
// table does not name is dropped together with its character.
struct Code128Codes {
    const char* start[3] = {"", "", ""};  // start in set A, B, C
    const char* fnc1 = "";
    const char* fnc2 = "";
    const char* fnc3 = "";
    const char* codeA = "";
    const char* codeB = "";
    const char* codeC = "";
    const char* shift = "";
    const char* caret = "^";              // the caret character itself
    // Data characters the language itself reads as codes, with their escapes.
    struct Escape {
        char c;
        const char* text;
    };
    Escape escapes[2] = {{0, nullptr}, {0, nullptr}};
    // The first two characters are the start pair even when the letter is no
    // set letter (then no start code is written for them).
    bool leadingPairIsStart = false;
};
std::string TranslateCode128Caret(std::string_view caret, const Code128Codes& codes);

// What a form or program stored in the printer holds, object by object.
// The printer keeps one per job, made of the job's first format; a later
// format (a shorter last row, the next record) prints from it only when it
// writes the same fields (a shorter row: the first of them) and places the
// same graphics. Anything else would be lost, so the job fails with a
// message naming the object instead.
class StoredFormCheck {
public:
    void Clear();
    // A format starts being drawn; its fields are noted as they are made.
    void BeginFormat() { m_format.clear(); }
    void Note(const CDrawObj* obj, const std::string& line) { m_format.emplace_back(obj, line); }
    // The first format becomes the stored form.
    void Store() { m_stored = m_format; }
    // The message for the format just drawn when the stored form does not
    // hold it, or "". form: the stored form's name; label: 1-based.
    std::string Mismatch(const std::string& form, int label) const;
    // A graphic downloaded under a name: "" when it is new or the same as
    // before, else the message (the name the form places would change).
    std::string GraphicChange(const std::string& form, const std::string& name, const std::vector<std::uint8_t>& image,
                              const CDrawObj* obj);

private:
    std::vector<std::pair<const CDrawObj*, std::string>> m_stored, m_format;
    std::map<std::string, std::vector<std::uint8_t>> m_graphics;
};
