#pragma once
// IPL command text (Intermec printers): pure functions of their arguments,
// used by CIplDriver. Every message is framed by STX and ETX. In program
// mode a message holds commands separated by ";" that define a format field
// by field; in print mode it selects the format, fills its fields with data
// and prints. Positions are dots: the first origin value counts from the
// label's bottom edge, the second is the horizontal position.
#include <cstddef>
#include <string>
#include <string_view>

class CMonoBitmap;

inline constexpr char kIplStx = 0x02;
inline constexpr char kIplEtx = 0x03;
inline constexpr char kIplSi = 0x0F;
inline constexpr char kIplDle = 0x10;
inline constexpr char kIplEtb = 0x17;
inline constexpr char kIplCan = 0x18;
inline constexpr char kIplSub = 0x1A;
inline constexpr char kIplEsc = 0x1B;
inline constexpr char kIplFs = 0x1C;
inline constexpr char kIplRs = 0x1E;
inline constexpr char kIplUs = 0x1F;
inline constexpr char kIplDel = 0x7F;

// The largest field number of a format and the largest graphic number.
inline constexpr int kIplMostFields = 199;
inline constexpr int kIplMostGraphics = 99;
// The largest label count and batch count of one print command.
inline constexpr int kIplMostPerPrint = 9999;

// A quarter-turn count as IPL's field direction: 1 -> 0, 2 -> 1, 3 -> 2,
// 0 -> 3 (other counts modulo 4).
int IplDirection(int rotation);

// The ratio code of a two-width symbology from its narrow and wide
// elements in dots: 1 for 3:1 and more, 2 below 2.5:1, else 0.
int IplRatioCode(int narrow, int wide);

// The label format's printer fields as the setup sends them.
struct IplSetupValues {
    int labelHeight = 0;  // dots
    int darkness = 0;     // -10..10
    int sensor = 0;       // 0 continuous, 1 gap, 2 mark
    int method = 0;       // 0 direct thermal, 1 thermal transfer
    int speed = 0;        // tenths of an inch per second, 20..80
};
// The values of a label format, each limited to what the printer's setup
// page offers: darkness to -10..10, sensor to 0..2, the print method bits
// (2 and 3 of the option flags) to 0..1, speed to 20..80.
IplSetupValues IplSetupFromFormat(int labelHeightDots, int darkness, int mediaType, unsigned options, int speed);
// Leave program mode, then one message: advanced mode and the SI settings.
std::string IplSetup(const IplSetupValues& v);

// The messages around the fields of format 3: program mode, erase and
// create the format ...
std::string IplFormatOpening();
// ... the default field deleted, print mode, the format selected and its
// data cleared ...
std::string IplFormatSelection();
// ... a print command: labelCount labels (the printer counts its
// incrementing fields between them), each batchCount times ...
std::string IplPrintCommand(int labelCount, int batchCount);
// ... and the format erased again.
std::string IplFormatClosing();

// The data part of a field definition: fixed data stored with the format,
// or room for data entered in print mode.
std::string IplFixedData(std::string_view data);
std::string IplEnteredData(int length);

// Field definitions (origin as (from the bottom edge, across)), each a
// whole message. dataPart is one of the two above.
std::string IplTextField(int number, int direction, int fromBottom, int across, const std::string& font, int widthMul,
                         int heightMul, const std::string& dataPart);
// symbology: the symbology table's IPL parameter ("c6"); ratio -1 for
// the symbologies of one module width.
std::string IplBarcodeField(int number, int direction, int fromBottom, int across, const char* symbology, int narrow,
                            int height, int ratio, const std::string& dataPart);
std::string IplLineField(int number, int direction, int fromBottom, int across, int length, int width);
std::string IplBoxField(int number, int direction, int fromBottom, int across, int length, int height, int width);
std::string IplGraphicField(int number, int direction, int fromBottom, int across, int graphic);

// One column of a bitmap as IPL's graphic characters: six dots a byte
// from the top (the top dot in bit 0), bit 6 set.
std::string IplGraphicColumn(const CMonoBitmap& bitmap, int x);
// The download of a bitmap as graphic `number`: program mode, the size,
// every column, print mode.
std::string IplGraphicDownload(int number, const CMonoBitmap& bitmap);

// Whether data can stand as fixed data in a field definition: program mode
// ends a command at ";", drops parentheses and line feeds, and reads
// control bytes as framing or commands.
bool IplFitsFixedData(std::string_view data);
// Data as print mode takes it: every control byte shifted so the printer
// takes it as data (SUB before most, DLE before DC1, DC3, STX and ETX).
// DEL, which clears the field, has no such escape: its position is put in
// *refused and "" returned.
std::string IplShiftedData(std::string_view data, size_t* refused);

// The print-mode data of a field: select field `number`, then the data.
std::string IplFieldData(int number, std::string_view shifted);
// The print-mode data of a field the printer counts: select it, the fixed
// part (codes it must not count), the counted part between numeric field
// separators, then the increment ("I") or decrement ("D") by step's
// magnitude. Both parts already shifted.
std::string IplCountedData(int number, std::string_view fixedPart, std::string_view countedPart, int step);

// The part of Code 128 data in IPL's function codes the printer may count:
// everything after the last function code, when no data digit stands
// before that code (codes keep their places while the digits count on).
// Returns the position where the counted part starts, or npos.
size_t IplCode128CountedStart(std::string_view data);
