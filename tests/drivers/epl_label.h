#pragma once
// A label for the EPL drivers' tests: the command-language test label in
// one of the EPL2 languages (11 plain, 19 single-number, 15 stored forms),
// texts in the language's resident font 2 unless told otherwise.
#include <string>

#include "command_label.h"
#include "drivers/epl_driver.h"
#include "drivers/epl_store_driver.h"

namespace epltest {

struct EplLabel : cmdtest::CommandLabel {
    int language;

    explicit EplLabel(int language = 11, int width = 5000, int height = 3000, int across = 1, int dpi = 203)
        : CommandLabel(language, width, height, across, dpi), language(language)
    {
    }

    // The resident font n (1 to 5) of the label's language.
    std::string Font(int n) const
    {
        const char* family = language == 19 ? "Argox" : language == 15 ? "Vantrel" : "Intermec";
        return std::string(family) + " Font " + std::to_string(n);
    }
    CDrawText* Text(const std::string& data, CPoint at, const std::string& font = "", int height = 0,
                    int rotation = 0)
    {
        return CommandLabel::Text(data, at, font.empty() ? Font(2) : font, height, rotation);
    }
};

}  // namespace epltest
