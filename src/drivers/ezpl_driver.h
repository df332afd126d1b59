#pragma once
// The Godex EZPL driver (language code 6): one command a line, positions
// in dots from the label's top-left corner as EPL2 places them, the setup
// from the Godex system driver's private settings (or, without them, the
// label's own media), PCX graphics stored by name before each format.
//
// Field data that holds CR or LF would end its command line, and "^" before
// a letter would make the printer put a date, time, counter or variable in
// its place; EZPL has no escape for either. Such a label format is refused
// whole, before any of it is sent, and the job fails with a message naming
// the object and the label.
#include <set>
#include <string>

#include "drivers/ezpl_commands.h"
#include "print/printdriver.h"

class CEzplDriver : public CPrintDriver {
public:
    using CPrintDriver::CPrintDriver;

    // 1: 4 dots for EAN-13, UPC-A, EAN-8 and UPC-E, 10 for the others; 2:
    // native only for the symbologies with an EZPL type; 8: graphics of
    // fixed objects are stored before each format, not once per job.
    int GetCapability(int query, int arg) override;
    // As the base, but a slanted line goes as a graphic, and a serial number
    // whose value is not the end of its field as sent (so the printer could
    // not count it on) is made label by label.
    int ClassifyObject(CDrawObj* obj) override;
    BOOL SendSetup(CPrintPort* port) override;
    // "^P" quantity, "^C" copies, "^L", the labels of the row, "E", "~AI";
    // nothing of a format with refused data reaches the port.
    BOOL PrintFormat(CPrintPort* port, CLabelPos* first, int across, int quantity, int replicates,
                     int pass) override;
    BOOL DownloadGraphic(CPrintPort* port, const std::string& name, const CMonoBitmap& bitmap) override;
    // Code 128 data of a mode in the DPL form.
    std::string EncodeBarcodeData(const std::string& data, int mode) override;
    // Adds the horizontal offset and the column, and the vertical offset.
    void MapLabelPoint(CPoint* point, int column) override;
    void ConvertSize(CPoint* size) override;
    // 0 (left, top), 1 (left, bottom), 2 (right, bottom), 3 (right, top).
    CPoint GetAnchorPoint(int left, int top, int right, int bottom, int rotation) override;
    BOOL DrawBarcode(CPrintPort* port, CDrawObj* obj, int x, int y, CDrawBarcode* barcode, CLabelPos* pos,
                     int pass) override;
    BOOL DrawText(CPrintPort* port, int x, int y, CDrawObj* obj, const std::string& text, int pass) override;
    BOOL DrawLine(CPrintPort* port, int x, int y, int cx, int cy, int direction) override;
    BOOL DrawRect(CPrintPort* port, int x, int y, int cx, int cy, int thickness) override;
    BOOL DrawGraphic(CPrintPort* port, CDrawObj* obj, int x, int y, const std::string& name) override;

    // The Godex driver's settings a job uses: read from the job's printer
    // settings at setup unless set here.
    void SetDriverData(const GodexDriverData& data)
    {
        m_data = data;
        m_bDataFixed = true;
    }
    const GodexDriverData& DriverData() const { return m_data; }

private:
    bool Refuses(const CDrawObj* obj, const std::string& data);
    // The barcode's field data for a label as it is sent.
    std::string BarcodeData(CDrawBarcode& b, CLabelPos* pos);
    // A field the printer counts: the counter line, and the field's data
    // up to the counted value followed by the counter's reference. Empty
    // when the field is not counted.
    bool Counted(CDrawObj* obj, int pass, const std::string& data, std::string& counter,
                 std::string& field);

    GodexDriverData m_data;
    bool m_bDataFixed = false;
    int m_nCounter = 0;  // counters defined in the format being made
    // The graphics stored in the printer this job: a placement of one that
    // never was (an object whose picture is empty) is left out.
    std::set<std::string> m_stored;
};
