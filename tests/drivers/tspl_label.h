#pragma once
// A label for the TSPL drivers' tests: the command-language test label in
// TSPL (3 plain, 14 with the TSC driver's own settings block), texts in the
// TSC resident font 3 unless told otherwise, and a job read back through
// the small TSPL printer.
#include <string>

#include "command_label.h"
#include "drivers/tspl_driver.h"
#include "model/printer_font_table.h"
#include "support/tspl_interpreter.h"

namespace tspltest {

struct TsplLabel : cmdtest::CommandLabel {
    explicit TsplLabel(int language = 3, int width = 5000, int height = 3000, int across = 1, int dpi = 203)
        : CommandLabel(language, width, height, across, dpi)
    {
    }

    // The resident font n (1 to 5), named as the printer's own list has it.
    static std::string Font(int n)
    {
        static const char* const kNames[] = {"Tsc Font 1", "TSc Font 2", "Tsc Font 3", "Tsc Font 4", "TSc Font 5"};
        return kNames[(n - 1) % 5];
    }
    CDrawText* Text(const std::string& data, CPoint at, const std::string& font = "", int height = 0,
                    int rotation = 0)
    {
        return CommandLabel::Text(data, at, font.empty() ? Font(3) : font, height, rotation);
    }
    CTsplDriver& Tspl() { return As<CTsplDriver>(); }

    // The small printer with the cells of the label's resident fonts.
    kvtest::TsplPrinter Printer()
    {
        kvtest::TsplPrinter printer;
        for (const CPrinterFontEntry& e : doc.m_fontTable->Entries())
            printer.fontCells[e.m_strCode] = CSize(e.m_nCellWidth + e.m_nGap, e.m_nCellHeight);
        return printer;
    }
};

}  // namespace tspltest
