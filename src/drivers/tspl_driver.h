#pragma once
// The TSPL drivers (TSC printers): CTsplDriver (language code 3) and
// CTspl14Driver (code 14, printers set up through the TSC driver that keeps
// its settings in a block of its own; it differs only in its setup). A job
// goes one of two ways:
//   - direct printing: the setup, then for every row of labels "CLS", the
//     fields and "PRINT"; a serial number the printer counts is a counter
//     ("SET COUNTER") defined right before its field;
//   - stored program ("D&ownload Form"): the setup, counters, typed values
//     and fields are collected in four lists and sent as one BASIC program
//     ("DOWNLOAD F" ... "EOP") that the printer keeps and runs again on its
//     own: each pass asks for its typed values, prints, and starts over.
// Field data that holds a byte ending the command line (CR, LF, NUL) cannot
// be written: TSPL has no escape for it. The job stops before the label
// that holds it, naming the object.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "drivers/command_helpers.h"
#include "drivers/tspl_commands.h"
#include "print/printdriver.h"

class CVariable;

class CTsplDriver : public CPrintDriver {
public:
    using CPrintDriver::CPrintDriver;

    // 18 "RUN \"%s.BAS\"" (with the program's name), 19 "KILL F,\"*\"" (every
    // file in flash), 20 "AUTO" (the program run at power-up).
    std::string GetPrinterCommand(int id) override;
    // The label's own settings; else those of the TSC system driver mapped
    // into the settings block; else the setup reads the printer settings
    // themselves; without any, the printer keeps its own.
    BOOL LoadPrinterSettings(BOOL ownSettings) override;
    // 1: 8 dots for the EAN/UPC symbologies, 10 for the others; 2: native
    // for the symbologies with a TSPL type; 11 and 18 to 21 (stored
    // programs, typed values, printer counters): 1.
    int GetCapability(int query, int arg) override;
    // As the base, but a slanted line goes as a graphic ("BAR" fills its
    // whole box), an EAN/UPC whose digits stand in its symbol as one
    // native field, and an EAN/UCC-128 serial is made label by label (the
    // printer counts only in its automatic Code 128, without FNC1).
    int ClassifyObject(CDrawObj* obj) override;
    // Direct printing: the setup lines. Stored program: nothing yet; the
    // lists are started with the "DOWNLOAD" line and the setup.
    BOOL SendSetup(CPrintPort* port) override;
    // Direct printing: "CLS", the labels of the row, "PRINT quantity,copies".
    // Stored program: the whole program once (a later format of the job
    // has no program to go in). Nothing of a format with refused data
    // reaches the port.
    BOOL PrintFormat(CPrintPort* port, CLabelPos* first, int across, int quantity, int replicates,
                     int pass) override;
    // The bitmap as a PCX file, into flash for a stored program, else into
    // memory.
    BOOL DownloadGraphic(CPrintPort* port, const std::string& name, const CMonoBitmap& bitmap) override;
    // The left margin, print offset and column.
    void MapLabelPoint(CPoint* point, int column) override;
    void ConvertSize(CPoint* size) override;
    // The corner where the turned field starts (as EPL's).
    CPoint GetAnchorPoint(int left, int top, int right, int bottom, int rotation) override;
    // Code 128 data of a mode (100-114) in the printer's manual mode ("128M").
    std::string EncodeBarcodeData(const std::string& data, int mode) override;
    BOOL DrawBarcode(CPrintPort* port, CDrawObj* obj, int x, int y, CDrawBarcode* barcode, CLabelPos* pos,
                     int pass) override;
    BOOL DrawText(CPrintPort* port, int x, int y, CDrawObj* obj, const std::string& text, int pass) override;
    BOOL DrawLine(CPrintPort* port, int x, int y, int cx, int cy, int direction) override;
    BOOL DrawRect(CPrintPort* port, int x, int y, int cx, int cy, int thickness) override;
    BOOL DrawGraphic(CPrintPort* port, CDrawObj* obj, int x, int y, const std::string& name) override;

    // Whether the job is sent as a stored program.
    bool IsStoredProgram() const { return m_bStored; }

protected:
    // Where the setup comes from.
    enum SetupSource : int {
        SETUP_BLOCK = 0,    // the settings block
        SETUP_DEVMODE = 1,  // the printer settings' private part, read directly
        SETUP_LABEL = 2,    // neither: the label's size and media only
    };
    // The page setup lines of the job.
    virtual std::vector<std::string> SetupLines();
    // The label format's values the setup needs.
    TsplPage Page() const;
    int m_nSetupSource = SETUP_BLOCK;

private:
    // Writes a line of obj's (null for lines and boxes) to the port
    // (direct printing) or to the field list (stored program).
    BOOL PutField(CPrintPort* port, const CDrawObj* obj, const std::string& line);
    // The data part of a field the printer fills in: a counter ("@n") for
    // a serial number it counts (direct printing defines it on the port at
    // once), a typed value ("En$") asked at the printer by a stored
    // program; "" when the field is written with its data.
    std::string PrinterData(CPrintPort* port, CDrawObj* obj, const std::string& value, int pass);
    // Whether data may go into a field; if not, the first refusal is kept
    // (naming the object, the label and the byte) and true is returned.
    bool Refuses(const CDrawObj* obj, const std::string& data);

    bool m_bStored = false;         // the job is a stored program
    bool m_bProgramWritten = false; // its program has been sent
    StoredFormCheck m_program;      // what the stored program holds
    // The stored program's lists, in the order they are written.
    std::string m_strSetup;
    std::string m_strDeclarations;
    std::string m_strInputs;
    std::string m_strFields;
    // Counters of a stored program by serial variable, label column and
    // start value; typed values by variable.
    std::map<std::tuple<const CVariable*, int, std::string>, int> m_counters;
    std::map<const CVariable*, int> m_typed;
    std::string m_strJobRefusal;             // why nothing of the job can be sent
};

// Language 14: the setup straight from the TSC driver's own settings block
// (Tspl14SetupFromDevMode); without one, as language 3.
class CTspl14Driver : public CTsplDriver {
public:
    using CTsplDriver::CTsplDriver;

protected:
    std::vector<std::string> SetupLines() override;
};
