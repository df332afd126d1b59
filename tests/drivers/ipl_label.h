#pragma once
// A label for the IPL driver's tests: the command-language test label in
// Intermec IPL (code 7), texts in an IPL resident font unless told
// otherwise, and the small IPL printer set up with the label's font cells.
#include <string>

#include "command_label.h"
#include "drivers/ipl_driver.h"
#include "model/printer_font_table.h"
#include "support/ipl_interpreter.h"

namespace ipltest {

struct IplTestLabel : cmdtest::CommandLabel {
    explicit IplTestLabel(int width = 5000, int height = 3000, int across = 1, int dpi = 203)
        : CommandLabel(7, width, height, across, dpi)
    {
    }

    CIplDriver& Ipl() { return As<CIplDriver>(); }
    CDrawText* Text(const std::string& data, CPoint at, const std::string& font = "Intermec Font 21", int height = 0,
                    int rotation = 0)
    {
        return CommandLabel::Text(data, at, font, height, rotation);
    }

    // A printer that knows the cells of the label's resident fonts.
    kvtest::IplPrinter Printer() const
    {
        kvtest::IplPrinter printer;
        for (const CPrinterFontEntry& e : doc.m_fontTable->Entries())
            printer.fontCells[e.m_strCode] = CSize(e.m_nCellWidth + e.m_nGap, e.m_nCellHeight);
        return printer;
    }
};

// The field of a printed label with that number, or null.
inline const kvtest::IplField* FieldOf(const kvtest::IplLabel& label, int number)
{
    for (const kvtest::IplField& f : label.fields)
        if (f.number == number) return &f;
    return nullptr;
}

}  // namespace ipltest
