// korvane print in TSPL: the shipping example printed with --language tspl,
// 3 and 14 to a print file, and to the program's own TSPL printer on a
// loopback TCP port; every label the small TSPL printer puts out carries
// its own parcel number, and each is laid over `korvane render --language
// tspl` of the same label.
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "data/variable.h"
#include "model/document.h"
#include "model/drawbarcode.h"
#include "model/printer_lookup.h"
#include "platform/monobitmap_ops.h"
#include "platform/strutil.h"
#include "print/printdriver.h"
#include "support/command_documents.h"
#include "support/kvtest.h"
#include "support/loopback.h"
#include "support/tspl_interpreter.h"
#include "support/zpl_compare.h"
#include "support/zpl_interpreter.h"

namespace {

constexpr int kLabels = 3;

class PrintTsplCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = dir.file("shipping.kvd");
        ASSERT_EQ(Run({"example", "shipping", doc}).status, 0);
        example = kvtest::ReadFileBytes(doc);
    }
    kvtest::RunResult Run(const std::vector<std::string>& args)
    {
        return kvtest::RunKorvane(args, {{"KORVANE_SETTINGS", dir.file("settings.ini")}});
    }
    std::string Parcel() { return kvtest::StoredVariable(doc); }
    // A job read by the small TSPL printer.
    static kvtest::TsplPrinter Read(const std::vector<std::uint8_t>& job)
    {
        kvtest::TsplPrinter printer;
        std::string error;
        EXPECT_TRUE(printer.Run(std::string(job.begin(), job.end()), &error)) << error;
        return printer;
    }
    // The tracking codes of the labels, in print order.
    static std::vector<std::string> Tracked(const kvtest::TsplPrinter& printer)
    {
        std::vector<std::string> out;
        for (const kvtest::TsplLabel& label : printer.printed)
            for (const kvtest::TsplField& field : label.fields)
                if (field.kind == kvtest::TsplField::Barcode && StartsWith(field.type, "128"))
                    for (int copy = 0; copy < label.copies; ++copy) {
                        const std::string caret = field.type == "128M" ? kvtest::TsplCode128ToCaret(field.data)
                                                                       : "^B" + field.data;
                        out.push_back(ReplaceAll(ReplaceAll(caret, "^B", ""), "^C", ""));
                    }
        return out;
    }
    kvtest::TempDir dir;
    std::string doc;
    std::vector<std::uint8_t> example;
};

TEST_F(PrintTsplCli, EachLanguageCodeToAPrintFile)
{
    std::vector<std::vector<std::uint8_t>> jobs;
    for (const char* language : {"tspl", "3", "14"}) {
        SCOPED_TRACE(language);
        // A fresh copy each time: a run saves the next parcel number.
        kvtest::WriteFileBytes(doc, example);
        const long long parcel = std::stoll(Parcel());
        const std::string out = dir.file(std::string("labels-") + language + ".tspl");
        const auto r = Run({"print", doc, "--language", language, "--dpi", "203", "--quantity",
                            std::to_string(kLabels), "--output", out});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::uint8_t> job = kvtest::ReadFileBytes(out);
        EXPECT_NE(r.err.find(StrFormat("printed %d labels, %zu bytes to %s", kLabels, job.size(), out.c_str())),
                  std::string::npos)
            << r.err;
        kvtest::TsplPrinter printer = Read(job);
        // The 100 x 150 mm label with its 3 mm gap; a one-off printer has
        // no settings, so speed and density stay the printer's.
        EXPECT_EQ(printer.setup["SIZE"], "100.00 mm,150.00 mm");
        EXPECT_EQ(printer.setup["GAP"], "3.00 mm,0.00 mm");
        EXPECT_EQ(printer.setup.count("SPEED"), 0u);
        EXPECT_EQ(printer.setup.count("DENSITY"), 0u);
        std::vector<std::string> expected;
        for (int k = 0; k < kLabels; ++k) expected.push_back("KV" + std::to_string(parcel + k));
        EXPECT_EQ(Tracked(printer), expected);
        EXPECT_EQ(Parcel(), std::to_string(parcel + kLabels));
        jobs.push_back(job);
    }
    // Language 14 without the TSC driver's settings sets up as 3 does.
    EXPECT_EQ(jobs[0], jobs[1]);
    EXPECT_EQ(jobs[0], jobs[2]);
}

TEST_F(PrintTsplCli, EachLabelPrintsAsItRendersForTheLanguage)
{
    // The example without its EAN-13: where the printer puts those bars
    // beside the digits it prints itself is its own rule (the driver
    // shifts them as EPL's does, checked in the driver's tests).
    std::vector<std::uint8_t> label;
    {
        CKVDoc d;
        std::string error;
        ASSERT_TRUE(d.LoadFromBytes(example.data(), example.size(), &error)) << error;
        int left = 0;
        for (CDrawObj* obj : d.m_objects)
            if (obj->m_nType == OBJ_BARCODE && CDrawBarcode::IsEanUpc(static_cast<CDrawBarcode*>(obj)->m_nSymbology)) {
                obj->m_dwFlags |= OF_NOPRINT;
                ++left;
            }
        ASSERT_EQ(left, 1);
        ASSERT_TRUE(d.SaveDocument(doc, &error)) << error;
        label = kvtest::ReadFileBytes(doc);
    }
    std::vector<CMonoBitmap> rendered;
    for (int n = 0; n < kLabels; ++n) {
        const std::string png = dir.file(StrFormat("label%d.png", n));
        kvtest::WriteFileBytes(doc, label);
        const auto r = Run({"render", doc, "-o", png, "--language", "tspl", "--dpi", "203", "--label",
                            std::to_string(n), "--record", std::to_string(n)});
        ASSERT_EQ(r.status, 0) << r.err;
        const QImage image(QString::fromStdString(png));
        ASSERT_FALSE(image.isNull()) << png;
        rendered.push_back(QImageToMono(image));
    }
    kvtest::WriteFileBytes(doc, label);
    const std::string out = dir.file("labels.tspl");
    const auto r = Run({"print", doc, "--language", "tspl", "--dpi", "203", "--quantity", std::to_string(kLabels),
                        "--output", out});
    ASSERT_EQ(r.status, 0) << r.err;
    kvtest::TsplPrinter printer = Read(kvtest::ReadFileBytes(out));

    // The label as the job saw it, its objects sorted into native fields
    // and graphics by the driver.
    CKVDoc d;
    std::string error;
    ASSERT_TRUE(d.LoadFromBytes(label.data(), label.size(), &error)) << error;
    CPrinterInfo tsc;
    tsc.m_strName = "tspl";
    tsc.m_nLanguage = 3;
    tsc.m_nHDpi = tsc.m_nVDpi = 203;
    d.m_format.SetProperty(LFP_WINDOWS_DRIVER, "");
    d.ApplyPrinterEntry(tsc);
    auto* driver = dynamic_cast<CPrintDriver*>(d.m_driver.get());
    ASSERT_NE(driver, nullptr);
    driver->SetAnswerYes(true);
    ASSERT_TRUE(driver->BeginJob(TRUE));
    int printed = 0;
    for (kvtest::TsplLabel& label : printer.printed) {
        for (int copy = 0; copy < label.copies && printed < kLabels; ++copy, ++printed) {
            SCOPED_TRACE(StrFormat("label %d", printed));
            const CMonoBitmap& shown = rendered[size_t(printed)];
            const CMonoBitmap drawn = printer.Draw(label, shown.Width(), shown.Height(), &error);
            ASSERT_TRUE(error.empty()) << error;
            CLabelPos pos;
            pos.m_nLabel = pos.m_nRecord = printed;
            kvtest::ExpectPrintsAsRendered(d, pos, kvtest::TsplComparedFormat(label), drawn, shown);
        }
    }
    EXPECT_EQ(printed, kLabels);
    driver->EndPrint(TRUE);
}

TEST_F(PrintTsplCli, ToAnOwnPrinterOnATcpPort)
{
    kvtest::LoopbackListener listener;
    ASSERT_TRUE(listener.ok());
    auto r = Run({"printers", "add", "Dock", "--language", "tspl", "--dpi", "203", "--port",
                  "tcp:127.0.0.1:" + std::to_string(listener.port())});
    ASSERT_EQ(r.status, 0) << r.err;
    // The label prints in its printer's command language, not through a
    // system driver.
    ASSERT_TRUE(kvtest::PrintInCommandLanguage(doc));
    const long long parcel = std::stoll(Parcel());
    r = Run({"print", doc, "--printer", "Dock", "--quantity", "2", "--timeout", "60"});
    ASSERT_EQ(r.status, 0) << r.err;
    kvtest::TsplPrinter printer = Read(listener.Received(1, 30000));
    EXPECT_EQ(Tracked(printer),
              std::vector<std::string>({"KV" + std::to_string(parcel), "KV" + std::to_string(parcel + 1)}));
    // A printer of the program's own whose settings were never set keeps
    // its speed and density.
    EXPECT_EQ(printer.setup.count("SPEED"), 0u);
    EXPECT_EQ(printer.setup["SIZE"], "100.00 mm,150.00 mm");
}

}  // namespace
