#include "drivers/ezpl_driver.h"

#include <algorithm>

#include "data/variable.h"
#include "drivers/command_helpers.h"
#include "drivers/epl_commands.h"
#include "drivers/zpl_commands.h"
#include "encoders/linear_entries.h"
#include "encoders/symbology.h"
#include "model/document.h"
#include "model/drawbarcode.h"
#include "model/drawline.h"
#include "model/drawtext.h"
#include "model/labelformat.h"
#include "model/printer_font_catalog.h"
#include "model/printer_font_table.h"
#include "platform/devmode.h"
#include "platform/strutil.h"
#include "print/print_port.h"

namespace {

BOOL Put(CPrintPort* port, const std::string& text) { return port->Write(text.data(), text.size()); }

// How many digits end a value.
size_t TrailingDigits(const std::string& value)
{
    size_t n = 0;
    while (n < value.size() && value[value.size() - 1 - n] >= '0' && value[value.size() - 1 - n] <= '9') ++n;
    return n;
}

bool IsScalableKind(int kind) { return kind >= PFK_ZEBRA_SCALABLE && kind <= PFK_SCALABLE_WIDE; }

// An EAN/UPC symbol without a line of text of its own shows its digits in
// the symbol whatever its placement (but None): the printer's own line
// stands for them.
bool DigitsInSymbol(const CDrawBarcode& b)
{
    return CDrawBarcode::IsEanUpc(b.m_nSymbology) && b.m_nTextPlacement != BTP_NONE && !b.DrawsText();
}

}  // namespace

// ---- answers and classification ----------------------------------------------

int CEzplDriver::GetCapability(int query, int arg)
{
    switch (query) {
    case 1: return IsEanUpcSymbology(arg) ? 4 : 10;
    case 2: {
        const SymbologyInfo* s = FindSymbology(arg);
        return s && s->ezpl ? 1 : 0;
    }
    case 8: return 0;
    default: return CPrintDriver::GetCapability(query, arg);
    }
}

int CEzplDriver::ClassifyObject(CDrawObj* obj)
{
    const int variability = CPrintDriver::ClassifyObject(obj);
    if (obj->m_nOutputMethod == OM_NATIVE && IsSlantedLine(obj)) obj->m_nOutputMethod = OM_BITMAP;
    // Native bars with their line above or below as a graphic would leave
    // such a symbol without its digits and place an empty graphic: it goes
    // as one native field with the printer's line.
    if (obj->m_nType == OBJ_BARCODE && obj->m_nOutputMethod == OM_BARS_NATIVE &&
        DigitsInSymbol(*static_cast<CDrawBarcode*>(obj)))
        obj->m_nOutputMethod = OM_NATIVE;
    if (variability != 1) return variability;
    // The printer counts on the digits at the end of the field: a field
    // whose data as sent does not end with the serial's value, or whose
    // value does not end in digits (a Code 128 whose digits a code set
    // splits, a readable line with its check digit), is made label by
    // label instead.
    CVariable* serial = CountedSerialOf(obj);
    bool countable = serial != nullptr;
    if (countable) {
        CLabelPos pos;
        const std::string value = serial->GetValue(&pos, obj);
        std::string field = obj->GetLabelText(&pos);
        if (auto* b = dynamic_cast<CDrawBarcode*>(obj)) {
            field = BarcodeData(*b, &pos);
            const bool line = b->m_nTextPlacement == BTP_ABOVE || b->m_nTextPlacement == BTP_BELOW;
            if (line && !EndsWith(b->GetHumanReadable(&pos), value)) countable = false;
        }
        if (TrailingDigits(value) == 0 || !EndsWith(field, value)) countable = false;
    }
    if (countable) return variability;
    obj->m_nVariability = 2;
    return 2;
}

// ---- setup and formats --------------------------------------------------------

BOOL CEzplDriver::SendSetup(CPrintPort* port)
{
    if (!m_bDataFixed) m_data = GodexDriverDataFromDevMode(CDevModeView(m_jobDevMode));
    m_stored.clear();
    EzplMedia media;
    if (m_pFormat) {
        const CLabelFormat& f = *m_pFormat;
        const int across = std::max(1, int(f.m_nColumns));
        media.height = f.m_nLabelHeight;
        media.gap = f.m_nVGap;
        media.rowWidth = across * f.m_nLabelWidth + (across - 1) * f.m_nHGap;
        media.mediaType = f.m_nMediaType;
    }
    return Put(port, EzplSetupLines(m_data, media));
}

BOOL CEzplDriver::PrintFormat(CPrintPort* port, CLabelPos* first, int across, int quantity, int replicates, int pass)
{
    std::vector<std::uint8_t> bytes;
    CPrintPort format(&bytes);
    format.Open();
    m_strRefusal.clear();
    m_nCounter = 0;
    Put(&format, StrFormat("^P%d\r\n^C%d\r\n^L\r\n", std::max(1, quantity), std::max(1, replicates)));
    EmitRow(&format, *first, across, pass, replicates);
    Put(&format, "E\r\n~AI\r\n");
    if (TakeRefusal()) return FALSE;
    return port->Write(bytes.data(), bytes.size());
}

BOOL CEzplDriver::DownloadGraphic(CPrintPort* port, const std::string& name, const CMonoBitmap& bitmap)
{
    const size_t at = EzplForbiddenNameByte(name);
    if (at != std::string::npos) {
        m_strError = RefusedDataMessage("EZPL", nullptr, 0, name, at, "the end of the graphic's name");
        return FALSE;
    }
    const std::vector<std::uint8_t> image = GetImageFileData(bitmap, IMAGE_PCX);
    if (image.empty()) return TRUE;  // nothing the printer could store
    m_stored.insert(name);
    return Put(port, EzplGraphicDownload(name, image.size())) && port->Write(image.data(), image.size());
}

std::string CEzplDriver::EncodeBarcodeData(const std::string& data, int mode)
{
    return EzplCode128Data(Code128ToCaret(data.c_str(), mode));
}

// ---- coordinates --------------------------------------------------------------

void CEzplDriver::MapLabelPoint(CPoint* point, int column)
{
    if (!m_pFormat) return;
    const CPoint offset = LabelColumnOffset(*m_pFormat, column, false);
    point->x += offset.x;
    point->y += offset.y;
}

void CEzplDriver::ConvertSize(CPoint* size)
{
    if (m_pFormat) *size = UnitsToDotsPair(*m_pFormat, *size);
}

CPoint CEzplDriver::GetAnchorPoint(int left, int top, int right, int bottom, int rotation)
{
    return EplAnchorPoint(left, top, right, bottom, rotation);
}

// ---- fields -------------------------------------------------------------------

bool CEzplDriver::Refuses(const CDrawObj* obj, const std::string& data)
{
    const size_t at = EzplForbiddenByte(data);
    if (at == std::string::npos) return false;
    KeepRefusal(RefusedDataMessage("EZPL", obj, EmittingLabel(), data, at,
                                   data[at] == '^' ? "the start of a date, time, counter or variable"
                                                   : "the end of the command line"));
    return true;
}

std::string CEzplDriver::BarcodeData(CDrawBarcode& b, CLabelPos* pos)
{
    const std::string data = b.PrepareData(b.GetLabelText(pos));
    switch (b.m_nSymbology) {
    case BS_CODE39: return ToUpperAscii(data);
    case BS_CODE128: return EncodeBarcodeData(data, Code128Mode(b));
    default: return data;
    }
}

bool CEzplDriver::Counted(CDrawObj* obj, int pass, const std::string& data, std::string& counter,
                          std::string& field)
{
    if (obj->m_nVariability != 1 || pass != 1 || !m_pEmitting) return false;
    CVariable* serial = CountedSerialOf(obj);
    if (!serial) return false;
    const std::string value = serial->GetValue(m_pEmitting, obj);
    const size_t digits = TrailingDigits(value);
    if (digits == 0 || !EndsWith(data, value)) return false;
    // The counter holds the number's digits; what stands before them is
    // the field's own text.
    const int number = m_nCounter++;
    counter = EzplCounterLine(number, value.substr(value.size() - digits), obj->m_nSerialStep);
    field = data.substr(0, data.size() - digits) + StrFormat("^C%d", number);
    return true;
}

BOOL CEzplDriver::DrawText(CPrintPort* port, int x, int y, CDrawObj* obj, const std::string& text, int pass)
{
    const CPrinterFontTable* table = m_pDocument ? m_pDocument->m_fontTable.get() : nullptr;
    const PrinterFontCell cell = FindPrinterFontCell(table, obj);
    // Only a printer font is ever written natively.
    if (!cell.font || cell.font->m_strCode.empty()) return TRUE;
    if (Refuses(obj, text)) return TRUE;
    const CPrinterFontEntry& f = *cell.font;
    char font = f.m_strCode[0];
    int across = f.m_nCellWidth > 0 ? cell.width / f.m_nCellWidth : 1;
    int down = f.m_nCellHeight > 0 ? cell.height / f.m_nCellHeight : 1;
    if (IsScalableKind(f.m_nKind)) {
        // The catalogue's one scalable face is eight fonts on the printer.
        int height = 0, stretch = 0;
        if (const auto* b = dynamic_cast<const CDrawBarcode*>(obj)) {
            height = b->m_nFontHeight;
            stretch = b->m_nFontWidth;
        } else if (const auto* t = dynamic_cast<const CDrawText*>(obj)) {
            height = t->m_nFontHeight;
            stretch = t->m_nStretch;
        }
        const EzplScalableChoice c = EzplScalableFont(height / 100, stretch);
        font = c.font;
        across = c.across;
        down = c.down;
    }
    const int rotation = EzplRotation(obj->m_nRotation & 3);
    std::string counter, field;
    if (Counted(obj, pass, text, counter, field))
        return Put(port, counter + EzplTextLine(font, x, y, across, down, rotation, field));
    return Put(port, EzplTextLine(font, x, y, across, down, rotation, text));
}

BOOL CEzplDriver::DrawBarcode(CPrintPort* port, CDrawObj* obj, int x, int y, CDrawBarcode* b, CLabelPos* pos, int pass)
{
    const SymbologyInfo* s = FindSymbology(b->m_nSymbology);
    if (!s || !s->ezpl || !m_pFormat) return TRUE;
    // Checked before the Code 128 codes are made: they stop at a NUL.
    if (Refuses(obj, b->PrepareData(b->GetLabelText(pos)))) return TRUE;
    const std::string data = BarcodeData(*b, pos);
    if (Refuses(obj, data)) return TRUE;
    const int rotation = b->m_nRotation & 3;
    const int narrow = BarcodeModuleDots(*b, m_pFormat->m_nHDpi);
    const int wide = MulDiv(b->m_nRatio, narrow, 100);
    // The base places the field at the corner of the whole object (with its
    // line of text for the placement Default) or of its bars rectangle; the
    // printer starts at its first bar.
    CRect given, object, bars, text;
    b->LayoutBarcode(nullptr, pos, &object, &bars, &text);
    if (b->m_nTextPlacement == BTP_DEFAULT)
        b->GetPrintRect(nullptr, pos, &given, FALSE);
    else
        given = bars;
    const CRect start = EanBarsOnly(bars.Normalized(), b->m_nSymbology, narrow, rotation);
    const CPoint from = GetAnchorPoint(given.left, given.top, given.right, given.bottom, rotation);
    const CPoint to = GetAnchorPoint(start.left, start.top, start.right, start.bottom, rotation);
    x += to.x - from.x;
    y += to.y - from.y;
    const char readable = b->m_nTextPlacement == BTP_DEFAULT || DigitsInSymbol(*b) ? '1' : '0';
    const int height = BarcodeHeightDots(*b, m_pFormat->m_nVDpi);
    std::string counter, field;
    const bool counted = Counted(obj, pass, data, counter, field);
    return Put(port, counter + EzplBarcodeLine(s->ezpl, x, y, narrow, wide, height, EzplRotation(rotation), readable,
                                               counted ? field : data));
}

BOOL CEzplDriver::DrawLine(CPrintPort* port, int x, int y, int cx, int cy, int)
{
    return Put(port, EzplLineLine(x, y, cx, cy));
}

BOOL CEzplDriver::DrawRect(CPrintPort* port, int x, int y, int cx, int cy, int thickness)
{
    CPoint pen(thickness, thickness);
    ConvertSize(&pen);
    return Put(port, EzplBoxLine(x, y, cx, cy, pen.x, pen.y));
}

BOOL CEzplDriver::DrawGraphic(CPrintPort* port, CDrawObj*, int x, int y, const std::string& name)
{
    if (!m_stored.count(name)) return TRUE;
    return Put(port, EzplGraphicLine(x, y, name));
}
