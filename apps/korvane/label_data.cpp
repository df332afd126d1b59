#include "label_data.h"

#include <algorithm>
#include <string_view>

#include "data/variable.h"
#include "model/document.h"
#include "platform/codepage.h"
#include "platform/strutil.h"

bool LabelTextFromArgument(const std::string& option, const std::string& utf8, std::string& ansi,
                           std::string& error)
{
    const size_t bad = Utf8ErrorOffset(utf8);
    if (bad != std::string::npos) {
        error = StrFormat("%s: the text is not UTF-8: byte %zu (offset %zu, 0x%02X) starts no character",
                          option.c_str(), bad + 1, bad, unsigned(static_cast<unsigned char>(utf8[bad])));
        return false;
    }
    char32_t c = 0;
    size_t at = 0;
    if (!Utf8ToAnsiChecked(utf8, ansi, &c, &at)) {
        error = StrFormat("%s: %s at byte %zu (offset %zu) has no form in code page %d", option.c_str(),
                          DescribeCodePoint(c).c_str(), at + 1, at, GetAnsiCodePage());
        return false;
    }
    return true;
}

bool ApplyInputValues(CKVDoc& doc, const std::vector<std::string>& inputs, std::string& error)
{
    const auto asked = doc.CollectInputVariables();
    std::vector<std::string> names;
    for (const auto& [index, var] : asked) names.push_back("\"" + AnsiToUtf8(var->m_strName) + "\"");
    std::vector<const CVariable*> given;
    for (const std::string& input : inputs) {
        const size_t eq = input.find('=');
        if (eq == std::string::npos || eq == 0) {
            error = "--input needs NAME=TEXT, not \"" + input + "\"";
            return false;
        }
        std::string name, text;
        if (!LabelTextFromArgument("--input", input.substr(0, eq), name, error)) return false;
        CVariable* var = nullptr;
        for (const auto& [index, v] : asked)
            if (v->m_strName == name) var = v;
        if (!var) {
            error = "--input: the label asks for no value named \"" + input.substr(0, eq) + "\" (" +
                    (names.empty() ? std::string("it asks for none") : "it asks for " + JoinStrings(names, ", ")) + ")";
            return false;
        }
        if (std::find(given.begin(), given.end(), var) != given.end()) {
            error = "--input: \"" + input.substr(0, eq) + "\" is given twice";
            return false;
        }
        given.push_back(var);
        if (!LabelTextFromArgument("--input " + input.substr(0, eq), input.substr(eq + 1), text, error)) return false;
        doc.SetInputValue(var, text);
    }
    return true;
}
