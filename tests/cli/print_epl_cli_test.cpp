// korvane print in EPL2: the bundled shipping example printed with
// --language epl|11|15|19 --dpi 203 --output goes through a small EPL2
// printer (support/epl_interpreter.h): a stream the printer reads whole,
// every label of the run printed, every placed graphic stored before it,
// the EAN-13 with the printer's own digits, and a setup that feeds the
// label's media and leaves speed and density to the printer. --printer
// sends the same run to the program's own EPL2 printer on a loopback
// listener and, raw, to a CUPS queue of the sample EPL2 driver (a scheduler
// of the test's own) whose options reach the setup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/variable.h"
#include "model/document.h"
#include "model/drawobj.h"
#include "platform/strutil.h"
#include "support/cupsd.h"
#include "support/epl_interpreter.h"
#include "support/command_documents.h"
#include "support/kvtest.h"
#include "support/loopback.h"

namespace {

constexpr int kLabels = 3;

class PrintEplCli : public ::testing::Test {
protected:
    kvtest::RunResult Run(const std::vector<std::string>& args)
    {
        return kvtest::RunKorvane(args, {{"KORVANE_SETTINGS", dir.file("settings.ini")}});
    }
    // The bundled example made to print in its printer's command language
    // (not through a system driver), saved as `name`.
    std::string CommandExample(const std::string& name)
    {
        const std::string path = dir.file(name);
        EXPECT_EQ(Run({"example", "shipping", path}).status, 0);
        kvtest::PrintInCommandLanguage(path);
        return path;
    }
    static std::string ParcelOf(const std::string& path) { return kvtest::StoredVariable(path); }
    // The printed labels' Code 128 data, label by label (a printer-counted
    // field counts on from its form's value).
    static std::vector<std::string> Tracked(const std::vector<std::uint8_t>& job)
    {
        kvtest::EplPrinter printer;
        std::string error;
        EXPECT_TRUE(printer.Run(std::string(job.begin(), job.end()), &error)) << error;
        std::vector<std::string> out;
        for (const kvtest::EplImage& image : printer.printed)
            for (int k = 0; k < image.quantity; ++k)
                for (const kvtest::EplField& field : image.fields)
                    if (field.kind == kvtest::EplField::Barcode && field.selector == "1")
                        out.push_back(printer.FieldText(image, field, k));
        return out;
    }
    kvtest::TempDir dir;
};

TEST_F(PrintEplCli, EveryCodeOfTheLanguagePrintsTheRunToAFile)
{
    ASSERT_EQ(Run({"example", "shipping", dir.file("example.kvd")}).status, 0);
    const std::vector<std::uint8_t> example = kvtest::ReadFileBytes(dir.file("example.kvd"));
    CKVDoc doc;
    std::string error;
    ASSERT_TRUE(doc.LoadFromBytes(example.data(), example.size(), &error)) << error;
    const CLabelFormat& f = doc.m_format;
    const std::string media =
        StrFormat("%d,%d", UnitsToDots(f.m_nLabelHeight, 203), UnitsToDots(f.m_nVGap, 203));
    ASSERT_GT(f.m_nVGap, 0);

    const struct {
        const char* language;
        const char* q;         // the media line
        const char* print;     // the print command
    } cases[] = {
        {"epl", "+0", "P"}, {"11", "+0", "P"}, {"19", "", "P"}, {"15", "", "W"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // A fresh copy each time: a run saves the next parcel number.
        const std::string document = dir.file(std::string("label-") + c.language + ".kvd");
        kvtest::WriteFileBytes(document, example);
        const std::string out = dir.file(std::string("job-") + c.language + ".epl");
        const auto r = Run({"print", document, "--language", c.language, "--dpi", "203", "--output", out, "--quantity",
                            std::to_string(kLabels)});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::uint8_t> bytes = kvtest::ReadFileBytes(out);
        EXPECT_EQ(r.err, StrFormat("korvane: printed %d labels, %zu bytes to %s\n", kLabels, bytes.size(), out.c_str()));

        kvtest::EplPrinter printer;
        ASSERT_TRUE(printer.Run(std::string(bytes.begin(), bytes.end()), &error)) << error;
        EXPECT_EQ(printer.setup["Q"], media + c.q);
        if (std::string(c.language) != "15") {
            // No settings to send: the printer keeps its speed and density.
            EXPECT_EQ(printer.setup.count("S"), 0u);
            EXPECT_EQ(printer.setup.count("D"), 0u);
        }
        int labels = 0;
        for (kvtest::EplImage& image : printer.printed) {
            EXPECT_EQ(image.command, c.print);
            labels += image.quantity;
            bool ean = false;
            for (const kvtest::EplField& field : image.fields) {
                if (field.kind == kvtest::EplField::Graphic) {
                    EXPECT_EQ(printer.graphics.count(field.graphic), 1u) << field.graphic << " was never stored";
                }
                if (field.kind == kvtest::EplField::Barcode && field.selector == "E30") {
                    ean = true;
                    EXPECT_EQ(field.humanReadable, 'B') << "its digits stand in the symbol";
                }
            }
            EXPECT_TRUE(ean);
            const CMonoBitmap drawn = printer.Draw(image, UnitsToDots(f.m_nLabelWidth, 203),
                                                   UnitsToDots(f.m_nLabelHeight, 203), 0, &error);
            EXPECT_TRUE(error.empty()) << error;
        }
        EXPECT_EQ(labels, kLabels);
    }
}

TEST_F(PrintEplCli, ToAnOwnPrinterAndToAQueueOfTheSampleDriver)
{
    kvtest::LoopbackListener own;
    ASSERT_TRUE(own.ok());
    auto r = Run({"printers", "add", "Bench", "--language", "epl", "--dpi", "203", "--port",
                  "tcp:127.0.0.1:" + std::to_string(own.port())});
    ASSERT_EQ(r.status, 0) << r.err;
    kvtest::PrivateCupsd cupsd;
    ASSERT_TRUE(cupsd.ok()) << cupsd.error();
    kvtest::LoopbackListener device;
    ASSERT_TRUE(device.ok());
    ASSERT_TRUE(cupsd.AddQueue("eltron", "socket://127.0.0.1:" + std::to_string(device.port()),
                               "drv:///sample.drv/zebraep2.ppd", {"zePrintRate=2", "Darkness=20"}))
        << cupsd.lastOutput();

    const struct {
        const char* printer;
        kvtest::LoopbackListener* listener;
        const char* speed;  // the "S" line: none for an own printer whose settings were never set
    } cases[] = {{"Bench", &own, nullptr}, {"eltron", &device, "2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printer);
        const std::string doc = CommandExample(std::string(c.printer) + ".kvd");
        const long long parcel = std::stoll(ParcelOf(doc));
        r = Run({"print", doc, "--printer", c.printer, "--quantity", std::to_string(kLabels), "--timeout", "60"});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::uint8_t> job = c.listener->Received(1, 30000);
        std::vector<std::string> expected;
        for (int k = 0; k < kLabels; ++k) expected.push_back("KV" + std::to_string(parcel + k));
        EXPECT_EQ(Tracked(job), expected);
        EXPECT_EQ(ParcelOf(doc), std::to_string(parcel + kLabels));
        kvtest::EplPrinter printer;
        std::string error;
        ASSERT_TRUE(printer.Run(std::string(job.begin(), job.end()), &error)) << error;
        if (c.speed) {
            EXPECT_EQ(printer.setup["S"], c.speed);
        } else {
            EXPECT_EQ(printer.setup.count("S"), 0u);
        }
    }
}

}  // namespace
