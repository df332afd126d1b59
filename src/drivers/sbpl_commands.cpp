#include "drivers/sbpl_commands.h"

#include <algorithm>
#include <cstdlib>

#include "drivers/command_helpers.h"
#include "encoders/symbology.h"
#include "platform/devmode.h"
#include "platform/geometry.h"
#include "platform/monobitmap.h"
#include "platform/strutil.h"

namespace {

int Clamp(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

// Where the SATO driver's block starts: 0 when the layout has none.
size_t SatoBlockOffset(WORD specVersion)
{
    switch (specVersion) {
    case 0x400: return 0x504;
    case 0x401: return 0x570;
    default: return 0;
    }
}

std::string Job(const std::string& commands) { return std::string("\x02\x1b" "A") + commands + "\x1bZ\x03"; }

}  // namespace

SatoDriverData SatoDriverDataFromDevMode(const CDevModeView& dm)
{
    SatoDriverData d;
    if (!dm.HasHeader()) return d;
    const size_t s = SatoBlockOffset(dm.SpecVersion());
    if (!s || !dm.Holds(s, SATO_BLOCK_SIZE)) return d;
    d.present = true;
    d.darkness = dm.Int(s + SATO_DARKNESS);
    d.flag = dm.Int(s + SATO_FLAG);
    d.speed = dm.Int(s + SATO_SPEED);
    d.graphicMode = dm.Int(s + SATO_GRAPHIC_MODE);
    return d;
}

int SbplHeadWidth(const SbplPrinter& p)
{
    if (p.family != kSatoFamily) return 832;
    switch (p.model) {
    case 3:
    case 4: return 1248;
    case 5:
    case 6: return 1216;
    case 7:
    case 8: return 1984;
    default: return 832;
    }
}

int SbplSpeedValue(int micrometresPerSecond, const SbplPrinter& p)
{
    const int inches = MulDiv(micrometresPerSecond, 1, 25400);
    const bool wholeInches = p.family == kSatoFamily && p.model >= 5 && p.model <= 8;
    return std::max(0, wholeInches ? inches : inches - 1);
}

std::string SbplBaseReference(int h, int v)
{
    return StrFormat("\x1b" "A3H%04dV%04d", Clamp(h, 0, 9999), Clamp(v, 0, 9999));
}

std::string SbplSetupJobs(const SatoDriverData& d, const SbplPrinter& printer, int h, int v)
{
    std::string out = Job("\x1b" "AR");
    if (d.present) {
        if (d.speed != 0) out += Job(StrFormat("\x1b" "CS%d", SbplSpeedValue(d.speed, printer)));
        out += Job(StrFormat("\x1b#E%d", d.darkness));
    }
    out += Job(SbplBaseReference(h, v));
    return out;
}

bool Sbpl17SettingsFromDevMode(const CDevModeView& dm, SettingsBlock& s)
{
    // The driver's signature is not checked: the values are read where the
    // FARS driver keeps them, provided the block reaches that far.
    if (!dm.Holds(0x354, 0x3C8 - 0x354)) return false;
    s[S17_DARKNESS] = dm.Int(0x354);
    s[S17_SPEED] = dm.Int(0x358);
    s[S17_TEAR_OFF] = dm.Int(0x364);
    s[S17_NO_TEAR] = dm.Int(0x37C) <= 0 ? 3 : 0;
    s[S17_CD_FIRST] = dm.Int(0x368);
    s[S17_CD_SECOND] = dm.Int(0x3BC);
    switch (dm.Int(0x35C)) {
    case 0: s[S17_SENSOR] = 0; break;
    case 1: s[S17_SENSOR] = 2; break;
    case 2: s[S17_SENSOR] = 1; break;
    default: break;
    }
    const int method = dm.Int(0x3C4);
    if (method == 0 || method == 1) s[S17_METHOD] = method;
    return true;
}

std::string SbplMediaSize(int width, int height)
{
    return StrFormat("\x1b" "A1%04d%04d", Clamp(width, 0, 9999), Clamp(height, 0, 9999));
}

std::string Sbpl17SetupRun(const SettingsBlock& s, bool known, int h, int v, int width, int height)
{
    std::string out = "\x02\x1b" "A\x1b" "AR";
    if (known) {
        out += StrFormat("\x1b" "CP%d", s[S17_METHOD] != 0 ? 1 : 0);
        out += StrFormat("\x1b" "CI%d", Clamp(s[S17_SENSOR], 0, 2));
        out += StrFormat("\x1b" "CS%d", s[S17_SPEED]);
        out += StrFormat("\x1b#E%d", s[S17_DARKNESS]);
        out += StrFormat("\x1b" "CD%d,%d", s[S17_CD_FIRST], s[S17_CD_SECOND]);
        out += StrFormat("\x1b" "E%c", s[S17_NO_TEAR] == 0 ? '1' : '0');
        if (s[S17_NO_TEAR] == 0) {
            const int tear = s[S17_TEAR_OFF];
            out += StrFormat("\x1b" "CB%c%d", tear < 0 ? '-' : '+', std::abs(tear) / 10);
        }
    }
    out += SbplBaseReference(h, v);
    out += SbplMediaSize(width, height);
    return out;
}

std::string SbplPosition(int x, int y)
{
    return StrFormat("\x1bH%04d\x1bV%04d", Clamp(x, 0, 9999), Clamp(y, 0, 9999));
}

std::string SbplRotation(int printerTurns) { return StrFormat("\x1b%%%d", printerTurns & 3); }

int SbplFieldRotation(int labelTurns) { return (labelTurns + 2) & 3; }

std::string SbplBarcodeCommand(int symbology, int narrow, int wide, int height, std::string_view data)
{
    const SymbologyInfo* s = FindSymbology(symbology);
    if (!s || !s->sbpl) return std::string();
    narrow = Clamp(narrow, 1, 99);
    wide = Clamp(wide, 1, 99);
    height = Clamp(height, 1, kSbplMostBarHeight);
    const std::string d(data);
    // The column's forms differ in their numbers: the two-width forms give
    // narrow space, wide space, narrow bar, wide bar and the height; Code
    // 93 the module, the height and the data's length; the others the
    // module and the height.
    if (s->family == SymbologyFamily::TwoWidth) return StrFormat(s->sbpl, narrow, wide, narrow, wide, height, d.c_str());
    if (symbology == BS_CODE93) {
        if (d.size() > kSbplMostCode93Length) return std::string();
        return StrFormat(s->sbpl, narrow, height, int(d.size()), d.c_str());
    }
    return StrFormat(s->sbpl, narrow, height, d.c_str());
}

std::string SbplCode128Data(std::string_view caret)
{
    static const Code128Codes kSbpl{.start = {">G", ">H", ">I"},
                                    .fnc1 = ">F",
                                    .fnc2 = ">A",
                                    .fnc3 = ">@",
                                    .codeA = ">E",
                                    .codeB = ">D",
                                    .codeC = ">C",
                                    .shift = ">B"};
    return TranslateCode128Caret(caret, kSbpl);
}

bool SbplCountable(int repeat, int step)
{
    return repeat >= 1 && repeat <= 9999 && std::abs(step) >= 1 && std::abs(step) <= 9999;
}

std::string SbplCounter(int repeat, int step)
{
    return StrFormat("\x1b" "F%04d%c%04d", Clamp(repeat, 1, 9999), step < 0 ? '-' : '+', std::min(9999, std::abs(step)));
}

std::string SbplTextField(const std::string& font, int across, int down, std::string_view text)
{
    return StrFormat("\x1bPS\x1bL%02d%02d\x1b", Clamp(across, 1, 12), Clamp(down, 1, 12)) + font + std::string(text);
}

std::string SbplLine(int x, int y, int width, int height, bool horizontal)
{
    std::string out;
    const int length = Clamp(horizontal ? width : height, 0, 9999);
    int across = std::max(1, horizontal ? height : width);
    // Side by side in strips of the widest line the command draws.
    for (int done = 0; done < across;) {
        const int part = std::min(99, across - done);
        out += horizontal ? SbplPosition(x, y + done) : SbplPosition(x + done, y);
        out += "\x1b%0";
        out += StrFormat(horizontal ? "\x1b" "FW%02dH%04d" : "\x1b" "FW%02dV%04d", part, length);
        done += part;
    }
    return out;
}

std::string SbplBox(int x, int y, int width, int height, int pen)
{
    width = Clamp(width, 0, 9999);
    height = Clamp(height, 0, 9999);
    const int most = std::max(1, std::min({99, width / 2, height / 2}));
    pen = Clamp(pen, 1, most);
    return SbplPosition(x, y) + "\x1b%0" + StrFormat("\x1b" "FW%02d%02dH%04dV%04d", pen, pen, width, height);
}

int SbplGraphicMode(int setting) { return setting == 1 || setting == 2 ? setting : 0; }

std::string SbplGraphic(const CMonoBitmap& bitmap, const std::vector<std::uint8_t>& pcx, int mode)
{
    if (mode == 0) {
        if (pcx.empty() || pcx.size() > 99999) return std::string();
        return StrFormat("\x1bGP%05d,", int(pcx.size())) + std::string(pcx.begin(), pcx.end());
    }
    const int bytes = (bitmap.Width() + 7) / 8, blocks = (bitmap.Height() + 7) / 8;
    if (bitmap.IsEmpty() || bytes > 999 || blocks > 999) return std::string();
    // Rows of whole bytes, 1 black, padded with white to eight-row blocks.
    std::string rows(size_t(bytes) * size_t(blocks) * 8, '\0');
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (bitmap.IsBlack(x, y)) rows[size_t(y) * size_t(bytes) + size_t(x >> 3)] |= char(0x80 >> (x & 7));
    if (mode == 1) return StrFormat("\x1bGB%03d%03d", bytes, blocks) + rows;
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = StrFormat("\x1bGH%03d%03d", bytes, blocks);
    out.reserve(out.size() + rows.size() * 2);
    for (const char c : rows) {
        const auto b = static_cast<unsigned char>(c);
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

size_t SbplForbiddenByte(std::string_view data) { return data.find_first_of(std::string_view("\x1b\x02\x03", 3)); }
