#include "drivers/epl_commands.h"

#include <algorithm>
#include <cstdlib>

#include "drivers/command_helpers.h"
#include "encoders/symbology.h"
#include "platform/devmode.h"
#include "platform/strutil.h"

int EplRotation(int quarterTurns)
{
    switch (quarterTurns) {
    case 1: return 3;
    case 3: return 1;
    default: return quarterTurns;
    }
}

CPoint EplAnchorPoint(int left, int top, int right, int bottom, int rotation)
{
    switch (rotation) {
    case 1: return CPoint(left, bottom);
    case 2: return CPoint(right, bottom);
    case 3: return CPoint(right, top);
    default: return CPoint(left, top);
    }
}

std::string EplQuoted(std::string_view data)
{
    std::string out;
    out.reserve(data.size() + 2);
    out += '"';
    for (const char c : data) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c != '\r' && c != '\n') {
            out += c;
        }
    }
    out += '"';
    return out;
}

std::string EplDataLine(std::string_view value)
{
    std::string out;
    out.reserve(value.size() + 2);
    for (const char c : value)
        if (c != '\r' && c != '\n') out += c;
    out += "\r\n";
    return out;
}

namespace {

// Appends an option letter (or letters) to the option string, after a
// comma when it is not the first.
void AddOption(std::string& options, const char* letter)
{
    if (!options.empty()) options += ',';
    options += letter;
}

// "R%d,%d" when either print offset is not zero; a negative offset as 0.
std::string ReferencePoint(const EplLabelDots& d)
{
    if (d.offsetX == 0 && d.offsetY == 0) return std::string();
    return StrFormat("R%d,%d\r\n", std::max(0, d.offsetX), std::max(0, d.offsetY));
}

char Sign(int v) { return v < 0 ? '-' : '+'; }

}  // namespace

std::string EplSetupLines(EplSettings s, const EplLabelDots& d)
{
    std::string out = "I8,1,001\r\n";
    if (s[ES_SUPPRESS_SPEED] == 0) out += StrFormat("S%d\r\n", std::clamp(s[ES_SPEED], 0, 3));
    out += StrFormat("q%d\r\n", d.width);
    out += "WN\r\nZB\r\n";
    if (s[ES_SUPPRESS_DENSITY] == 0) out += StrFormat("D%d\r\n", std::clamp(s[ES_DENSITY], 0, 15));
    std::string options = s[ES_OPTION_S] != 0 ? "S" : "";
    if (s[ES_THERMAL_TRANSFER] == 0) AddOption(options, "D");
    if (s[ES_NO_PRINT_MODE] == 0) {
        switch (s[ES_PRINT_MODE]) {
        case 0: out += "O" + options + "\r\nJB\r\n"; break;
        case 1:
            AddOption(options, "N");
            out += "O" + options + "\r\nJF\r\n" + StrFormat("j%d\r\n", s[ES_BACKFEED]);
            break;
        case 2: out += "O" + options + "\r\nJF\r\n" + StrFormat("j%d\r\n", s[ES_BACKFEED_PEEL]); break;
        case 4:
            AddOption(options, "N,C");
            out += "O" + options + "\r\n" + StrFormat("f%d\r\n", s[ES_CUT_POSITION]);
            break;
        case 5: out += "O" + options + "\r\nJF\r\n" + StrFormat("j%d\r\n", s[ES_BACKFEED]); break;
        default: break;
        }
    }
    switch (s[ES_MEDIA]) {
    case 0: out += StrFormat("Q%d,0\r\n", std::max(1, s[ES_FORM_LENGTH])); break;
    case 1:
        out += StrFormat("Q%d,%d%c%d\r\n", d.height, d.gap, Sign(s[ES_GAP_OFFSET]), std::abs(s[ES_GAP_OFFSET]));
        break;
    case 2:
        out += StrFormat("Q%d,B%d%c%d\r\n", d.height, d.gap, Sign(s[ES_MARK_OFFSET]), std::abs(s[ES_MARK_OFFSET]));
        break;
    default: break;
    }
    return out + ReferencePoint(d);
}

std::string Epl19SetupLines(EplSettings s, const EplLabelDots& d)
{
    std::string out = StrFormat("q%d\r\n", d.width);
    if (s[ES_SUPPRESS_SPEED] == 0) out += StrFormat("S%d\r\n", s[ES_SPEED]);
    std::string options;
    if (s[ES_CUTTER] >= 1) AddOption(options, "C");
    if (s[ES_PEEL] >= 1) AddOption(options, "N");
    if (s[ES_NO_DIRECT_OPTION] != 1 && s[ES_THERMAL_TRANSFER] == 0) AddOption(options, "D");
    if (!options.empty()) out += "O" + options + "\r\n";
    out += s[ES_TOP_OF_FORM] != 0 ? "JF\r\n" : "JB\r\n";
    out += "WN\r\n";
    if (s[ES_SUPPRESS_DENSITY] == 0) out += StrFormat("D%d\r\n", std::clamp(s[ES_DENSITY], 0, 15));
    out += "ZB\r\n";
    if (s[ES_SUPPRESS_MEDIA] != 1) {
        switch (s[ES_MEDIA]) {
        case 0: out += StrFormat("Q%d,0\r\n", d.height - d.bottomMargin); break;
        case 1: out += StrFormat("Q%d,%d\r\n", d.height, d.gap); break;
        case 2: out += StrFormat("Q%d,B%d\r\n", d.height, d.gap); break;
        default: break;
        }
    }
    return out + ReferencePoint(d);
}

std::string EplStoreSetupLines(const EplStoreSetup& setup, const EplLabelDots& d)
{
    std::string out;
    if (setup.storedFormat) {
        const std::string name = EplQuoted(setup.formName);
        out += "ZS\r\nFK" + name + "\r\nFS" + name + "\r\n";
    }
    out += "I8,1,001\r\n";
    switch (setup.media) {
    case 0: out += StrFormat("Q%d,0\r\n", d.height); break;
    case 1: out += StrFormat("Q%d,24\r\n", d.height); break;
    default: out += StrFormat("Q%d,20\r\n", d.height); break;
    }
    out += StrFormat("q%d\r\n", d.width);
    if (setup.speed != -1) out += StrFormat("S%d\r\n", std::max(0, setup.speed));
    if (setup.heat != -1) out += StrFormat("H%d\r\n", setup.heat < 1 ? 10 : std::min(setup.heat, 20));
    out += setup.storedFormat ? "ZT\r\n" : "ZB\r\n";
    out += StrFormat("R%d,%d\r\n", std::abs(d.offsetX), std::abs(d.offsetY));
    return out;
}

CSize EplCellMultipliers(int width, int height, int cellWidth, int cellHeight, int rotation)
{
    const int along = cellWidth > 0 ? width / cellWidth : 1;
    const int across = cellHeight > 0 ? height / cellHeight : 1;
    const bool turned = rotation == 1 || rotation == 3;
    return CSize(std::max(1, turned ? across : along), std::max(1, turned ? along : across));
}

std::string EplTextLine(CPoint at, int quarterTurns, std::string_view font, CSize multipliers, std::string_view data)
{
    std::string out = StrFormat("A%d,%d,%d,", at.x, at.y, EplRotation(quarterTurns));
    out += font;
    out += StrFormat(",%d,%d,N,", multipliers.cx, multipliers.cy);
    out += data;
    out += "\r\n";
    return out;
}

std::string EplBarcodeSelector(int symbology, bool ean128)
{
    const SymbologyInfo* row = FindSymbology(symbology);
    if (!row || !row->epl) return std::string();
    std::string selector = row->epl;
    if (symbology == BS_CODE128 && ean128) selector += 'E';
    return selector;
}

std::string EplStoreBarcodeSelector(int symbology, int code128Mode)
{
    if (symbology != BS_CODE128) return EplBarcodeSelector(symbology, false);
    switch (code128Mode) {
    case 101: return "1A";
    case 102: return "1B";
    case 103: return "1C";
    case 110:
    case 111:
    case 112:
    case 113:
    case 114: return "0";
    // Automatic, and manual data that names its own sets: the printer's
    // automatic choice.
    default: return "1";
    }
}

std::string EplBarcodeCommand(int quarterTurns, CPoint at, std::string_view selector, int narrow, int wide, int height,
                              char humanReadable)
{
    std::string out = StrFormat("B%d,%d,%d,", at.x, at.y, EplRotation(quarterTurns));
    out += selector;
    out += StrFormat(",%d,%d,%d,%c,", narrow, wide, height, humanReadable);
    return out;
}

void EplCorrectEanUpc(int symbology, int quarterTurns, int m, bool humanReadable, CPoint& at, int& height)
{
    if (!IsEanUpcSymbology(symbology)) return;
    if (humanReadable) {
        height -= 6 * m;
        if (quarterTurns == 2) at.y += m;
    }
    switch (symbology) {
    case BS_EAN13:
        switch (quarterTurns) {
        case 0: at.x += 3 * m; break;
        case 1: at.y -= 2 * m; break;
        case 2: at.x -= 2 * m; break;
        case 3: at.y += 3 * m; break;
        default: break;
        }
        break;
    case BS_UPCA:
        if (quarterTurns == 0) at.x += 2 * m;
        break;
    case BS_EAN8:
        switch (quarterTurns) {
        case 1: at.y += m; break;
        case 2: at.x += m; break;
        case 3: at.y -= m; break;
        default: break;
        }
        break;
    case BS_UPCE:
        if (quarterTurns == 0) at.x += 2 * m;
        if (quarterTurns == 3) at.y += m;
        break;
    default: break;
    }
}

std::string EplBarcodeData(int symbology, std::string_view data)
{
    switch (symbology) {
    case BS_CODE39: return ToUpperAscii(std::string(data));
    case BS_UPCE: return data.empty() ? std::string() : std::string(data.substr(1));
    default: return std::string(data);
    }
}

std::string EplCode128Data(std::string_view caret)
{
    // EPL takes the data characters only: every code pair is dropped.
    static const Code128Codes kEpl{};
    return TranslateCode128Caret(caret, kEpl);
}

std::string EplCounterLine(int number, int length, int step, std::string_view prompt)
{
    return StrFormat("C%d,%d,N,%c%d,", number, length, Sign(step), std::abs(step)) + EplQuoted(prompt) + "\r\n";
}

std::string EplVariableLine(int number, std::string_view prompt)
{
    return StrFormat("V%d,99,N,", number) + EplQuoted(prompt) + "\r\n";
}

// ---- the system drivers' private settings ----------------------------------

namespace {

// A code of a short list: the entry of value, or keep when value is none of them.
int Pick(int value, std::initializer_list<std::pair<int, int>> codes, int keep)
{
    for (const auto& [from, to] : codes)
        if (value == from) return to;
    return keep;
}

signed char SignedByte(const CDevModeView& v, size_t at) { return static_cast<signed char>(v.Byte(at)); }

}  // namespace

bool EplSettingsFromDevMode(const CDevModeView& v, EplSettingsOut s)
{
    const WORD spec = v.SpecVersion();
    if (spec == 0x401 && v.DriverExtra() == 1320) {
        const BYTE f = v.Byte(0x564);
        s[ES_SUPPRESS_SPEED] = (f & 0x10) ? 0 : 1;
        s[ES_SPEED] = v.Int(0x5A0);
        s[ES_SUPPRESS_DENSITY] = (f & 0x20) ? 0 : 1;
        s[ES_DENSITY] = v.Int(0x5A4);
        s[ES_THERMAL_TRANSFER] = Pick(v.Short(0x56C), {{0, 0}, {1, 1}}, s[ES_THERMAL_TRANSFER]);
        s[ES_MEDIA] = Pick(v.Short(0x56E), {{0, 0}, {1, 1}, {2, 2}, {3, 1}}, s[ES_MEDIA]);
        s[ES_NO_PRINT_MODE] = 0;
        s[ES_PRINT_MODE] = Pick(v.Short(0x5A8), {{0, 0}, {1, 1}, {2, 2}, {3, 5}, {5, 4}}, s[ES_PRINT_MODE]);
        s[ES_BACKFEED] = v.Int(0x598);
        s[ES_BACKFEED_PEEL] = v.Int(0x59C);
        s[ES_CUT_POSITION] = v.Short(0x578);
        s[ES_FORM_LENGTH] = v.Word(0x590);
        s[ES_OPTION_S] = (f & 0x01) ? 1 : 0;
        s[ES_GAP_OFFSET] = v.Int(0x584);
        s[ES_MARK_OFFSET] = v.Int(0x58C);
        return true;
    }
    const size_t q = PrivateSettingsOffset(spec);
    if (q == 0) return false;
    const DWORD g = v.Dword(q + 0x24);
    s[ES_SUPPRESS_SPEED] = 0;
    s[ES_SPEED] = v.Int(q);
    s[ES_SUPPRESS_DENSITY] = 0;
    s[ES_DENSITY] = v.Int(q + 0x08);
    s[ES_THERMAL_TRANSFER] = (g & 1) ? 0 : 1;
    s[ES_MEDIA] = v.Int(q + 0x0C);
    s[ES_PRINT_MODE] = (g & 1) ? 4 : (g & 8) ? 2 : (g & 0x10) ? 1 : 0;
    s[ES_CUT_POSITION] = v.Int(q + 0x04);
    s[ES_OPTION_S] = int(g & 4);
    s[ES_GAP_OFFSET] = v.Int(q + 0x14);
    s[ES_MARK_OFFSET] = v.Int(q + 0x1C);
    return true;
}

void EplSettingsWithoutDevMode(EplSettingsOut s, bool gap, int formLength)
{
    std::fill(s.begin(), s.end(), 0);
    s[ES_SUPPRESS_SPEED] = 1;
    s[ES_SUPPRESS_DENSITY] = 1;
    s[ES_NO_DIRECT_OPTION] = 1;
    s[ES_NO_PRINT_MODE] = 1;
    s[ES_MEDIA] = gap ? 1 : 0;
    s[ES_FORM_LENGTH] = formLength;
}

bool Epl19SettingsFromDevMode(const CDevModeView& v, EplSettingsOut s)
{
    if (!v.HasHeader()) return false;
    std::fill(s.begin(), s.end(), 0);
    const WORD spec = v.SpecVersion(), version = v.DriverVersion(), extra = v.DriverExtra();
    // The media of a layout's list: 0 continuous, 1 gap, 2 black mark.
    const auto media = [&](int value) { s[ES_MEDIA] = Pick(value, {{0, 0}, {1, 1}, {2, 2}}, 0); };
    if (spec == 0x401 && version == 0x500 && extra == 588) {
        s[ES_SPEED] = v.Int(0xD8);
        s[ES_DENSITY] = v.Short(0xD6);
        const int method = v.Int(0xCC);
        static const int kMedia[3] = {1, 2, 0};
        if (method == 0) {
            s[ES_NO_DIRECT_OPTION] = 1;
            s[ES_SUPPRESS_MEDIA] = 1;
        } else if (method >= 1 && method <= 3) {
            s[ES_THERMAL_TRANSFER] = 1;
            s[ES_MEDIA] = kMedia[method - 1];
        } else if (method >= 4 && method <= 6) {
            s[ES_THERMAL_TRANSFER] = 0;
            s[ES_MEDIA] = kMedia[method - 4];
        }
        if (method == 1) s[ES_CUTTER] = 1;
        if (method == 2) s[ES_PEEL] = 1;
        if (method == 3) s[ES_TOP_OF_FORM] = 1;
    } else if (spec == 0x401 && version == 0x701 && extra == 1320) {
        const DWORD flags = v.Dword(0x564);
        s[ES_SPEED] = v.Int(0x5A0);
        s[ES_DENSITY] = v.Int(0x5A4);
        // The flags say which values the printer is to get (as the plain
        // driver and the store driver read them): a value not given leaves
        // the printer's own.
        s[ES_SUPPRESS_SPEED] = (flags & 0x10) ? 0 : 1;
        s[ES_SUPPRESS_DENSITY] = (flags & 0x20) ? 0 : 1;
        s[ES_THERMAL_TRANSFER] = v.Word(0x56C) == 0 ? 0 : 1;
        media(v.Short(0x56E));
        switch (v.Short(0x5A8)) {
        case 1: s[ES_TOP_OF_FORM] = 1; break;
        case 2: s[ES_PEEL] = 1; break;
        case 5: s[ES_CUTTER] = 1; break;
        default: break;
        }
    } else if (spec == 0x401 && version == 0x500 && extra == 1148) {
        s[ES_SPEED] = SignedByte(v, 0x513) + 2;
        s[ES_DENSITY] = SignedByte(v, 0x510);
        s[ES_THERMAL_TRANSFER] = v.Byte(0x511) == 0 ? 0 : 1;
        media(v.Short(0x9E));
        switch (SignedByte(v, 0x514)) {
        case 1: s[ES_TOP_OF_FORM] = 1; break;
        case 2: s[ES_PEEL] = 1; break;
        case 3: s[ES_CUTTER] = 1; break;
        default: break;
        }
    } else {
        s[ES_SPEED] = v.Int(0x564);
        s[ES_DENSITY] = v.Int(0x56C);
        const BYTE b = v.Byte(0x588);
        s[ES_THERMAL_TRANSFER] = (b & 4) ? 0 : 1;
        media(v.Int(0x570));
        if (b & 0x10) s[ES_TOP_OF_FORM] = 1;
        if (b & 0x08) s[ES_PEEL] = 1;
        if (b & 0x01) s[ES_CUTTER] = 1;
    }
    return true;
}

int EplSpeedOfIndex(int index, int vdpi)
{
    static const int kLow[] = {20, 30, 35, 40, 50, 60, 70};
    static const int kHigh[] = {20, 25, 30, 35, 40, 50};
    if (vdpi < 250) return index >= 0 && index < 7 ? kLow[index] : 80;
    return index >= 0 && index < 6 ? kHigh[index] : 60;
}

int EplStoreDriverSetting(const CDevModeView& v, int which, int vdpi, bool modernSystem)
{
    if (which == 3) return -1;
    if (which < EDS_SPEED || which > EDS_MEDIA) return 0;
    // A printer without settings of its system driver leaves speed and heat
    // to the printer; its labels are taken to be gap labels, the usual stock.
    if (!v.HasHeader()) return which == EDS_MEDIA ? 1 : -1;
    const WORD spec = v.SpecVersion(), version = v.DriverVersion(), extra = v.DriverExtra();
    if (spec == 0x401 && version == 0x701 && extra == 1320) {
        const DWORD flags = v.Dword(0x564);
        switch (which) {
        case EDS_SPEED: return (flags & 0x10) ? v.Int(0x5A0) * 10 : -1;
        case EDS_HEAT: return (flags & 0x20) ? v.Int(0x5A4) : -1;
        default: {
            const int m = v.Short(0x56E);
            return m == 0 ? 0 : (m >= 1 && m <= 3) ? 1 : 3;
        }
        }
    }
    if (spec == 0x401 && version == 0x400 && extra == 1453) {
        switch (which) {
        case EDS_SPEED: return MulDiv(v.Int(0x4A8), 10000, 25402);
        case EDS_HEAT: return v.Int(0x4A4);
        default: {
            const int m = v.Int(0x4AC);
            return m == 0 ? 0 : (m == 1 || m == 2) ? 1 : 3;
        }
        }
    }
    // The current drivers keep their values past the public part; a block
    // too short to hold them (a queue without a maker's driver) has none.
    const bool layoutA = (modernSystem && v.Holds(0xCC, 0xDC - 0xCC)) ||
                         (spec == 0x401 && ((version == 0x600 && (extra == 796 || extra == 804 || extra == 812)) ||
                                            (version == 0x500 && extra == 564)));
    // The paper sources the system drivers name gap and continuous media by.
    const auto sourceMedia = [](int source) { return source == 280 ? 1 : source == 281 ? 0 : 3; };
    if (layoutA) {
        switch (which) {
        case EDS_SPEED: return EplSpeedOfIndex(v.Int(0xD8), vdpi);
        case EDS_HEAT: return v.Short(0xD6);
        default: return sourceMedia(v.Int(0xCC));
        }
    }
    const size_t priv = spec == 0x400 ? 0x4F8 : spec == 0x401 ? 0xB8 : 0;
    // No private block to read (another spec version, or a block cut short):
    // speed and heat are left to the printer.
    const bool hasPrivate = priv != 0 && v.Holds(priv, 12);
    switch (which) {
    case EDS_SPEED: {
        if (!hasPrivate) return -1;
        int index = v.Int(priv + 8);
        if (index < 0) index += 65536;
        return EplSpeedOfIndex(index, vdpi);
    }
    case EDS_HEAT: return hasPrivate ? (v.Int(priv) >> 16) : -1;
    default: return sourceMedia(v.Short(devmode::kDefaultSource));
    }
}

// ---- capabilities, boxes and graphics --------------------------------------

bool EplCapability(int query, int arg, int& answer)
{
    if (query == 1) {
        answer = IsEanUpcSymbology(arg) ? 4 : 8;
        return true;
    }
    if (query == 2) {
        const bool notNative = (arg >= 10 && arg <= 13) || (arg >= 19 && arg <= 22) ||
                               (arg >= 301 && arg <= 802 && (arg % 100 == 1 || arg % 100 == 2) &&
                                IsEanUpcSymbology(arg / 100));
        if (notNative) {
            answer = 0;
            return true;
        }
    }
    return false;
}

std::string EplLineCommand(int x, int y, int width, int height)
{
    return StrFormat("LO%d,%d,%d,%d\r\n", x, y, width, height);
}

std::string EplBoxCommand(int x, int y, int pen, int width, int height)
{
    return StrFormat("X%d,%d,%d,%d,%d\r\n", x, y, pen, x + width, y + height);
}

std::string EplGraphicCommand(int x, int y, std::string_view name)
{
    return StrFormat("GG%d,%d,", x, y) + EplQuoted(name) + "\r\n";
}

std::string EplGraphicDownload(std::string_view name, const std::vector<std::uint8_t>& image)
{
    const std::string quoted = EplQuoted(name);
    std::string out = "GK" + quoted + "\r\nGM" + quoted + StrFormat("%zu\n", image.size());
    out.append(image.begin(), image.end());
    out += "\r\n";
    return out;
}
