// korvane print in SATO SBPL: the shipping example printed with --language
// sbpl (or its codes 9 and 17) --dpi 203 --output and to an own printer on
// a loopback TCP port is a stream the small SATO printer (support/
// sbpl_interpreter.h) reads whole, every label with its own parcel number,
// set up from the label alone (no SATO driver's settings to read); each
// label it prints, turned to read as the label does, lies over `korvane
// render --language sbpl` of the same label.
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
#include "support/sbpl_interpreter.h"
#include "support/zpl_compare.h"

namespace {

constexpr int kDpi = 203;
constexpr int kLabels = 3;

class PrintSbplCli : public ::testing::Test {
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
    static std::vector<std::string> Tracked(const kvtest::SbplPrinter& printer)
    {
        std::vector<std::string> out;
        for (const kvtest::SbplLabel& label : printer.labels)
            for (int k = 0; k < label.quantity; ++k)
                for (const kvtest::SbplField& f : label.fields)
                    if (f.kind == kvtest::SbplField::Barcode && f.command == "BG")
                        out.push_back(ReplaceAll(ReplaceAll(kvtest::SbplCode128ToCaret(kvtest::SbplPrinter::FieldText(f, k)), "^B", ""), "^C", ""));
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

TEST_F(PrintSbplCli, EachLanguageCodeToAPrintFile)
{
    for (const char* language : {"sbpl", "9", "17"}) {
        SCOPED_TRACE(language);
        const std::string out = dir.file(std::string("labels-") + language + ".sbpl");
        const auto r = Run({"print", Copy(std::string("label-") + language + ".kvd"), "--language", language, "--dpi",
                            std::to_string(kDpi), "--quantity", std::to_string(kLabels), "--output", out});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::uint8_t> bytes = kvtest::ReadFileBytes(out);
        EXPECT_EQ(r.err, StrFormat("korvane: printed %d labels, %zu bytes to %s\n", kLabels, bytes.size(), out.c_str()));
        kvtest::SbplPrinter printer;
        std::string error;
        ASSERT_TRUE(printer.Run(std::string(bytes.begin(), bytes.end()), &error)) << error;
        EXPECT_EQ(Tracked(printer), Expected());
        // No SATO driver's settings: the printer keeps its speed and
        // darkness; the 100 mm label sits at the head's far side.
        std::vector<std::string> commands;
        for (const kvtest::SbplLabel& label : printer.labels)
            commands.insert(commands.end(), label.commands.begin(), label.commands.end());
        for (const std::string& c : commands) {
            EXPECT_FALSE(StartsWith(c, "CS")) << c;
            EXPECT_FALSE(StartsWith(c, "#E")) << c;
        }
        EXPECT_NE(std::find(commands.begin(), commands.end(), "A3H0033V0000"), commands.end());
        EXPECT_EQ(printer.jobs > 1, std::string(language) != "17");
    }
}

TEST_F(PrintSbplCli, EachLabelPrintsAsItRenders)
{
    const std::string out = dir.file("labels.sbpl");
    ASSERT_EQ(Run({"print", Copy("print.kvd"), "--language", "sbpl", "--dpi", std::to_string(kDpi), "--quantity",
                   std::to_string(kLabels), "--output", out})
                  .status,
              0);
    kvtest::SbplPrinter printer;
    std::string error;
    const std::vector<std::uint8_t> bytes = kvtest::ReadFileBytes(out);
    ASSERT_TRUE(printer.Run(std::string(bytes.begin(), bytes.end()), &error)) << error;

    // The label as the job saw it, its objects sorted into native fields
    // and graphics by the driver.
    CKVDoc doc;
    ASSERT_TRUE(doc.LoadFromBytes(example.data(), example.size(), &error)) << error;
    CPrinterInfo sato;
    sato.m_strName = "SATO";
    sato.m_nLanguage = 9;
    sato.m_nHDpi = sato.m_nVDpi = kDpi;
    doc.m_format.SetProperty(LFP_WINDOWS_DRIVER, "");
    doc.ApplyPrinterEntry(sato);
    for (const CPrinterFontEntry& e : doc.m_fontTable->Entries())
        printer.fontCells[e.m_strCode] = CSize(e.m_nCellWidth + e.m_nGap, e.m_nCellHeight);
    auto* driver = dynamic_cast<CPrintDriver*>(doc.m_driver.get());
    ASSERT_NE(driver, nullptr);
    driver->SetAnswerYes(true);
    ASSERT_TRUE(driver->BeginJob(TRUE));

    int printed = 0;
    for (kvtest::SbplLabel& label : printer.labels) {
        for (int copy = 0; copy < label.quantity && printed < kLabels; ++copy, ++printed) {
            SCOPED_TRACE(StrFormat("label %d", printed));
            const std::string png = dir.file(StrFormat("label%d.png", printed));
            const auto r = Run({"render", Copy("render.kvd"), "-o", png, "--language", "sbpl", "--dpi",
                                std::to_string(kDpi), "--label", std::to_string(printed), "--record",
                                std::to_string(printed)});
            ASSERT_EQ(r.status, 0) << r.err;
            const QImage image(QString::fromStdString(png));
            ASSERT_FALSE(image.isNull()) << png;
            const CMonoBitmap shown = QImageToMono(image);
            const CMonoBitmap drawn =
                kvtest::TurnedToLabel(printer.Draw(label, shown.Width(), shown.Height(), copy, &error));
            ASSERT_TRUE(error.empty()) << error;
            kvtest::ZplFormat format;
            for (const kvtest::SbplField& f : label.fields) {
                kvtest::ZplField z;
                z.extent = kvtest::TurnedToLabel(f.extent, shown.Width(), shown.Height());
                z.rotation = "NBIR"[(f.rotation + 2) & 3];
                z.data = kvtest::SbplPrinter::FieldText(f, copy);
                z.kind = f.kind == kvtest::SbplField::Text      ? kvtest::ZplField::Text
                         : f.kind == kvtest::SbplField::Barcode ? kvtest::ZplField::Barcode
                         : f.kind == kvtest::SbplField::Graphic ? kvtest::ZplField::Graphic
                                                                 : kvtest::ZplField::Box;
                z.font = f.font;
                z.command = f.command == "BG" ? "BC" : "BE";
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

TEST_F(PrintSbplCli, ToAnOwnPrinterOnATcpPort)
{
    kvtest::LoopbackListener listener;
    ASSERT_TRUE(listener.ok());
    auto r = Run({"printers", "add", "Dock", "--language", "sbpl", "--dpi", std::to_string(kDpi), "--port",
                  "tcp:127.0.0.1:" + std::to_string(listener.port())});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string document = Copy("own.kvd");
    // The label prints in its printer's command language, not through a
    // system driver.
    ASSERT_TRUE(kvtest::PrintInCommandLanguage(document));
    r = Run({"print", document, "--printer", "Dock", "--quantity", std::to_string(kLabels), "--timeout", "60"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::uint8_t> job = listener.Received(1, 30000);
    kvtest::SbplPrinter printer;
    std::string error;
    ASSERT_TRUE(printer.Run(std::string(job.begin(), job.end()), &error)) << error;
    EXPECT_EQ(Tracked(printer), Expected());
}

}  // namespace
