#pragma once
// The Intermec IPL driver (language code 7). IPL keeps label formats in the
// printer: each format of a job enters program mode, defines format 3 field
// by field (numbered from 1 in drawing order), leaves program mode, selects
// the format, sends the data entered in print mode and prints; then the
// format is erased. Graphics are stored under numbers from 0, given in the
// order of their first download within the job. The setup comes from the
// label format's printer fields (speed, darkness, sensor, print method).
//
// Field data that program mode cannot carry (control bytes, ";", the
// parentheses it drops) goes into the field in print mode instead, its
// control bytes shifted so the printer takes them as data. DEL has no such
// shift, and a format needs more fields or graphics than the printer
// numbers: either stops the job before the label, naming the object.
#include <string>
#include <vector>

#include "print/printdriver.h"

class CIplDriver : public CPrintDriver {
public:
    using CPrintDriver::CPrintDriver;

    // 1: the widest narrow bar is 4 dots for EAN/UPC, 8 otherwise; 2:
    // native only for the symbologies with an IPL parameter; 9: a barcode
    // whose line of text sits in its default place gets it as a text field.
    int GetCapability(int query, int arg) override;
    int GetDriverSetting(int which) override;
    // As the base, but a slanted line goes as a graphic (the line field
    // fills its whole box), and a Code 128 serial whose digits the printer
    // could not count apart from its function codes is made label by label.
    int ClassifyObject(CDrawObj* obj) override;
    BOOL SendSetup(CPrintPort* port) override;
    // The formats of `across` labels; a count beyond one print command is
    // split into several formats. Nothing of a format with refused data
    // reaches the port.
    BOOL PrintFormat(CPrintPort* port, CLabelPos* first, int across, int quantity, int replicates,
                     int pass) override;
    BOOL DownloadGraphic(CPrintPort* port, const std::string& name, const CMonoBitmap& bitmap) override;
    void MapLabelPoint(CPoint* point, int column) override;
    void ConvertSize(CPoint* size) override;
    CPoint GetAnchorPoint(int left, int top, int right, int bottom, int rotation) override;
    // Code 128 data of a mode in IPL's function codes.
    std::string EncodeBarcodeData(const std::string& data, int mode) override;
    BOOL DrawBarcode(CPrintPort* port, CDrawObj* obj, int x, int y, CDrawBarcode* barcode, CLabelPos* pos,
                     int pass) override;
    BOOL DrawText(CPrintPort* port, int x, int y, CDrawObj* obj, const std::string& text, int pass) override;
    BOOL DrawLine(CPrintPort* port, int x, int y, int cx, int cy, int direction) override;
    BOOL DrawRect(CPrintPort* port, int x, int y, int cx, int cy, int thickness) override;
    BOOL DrawGraphic(CPrintPort* port, CDrawObj* obj, int x, int y, const std::string& name) override;

    // The graphic number of a name (-1 when it was never downloaded).
    int GraphicNumber(const std::string& name) const;

private:
    // The label height in dots: IPL counts the first origin value from
    // the bottom edge.
    int LabelHeightDots() const;
    // The next field number; false (the first refusal kept) when the
    // format has no number left.
    bool NextField(const CDrawObj* obj, int& number);
    // The data part of a field: fixed data, or room for data entered in
    // print mode with that data collected. False when the data is refused.
    bool DataPart(const CDrawObj* obj, int number, const std::string& data, std::string& part);
    // The data part of a field the printer counts (its data collected).
    bool CountedPart(const CDrawObj* obj, int number, const std::string& data, size_t countedFrom, std::string& part);
    void Refuse(const std::string& why);

    std::vector<std::string> m_graphicNames;  // by number, each padded to 8 characters
    int m_nGraphicCount = 0;                  // graphics downloaded for the format (at most 99)
    int m_nField = 1;
    std::string m_strCollected;               // print-mode data of the format
    bool m_bSerial = false;                   // a pass whose serial numbers the printer counts
};
