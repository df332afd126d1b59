#pragma once
// A label for the TPCL driver's tests (the ZPL test label switched to TEC
// TPCL, code 10, whose driver the language table makes), and a strict
// reader that splits a TPCL stream into its commands.
#include <string>
#include <vector>

#include "drivers/tpcl_driver.h"
#include "platform/strutil.h"
#include "support/tpcl_interpreter.h"
#include "zpl_label.h"

namespace tpcltest {

struct TpclLabel : zpltest::ZplLabel {
    explicit TpclLabel(int width = 6000, int height = 4000, int across = 1, int family = 1, int model = 1)
        : ZplLabel(width, height, across)
    {
        doc.m_format.m_nLanguage = 10;
        doc.OnPrinterChanged();
        doc.m_nPrinterFamily = family;
        doc.m_nPrinterModel = model;
    }

    CTpclDriver& Tpcl() { return *dynamic_cast<CTpclDriver*>(doc.m_driver.get()); }

    CDrawText* TecText(const std::string& data, CPoint at, const std::string& font = "TEC Font A", int rotation = 0)
    {
        return Text(data, at, font, 0, rotation);
    }

    // A job into memory as the engine runs it; ok tells the label loop's
    // result.
    std::string Job(int labels = 1, int copies = 1, bool* ok = nullptr)
    {
        doc.m_format.m_nQuantity = labels;
        doc.m_format.m_nCopies = copies;
        CTpclDriver& d = Tpcl();
        d.SetAnswerYes(true);
        std::vector<std::uint8_t> bytes;
        if (!d.BeginJob(TRUE)) return std::string();
        CPrintPort port(&bytes);
        port.Open();
        d.m_jobDevMode = doc.m_format.m_devMode;
        d.LoadPrinterSettings(FALSE);
        d.SendSetup(&port);
        const BOOL printed = d.PrintLabels(&port);
        if (ok) *ok = printed != FALSE;
        d.EndJob(&port);
        port.Close();
        d.EndPrint(TRUE);
        return std::string(bytes.begin(), bytes.end());
    }
};

// The commands of a stream, each without its "{" and "|}", as the small
// TPCL printer splits them (support/tpcl_interpreter.h): every command
// framed and followed by CR LF, a graphic command's data counted by its
// own parameters. False with a reason when the stream is not made of such
// commands.
inline bool SplitTpcl(const std::string& s, std::vector<std::string>* commands, std::string* error)
{
    return kvtest::TpclSplit(s, commands, error);
}

// The commands that begin with a prefix.
inline std::vector<std::string> CommandsOf(const std::vector<std::string>& commands, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& c : commands)
        if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    return out;
}

}  // namespace tpcltest
