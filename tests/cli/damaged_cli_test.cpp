// A document that loads with something skipped says so: every link to an
// object, group or variable the file does not hold, and every value this
// program does not know, on standard error of info, render, records and
// print; print refuses such a document (status 2, nothing written) unless
// --yes.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data/variable.h"
#include "model/document.h"
#include "model/drawbarcode.h"
#include "model/drawline.h"
#include "model/drawtext.h"
#include "support/kvtest.h"

namespace {

// The shipping example with one bit of its link string flipped: from
// (the first occurrence of) `from` to `to`, the two differing in one bit.
std::string FlippedShipping(const kvtest::TempDir& dir, const std::string& from, const std::string& to)
{
    const std::string path = dir.file("shipping.kvd");
    if (!std::filesystem::exists(path)) {
        const auto r = kvtest::RunKorvane({"example", "shipping", path});
        EXPECT_EQ(r.status, 0) << r.err;
    }
    std::vector<std::uint8_t> bytes = kvtest::ReadFileBytes(path);
    const auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    EXPECT_NE(at, bytes.end()) << from;
    int bits = 0;
    for (size_t i = 0; i < from.size() && at != bytes.end(); ++i) {
        bits += __builtin_popcount(unsigned(static_cast<unsigned char>(from[i]) ^ static_cast<unsigned char>(to[i])));
        at[std::ptrdiff_t(i)] = std::uint8_t(to[i]);
    }
    EXPECT_EQ(bits, 1);
    const std::string out = dir.file("damaged-" + std::to_string(std::hash<std::string>()(to)) + ".kvd");
    kvtest::WriteFileBytes(out, bytes);
    return out;
}

// The issue as filed: one flipped byte turns the link of "HANDLE WITH CARE"
// (object 24, variable 25) to variable 27, which the file does not hold.
TEST(DamagedCli, AFlippedLinkIsToldByEveryCommand)
{
    kvtest::TempDir dir;
    struct Flip {
        std::string from, to;
        std::string says;
    };
    const Flip flips[] = {
        {":24,25\0", ":24,27\0", "link of object #24 to variable #27 skipped: the file holds no such variable"},
        {":24,25\0", ":26,25\0", "link of object #26 skipped: the file holds no such object (its variables #25 stay unlinked)"},
    };
    for (const Flip& f : flips) {
        const std::string path = FlippedShipping(dir, std::string(f.from.c_str(), 7), std::string(f.to.c_str(), 7));
        const std::string line = "korvane: " + path + ": " + f.says + "\n";
        SCOPED_TRACE(f.says);
        struct Run {
            std::vector<std::string> args;
            int status;
        };
        const Run runs[] = {
            {{"info", path}, 0},
            {{"info", path, "--label", "0"}, 0},
            {{"render", path, "--dpi", "100", "-o", dir.file("r.png"), "--force"}, 0},
            {{"records", path}, 0},
            {{"print", path, "--pdf", dir.file("p.pdf")}, 2},
        };
        for (const Run& r : runs) {
            SCOPED_TRACE(r.args[0]);
            const auto out = kvtest::RunKorvane(r.args);
            EXPECT_EQ(out.status, r.status) << out.err;
            // Told once, whatever the command loads.
            EXPECT_NE(out.err.find(line), std::string::npos) << out.err;
            EXPECT_EQ(out.err.find(line), out.err.rfind(line)) << out.err;
        }
        const auto refused = kvtest::RunKorvane({"print", path, "--pdf", dir.file("p.pdf")});
        EXPECT_NE(refused.err.find("nothing was printed (--yes prints it as it loaded)"), std::string::npos) << refused.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("p.pdf")));
        // With --yes it prints as it loaded, and still says what is missing.
        // The run moves the parcel number on, but the document is not
        // written: that would drop the damaged link for good.
        const auto before = kvtest::ReadFileBytes(path);
        const auto yes = kvtest::RunKorvane({"print", path, "--pdf", dir.file("p.pdf"), "--yes"});
        EXPECT_EQ(yes.status, 1) << yes.err;
        EXPECT_NE(yes.err.find(line), std::string::npos) << yes.err;
        EXPECT_NE(yes.err.find("the labels were printed, but " + path + " was not written"), std::string::npos) << yes.err;
        EXPECT_TRUE(std::filesystem::exists(dir.file("p.pdf")));
        EXPECT_EQ(kvtest::ReadFileBytes(path), before);
        std::filesystem::remove(dir.file("p.pdf"));
        // The machine-readable form lists them too.
        const auto json = kvtest::RunKorvane({"info", path, "--json"});
        const QJsonArray skipped = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object()["skipped"].toArray();
        ASSERT_EQ(skipped.size(), 1);
        EXPECT_EQ(skipped[0].toString().toStdString(), f.says);
    }
    // The file as written says nothing and prints.
    const std::string sound = dir.file("shipping.kvd");
    const auto info = kvtest::RunKorvane({"info", sound});
    EXPECT_EQ(info.status, 0);
    EXPECT_TRUE(info.err.empty()) << info.err;
    EXPECT_EQ(kvtest::RunKorvane({"print", sound, "--pdf", dir.file("p.pdf")}).status, 0);
}

// Values no part of the program knows are skipped and named, one line each.
TEST(DamagedCli, UnknownValuesAreNamed)
{
    kvtest::TempDir dir;
    const std::string path = dir.file("odd.kvd");
    {
        CKVDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        auto* text = new CDrawText(CRect(0, 0, 2000, 500));
        doc.AddObject(text);
        auto* var = new CVariable(VK_FIXED);
        var->m_strName = "Odd";
        doc.AddVariable(var);
        text->AddVariable(var);
        auto* barcode = new CDrawBarcode(CRect(0, 600, 2000, 1500));
        doc.AddObject(barcode);
        auto* line = new CDrawLine(CRect(0, 1600, 2000, 1630));
        doc.AddObject(line);
        std::string error;
        text->m_nLayout = 7;
        var->m_nKind = 9;
        barcode->m_nSymbology = 77;
        line->m_nDirection = 5;
        line->m_nRotation = 6;
        ASSERT_TRUE(doc.SaveDocument(path, &error)) << error;
    }
    const std::vector<std::string> lines = {
        "variable #2 \"Odd\": kind 9 is not one this program knows; its stored text is used",
        "object #1 (CDrawText): layout 7 is not one this program knows",
        "object #3 (CDrawBarcode): symbology 77 is not one this program knows; no symbol is drawn",
        "object #4 (CDrawLine): rotation 6 is not one this program knows",
        "object #4 (CDrawLine): direction 5 is not one this program knows",
    };
    const auto r = kvtest::RunKorvane({"info", path});
    EXPECT_EQ(r.status, 0);
    for (const std::string& l : lines) EXPECT_NE(r.err.find("korvane: " + path + ": " + l + "\n"), std::string::npos) << r.err;
    const auto print = kvtest::RunKorvane({"print", path, "--pdf", dir.file("p.pdf")});
    EXPECT_EQ(print.status, 2);
    EXPECT_FALSE(std::filesystem::exists(dir.file("p.pdf")));
}

}  // namespace
