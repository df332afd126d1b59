#include "drivers/ipl_driver.h"

#include <algorithm>
#include <climits>

#include "drivers/command_helpers.h"
#include "drivers/epl_commands.h"
#include "drivers/ipl_commands.h"
#include "drivers/tspl_commands.h"
#include "encoders/linear_entries.h"
#include "encoders/symbology.h"
#include "model/document.h"
#include "model/drawbarcode.h"
#include "model/labelformat.h"
#include "model/printer_font_table.h"
#include "platform/monobitmap.h"
#include "platform/strutil.h"
#include "print/print_port.h"

namespace {

BOOL Put(CPrintPort* port, const std::string& text) { return port->Write(text.data(), text.size()); }

// Fields and lines, boxes and graphics are placed upright.
constexpr int kUpright = 3;

// Room for a counted serial's data, as the printer keeps it.
constexpr int kCountedLength = 200;

// Graphic names stand in the driver's table padded to eight characters.
std::string PaddedName(const std::string& name)
{
    return name.size() >= 8 ? name : name + std::string(8 - name.size(), ' ');
}

// The Code 128 data of a barcode for a label, in IPL's function codes.
std::string Code128Data(CIplDriver& driver, CDrawBarcode& b, CLabelPos* pos)
{
    return driver.EncodeBarcodeData(b.PrepareData(b.GetLabelText(pos)), Code128Mode(b));
}

}  // namespace

int CIplDriver::GetCapability(int query, int arg)
{
    switch (query) {
    case 1: return IsEanUpcSymbology(arg) ? 4 : 8;
    case 2: {
        const SymbologyInfo* s = FindSymbology(arg);
        return s && s->ipl ? 1 : 0;
    }
    case 9: return 1;
    default: return CPrintDriver::GetCapability(query, arg);
    }
}

int CIplDriver::GetDriverSetting(int) { return 0; }

int CIplDriver::ClassifyObject(CDrawObj* obj)
{
    const int variability = CPrintDriver::ClassifyObject(obj);
    if (obj->m_nOutputMethod == OM_NATIVE && IsSlantedLine(obj)) obj->m_nOutputMethod = OM_BITMAP;
    if (variability == 1 && obj->m_nType == OBJ_BARCODE && obj->m_nOutputMethod != OM_BITMAP &&
        obj->m_nOutputMethod != OM_TEXT_NATIVE) {
        auto* b = static_cast<CDrawBarcode*>(obj);
        CLabelPos first;
        if (b->m_nSymbology == BS_CODE128 && IplCode128CountedStart(Code128Data(*this, *b, &first)) == std::string::npos) {
            obj->m_nVariability = 2;
            return 2;
        }
    }
    return variability;
}

int CIplDriver::LabelHeightDots() const
{
    return m_pFormat ? UnitsToDots(m_pFormat->m_nLabelHeight, m_pFormat->m_nVDpi) : 0;
}

BOOL CIplDriver::SendSetup(CPrintPort* port)
{
    m_graphicNames.clear();
    m_nGraphicCount = 0;
    m_nField = 1;
    m_strCollected.clear();
    m_bSerial = false;
    m_strRefusal.clear();
    if (!m_pFormat) return TRUE;
    const CLabelFormat& f = *m_pFormat;
    return Put(port, IplSetup(IplSetupFromFormat(LabelHeightDots(), f.m_nDarkness, f.m_nMediaType, f.m_dwOptions,
                                                 f.m_nSpeed)));
}

BOOL CIplDriver::PrintFormat(CPrintPort* port, CLabelPos* first, int across, int quantity, int replicates, int pass)
{
    const bool serial = pass == 1;
    const int copies = std::max(1, replicates);
    // A counted pass prints `quantity` numbers, each `copies` times; any
    // other prints the same label quantity x copies times.
    const long long total = serial ? std::max(1, quantity) : (long long)std::max(1, quantity) * copies;
    for (long long done = 0; done < total;) {
        const int part = int(std::min<long long>(total - done, kIplMostPerPrint));
        // A later format of a counted run starts where the printer stopped
        // counting.
        CLabelPos start = *first;
        if (serial) start.m_nLabel = int(std::min<long long>(INT_MAX, start.m_nLabel + done * copies * across));
        std::vector<std::uint8_t> bytes;
        CPrintPort format(&bytes);
        format.Open();
        m_strRefusal.clear();
        m_strCollected.clear();
        m_nField = 1;
        m_bSerial = serial;
        Put(&format, IplFormatOpening());
        EmitRow(&format, start, across, pass, replicates);
        Put(&format, IplFormatSelection());
        // The data entered in print mode, framed like every message.
        if (!m_strCollected.empty()) Put(&format, kIplStx + m_strCollected + kIplEtx);
        Put(&format, serial ? IplPrintCommand(part, copies) : IplPrintCommand(1, part));
        Put(&format, IplFormatClosing());
        m_nField = 1;
        m_nGraphicCount = 0;
        m_strCollected.clear();
        m_bSerial = false;
        if (TakeRefusal()) return FALSE;
        if (!port->Write(bytes.data(), bytes.size())) return FALSE;
        done += part;
    }
    return TRUE;
}

int CIplDriver::GraphicNumber(const std::string& name) const
{
    const auto it = std::find(m_graphicNames.begin(), m_graphicNames.end(), PaddedName(name));
    return it == m_graphicNames.end() ? -1 : int(it - m_graphicNames.begin());
}

BOOL CIplDriver::DownloadGraphic(CPrintPort* port, const std::string& name, const CMonoBitmap& bitmap)
{
    if (bitmap.IsEmpty()) return TRUE;
    int number = GraphicNumber(name);
    if (number < 0) {
        if (int(m_graphicNames.size()) > kIplMostGraphics) {
            // A number beyond the printer's would replace another graphic.
            m_strError = StrFormat("the job needs more than %d graphics, the most an IPL printer numbers (0 to %d); "
                                   "printing stopped before the graphic %s",
                                   kIplMostGraphics + 1, kIplMostGraphics, name.c_str());
            return FALSE;
        }
        number = int(m_graphicNames.size());
        m_graphicNames.push_back(PaddedName(name));
    }
    m_nGraphicCount = std::min(m_nGraphicCount + 1, kIplMostGraphics);
    return Put(port, IplGraphicDownload(number, bitmap));
}

void CIplDriver::MapLabelPoint(CPoint* point, int column)
{
    if (!m_pFormat) return;
    const CPoint offset = LabelColumnOffset(*m_pFormat, column, false);
    point->x += offset.x;
    point->y += offset.y;
}

void CIplDriver::ConvertSize(CPoint* size)
{
    if (m_pFormat) *size = UnitsToDotsPair(*m_pFormat, *size);
}

CPoint CIplDriver::GetAnchorPoint(int left, int top, int right, int bottom, int rotation)
{
    return EplAnchorPoint(left, top, right, bottom, rotation);
}

std::string CIplDriver::EncodeBarcodeData(const std::string& data, int mode)
{
    // IPL takes the same function codes as TSPL's manual mode.
    return TsplCode128Data(Code128ToCaret(data.c_str(), mode));
}

void CIplDriver::Refuse(const std::string& why)
{
    KeepRefusal(why);
}

bool CIplDriver::NextField(const CDrawObj* obj, int& number)
{
    if (m_nField > kIplMostFields) {
        // Field 199 again would replace the field before it.
        const int label = EmittingLabel();
        Refuse(StrFormat("%s on label %d cannot be printed in IPL: its format needs more than %d fields, the most "
                         "the printer numbers; printing stopped before that label",
                         obj ? ObjectForMessage(obj).c_str() : "an object", label, kIplMostFields));
        return false;
    }
    number = m_nField++;
    return true;
}

bool CIplDriver::DataPart(const CDrawObj* obj, int number, const std::string& data, std::string& part)
{
    if (IplFitsFixedData(data)) {
        part = IplFixedData(data);
        return true;
    }
    size_t at = std::string::npos;
    const std::string shifted = IplShiftedData(data, &at);
    if (at != std::string::npos) {
        Refuse(RefusedDataMessage("IPL", obj, EmittingLabel(), data, at,
                                  "the command that clears the field"));
        return false;
    }
    part = IplEnteredData(int(data.size()));
    m_strCollected += IplFieldData(number, shifted);
    return true;
}

bool CIplDriver::CountedPart(const CDrawObj* obj, int number, const std::string& data, size_t countedFrom,
                             std::string& part)
{
    countedFrom = std::min(countedFrom, data.size());
    size_t at = std::string::npos, atCounted = std::string::npos;
    const std::string fixed = IplShiftedData(std::string_view(data).substr(0, countedFrom), &at);
    const std::string counted = IplShiftedData(std::string_view(data).substr(countedFrom), &atCounted);
    if (at == std::string::npos && atCounted != std::string::npos) at = countedFrom + atCounted;
    if (at != std::string::npos) {
        Refuse(RefusedDataMessage("IPL", obj, EmittingLabel(), data, at,
                                  "the command that clears the field"));
        return false;
    }
    part = IplEnteredData(std::max(kCountedLength, int(data.size())));
    m_strCollected += IplCountedData(number, fixed, counted, obj->m_nSerialStep);
    return true;
}

BOOL CIplDriver::DrawText(CPrintPort* port, int x, int y, CDrawObj* obj, const std::string& text, int pass)
{
    const CPrinterFontTable* table = m_pDocument ? m_pDocument->m_fontTable.get() : nullptr;
    const PrinterFontCell cell = FindPrinterFontCell(table, obj);
    // Only a printer font is ever written natively.
    if (!cell.font) return TRUE;
    // The magnifications are the characters' own, whatever the field's
    // direction.
    const int widthMul = std::max(1, cell.font->m_nCellWidth > 0 ? cell.width / cell.font->m_nCellWidth : 1);
    const int heightMul = std::max(1, cell.font->m_nCellHeight > 0 ? cell.height / cell.font->m_nCellHeight : 1);
    int number = 0;
    if (!NextField(obj, number)) return TRUE;
    std::string part;
    const bool counted = obj->m_nVariability == 1 && pass == 1 && m_bSerial;
    if (!(counted ? CountedPart(obj, number, text, 0, part) : DataPart(obj, number, text, part))) return TRUE;
    return Put(port, IplTextField(number, IplDirection(obj->m_nRotation), LabelHeightDots() - y, x,
                                  cell.font->m_strCode, widthMul, heightMul, part));
}

BOOL CIplDriver::DrawBarcode(CPrintPort* port, CDrawObj* obj, int x, int y, CDrawBarcode* b, CLabelPos* pos, int pass)
{
    const SymbologyInfo* s = FindSymbology(b->m_nSymbology);
    if (!s || !s->ipl || !m_pFormat) return TRUE;
    std::string data;
    if (b->m_nSymbology == BS_CODE128)
        data = Code128Data(*this, *b, pos);
    else if (b->m_nSymbology == BS_CODE39)
        data = ToUpperAscii(b->PrepareData(b->GetLabelText(pos)));
    else
        data = b->PrepareData(b->GetLabelText(pos));
    const int rotation = b->m_nRotation & 3;
    if (b->m_nTextPlacement == BTP_DEFAULT) {
        // The base places the whole object, its line of text included; the
        // printer places the bars, so the field starts at the bars' corner.
        CRect whole, object, bars, text;
        b->GetPrintRect(nullptr, pos, &whole, FALSE);
        b->LayoutBarcode(nullptr, pos, &object, &bars, &text);
        whole = whole.Normalized();
        bars = bars.Normalized();
        const CPoint from = GetAnchorPoint(whole.left, whole.top, whole.right, whole.bottom, rotation);
        const CPoint to = GetAnchorPoint(bars.left, bars.top, bars.right, bars.bottom, rotation);
        x += to.x - from.x;
        y += to.y - from.y;
    }
    const int narrow = BarcodeModuleDots(*b, m_pFormat->m_nHDpi);
    const int wide = MulDiv(b->m_nRatio, narrow, 100);
    const int height = BarcodeHeightDots(*b, m_pFormat->m_nVDpi);
    const int ratio = s->family == SymbologyFamily::TwoWidth ? IplRatioCode(narrow, wide) : -1;
    int number = 0;
    if (!NextField(obj, number)) return TRUE;
    std::string part;
    bool ok = false;
    if (obj->m_nVariability == 1 && pass == 1 && m_bSerial) {
        // The function codes stay out of the part the printer counts.
        size_t from = b->m_nSymbology == BS_CODE128 ? IplCode128CountedStart(data) : 0;
        if (from == std::string::npos) from = 0;
        ok = CountedPart(obj, number, data, from, part);
    } else {
        ok = DataPart(obj, number, data, part);
    }
    if (!ok) return TRUE;
    return Put(port, IplBarcodeField(number, IplDirection(rotation), LabelHeightDots() - y, x, s->ipl, narrow, height,
                                     ratio, part));
}

BOOL CIplDriver::DrawLine(CPrintPort* port, int x, int y, int cx, int cy, int)
{
    int number = 0;
    if (!NextField(nullptr, number)) return TRUE;
    return Put(port, IplLineField(number, kUpright, LabelHeightDots() - y, x, cx, cy));
}

BOOL CIplDriver::DrawRect(CPrintPort* port, int x, int y, int cx, int cy, int thickness)
{
    // The size arrives in dots; only the pen is in label units.
    CPoint pen(thickness, thickness);
    ConvertSize(&pen);
    int number = 0;
    if (!NextField(nullptr, number)) return TRUE;
    return Put(port, IplBoxField(number, kUpright, LabelHeightDots() - y, x, cx, cy, std::max(1, pen.x)));
}

BOOL CIplDriver::DrawGraphic(CPrintPort* port, CDrawObj* obj, int x, int y, const std::string& name)
{
    const int graphic = GraphicNumber(name);
    if (graphic < 0) return TRUE;
    int number = 0;
    if (!NextField(obj, number)) return TRUE;
    return Put(port, IplGraphicField(number, kUpright, LabelHeightDots() - y, x, graphic));
}
