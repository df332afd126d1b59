#pragma once
// Pieces of TSPL, the language of TSC printers, that the TSPL drivers put
// together: rotation in degrees, Code 128 in the printer's manual mode,
// quoted field data, millimetre lengths, the page setup lines from the
// job's settings block or from the TSC system drivers' settings, and the
// command lines of fields, shapes, graphics and the stored program's
// counters and typed values. Each is a pure function of its arguments.
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "print/printdriver.h"

class CDevModeView;

// A quarter-turn count as TSPL's rotation in degrees: 0, 1, 2, 3 give 0,
// 270, 180, 90 (other counts are taken modulo 4).
int TsplRotationDegrees(int rotation);

// Code 128 data for the type "128M" from the encoder's caret string: the
// start set as "!103", "!104", "!105" (A, B, C), then "^1" "!102", "^2"
// "!097", "^3" "!096", "^A" "!101", "^B" "!100", "^C" "!099", "^S" "!098",
// "^^" a caret. A data "!" would start such a code, so it goes as its
// value in sets A and B, "!001". A caret with any other character is
// dropped with it.
std::string TsplCode128Data(std::string_view caret);

// Field data as it stands between the double quotes of a command: each
// double quote written as TSPL's escape \["], everything else as it is.
std::string TsplQuotedData(std::string_view data);

// The first byte of field data that would end the command line (CR, LF)
// or cut it short (NUL), as its position; npos when there is none. TSPL
// has no escape for them in quoted data.
size_t TsplForbiddenByte(std::string_view data);
// The same for a file name (a graphic, the stored program), which has no
// escape for its closing quote either.
size_t TsplNameForbiddenByte(std::string_view name);
// Why a job stops before anything is sent: the stored program's name holds
// a byte that would end the name or the command line.
std::string TsplRefusedNameMessage(std::string_view name, size_t at);

// A length in millimetres as the page setup writes it: "12.50 mm".
std::string TsplMillimetres(double mm);

// The label format values the page setup needs, in label units
// (hundredths of a millimetre).
struct TsplPage {
    int labelWidth = 0;
    int labelHeight = 0;
    int columns = 1;
    int hGap = 0;
    int vGap = 0;
    int mediaType = 0;  // the label format's: 1 continuous, 3 black mark
    int hDpi = 203;     // the label format's resolutions
    int vDpi = 203;
};

// "SIZE w mm,h mm": the width of a row of labels (columns x label width
// and the gaps between them) and the label height.
std::string TsplSizeLine(const TsplPage& page);

// Indices of the settings block the TSPL setup reads.
enum TsplSetting : int {
    TSS_SPEED = 1,          // micrometres per second; the printer takes inches per second
    TSS_DENSITY = 5,
    TSS_THERMAL_DIRECT = 8, // 1: direct thermal, no ribbon command
    TSS_RIBBON = 9,         // 1: ribbon on
    TSS_MEDIA = 11,         // 0 continuous, 1 gap, 2 black line
    TSS_PRINT_MODE = 13,    // 0 none, 1 tear, 2 peel, 4 cutter
    TSS_15 = 15,
    TSS_OFFSET = 17,        // micrometres
    TSS_CUT_MODE = 22,      // 3: cut after a count of labels
    TSS_CUT_COUNT = 23,
    TSS_30 = 30,
    TSS_GAP_OFFSET = 31,    // micrometres
    TSS_BLINE_HEIGHT = 32,  // micrometres
    TSS_BLINE_OFFSET = 33,  // micrometres
};

// The page setup lines (each ended by "\r\n") from the settings block.
std::vector<std::string> TsplSetupFromSettings(const SettingsBlock& settings, const TsplPage& page);

// The TSC system driver's settings in the job's settings block, when the
// printer settings are that driver's (spec version 0x401, driver version
// 0x701, 1292 bytes of private data); false, block untouched, otherwise.
bool TsplSettingsFromTscDriver(const CDevModeView& devMode, SettingsBlock& settings);

// The page setup lines read straight from the private part of the printer
// settings (at 0x4F8 for spec version 0x400, 0x564 for 0x401). Without a
// private part to read, what the label format alone says (TsplSetupOfLabel).
std::vector<std::string> TsplSetupFromDevMode(const CDevModeView& devMode, const TsplPage& page);
// The setup of a job without printer settings to read (an own printer
// whose settings were never set, settings of no TSC driver): speed,
// density, print mode and ribbon stay the printer's; the direction, the
// size, the label's media (its gap, "GAP 0,0" on continuous media, its gap
// as the black line's height on mark media) and the reference point.
std::vector<std::string> TsplSetupOfLabel(const TsplPage& page);

// The page setup lines of the TSC driver that keeps its settings in a block
// of its own (language 14): at 844 for spec version 0x401 with 1049 bytes
// of private data, 516 for any other 0x401 block, 588 for 0x400. False,
// lines untouched, when the settings hold no such block.
bool Tspl14SetupFromDevMode(const CDevModeView& devMode, const TsplPage& page, std::vector<std::string>& lines);

// ---- field and shape lines -------------------------------------------------

// Quoted field data: the data between double quotes, its quotes escaped.
std::string TsplQuoted(std::string_view data);
// "TEXT x,y,\"font\",rotation,xmul,ymul," followed by the data part (quoted
// data, a counter "@n" or a typed value "En$") and CR LF. rotation is the
// object's quarter turns.
std::string TsplTextLine(CPoint at, std::string_view font, int quarterTurns, CSize multipliers,
                         std::string_view data);
// "BARCODE x,y,\"type\",height,readable,rotation,narrow,wide," followed by
// the data part and CR LF.
std::string TsplBarcodeLine(CPoint at, std::string_view type, int height, bool readable, int quarterTurns,
                            int narrow, int wide, std::string_view data);
// "BAR x,y,width,height": a filled box.
std::string TsplBarLine(int x, int y, int width, int height);
// "BOX x,y,x+width,y+height,pen": a box outline.
std::string TsplBoxLine(int x, int y, int width, int height, int pen);
// "PUTPCX x,y,\"name.PCX\"": a downloaded graphic.
std::string TsplPutPcxLine(int x, int y, std::string_view name);
// The head of a graphic's download, which the image bytes follow at once:
// into flash ("DOWNLOAD F,...") for a stored program, else into memory.
std::string TsplGraphicDownload(std::string_view name, size_t bytes, bool flash);

// A counter the printer counts: "SET COUNTER @n step" and its start value.
std::string TsplCounterLines(int number, int step, std::string_view start);
// A value typed at the printer, with its current value: "En$= \"value\"".
std::string TsplTypedValueLine(int number, std::string_view value);
