#include "drivers/command_helpers.h"

#include "data/variable.h"
#include "drivers/zpl_commands.h"
#include "model/drawbarcode.h"
#include "model/drawline.h"
#include "model/drawtext.h"
#include "model/labelformat.h"
#include "model/printer_font_table.h"
#include "platform/strutil.h"

CPoint LabelColumnOffset(const CLabelFormat& format, int column, bool withLeftMargin)
{
    const int x = (withLeftMargin ? format.m_nLeftMargin : 0) + format.m_nHAdjust +
                  column * (format.m_nLabelWidth + format.m_nHGap);
    return CPoint(UnitsToDots(x, format.m_nHDpi), UnitsToDots(format.m_nVAdjust, format.m_nVDpi));
}

int ContinuousLabelLength(const CLabelFormat& format)
{
    return UnitsToDots(format.m_nLabelHeight + format.m_nVGap, format.m_nHDpi);
}

CPoint UnitsToDotsPair(const CLabelFormat& format, CPoint size)
{
    return CPoint(UnitsToDots(size.x, format.m_nHDpi), UnitsToDots(size.y, format.m_nVDpi));
}

PrinterFontCell FindPrinterFontCell(const CPrinterFontTable* table, const std::string& name, int height,
                                    int stretch)
{
    PrinterFontCell cell;
    if (!table) return cell;
    cell.font = table->Find(name);
    if (!cell.font) return cell;
    const CSize size = table->GetCellSize(*cell.font, height, stretch);
    cell.width = size.cx;
    cell.height = size.cy;
    return cell;
}

PrinterFontCell FindPrinterFontCell(const CPrinterFontTable* table, const CDrawObj* obj)
{
    if (const auto* text = dynamic_cast<const CDrawText*>(obj))
        return FindPrinterFontCell(table, text->m_strFontName, text->m_nFontHeight, text->m_nStretch);
    if (const auto* barcode = dynamic_cast<const CDrawBarcode*>(obj))
        return FindPrinterFontCell(table, barcode->m_strFontName, barcode->m_nFontHeight, barcode->m_nFontWidth);
    return PrinterFontCell();
}

int Code128Mode(const CDrawBarcode& barcode)
{
    return 100 + barcode.m_code128.codeSet + (barcode.m_code128.ean128 ? 10 : 0);
}

int BarcodeModuleDots(const CDrawBarcode& barcode, int hdpi) { return MulDiv(barcode.m_nModuleWidth, hdpi, 100000); }

int BarcodeHeightDots(const CDrawBarcode& barcode, int vdpi) { return UnitsToDots(barcode.m_nBarHeight, vdpi); }

size_t PrivateSettingsOffset(WORD specVersion)
{
    switch (specVersion) {
    case 0x400: return 0x4F8;
    case 0x401: return 0x564;
    default: return 0;
    }
}

bool IsSlantedLine(const CDrawObj* obj)
{
    if (!obj || obj->m_nType != OBJ_LINE) return false;
    const int direction = static_cast<const CDrawLine*>(obj)->m_nDirection;
    return direction != LINE_HORIZONTAL && direction != LINE_VERTICAL;
}

CVariable* CountedSerialOf(const CDrawObj* obj)
{
    for (auto it = obj->m_variables.rbegin(); it != obj->m_variables.rend(); ++it)
        if ((*it)->m_nKind == VK_SERIAL) return *it;
    return nullptr;
}

CRect EanBarsOnly(CRect bars, int symbology, int module, int rotation)
{
    const int before = ZplEanQuietZone(symbology, false) * module;
    const int after = ZplEanQuietZone(symbology, true) * module;
    switch (rotation & 3) {
    case 0: return CRect(bars.left + before, bars.top, bars.right - after, bars.bottom);
    case 1: return CRect(bars.left, bars.top + after, bars.right, bars.bottom - before);
    case 2: return CRect(bars.left + after, bars.top, bars.right - before, bars.bottom);
    default: return CRect(bars.left, bars.top + before, bars.right, bars.bottom - after);
    }
}

std::string ObjectForMessage(const CDrawObj* obj)
{
    if (!obj) return "an object";
    static const char* const kKinds[] = {"object", "barcode", "text object", "picture", "line", "rectangle", "group"};
    const char* kind = obj->m_nType >= 0 && obj->m_nType <= OBJ_GROUP ? kKinds[obj->m_nType] : "object";
    std::string out = StrFormat("%s #%d", kind, int(obj->m_nID));
    const std::string comment = obj->CommentFirstLine();
    if (!comment.empty()) out += " \"" + comment + "\"";
    return out;
}

std::string ByteForMessage(unsigned char byte)
{
    static const char* const kControls[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                            "BS",  "TAB", "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                            "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                            "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    if (byte < 32) return StrFormat("%s (0x%02X)", kControls[byte], unsigned(byte));
    if (byte == 127) return "DEL (0x7F)";
    return StrFormat("\"%c\" (0x%02X)", char(byte), unsigned(byte));
}

std::string RefusedDataMessage(const char* language, const CDrawObj* obj, int label, std::string_view data,
                               size_t at, const char* takenAs)
{
    const std::string what = obj ? ObjectForMessage(obj) : std::string("a graphic name");
    const std::string where = label > 0 ? StrFormat(" on label %d", label) : std::string();
    const unsigned char byte = at < data.size() ? static_cast<unsigned char>(data[at]) : 0;
    return StrFormat("%s%s cannot be printed in %s: its data holds %s at character %zu, which the printer would take "
                     "as %s, and %s has no escape for it; printing stopped before that label",
                     what.c_str(), where.c_str(), language, ByteForMessage(byte).c_str(), at + 1, takenAs, language);
}

std::string TranslateCode128Caret(std::string_view caret, const Code128Codes& codes)
{
    std::string out;
    out.reserve(caret.size() + 8);
    size_t i = 0;
    if (caret.size() >= 2 && caret[0] == '^') {
        const char set = caret[1];
        if (set >= 'A' && set <= 'C') {
            out += codes.start[set - 'A'];
            i = 2;
        } else if (codes.leadingPairIsStart) {
            i = 2;
        }
    }
    for (; i < caret.size(); ++i) {
        const char c = caret[i];
        if (c != '^') {
            const char* escaped = nullptr;
            for (const auto& e : codes.escapes)
                if (e.text && e.c == c) escaped = e.text;
            if (escaped)
                out += escaped;
            else
                out += c;
            continue;
        }
        if (i + 1 >= caret.size()) break;
        switch (caret[++i]) {
        case '1': out += codes.fnc1; break;
        case '2': out += codes.fnc2; break;
        case '3': out += codes.fnc3; break;
        case 'A': out += codes.codeA; break;
        case 'B': out += codes.codeB; break;
        case 'C': out += codes.codeC; break;
        case 'S': out += codes.shift; break;
        case '^': out += codes.caret; break;
        default: break;
        }
    }
    return out;
}

void StoredFormCheck::Clear()
{
    m_stored.clear();
    m_format.clear();
    m_graphics.clear();
}

std::string StoredFormCheck::Mismatch(const std::string& form, int label) const
{
    for (size_t i = 0; i < m_format.size(); ++i) {
        if (i < m_stored.size() && m_format[i] == m_stored[i]) continue;
        const CDrawObj* obj = m_format[i].first;
        return StrFormat("%s prints other data on label %d than the form \"%s\" stored in the printer holds (the "
                         "printer keeps one form for the whole run and fills in only its counters and typed values); "
                         "print it without \"Download Form\"",
                         obj ? ObjectForMessage(obj).c_str() : "an object", label, form.c_str());
    }
    return std::string();
}

std::string StoredFormCheck::GraphicChange(const std::string& form, const std::string& name,
                                           const std::vector<std::uint8_t>& image, const CDrawObj* obj)
{
    const auto known = m_graphics.find(name);
    if (known == m_graphics.end()) {
        m_graphics.emplace(name, image);
        return std::string();
    }
    if (known->second == image) return std::string();
    const std::string what = obj ? ObjectForMessage(obj) : "graphic " + name;
    return StrFormat("%s changes from label to label, but the printer keeps one form \"%s\" for the whole run; "
                     "print it without \"Download Form\"",
                     what.c_str(), form.c_str());
}
