#include "drivers/tspl_driver.h"

#include "data/variable.h"
#include "drivers/command_helpers.h"
#include "drivers/epl_commands.h"
#include "drivers/epl_fields.h"
#include "encoders/linear_entries.h"
#include "encoders/symbology.h"
#include "model/document.h"
#include "model/drawbarcode.h"
#include "model/labelformat.h"
#include "model/printer_font_table.h"
#include "platform/devmode.h"
#include "platform/strutil.h"
#include "print/print_port.h"

namespace {

BOOL Put(CPrintPort* port, const std::string& text) { return port->Write(text.data(), text.size()); }

// The program that starts at power-up.
constexpr char kAutoRun[] = "AUTO";

}  // namespace

// ---- answers ---------------------------------------------------------------

std::string CTsplDriver::GetPrinterCommand(int id)
{
    switch (id) {
    case 18: return "RUN \"%s.BAS\"\r\n";
    case 19: return "KILL F,\"*\"\r\n";
    case 20: return kAutoRun;
    default: return CPrintDriver::GetPrinterCommand(id);
    }
}

BOOL CTsplDriver::LoadPrinterSettings(BOOL ownSettings)
{
    // A label on a port of the program's own whose printer settings were
    // never set has nothing to load: its zero block would send speed 0 and
    // density 0. The printer keeps its own and feeds the label's media.
    if (ownSettings && m_pFormat && m_pFormat->GetProperty(LFP_PRINTER_SETTINGS).empty()) {
        m_settings.fill(0);
        m_nSetupSource = SETUP_LABEL;
        return TRUE;
    }
    m_nSetupSource = SETUP_BLOCK;
    if (CPrintDriver::LoadPrinterSettings(ownSettings)) return TRUE;
    if (!TsplSettingsFromTscDriver(CDevModeView(m_jobDevMode), m_settings)) m_nSetupSource = SETUP_DEVMODE;
    return TRUE;
}

int CTsplDriver::GetCapability(int query, int arg)
{
    switch (query) {
    case 1: return CDrawBarcode::IsEanUpc(arg) ? 8 : 10;
    case 2: {
        const SymbologyInfo* s = FindSymbology(arg);
        return s && s->tspl ? 1 : 0;
    }
    case 11:
    case 18:
    case 19:
    case 20:
    case 21: return 1;
    default: return CPrintDriver::GetCapability(query, arg);
    }
}

int CTsplDriver::ClassifyObject(CDrawObj* obj)
{
    const int variability = CPrintDriver::ClassifyObject(obj);
    EplAdjustOutputMethod(obj);
    // A value the printer counts goes in its automatic Code 128, which has
    // no function codes: an EAN/UCC-128 serial would lose its FNC1, so it
    // is made label by label instead.
    if (variability == 1 && obj->m_nType == OBJ_BARCODE) {
        const auto* b = static_cast<const CDrawBarcode*>(obj);
        if (b->m_nSymbology == BS_CODE128 && b->m_code128.ean128) {
            obj->m_nVariability = 2;
            return 2;
        }
    }
    return variability;
}

// ---- setup and formats -----------------------------------------------------

TsplPage CTsplDriver::Page() const
{
    TsplPage p;
    if (!m_pFormat) return p;
    const CLabelFormat& f = *m_pFormat;
    p.labelWidth = f.m_nLabelWidth;
    p.labelHeight = f.m_nLabelHeight;
    p.columns = Across();
    p.hGap = f.m_nHGap;
    p.vGap = f.m_nVGap;
    p.mediaType = f.m_nMediaType;
    p.hDpi = f.m_nHDpi;
    p.vDpi = f.m_nVDpi;
    return p;
}

std::vector<std::string> CTsplDriver::SetupLines()
{
    switch (m_nSetupSource) {
    case SETUP_BLOCK: return TsplSetupFromSettings(m_settings, Page());
    case SETUP_DEVMODE: return TsplSetupFromDevMode(CDevModeView(m_jobDevMode), Page());
    default: return TsplSetupOfLabel(Page());
    }
}

BOOL CTsplDriver::SendSetup(CPrintPort* port)
{
    m_bStored = m_pFormat && m_pFormat->IsFormDownload();
    m_bProgramWritten = false;
    m_program.Clear();
    m_strSetup.clear();
    m_strDeclarations.clear();
    m_strInputs.clear();
    m_strFields.clear();
    m_counters.clear();
    m_typed.clear();
    m_strRefusal.clear();
    m_strJobRefusal.clear();
    if (m_bStored) {
        const std::string name =
            (m_pFormat->m_dwOptions & LFO_CHANGE_SERIAL_FORM) ? std::string(kAutoRun) : GetFormatName();
        const size_t at = TsplNameForbiddenByte(name);
        if (at != std::string::npos) {
            // Kept for the job's first download or format, which stop it.
            m_strJobRefusal = TsplRefusedNameMessage(name, at);
            return FALSE;
        }
        m_strSetup = "DOWNLOAD F,\"" + name + ".BAS\"\r\n";
    }
    for (const std::string& line : SetupLines()) m_strSetup += line;
    if (m_bStored) return TRUE;
    const BOOL ok = Put(port, m_strSetup);
    m_strSetup.clear();
    return ok;
}

BOOL CTsplDriver::PrintFormat(CPrintPort* port, CLabelPos* first, int across, int quantity, int replicates, int pass)
{
    if (!m_strJobRefusal.empty()) {
        m_strError = m_strJobRefusal;
        return FALSE;
    }
    std::vector<std::uint8_t> bytes;
    CPrintPort format(&bytes);
    format.Open();
    m_strRefusal.clear();
    m_program.BeginFormat();
    if (!m_bStored) Put(&format, "CLS\r\n");
    EmitRow(&format, *first, across, pass, replicates);
    if (m_bStored && m_bProgramWritten) {
        // The printer keeps one program under the job's name, made of the
        // job's first format: a later format (a shorter last row, another
        // record) is in it only when it writes the same fields.
        m_strDeclarations.clear();
        m_strInputs.clear();
        m_strFields.clear();
        KeepRefusal(m_program.Mismatch(GetFormatName(), first->m_nLabel + 1));
        return TakeRefusal() ? FALSE : TRUE;
    }
    const std::string print = StrFormat("PRINT %d,%d\r\n", quantity, replicates);
    if (m_bStored) {
        // Every pass waits for its entries at the printer, even when the
        // label asks for none.
        const std::string inputs = m_strInputs.empty() ? std::string("N1$ = \"\"\r\nINPUT N1$\r\n") : m_strInputs;
        std::string program = m_strSetup + m_strDeclarations + "START:\r\nCLS\r\n" + inputs + m_strFields + print +
                              "GOTO START\r\nEOP\r\n";
        if (m_pFormat && (m_pFormat->m_dwOptions & LFO_CHANGE_SERIAL_FORM)) program += "RUN \"AUTO.BAS\"\r\n";
        m_strSetup.clear();
        m_strDeclarations.clear();
        m_strInputs.clear();
        m_strFields.clear();
        Put(&format, program);
    } else {
        Put(&format, print);
    }
    if (TakeRefusal()) return FALSE;
    if (!port->Write(bytes.data(), bytes.size())) return FALSE;
    if (m_bStored) {
        m_bProgramWritten = true;
        m_program.Store();
    }
    return TRUE;
}

BOOL CTsplDriver::DownloadGraphic(CPrintPort* port, const std::string& name, const CMonoBitmap& bitmap)
{
    if (!m_strJobRefusal.empty()) {
        m_strError = m_strJobRefusal;
        return FALSE;
    }
    const size_t at = TsplNameForbiddenByte(name);
    if (at != std::string::npos) {
        m_strError = RefusedDataMessage("TSPL", nullptr, 0, name, at, "the end of the name");
        return FALSE;
    }
    const std::vector<std::uint8_t> image = GetImageFileData(bitmap, IMAGE_PCX);
    if (image.empty()) return TRUE;  // nothing the printer could store
    if (m_bStored) {
        // The program places the graphic stored with it: sent again, the
        // same one needs nothing, another would change the program.
        m_strError = m_program.GraphicChange(GetFormatName(), name, image, ObjectOfGraphic(name));
        if (!m_strError.empty()) return FALSE;
        if (m_bProgramWritten) return TRUE;
    }
    return Put(port, TsplGraphicDownload(name, image.size(), m_bStored)) && port->Write(image.data(), image.size());
}

// ---- coordinates -----------------------------------------------------------

void CTsplDriver::MapLabelPoint(CPoint* point, int column)
{
    if (m_pFormat) {
        const CPoint offset = LabelColumnOffset(*m_pFormat, column, true);
        point->x += offset.x;
        point->y += offset.y;
    }
    ConvertPoint(point);
}

void CTsplDriver::ConvertSize(CPoint* size)
{
    if (m_pFormat) *size = UnitsToDotsPair(*m_pFormat, *size);
}

CPoint CTsplDriver::GetAnchorPoint(int left, int top, int right, int bottom, int rotation)
{
    return EplAnchorPoint(left, top, right, bottom, rotation);
}

std::string CTsplDriver::EncodeBarcodeData(const std::string& data, int mode)
{
    return TsplCode128Data(Code128ToCaret(data.c_str(), mode));
}

// ---- fields ----------------------------------------------------------------

bool CTsplDriver::Refuses(const CDrawObj* obj, const std::string& data)
{
    const size_t at = TsplForbiddenByte(data);
    if (at == std::string::npos) return false;
    KeepRefusal(RefusedDataMessage("TSPL", obj, EmittingLabel(), data, at,
                                   data[at] == '\0' ? "the end of its data" : "the end of the command line"));
    return true;
}

BOOL CTsplDriver::PutField(CPrintPort* port, const CDrawObj* obj, const std::string& line)
{
    if (!m_bStored) return Put(port, line);
    m_program.Note(obj, line);
    m_strFields += line;
    return TRUE;
}

std::string CTsplDriver::PrinterData(CPrintPort* port, CDrawObj* obj, const std::string& value, int pass)
{
    if (obj->m_nVariability == 1 && pass == 1) {
        const int step = obj->m_nSerialStep;
        if (!m_bStored) {
            // Each field counts on from its own label's value.
            const int number = ++m_nJobCounter[0];
            Put(port, TsplCounterLines(number, step, value));
            return StrFormat("@%d", number);
        }
        // A stored program declares each counter once: by its variable,
        // and by the label column and the field's start value, so that the
        // labels of a row and fields that add text of their own to the
        // same serial number keep their own numbers.
        const CVariable* serial = CountedSerialOf(obj);
        const auto key = std::make_tuple(serial, EmittingColumn(), value);
        const auto known = m_counters.find(key);
        if (known != m_counters.end()) return StrFormat("@%d", known->second);
        const int number = ++m_nJobCounter[0];
        m_counters.emplace(key, number);
        m_strDeclarations += TsplCounterLines(number, step, value);
        if (serial && (serial->m_dwFlags & VF_INPUT_ON_PRINT)) m_strInputs += StrFormat("INPUT @%d\r\n", number);
        return StrFormat("@%d", number);
    }
    if (m_bStored && obj->IsPrinterPrompt()) {
        const CVariable* typed = obj->m_variables.front();
        const auto known = m_typed.find(typed);
        if (known != m_typed.end()) return StrFormat("E%d$", known->second);
        const int number = ++m_nJobCounter[1];
        m_typed.emplace(typed, number);
        m_strDeclarations += TsplTypedValueLine(number, value);
        m_strInputs += StrFormat("INPUT E%d$\r\n", number);
        return StrFormat("E%d$", number);
    }
    return std::string();
}

BOOL CTsplDriver::DrawText(CPrintPort* port, int x, int y, CDrawObj* obj, const std::string& text, int pass)
{
    const EplTextCell cell = EplTextCellOf(m_pDocument, obj);
    // Only a printer font is ever written natively.
    if (!cell.font) return TRUE;
    if (Refuses(obj, text)) return TRUE;
    std::string data = PrinterData(port, obj, text, pass);
    if (data.empty()) data = TsplQuoted(text);
    return PutField(port, obj, TsplTextLine(CPoint(x, y), cell.font->m_strCode, obj->m_nRotation & 3, cell.multipliers, data));
}

BOOL CTsplDriver::DrawBarcode(CPrintPort* port, CDrawObj* obj, int x, int y, CDrawBarcode* b, CLabelPos* pos, int pass)
{
    const SymbologyInfo* s = FindSymbology(b->m_nSymbology);
    if (!s || !s->tspl || !m_pFormat) return TRUE;
    std::string value = b->PrepareData(b->GetLabelText(pos));
    // Checked before the Code 128 codes are made: they stop at a NUL.
    if (Refuses(obj, value)) return TRUE;
    const bool code128 = b->m_nSymbology == BS_CODE128;
    if (!code128) value = EplBarcodeData(b->m_nSymbology, value);
    const EplBarcodeShape shape = EplShapeBarcode(*b, CPoint(x, y), m_pFormat->m_nHDpi, m_pFormat->m_nVDpi);
    std::string type = s->tspl;
    std::string data = PrinterData(port, obj, value, pass);
    if (data.empty()) {
        data = TsplQuoted(code128 ? EncodeBarcodeData(value, Code128Mode(*b)) : value);
    } else if (code128) {
        // A value the printer counts or asks for cannot be turned into
        // code sets in advance: the printer chooses them itself.
        type = "128";
    }
    return PutField(port, obj, TsplBarcodeLine(shape.at, type, shape.height, shape.humanReadable == 'B',
                                          b->m_nRotation & 3, shape.narrow, shape.wide, data));
}

BOOL CTsplDriver::DrawLine(CPrintPort* port, int x, int y, int cx, int cy, int)
{
    return PutField(port, nullptr, TsplBarLine(x, y, cx, cy));
}

BOOL CTsplDriver::DrawRect(CPrintPort* port, int x, int y, int cx, int cy, int thickness)
{
    CPoint pen(thickness, thickness);
    ConvertSize(&pen);
    return PutField(port, nullptr, TsplBoxLine(x, y, cx, cy, pen.x));
}

BOOL CTsplDriver::DrawGraphic(CPrintPort* port, CDrawObj* obj, int x, int y, const std::string& name)
{
    return PutField(port, obj, TsplPutPcxLine(x, y, name));
}

// ---- language 14 -----------------------------------------------------------

std::vector<std::string> CTspl14Driver::SetupLines()
{
    std::vector<std::string> lines;
    if (Tspl14SetupFromDevMode(CDevModeView(m_jobDevMode), Page(), lines)) return lines;
    return CTsplDriver::SetupLines();
}
