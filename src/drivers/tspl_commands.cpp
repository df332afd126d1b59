#include "drivers/tspl_commands.h"

#include "drivers/command_helpers.h"
#include "model/drawobj.h"
#include "platform/devmode.h"
#include "platform/strutil.h"

int TsplRotationDegrees(int rotation)
{
    static const int kDegrees[] = {0, 270, 180, 90};
    return kDegrees[rotation & 3];
}

std::string TsplCode128Data(std::string_view caret)
{
    static const Code128Codes kTspl{.start = {"!103", "!104", "!105"},
                                    .fnc1 = "!102",
                                    .fnc2 = "!097",
                                    .fnc3 = "!096",
                                    .codeA = "!101",
                                    .codeB = "!100",
                                    .codeC = "!099",
                                    .shift = "!098",
                                    .escapes = {{'!', "!001"}}};
    return TranslateCode128Caret(caret, kTspl);
}

std::string TsplQuotedData(std::string_view data)
{
    std::string out;
    out.reserve(data.size());
    for (const char c : data) {
        if (c == '"')
            out += "\\[\"]";
        else
            out += c;
    }
    return out;
}

size_t TsplForbiddenByte(std::string_view data) { return data.find_first_of(std::string_view("\r\n\0", 3)); }

size_t TsplNameForbiddenByte(std::string_view name) { return name.find_first_of(std::string_view("\"\r\n\0", 4)); }

std::string TsplRefusedNameMessage(std::string_view name, size_t at)
{
    const unsigned char byte = at < name.size() ? static_cast<unsigned char>(name[at]) : 0;
    return StrFormat("the stored program's name \"%s\" cannot be written in TSPL: it holds %s at character %zu, which "
                     "the printer would take as the end of the name; nothing was sent",
                     std::string(name.substr(0, at)).c_str(), ByteForMessage(byte).c_str(), at + 1);
}

std::string TsplMillimetres(double mm) { return StrFormat("%.2f mm", mm); }

std::string TsplSizeLine(const TsplPage& page)
{
    const int columns = std::max(1, page.columns);
    const int width = columns * page.labelWidth + (columns - 1) * page.hGap;
    return "SIZE " + TsplMillimetres(width * 0.01) + "," + TsplMillimetres(page.labelHeight * 0.01) + "\r\n";
}

std::vector<std::string> TsplSetupFromSettings(const SettingsBlock& s, const TsplPage& page)
{
    std::vector<std::string> out;
    out.push_back(StrFormat("SPEED %d\r\n", MulDiv(s[TSS_SPEED], 1, 25400)));
    out.push_back(StrFormat("DENSITY %d\r\n", s[TSS_DENSITY]));
    switch (s[TSS_PRINT_MODE]) {
    case 0:
        out.insert(out.end(), {"SET CUTTER OFF\r\n", "SET PEEL OFF\r\n", "SET TEAR OFF\r\n"});
        break;
    case 1:
        out.insert(out.end(), {"SET PEEL OFF\r\n", "SET CUTTER OFF\r\n", "SET TEAR ON\r\n"});
        break;
    case 2:
        out.insert(out.end(), {"SET PEEL ON\r\n", "SET CUTTER OFF\r\n", "SET TEAR OFF\r\n"});
        break;
    case 4:
        out.insert(out.end(), {"SET PEEL OFF\r\n", "SET TEAR OFF\r\n"});
        out.push_back(s[TSS_CUT_MODE] == 3 ? StrFormat("SET CUTTER %d\r\n", s[TSS_CUT_COUNT])
                                           : std::string("SET CUTTER BATCH\r\n"));
        break;
    default: break;
    }
    if (s[TSS_THERMAL_DIRECT] == 0) out.push_back(s[TSS_RIBBON] == 1 ? "SET RIBBON ON\r\n" : "SET RIBBON OFF\r\n");
    out.push_back("DIRECTION 1\r\n");
    out.push_back(TsplSizeLine(page));
    switch (s[TSS_MEDIA]) {
    case 0: out.push_back("GAP 0,0\r\n"); break;
    case 1:
        out.push_back("GAP " + TsplMillimetres(page.vGap * 0.01) + "," + TsplMillimetres(s[TSS_GAP_OFFSET] * 0.001) +
                      "\r\n");
        break;
    case 2:
        out.push_back("BLINE " + TsplMillimetres(s[TSS_BLINE_HEIGHT] * 0.001) + "," +
                      TsplMillimetres(s[TSS_BLINE_OFFSET] * 0.001) + "\r\n");
        break;
    default: break;
    }
    out.push_back("OFFSET " + TsplMillimetres(s[TSS_OFFSET] * 0.001) + "\r\n");
    out.push_back("REFERENCE 0,0\r\n");
    return out;
}

bool TsplSettingsFromTscDriver(const CDevModeView& dm, SettingsBlock& s)
{
    if (dm.SpecVersion() != 0x401 || dm.DriverVersion() != 0x701 || dm.DriverExtra() != 1292) return false;
    switch (dm.Int(0x564)) {
    case 0: s[TSS_THERMAL_DIRECT] = 0, s[TSS_RIBBON] = 0; break;
    case 1: s[TSS_THERMAL_DIRECT] = 0, s[TSS_RIBBON] = 1; break;
    case 2: s[TSS_THERMAL_DIRECT] = 1; break;
    default: break;
    }
    switch (dm.Int(0x570)) {
    case 0: s[TSS_MEDIA] = 1; break;
    case 1: s[TSS_MEDIA] = 2; break;
    case 2: s[TSS_MEDIA] = 0; break;
    default: break;
    }
    s[TSS_SPEED] = dm.Int(0x59C);
    s[TSS_DENSITY] = dm.Int(0x568);
    s[TSS_OFFSET] = dm.Int(0x57C);
    s[TSS_CUT_COUNT] = dm.Int(0x574);
    switch (dm.Word(0x594)) {
    case 0: s[TSS_PRINT_MODE] = 0; break;
    case 1: s[TSS_PRINT_MODE] = 1; break;
    case 2: s[TSS_PRINT_MODE] = 2; break;
    case 3:
    case 4:
        s[TSS_PRINT_MODE] = 4;
        s[TSS_CUT_MODE] = dm.Word(0x596);
        break;
    default: break;
    }
    s[TSS_30] = dm.Int(0x580);
    s[TSS_GAP_OFFSET] = dm.Int(0x584);
    s[TSS_BLINE_HEIGHT] = dm.Int(0x588);
    s[TSS_BLINE_OFFSET] = dm.Int(0x58C);
    s[TSS_15] = dm.Int(0x598);
    return true;
}

std::vector<std::string> TsplSetupFromDevMode(const CDevModeView& dm, const TsplPage& page)
{
    std::vector<std::string> out;
    const size_t p = PrivateSettingsOffset(dm.SpecVersion());
    if (!p || !dm.Holds(p, 0x2C)) return TsplSetupOfLabel(page);
    out.push_back(StrFormat("SPEED %.1f\r\n", double(dm.Int(p + 0x14))));
    out.push_back(StrFormat("DENSITY %d\r\n", dm.Int(p + 4)));
    switch (dm.Int(p + 8)) {
    case 0: out.insert(out.end(), {"SET CUTTER OFF\r\n", "SET PEEL OFF\r\n"}); break;
    case 1: out.insert(out.end(), {"SET STRIPER OFF\r\n", "SET PEEL ON\r\n", "SET CUTTER OFF\r\n"}); break;
    case 2: out.insert(out.end(), {"SET STRIPER ON\r\n", "SET PEEL OFF\r\n", "SET CUTTER OFF\r\n"}); break;
    case 3: out.insert(out.end(), {"SET PEEL OFF\r\n", "SET CUTTER BATCH\r\n"}); break;
    case 4: {
        out.push_back("SET PEEL OFF\r\n");
        const int count = dm.Int(p + 0x10);
        out.push_back(count > 0 ? StrFormat("SET CUTTER %d\r\n", count) : std::string("SET CUTTER BATCH\r\n"));
        break;
    }
    default: break;
    }
    out.push_back(dm.Int(p) == 1 ? "SET RIBBON ON\r\n" : "SET RIBBON OFF\r\n");
    out.push_back("DIRECTION 1\r\n");
    out.push_back(TsplSizeLine(page));
    switch (dm.Int(p + 0xC)) {
    case 0:
        out.push_back("GAP " + TsplMillimetres(page.vGap * 0.01) + "," + TsplMillimetres(dm.Int(p + 0x20) * 0.1) +
                      "\r\n");
        break;
    case 1:
        out.push_back("BLINE " + TsplMillimetres(dm.Int(p + 0x24) * 0.001) + "," +
                      TsplMillimetres(dm.Int(p + 0x28) * 0.001) + "\r\n");
        break;
    case 2: out.push_back("GAP 0,0\r\n"); break;
    default: break;
    }
    out.push_back("OFFSET " + TsplMillimetres(dm.Int(p + 0x18) * 0.001) + "\r\n");
    out.push_back("REFERENCE 0,0\r\n");
    return out;
}

std::vector<std::string> TsplSetupOfLabel(const TsplPage& page)
{
    std::vector<std::string> out;
    out.push_back("DIRECTION 1\r\n");
    out.push_back(TsplSizeLine(page));
    const std::string gap = TsplMillimetres(page.vGap * 0.01);
    switch (page.mediaType) {
    case 1: out.push_back("GAP 0,0\r\n"); break;
    case 3: out.push_back("BLINE " + gap + ",0.00 mm\r\n"); break;
    default: out.push_back("GAP " + gap + ",0.00 mm\r\n"); break;
    }
    out.push_back("REFERENCE 0,0\r\n");
    return out;
}

bool Tspl14SetupFromDevMode(const CDevModeView& dm, const TsplPage& page, std::vector<std::string>& out)
{
    size_t p = 0;
    if (dm.SpecVersion() == 0x401)
        p = dm.DriverExtra() == 1049 ? 844 : 516;
    else if (dm.SpecVersion() == 0x400)
        p = 588;
    // The block's last value read is the media handling at +116.
    if (!p || !dm.HasHeader() || !dm.Holds(p, 120)) return false;
    out.clear();
    out.push_back(StrFormat("SPEED %.1f\r\n", MulDiv(dm.Int(p + 12), 20, 254) * 0.5));
    out.push_back(StrFormat("DENSITY %d\r\n", dm.Int(p + 8)));
    switch (dm.Int(p + 116)) {
    case 0: out.insert(out.end(), {"SET CUTTER OFF\r\n", "SET PEEL OFF\r\n"}); break;
    case 1: out.insert(out.end(), {"SET PEEL ON\r\n", "SET CUTTER OFF\r\n"}); break;
    case 2: {
        out.push_back("SET PEEL OFF\r\n");
        const int count = dm.Int(p);
        out.push_back(count > 0 ? StrFormat("SET CUTTER %d\r\n", count) : std::string("SET CUTTER BATCH\r\n"));
        break;
    }
    default: break;
    }
    out.push_back("DIRECTION 1\r\n");
    out.push_back(TsplSizeLine(page));
    const std::string distances = TsplMillimetres(page.vGap * 0.01) + "," + TsplMillimetres(dm.Int(p + 24) * 0.1);
    switch (dm.Int(p + 16)) {
    case 0: out.push_back("GAP " + distances + "\r\n"); break;
    case 1: out.push_back("BLINE " + distances + "\r\n"); break;
    default: break;
    }
    out.push_back("OFFSET " + TsplMillimetres(dm.Int(p + 40) * 0.1) + "\r\n");
    // The reference point is kept in tenths of a millimetre.
    const int x = UnitsToDots(dm.Int(p + 64) * 10, page.hDpi), y = UnitsToDots(dm.Int(p + 68) * 10, page.vDpi);
    out.push_back(StrFormat("REFERENCE %d,%d\r\n", x, y));
    return true;
}

// ---- field and shape lines -------------------------------------------------

std::string TsplQuoted(std::string_view data) { return "\"" + TsplQuotedData(data) + "\""; }

std::string TsplTextLine(CPoint at, std::string_view font, int quarterTurns, CSize m, std::string_view data)
{
    return StrFormat("TEXT %d,%d,\"%s\",%d,%d,%d,", at.x, at.y, std::string(font).c_str(),
                     TsplRotationDegrees(quarterTurns), int(m.cx), int(m.cy)) +
           std::string(data) + "\r\n";
}

std::string TsplBarcodeLine(CPoint at, std::string_view type, int height, bool readable, int quarterTurns, int narrow,
                            int wide, std::string_view data)
{
    return StrFormat("BARCODE %d,%d,\"%s\",%d,%c,%d,%d,%d,", at.x, at.y, std::string(type).c_str(), height,
                     readable ? '1' : '0', TsplRotationDegrees(quarterTurns), narrow, wide) +
           std::string(data) + "\r\n";
}

std::string TsplBarLine(int x, int y, int width, int height) { return StrFormat("BAR %d,%d,%d,%d\r\n", x, y, width, height); }

std::string TsplBoxLine(int x, int y, int width, int height, int pen)
{
    return StrFormat("BOX %d,%d,%d,%d,%d\r\n", x, y, x + width, y + height, pen);
}

std::string TsplPutPcxLine(int x, int y, std::string_view name)
{
    return StrFormat("PUTPCX %d,%d,\"%s.PCX\"\r\n", x, y, std::string(name).c_str());
}

std::string TsplGraphicDownload(std::string_view name, size_t bytes, bool flash)
{
    return StrFormat(flash ? "DOWNLOAD F,\"%s.PCX\",%zu," : "DOWNLOAD \"%s.PCX\",%zu,", std::string(name).c_str(), bytes);
}

std::string TsplCounterLines(int number, int step, std::string_view start)
{
    return StrFormat("SET COUNTER @%d %d\r\n@%d= ", number, step, number) + TsplQuoted(start) + "\r\n";
}

std::string TsplTypedValueLine(int number, std::string_view value)
{
    return StrFormat("E%d$= ", number) + TsplQuoted(value) + "\r\n";
}
