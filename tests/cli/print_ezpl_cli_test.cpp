// korvane print in Godex EZPL: the shipping example printed with --language
// ezpl (or its code 6) --dpi 203 --output and to an own printer on a
// loopback TCP port is a stream the small Godex printer (support/
// ezpl_interpreter.h) reads whole, every label with its own parcel number,
// set up from the label alone (no Godex driver's settings to read: its own
// media, the printer's darkness and speed); each label it prints lies over
// `korvane render --language ezpl` of the same label.
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "data/variable.h"
#include "model/document.h"
#include "model/printer_font_table.h"
#include "model/printer_lookup.h"
#include "platform/monobitmap_ops.h"
#include "platform/strutil.h"
#include "print/printdriver.h"
#include "support/command_documents.h"
#include "support/kvtest.h"
#include "support/loopback.h"
#include "support/dpl_interpreter.h"
#include "support/ezpl_interpreter.h"
#include "support/zpl_compare.h"

namespace {

constexpr int kDpi = 203;
constexpr int kLabels = 3;

class PrintEzplCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Run({"example", "shipping", dir.file("example.kvd")}).status, 0);
        example = kvtest::ReadFileBytes(dir.file("example.kvd"));
    }
    kvtest::RunResult Run(const std::vector<std::string>& args)
    {
        return kvtest::RunKorvane(args, {{"KORVANE_SETTINGS", dir.file("settings.ini")}});
    }
    // A fresh copy of the example: a run saves the next parcel number.
    std::string Copy(const std::string& name)
    {
        kvtest::WriteFileBytes(dir.file(name), example);
        return dir.file(name);
    }
    long long Parcel()
    {
        CKVDoc d;
        std::string error;
        EXPECT_TRUE(d.LoadFromBytes(example.data(), example.size(), &error)) << error;
        const CVariable* v = d.FindVariable("Parcel");
        return v ? std::stoll(v->m_strData) : -1;
    }
    // The Code 128 data of each printed label, in print order.
    static std::vector<std::string> Tracked(const kvtest::EzplPrinter& printer)
    {
        std::vector<std::string> out;
        for (const kvtest::EzplLabel& label : printer.labels)
            for (int k = 0; k < label.quantity * label.copies; ++k)
                for (const kvtest::EzplField& f : label.fields)
                    if (f.kind == kvtest::EzplField::Barcode && f.type == "Q2")
                        out.push_back(ReplaceAll(ReplaceAll(kvtest::DplCode128ToCaret(kvtest::EzplPrinter::FieldText(label, f, k)), "^B", ""), "^C", ""));
        return out;
    }
    std::vector<std::string> Expected()
    {
        std::vector<std::string> out;
        for (int k = 0; k < kLabels; ++k) out.push_back("KV" + std::to_string(Parcel() + k));
        return out;
    }

    kvtest::TempDir dir;
    std::vector<std::uint8_t> example;
};

TEST_F(PrintEzplCli, EachLanguageCodeToAPrintFile)
{
    for (const char* language : {"ezpl", "6"}) {
        SCOPED_TRACE(language);
        const std::string out = dir.file(std::string("labels-") + language + ".ezpl");
        const auto r = Run({"print", Copy(std::string("label-") + language + ".kvd"), "--language", language, "--dpi",
                            std::to_string(kDpi), "--quantity", std::to_string(kLabels), "--output", out});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::uint8_t> bytes = kvtest::ReadFileBytes(out);
        EXPECT_EQ(r.err, StrFormat("korvane: printed %d labels, %zu bytes to %s\n", kLabels, bytes.size(), out.c_str()));
        kvtest::EzplPrinter printer;
        std::string error;
        ASSERT_TRUE(printer.Run(std::string(bytes.begin(), bytes.end()), &error)) << error;
        EXPECT_EQ(Tracked(printer), Expected());
        // No Godex driver's settings: the 100 x 150 mm label with its 3 mm
        // gap, the printer's own darkness and speed.
        ASSERT_GE(printer.setup.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(printer.setup.begin(), printer.setup.begin() + 3),
                  (std::vector<std::string>{"^Q150,3", "^W100", "~AI"}));
        for (const std::string& line : printer.setup) {
            EXPECT_FALSE(StartsWith(line, "^H")) << line;
            EXPECT_FALSE(StartsWith(line, "^S")) << line;
        }
    }
}

TEST_F(PrintEzplCli, EachLabelPrintsAsItRenders)
{
    const std::string out = dir.file("labels.ezpl");
    ASSERT_EQ(Run({"print", Copy("print.kvd"), "--language", "ezpl", "--dpi", std::to_string(kDpi), "--quantity",
                   std::to_string(kLabels), "--output", out})
                  .status,
              0);
    kvtest::EzplPrinter printer;
    std::string error;
    const std::vector<std::uint8_t> bytes = kvtest::ReadFileBytes(out);
    ASSERT_TRUE(printer.Run(std::string(bytes.begin(), bytes.end()), &error)) << error;

    // The label as the job saw it, its objects sorted into native fields
    // and graphics by the driver.
    CKVDoc doc;
    ASSERT_TRUE(doc.LoadFromBytes(example.data(), example.size(), &error)) << error;
    CPrinterInfo godex;
    godex.m_strName = "Godex";
    godex.m_nLanguage = 6;
    godex.m_nHDpi = godex.m_nVDpi = kDpi;
    doc.m_format.SetProperty(LFP_WINDOWS_DRIVER, "");
    doc.ApplyPrinterEntry(godex);
    for (const CPrinterFontEntry& e : doc.m_fontTable->Entries())
        printer.fontCells[e.m_strCode[0]] = CSize(e.m_nCellWidth + e.m_nGap, e.m_nCellHeight);
    auto* driver = dynamic_cast<CPrintDriver*>(doc.m_driver.get());
    ASSERT_NE(driver, nullptr);
    driver->SetAnswerYes(true);
    ASSERT_TRUE(driver->BeginJob(TRUE));

    int printed = 0;
    for (kvtest::EzplLabel& label : printer.labels) {
        for (int copy = 0; copy < label.quantity * label.copies && printed < kLabels; ++copy, ++printed) {
            SCOPED_TRACE(StrFormat("label %d", printed));
            const std::string png = dir.file(StrFormat("label%d.png", printed));
            const auto r = Run({"render", Copy("render.kvd"), "-o", png, "--language", "ezpl", "--dpi",
                                std::to_string(kDpi), "--label", std::to_string(printed), "--record",
                                std::to_string(printed)});
            ASSERT_EQ(r.status, 0) << r.err;
            const QImage image(QString::fromStdString(png));
            ASSERT_FALSE(image.isNull()) << png;
            const CMonoBitmap shown = QImageToMono(image);
            const CMonoBitmap drawn = printer.Draw(label, shown.Width(), shown.Height(), copy, &error);
            ASSERT_TRUE(error.empty()) << error;
            kvtest::ZplFormat format;
            for (const kvtest::EzplField& f : label.fields) {
                kvtest::ZplField z;
                z.extent = f.extent;
                z.rotation = "NRIB"[f.rotation & 3];
                z.data = kvtest::EzplPrinter::FieldText(label, f, copy);
                z.kind = f.kind == kvtest::EzplField::Text      ? kvtest::ZplField::Text
                         : f.kind == kvtest::EzplField::Barcode ? kvtest::ZplField::Barcode
                         : f.kind == kvtest::EzplField::Graphic ? kvtest::ZplField::Graphic
                                                                 : kvtest::ZplField::Box;
                z.font = std::string(1, f.font);
                z.command = f.type == "Q2" ? "BC" : "BE";
                if (f.kind == kvtest::EzplField::Barcode && f.readable == '1' && f.rotation == 0) {
                    // The printer's own digits below and beside the bars.
                    const int band = std::max(30, 12 * f.narrow), beside = 12 * f.narrow;
                    z.interpretationBand = CRect(f.extent.left - beside, f.extent.bottom, f.extent.right + beside,
                                                 f.extent.bottom + band);
                }
                format.fields.push_back(z);
            }
            CLabelPos pos;
            pos.m_nLabel = pos.m_nRecord = printed;
            kvtest::ExpectPrintsAsRendered(doc, pos, format, drawn, shown);
        }
    }
    EXPECT_EQ(printed, kLabels);
    driver->EndPrint(TRUE);
}

TEST_F(PrintEzplCli, ToAnOwnPrinterOnATcpPort)
{
    kvtest::LoopbackListener listener;
    ASSERT_TRUE(listener.ok());
    auto r = Run({"printers", "add", "Dock", "--language", "ezpl", "--dpi", std::to_string(kDpi), "--port",
                  "tcp:127.0.0.1:" + std::to_string(listener.port())});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string document = Copy("own.kvd");
    // The label prints in its printer's command language, not through a
    // system driver.
    ASSERT_TRUE(kvtest::PrintInCommandLanguage(document));
    r = Run({"print", document, "--printer", "Dock", "--quantity", std::to_string(kLabels), "--timeout", "60"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::uint8_t> job = listener.Received(1, 30000);
    kvtest::EzplPrinter printer;
    std::string error;
    ASSERT_TRUE(printer.Run(std::string(job.begin(), job.end()), &error)) << error;
    EXPECT_EQ(Tracked(printer), Expected());
}

}  // namespace
