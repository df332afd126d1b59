#pragma once
// The SATO drivers. CSbplDriver (language code 9) writes SBPL with the
// settings of the SATO system driver: its setup goes as small jobs of their
// own, each label format as one job "\x02\x1bA" ... "\x1bZ\x03".
// CSbpl17Driver (code 17, the FARS printers) writes its setup and all its
// formats into one job that the job's end closes, from a settings block.
//
// SATO printers address the label from its far corner: the printer's frame
// is the label turned half round, so positions count from the right end of
// the row and the bottom of the label, fields are written turned by two
// quarters more than the label shows them, and graphics are placed turned
// half round. Graphics are kept in the driver and written where they are
// placed.
//
// Field data that holds ESC, STX or ETX would end the field or the job, and
// a Code 128 data ">" would start one of SBPL's function codes; SBPL has no
// escape for either. Such a label format is refused whole, before any of it
// is sent, and the job fails with a message naming the object and label.
#include <string>

#include "drivers/sbpl_commands.h"
#include "print/printdriver.h"

class CSbplDriver : public CPrintDriver {
public:
    using CPrintDriver::CPrintDriver;

    // 1: 4 dots for UPC-A, EAN-8 and UPC-E, 8 for the others; 2: native
    // only for the symbologies with an SBPL command; 9: the human-readable
    // line goes as printer text.
    int GetCapability(int query, int arg) override;
    // As the base, but a slanted line goes as a graphic, bars taller than
    // the command holds go as a graphic, and a serial number the printer
    // cannot count in its field (see SbplCountable, and data whose value
    // is not its last characters as sent) is made label by label.
    int ClassifyObject(CDrawObj* obj) override;
    BOOL SendSetup(CPrintPort* port) override;
    // The labels of the row and the quantity; a quantity beyond the six
    // digits the printer counts is split over several formats. Each format
    // is made whole before it is written; nothing of a refused one is sent.
    BOOL PrintFormat(CPrintPort* port, CLabelPos* first, int across, int quantity, int replicates,
                     int pass) override;
    // Keeps the graphic in the driver's graphic cache; nothing is sent.
    BOOL DownloadGraphic(CPrintPort* port, const std::string& name, const CMonoBitmap& bitmap) override;
    std::string EncodeBarcodeData(const std::string& data, int mode) override;
    // Adds the left margin and the column, then counts from the far corner.
    void MapLabelPoint(CPoint* point, int column) override;
    void ConvertSize(CPoint* size) override;
    // The corner a field of that rotation starts from: 0 (left, top), 1
    // (left, bottom), 2 (right, bottom), 3 (right, top).
    CPoint GetAnchorPoint(int left, int top, int right, int bottom, int rotation) override;
    BOOL DrawBarcode(CPrintPort* port, CDrawObj* obj, int x, int y, CDrawBarcode* barcode, CLabelPos* pos,
                     int pass) override;
    BOOL DrawText(CPrintPort* port, int x, int y, CDrawObj* obj, const std::string& text, int pass) override;
    BOOL DrawLine(CPrintPort* port, int x, int y, int cx, int cy, int direction) override;
    BOOL DrawRect(CPrintPort* port, int x, int y, int cx, int cy, int thickness) override;
    BOOL DrawGraphic(CPrintPort* port, CDrawObj* obj, int x, int y, const std::string& name) override;

    // The SATO driver's settings a job uses: read from the job's printer
    // settings at setup unless set here.
    void SetDriverData(const SatoDriverData& data)
    {
        m_data = data;
        m_bDataFixed = true;
    }
    const SatoDriverData& DriverData() const { return m_data; }
    SbplPrinter Printer() const;

protected:
    // What opens and closes one format of `quantity` printed labels, and
    // what the driver notes once a format has gone out.
    virtual std::string FormatOpening() const;
    virtual std::string FormatClosing(int quantity) const;
    virtual void FormatSent() {}
    // The graphic form the job writes (0 PCX, 1 binary, 2 hexadecimal).
    virtual int GraphicMode() const;
    // The base reference point of the setup: the head's free width beside
    // the row and the vertical offset, in dots.
    int BaseReferenceH() const;
    int BaseReferenceV() const;
    // The row's width and the label's height in dots.
    int RowWidthDots() const;
    int LabelHeightDots() const;
    static BOOL Put(CPrintPort* port, const std::string& text);

    SatoDriverData m_data;
    bool m_bDataFixed = false;

private:
    // Whether data may go into a field; if not, the first refusal of the
    // format is kept (naming the object, the label and the byte).
    bool Refuses(const CDrawObj* obj, const std::string& data);
    bool RefusesCode128(const CDrawObj* obj, const std::string& data);
    // The field data of a barcode for a label as it is sent.
    std::string BarcodeData(CDrawBarcode& b, CLabelPos* pos);
    // The counter before a field the printer counts, or "".
    std::string CounterOf(const CDrawObj* obj, int pass) const;

    int m_nRepeat = 1;   // labels of one serial value in the format being made
    int m_nTurn = -1;    // the rotation in force in the format being made
};

// Code 17: the FARS printers' variant.
class CSbpl17Driver : public CSbplDriver {
public:
    using CSbplDriver::CSbplDriver;
    // The label format's settings when stored; without them, the FARS
    // driver's settings when the printer settings reach that far; else
    // none, and the printer keeps its own.
    BOOL LoadPrinterSettings(BOOL ownSettings) override;
    BOOL SendSetup(CPrintPort* port) override;
    // The job's closing ETX.
    BOOL EndJob(CPrintPort* port) override;
    bool SettingsKnown() const { return m_bKnown; }

protected:
    // The setup opens the first format's label; each later one opens its
    // own with the base reference point and media size again.
    std::string FormatOpening() const override;
    std::string FormatClosing(int quantity) const override;
    void FormatSent() override { m_bOpen = false; }
    int GraphicMode() const override { return 0; }

private:
    bool m_bKnown = false;
    bool m_bOpen = false;
};
