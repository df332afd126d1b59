#pragma once
// A label for the ZPL driver's tests: the command-language test label in
// ZPL, its driver as the ZPL class, texts in a ZPL resident font unless
// told otherwise.
#include <string>

#include "command_label.h"
#include "drivers/zpl_driver.h"

namespace zpltest {

struct ZplLabel : cmdtest::CommandLabel {
    explicit ZplLabel(int width = 5000, int height = 3000, int across = 1, int dpi = 203)
        : CommandLabel(1, width, height, across, dpi)
    {
    }

    CZplDriver& Driver() { return As<CZplDriver>(); }
    CDrawText* Text(const std::string& data, CPoint at, const std::string& font = "Zebra Font E", int height = 0,
                    int rotation = 0)
    {
        return CommandLabel::Text(data, at, font, height, rotation);
    }
};

}  // namespace zpltest
