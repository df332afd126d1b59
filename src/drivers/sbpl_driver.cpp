#include "drivers/sbpl_driver.h"

#include <algorithm>
#include <climits>

#include "data/variable.h"
#include "drivers/command_helpers.h"
#include "drivers/epl_commands.h"
#include "drivers/zpl_commands.h"
#include "encoders/linear_entries.h"
#include "encoders/symbology.h"
#include "model/document.h"
#include "model/drawbarcode.h"
#include "model/drawline.h"
#include "model/labelformat.h"
#include "model/printer_font_table.h"
#include "platform/devmode.h"
#include "platform/monobitmap.h"
#include "platform/strutil.h"
#include "print/print_port.h"

namespace {

// "Q" counts six digits.
constexpr int kMostPerFormat = 999999;

}  // namespace

BOOL CSbplDriver::Put(CPrintPort* port, const std::string& text) { return port->Write(text.data(), text.size()); }

SbplPrinter CSbplDriver::Printer() const
{
    SbplPrinter p;
    if (m_pDocument) {
        p.family = m_pDocument->m_nPrinterFamily;
        p.model = m_pDocument->m_nPrinterModel;
    }
    return p;
}

// ---- answers and classification ----------------------------------------------

int CSbplDriver::GetCapability(int query, int arg)
{
    switch (query) {
    case 1: return arg == BS_UPCA || arg == BS_EAN8 || arg == BS_UPCE ? 4 : 8;
    case 2: {
        const SymbologyInfo* s = FindSymbology(arg);
        return s && s->sbpl ? 1 : 0;
    }
    case 9: return 1;
    default: return CPrintDriver::GetCapability(query, arg);
    }
}

int CSbplDriver::ClassifyObject(CDrawObj* obj)
{
    const int variability = CPrintDriver::ClassifyObject(obj);
    if (obj->m_nOutputMethod == OM_NATIVE && IsSlantedLine(obj)) obj->m_nOutputMethod = OM_BITMAP;
    auto* b = dynamic_cast<CDrawBarcode*>(obj);
    if (b && m_pFormat && (obj->m_nOutputMethod == OM_NATIVE || obj->m_nOutputMethod == OM_BARS_NATIVE) &&
        BarcodeHeightDots(*b, m_pFormat->m_nVDpi) > kSbplMostBarHeight)
        obj->m_nOutputMethod = OM_BITMAP;  // taller than the command's three digits
    // The printer draws bars only: an EAN/UPC that shows its digits in its
    // symbol (no line of text of its own) goes whole as a graphic, digits
    // and all.
    if (b && CDrawBarcode::IsEanUpc(b->m_nSymbology) && b->m_nTextPlacement != BTP_NONE && !b->DrawsText() &&
        obj->m_nOutputMethod != OM_BITMAP)
        obj->m_nOutputMethod = OM_BITMAP;
    if (variability != 1) return variability;
    // The printer counts the last digits of what it is given, the same data
    // as many times as the counter's repeat says. A serial whose value does
    // not end in digits or is not the end of the field as sent (a Code 39
    // between its asterisks, a Code 128 whose digits a code set splits, an
    // EAN/UPC line with its check digit), or whose run the counter cannot
    // hold, is made label by label instead; so is a barcode that does not
    // go as native bars.
    bool countable = !(b && obj->m_nOutputMethod != OM_NATIVE);
    CVariable* serial = CountedSerialOf(obj);
    if (countable)
        countable = serial && SbplCountable(std::max(1, serial->PrinterSerialRows()), obj->m_nSerialStep);
    if (countable) {
        CLabelPos pos;
        const std::string value = serial->GetValue(&pos, obj);
        std::string field = obj->GetLabelText(&pos);
        if (b) {
            field = BarcodeData(*b, &pos);
            const bool line = b->m_nTextPlacement == BTP_ABOVE || b->m_nTextPlacement == BTP_BELOW ||
                              (b->m_nTextPlacement == BTP_DEFAULT && !b->m_strFontName.empty());
            if (line && !EndsWith(b->GetHumanReadable(&pos), value)) countable = false;
        }
        const bool digit = !value.empty() && value.back() >= '0' && value.back() <= '9';
        if (!digit || !EndsWith(field, value)) countable = false;
    }
    if (countable) return variability;
    obj->m_nVariability = 2;
    return 2;
}

// ---- setup and formats --------------------------------------------------------

int CSbplDriver::RowWidthDots() const
{
    if (!m_pFormat) return 0;
    const CLabelFormat& f = *m_pFormat;
    const int across = std::max(1, int(f.m_nColumns));
    return UnitsToDots(across * f.m_nLabelWidth + (across - 1) * f.m_nHGap, f.m_nHDpi);
}

int CSbplDriver::LabelHeightDots() const { return m_pFormat ? UnitsToDots(m_pFormat->m_nLabelHeight, m_pFormat->m_nVDpi) : 0; }

int CSbplDriver::BaseReferenceH() const
{
    if (!m_pFormat) return 0;
    const int offset = UnitsToDots(m_pFormat->m_nHAdjust, m_pFormat->m_nHDpi);
    return std::abs(SbplHeadWidth(Printer()) - offset - RowWidthDots());
}

int CSbplDriver::BaseReferenceV() const
{
    return m_pFormat ? std::abs(UnitsToDots(m_pFormat->m_nVAdjust, m_pFormat->m_nVDpi)) : 0;
}

BOOL CSbplDriver::SendSetup(CPrintPort* port)
{
    if (!m_bDataFixed) m_data = SatoDriverDataFromDevMode(CDevModeView(m_jobDevMode));
    m_graphicCache.clear();
    return Put(port, SbplSetupJobs(m_data, Printer(), BaseReferenceH(), BaseReferenceV()));
}

std::string CSbplDriver::FormatOpening() const { return "\x02\x1b" "A"; }

std::string CSbplDriver::FormatClosing(int quantity) const
{
    std::string out = m_data.flag != 0 ? "\x1b~A1" : "";
    return out + StrFormat("\x1bQ%d\x1bZ\x03", quantity);
}

int CSbplDriver::GraphicMode() const { return SbplGraphicMode(m_data.graphicMode); }

BOOL CSbplDriver::PrintFormat(CPrintPort* port, CLabelPos* first, int across, int quantity, int replicates, int pass)
{
    const int copies = std::max(1, replicates);
    const int most = std::max(1, kMostPerFormat / copies);
    quantity = std::max(1, quantity);
    for (int done = 0; done < quantity;) {
        const int part = std::min(quantity - done, most);
        // A later part of a printer-counted run starts where the printer
        // stopped counting; other formats repeat the same labels.
        CLabelPos start = *first;
        if (pass == 1)
            start.m_nLabel = int(std::min<long long>(INT_MAX, start.m_nLabel + (long long)done * copies * across));
        std::vector<std::uint8_t> bytes;
        CPrintPort format(&bytes);
        format.Open();
        m_strRefusal.clear();
        m_nRepeat = copies;
        m_nTurn = -1;
        Put(&format, FormatOpening());
        EmitRow(&format, start, across, pass, replicates);
        Put(&format, FormatClosing(part * copies));
        if (TakeRefusal()) return FALSE;
        if (!port->Write(bytes.data(), bytes.size())) return FALSE;
        FormatSent();
        done += part;
    }
    return TRUE;
}

BOOL CSbplDriver::DownloadGraphic(CPrintPort*, const std::string& name, const CMonoBitmap& bitmap)
{
    if (bitmap.IsEmpty()) return TRUE;
    const int mode = GraphicMode();
    std::string data = SbplGraphic(bitmap, mode == 0 ? GetImageFileData(bitmap, IMAGE_PCX) : std::vector<std::uint8_t>(), mode);
    // A PCX file longer than the command's five digits goes as raw rows,
    // which the printer counts by the graphic's size.
    if (data.empty() && mode == 0) data = SbplGraphic(bitmap, {}, 1);
    if (data.empty()) {
        m_strError = StrFormat("The graphic %s of %d x %d dots is larger than an SBPL graphic can be", name.c_str(),
                               bitmap.Width(), bitmap.Height());
        return FALSE;
    }
    auto same = std::find_if(m_graphicCache.begin(), m_graphicCache.end(),
                             [&](const GraphicCacheEntry& e) { return e.name == name; });
    std::vector<std::uint8_t> bytes(data.begin(), data.end());
    if (same != m_graphicCache.end())
        same->data = std::move(bytes);
    else
        m_graphicCache.push_back({name, std::move(bytes)});
    return TRUE;
}

std::string CSbplDriver::EncodeBarcodeData(const std::string& data, int mode)
{
    return SbplCode128Data(Code128ToCaret(data.c_str(), mode));
}

// ---- coordinates --------------------------------------------------------------

void CSbplDriver::MapLabelPoint(CPoint* point, int column)
{
    if (!m_pFormat) return;
    const CLabelFormat& f = *m_pFormat;
    const int offset = UnitsToDots(f.m_nLeftMargin + column * (f.m_nLabelWidth + f.m_nHGap), f.m_nHDpi);
    point->x = RowWidthDots() - offset - point->x;
    point->y = LabelHeightDots() - point->y;
}

void CSbplDriver::ConvertSize(CPoint* size)
{
    if (m_pFormat) *size = UnitsToDotsPair(*m_pFormat, *size);
}

CPoint CSbplDriver::GetAnchorPoint(int left, int top, int right, int bottom, int rotation)
{
    return EplAnchorPoint(left, top, right, bottom, rotation);
}

// ---- fields -------------------------------------------------------------------

bool CSbplDriver::Refuses(const CDrawObj* obj, const std::string& data)
{
    const size_t at = SbplForbiddenByte(data);
    if (at == std::string::npos) return false;
    KeepRefusal(RefusedDataMessage("SBPL", obj, EmittingLabel(), data, at,
                                   data[at] == kSbplEsc ? "the start of a command" : "the end of the job"));
    return true;
}

bool CSbplDriver::RefusesCode128(const CDrawObj* obj, const std::string& data)
{
    const size_t at = data.find('>');
    if (at == std::string::npos) return false;
    KeepRefusal(RefusedDataMessage("SBPL", obj, EmittingLabel(), data, at,
                                   "the start of a Code 128 function code"));
    return true;
}

std::string CSbplDriver::BarcodeData(CDrawBarcode& b, CLabelPos* pos)
{
    const std::string data = b.PrepareData(b.GetLabelText(pos));
    switch (b.m_nSymbology) {
    case BS_CODE39: return "*" + ToUpperAscii(data) + "*";
    case BS_CODE128: return EncodeBarcodeData(data, Code128Mode(b));
    // The EAN-13 command draws a UPC-A as the EAN-13 of its number with a
    // leading 0: the same bars.
    case BS_UPCA: return data.empty() ? data : "0" + data;
    default: return data;
    }
}

std::string CSbplDriver::CounterOf(const CDrawObj* obj, int pass) const
{
    if (obj->m_nVariability != 1 || pass != 1) return std::string();
    return SbplCounter(m_nRepeat, obj->m_nSerialStep);
}

BOOL CSbplDriver::DrawText(CPrintPort* port, int x, int y, CDrawObj* obj, const std::string& text, int pass)
{
    const CPrinterFontTable* table = m_pDocument ? m_pDocument->m_fontTable.get() : nullptr;
    const PrinterFontCell cell = FindPrinterFontCell(table, obj);
    // Only a printer font is ever written natively.
    if (!cell.font) return TRUE;
    if (Refuses(obj, text)) return TRUE;
    const CPrinterFontEntry& font = *cell.font;
    const int across = font.m_nCellWidth > 0 ? cell.width / font.m_nCellWidth : 1;
    const int down = font.m_nCellHeight > 0 ? cell.height / font.m_nCellHeight : 1;
    // Each field says its rotation: one left in force by the field before
    // would turn it.
    m_nTurn = SbplFieldRotation(obj->m_nRotation & 3);
    return Put(port, SbplPosition(x, y) + SbplRotation(m_nTurn) + CounterOf(obj, pass) +
                         SbplTextField(font.m_strCode, across, down, text));
}

BOOL CSbplDriver::DrawBarcode(CPrintPort* port, CDrawObj* obj, int x, int y, CDrawBarcode* b, CLabelPos* pos, int pass)
{
    const SymbologyInfo* s = FindSymbology(b->m_nSymbology);
    if (!s || !s->sbpl || !m_pFormat) return TRUE;
    const std::string prepared = b->PrepareData(b->GetLabelText(pos));
    // Checked before the Code 128 codes are made: they stop at a NUL.
    if (Refuses(obj, prepared)) return TRUE;
    if (b->m_nSymbology == BS_CODE128 && RefusesCode128(obj, prepared)) return TRUE;
    const std::string data = BarcodeData(*b, pos);
    if (Refuses(obj, data)) return TRUE;
    const int rotation = b->m_nRotation & 3;
    const int narrow = BarcodeModuleDots(*b, m_pFormat->m_nHDpi);
    const int wide = MulDiv(b->m_nRatio, narrow, 100);
    const std::string command =
        SbplBarcodeCommand(b->m_nSymbology, narrow, wide, BarcodeHeightDots(*b, m_pFormat->m_nVDpi), data);
    if (command.empty()) {
        KeepRefusal(StrFormat("%s on label %d cannot be printed in SBPL: its Code 93 data of %zu characters is "
                              "longer than the %zu the printer's command counts; printing stopped before that label",
                              ObjectForMessage(obj).c_str(), EmittingLabel(), data.size(), kSbplMostCode93Length));
        return TRUE;
    }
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
    // The printer's frame runs the other way.
    x -= to.x - from.x;
    y -= to.y - from.y;
    m_nTurn = SbplFieldRotation(rotation);
    return Put(port, SbplPosition(x, y) + SbplRotation(m_nTurn) + CounterOf(obj, pass) + command);
}

BOOL CSbplDriver::DrawLine(CPrintPort* port, int x, int y, int cx, int cy, int direction)
{
    // (x, y) is the line's far corner in the printer's frame.
    m_nTurn = 0;
    return Put(port, SbplLine(x - cx, y - cy, cx, cy, direction == LINE_HORIZONTAL));
}

BOOL CSbplDriver::DrawRect(CPrintPort* port, int x, int y, int cx, int cy, int thickness)
{
    CPoint pen(thickness, thickness);
    ConvertSize(&pen);
    m_nTurn = 0;
    return Put(port, SbplBox(x - cx, y - cy, cx, cy, std::max(pen.x, pen.y)));
}

BOOL CSbplDriver::DrawGraphic(CPrintPort* port, CDrawObj*, int x, int y, const std::string& name)
{
    auto g = std::find_if(m_graphicCache.begin(), m_graphicCache.end(),
                          [&](const GraphicCacheEntry& e) { return e.name == name; });
    if (g == m_graphicCache.end()) return TRUE;
    std::string out;
    // Graphics are placed turned half round, from their far corner.
    if (m_nTurn != 2) out += SbplRotation(2);
    m_nTurn = 2;
    out += SbplPosition(x, y);
    out.append(g->data.begin(), g->data.end());
    return Put(port, out);
}

// ---- the FARS variant -----------------------------------------------------------

BOOL CSbpl17Driver::LoadPrinterSettings(BOOL ownSettings)
{
    // A label printed on a port of the program's own whose settings were
    // never stored has nothing to load: its zero block would send speed 0
    // and darkness 0.
    if (ownSettings && m_pFormat && m_pFormat->GetProperty(LFP_PRINTER_SETTINGS).empty()) {
        m_settings.fill(0);
        m_bKnown = false;
        return TRUE;
    }
    if (CPrintDriver::LoadPrinterSettings(ownSettings)) {
        m_bKnown = true;
        return TRUE;
    }
    m_bKnown = Sbpl17SettingsFromDevMode(CDevModeView(m_jobDevMode), m_settings);
    return TRUE;
}

BOOL CSbpl17Driver::SendSetup(CPrintPort* port)
{
    m_graphicCache.clear();
    m_bOpen = true;
    return Put(port, Sbpl17SetupRun(m_settings, m_bKnown, BaseReferenceH(), BaseReferenceV(), RowWidthDots(),
                                    LabelHeightDots()));
}

std::string CSbpl17Driver::FormatOpening() const
{
    if (m_bOpen) return std::string();
    return "\x1b" "A" + SbplBaseReference(BaseReferenceH(), BaseReferenceV()) + SbplMediaSize(RowWidthDots(), LabelHeightDots());
}

std::string CSbpl17Driver::FormatClosing(int quantity) const { return StrFormat("\x1bQ%d\x1bZ", quantity); }

BOOL CSbpl17Driver::EndJob(CPrintPort* port) { return Put(port, "\x03"); }
