// korvane print in Intermec IPL: the shipping example printed with
// --language ipl (or its code, 7) to a print file and to an own printer on
// a loopback TCP port; every label the small IPL printer reads carries its
// own parcel number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/variable.h"
#include "model/document.h"
#include "platform/strutil.h"
#include "support/ipl_interpreter.h"
#include "support/command_documents.h"
#include "support/kvtest.h"
#include "support/loopback.h"

namespace {

class PrintIplCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = dir.file("shipping.kvd");
        ASSERT_EQ(Run({"example", "shipping", doc}).status, 0);
    }
    kvtest::RunResult Run(const std::vector<std::string>& args)
    {
        return kvtest::RunKorvane(args, {{"KORVANE_SETTINGS", dir.file("settings.ini")}});
    }
    std::string Parcel() { return kvtest::StoredVariable(doc); }
    // The tracking codes of the labels of an IPL job, in print order.
    static std::vector<std::string> Tracked(const std::vector<std::uint8_t>& job)
    {
        kvtest::IplPrinter printer;
        std::string error;
        EXPECT_TRUE(printer.Run(std::string(job.begin(), job.end()), &error)) << error;
        std::vector<std::string> out;
        for (const kvtest::IplLabel& label : printer.labels)
            for (const kvtest::IplField& field : label.fields)
                if (field.kind == kvtest::IplField::Barcode && field.symbology == "6")
                    out.push_back(ReplaceAll(ReplaceAll(kvtest::IplCode128ToCaret(field.data), "^B", ""), "^C", ""));
        return out;
    }
    kvtest::TempDir dir;
    std::string doc;
};

TEST_F(PrintIplCli, ByNameOrCodeToAPrintFile)
{
    for (const char* language : {"ipl", "7"}) {
        SCOPED_TRACE(language);
        const long long parcel = std::stoll(Parcel());
        const std::string out = dir.file(std::string("labels-") + language + ".ipl");
        const auto r = Run({"print", doc, "--language", language, "--dpi", "203", "--quantity", "3", "--output", out});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::uint8_t> job = kvtest::ReadFileBytes(out);
        EXPECT_NE(r.err.find(StrFormat("printed 3 labels, %zu bytes to %s", job.size(), out.c_str())),
                  std::string::npos)
            << r.err;
        std::vector<std::string> expected;
        for (int k = 0; k < 3; ++k) expected.push_back("KV" + std::to_string(parcel + k));
        EXPECT_EQ(Tracked(job), expected);
        // The run counts the parcel numbers on for the next one.
        EXPECT_EQ(Parcel(), std::to_string(parcel + 3));
    }
}

TEST_F(PrintIplCli, ToAnOwnPrinterOnATcpPort)
{
    kvtest::LoopbackListener printer;
    auto r = Run({"printers", "add", "Packing", "--language", "ipl", "--dpi", "203", "--port",
                  "tcp:127.0.0.1:" + std::to_string(printer.port())});
    ASSERT_EQ(r.status, 0) << r.err;
    // The label prints in its printer's command language, not through a
    // system driver.
    ASSERT_TRUE(kvtest::PrintInCommandLanguage(doc));
    const long long parcel = std::stoll(Parcel());
    r = Run({"print", doc, "--printer", "Packing", "--quantity", "2", "--timeout", "60"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::uint8_t> job = printer.Received(1, 30000);
    EXPECT_EQ(Tracked(job), std::vector<std::string>({"KV" + std::to_string(parcel), "KV" + std::to_string(parcel + 1)}));
    // Settings the label never had for an IPL printer go within the printer's ranges.
    kvtest::IplPrinter read;
    ASSERT_TRUE(read.Run(std::string(job.begin(), job.end())));
    EXPECT_EQ(read.setup.at('S'), "20");
    const int darkness = std::stoi(read.setup.at('d'));
    EXPECT_GE(darkness, -10);
    EXPECT_LE(darkness, 10);
}

}  // namespace
