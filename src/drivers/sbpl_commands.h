#pragma once
// Pieces of SBPL, the language of SATO printers, that the SATO drivers put
// together: the SATO system driver's private settings and the setup they
// give, the settings block of the FARS variant, field positions and
// rotation, the barcode commands of the symbology table's SBPL column,
// Code 128 function codes, counted serial numbers, lines and boxes, the
// graphic forms, and the bytes field data cannot hold. Each is a pure
// function of its arguments.
//
// An SBPL job is framed by STX and ETX; every command inside starts with
// ESC, and a field's data runs to the next ESC. SBPL has no escape for
// ESC, STX or ETX inside data.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "print/printdriver.h"

class CDevModeView;
class CMonoBitmap;

inline constexpr char kSbplStx = '\x02';
inline constexpr char kSbplEtx = '\x03';
inline constexpr char kSbplEsc = '\x1b';

// The SATO family of the printer catalogue.
inline constexpr int kSatoFamily = 5;

// The printer a job goes to, as the catalogue knows it.
struct SbplPrinter {
    int family = 0;
    int model = 0;
};

// The SATO system driver's private block: at 0x504 of the printer
// settings for spec version 0x400, 0x570 for 0x401. present is false for
// any other version or a block too short to hold it; every value is 0 then.
struct SatoDriverData {
    bool present = false;
    int darkness = 0;
    int flag = 0;         // non-zero: "\x1b~A1" before the quantity
    int speed = 0;        // micrometres per second
    int graphicMode = 0;  // 0 PCX, 1 binary, 2 hexadecimal
};
enum SatoDriverOffset : size_t {
    SATO_DARKNESS = 0x00,
    SATO_FLAG = 0x08,
    SATO_SPEED = 0x0C,
    SATO_GRAPHIC_MODE = 0x20,
    SATO_BLOCK_SIZE = 0x24,
};
SatoDriverData SatoDriverDataFromDevMode(const CDevModeView& devMode);

// The print head's width in dots: 1248 for SATO models 3 and 4, 1216 for 5
// and 6, 1984 for 7 and 8, 832 for every other printer.
int SbplHeadWidth(const SbplPrinter& printer);
// The speed command's value from micrometres per second: whole inches per
// second, one less except on SATO models 5 to 8; never below 0.
int SbplSpeedValue(int micrometresPerSecond, const SbplPrinter& printer);

// "\x1bA3H%04dV%04d": the base reference point, each value held to 0..9999.
std::string SbplBaseReference(int h, int v);
// The setup jobs of the SATO system driver's settings, each
// "\x02\x1bA" ... "\x1bZ\x03": "AR"; the speed when it is set; the
// darkness; the base reference point h, v. Without the driver's block the
// printer keeps its own speed and darkness: only "AR" and the base
// reference are sent.
std::string SbplSetupJobs(const SatoDriverData& data, const SbplPrinter& printer, int h, int v);

// The settings block entries the FARS variant uses.
enum Sbpl17Setting : int {
    S17_SPEED = 1,       // "\x1bCS"
    S17_DARKNESS = 5,    // "\x1b#E"
    S17_METHOD = 9,      // "\x1bCP": 1 when not 0
    S17_SENSOR = 11,     // "\x1bCI0", "CI1", "CI2"
    S17_TEAR_OFF = 17,   // "\x1bCB": tenths, signed
    S17_NO_TEAR = 27,    // 0: "\x1bE1" and the tear-off; else "\x1bE0"
    S17_CD_FIRST = 34,   // "\x1bCD%d,%d"
    S17_CD_SECOND = 35,
};
// The FARS driver's settings mapped into a settings block. False, and the
// block left alone, when the printer settings are too short to hold the
// values (the last of them ends at 0x3C8).
bool Sbpl17SettingsFromDevMode(const CDevModeView& devMode, SettingsBlock& settings);
// The FARS variant's setup run (without its closing ETX): "\x02\x1bA",
// "\x1bAR", the settings when known, then the base reference point and the
// media size. Without settings (none stored, none readable) the printer
// keeps its speed, darkness, sensor and tear-off.
std::string Sbpl17SetupRun(const SettingsBlock& settings, bool known, int h, int v, int width, int height);
// "\x1bA1%04d%04d": the media size in dots (width, height), each 0..9999.
std::string SbplMediaSize(int width, int height);

// "\x1bH%04d\x1bV%04d", each held to 0..9999.
std::string SbplPosition(int x, int y);
// "\x1b%<q>": SBPL's rotation of the next fields, counter-clockwise
// quarter turns. The printer's frame is the label turned half round (it
// addresses the label from its far corner), so a field of the label's
// rotation r is written with r + 2.
std::string SbplRotation(int printerTurns);
int SbplFieldRotation(int labelTurns);

// The barcode command of a symbology (its SBPL column) with narrow and wide
// bars and the height in dots and the data; "" when SBPL has none. Bars are
// held to 1..99, the height to 1..999 (callers send taller bars as a
// graphic); Code 93 counts its data in two digits, so longer data gives "".
std::string SbplBarcodeCommand(int symbology, int narrow, int wide, int height, std::string_view data);
// The longest bars (dots) and Code 93 data the commands can hold.
inline constexpr int kSbplMostBarHeight = 999;
inline constexpr size_t kSbplMostCode93Length = 99;

// Code 128 data from the encoder's caret string: the start set as ">G",
// ">H", ">I" (A, B, C), then "^1" ">F", "^2" ">A", "^3" ">@", "^A" ">E",
// "^B" ">D", "^C" ">C", "^S" ">B", "^^" a caret. A caret with any other
// character is dropped with it.
std::string SbplCode128Data(std::string_view caret);

// "\x1bF%04d%c%04d": a field the printer counts, repeated `repeat` times
// before each step. The command holds four digits for each: a run that
// does not fit is not counted by the printer (callers check with
// SbplCountable).
std::string SbplCounter(int repeat, int step);
bool SbplCountable(int repeat, int step);

// Text: "\x1bPS\x1bL%02d%02d\x1b<font><text>" with the horizontal and
// vertical multipliers held to 1..12.
std::string SbplTextField(const std::string& font, int across, int down, std::string_view text);

// A horizontal or vertical line whose box is width x height dots with its
// top-left corner at (x, y) in the printer's frame, unturned ("\x1b%0"):
// "\x1bFW%02dH%04d" (horizontal: the box's height is the line's width) or
// "\x1bFW%02dV%04d", each after its position. A line wider than the
// command's 99 dots is drawn as lines side by side.
std::string SbplLine(int x, int y, int width, int height, bool horizontal);
// A box of width x height dots at (x, y) with a pen, unturned:
// "\x1bFW%02d%02dH%04dV%04d"; the pen is held to 1..99 and to half the
// box, sizes to 0..9999.
std::string SbplBox(int x, int y, int width, int height, int pen);

// A graphic as the printer takes it in a mode, with the command before its
// data: 0 "\x1bGP%05d," and the PCX file, 1 "\x1bGB%03d%03d" and raw rows,
// 2 "\x1bGH%03d%03d" and the rows in hexadecimal. Rows are padded to whole
// bytes and eight-row blocks (white), 1 meaning black. "" when the graphic
// does not fit the command's counts (a PCX file of more than 99999 bytes, a
// graphic wider or higher than 7992 dots).
std::string SbplGraphic(const CMonoBitmap& bitmap, const std::vector<std::uint8_t>& pcx, int mode);
// The graphic mode of the driver's setting (0, 1 or 2; anything else 0).
int SbplGraphicMode(int setting);

// The first byte of field data that would end the field or the job (ESC,
// STX, ETX), as its position; npos when there is none.
size_t SbplForbiddenByte(std::string_view data);
