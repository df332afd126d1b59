// The Godex EZPL driver in jobs: the class the language table makes, a
// fixed label against its stored stream, the setup from the Godex driver's
// settings and from the label without them, fonts and positions, counters
// the printer counts, graphics stored before each format, and field data
// that would end a line or start a reference to printer data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "command_label.h"
#include "data/data_source.h"
#include "drivers/ezpl_driver.h"
#include "drivers/printer_languages.h"
#include "encoders/symbology.h"
#include "platform/devmode.h"
#include "platform/strutil.h"
#include "support/ezpl_interpreter.h"
#include "support/kvtest.h"

namespace {

using cmdtest::CommandLabel;

kvtest::EzplPrinter Read(const std::string& job)
{
    kvtest::EzplPrinter printer;
    std::string error;
    EXPECT_TRUE(printer.Run(job, &error)) << error;
    return printer;
}

// The Godex driver's settings in the layout of spec version 0x401.
std::vector<std::uint8_t> GodexSettings(int darkness, int options, WORD spec = 0x401)
{
    const bool old = spec == 0x400;
    std::vector<std::uint8_t> dm = MakeDevMode("Godex EZ-1100", 0x100, WORD((old ? 0x5E4 : 0x5B8) - 156), spec);
    DevModeSetWord(dm, old ? 0x242 : 0x1CA, WORD(darkness));
    DevModeSetWord(dm, old ? 0x244 : 0x1CC, 3);
    dm[old ? 0x236 : 0x1BA] = std::uint8_t(options);
    DevModeSetWord(dm, old ? 0x28C : 0x272, 8);
    DevModeSetWord(dm, old ? 0x248 : 0x1D0, 2);
    return dm;
}

TEST(EzplDriver, TheLanguageTableMakesIt)
{
    EXPECT_EQ(ParsePrinterLanguage("ezpl"), 6);
    CommandLabel l(6);
    auto* d = dynamic_cast<CEzplDriver*>(&l.Driver());
    ASSERT_NE(d, nullptr);
    for (const int code : {BS_EAN13, BS_UPCA, BS_EAN8, BS_UPCE}) EXPECT_EQ(d->GetCapability(1, code), 4) << code;
    for (const int code : {BS_CODE39, BS_CODE128, BS_ITF25, BS_CODE93, BS_CODABAR}) {
        EXPECT_EQ(d->GetCapability(1, code), 10) << code;
        EXPECT_EQ(d->GetCapability(2, code), 1) << code;
    }
    for (const int code : {int(BS_PDF417), int(BS_QRCODE), int(BS_CODE25), 99}) EXPECT_EQ(d->GetCapability(2, code), 0);
    // Graphics of fixed objects are stored before each format.
    EXPECT_EQ(d->GetCapability(8, 0), 0);
}

TEST(EzplJob, FixedLabelGivesTheStoredStream)
{
    // A text in a printer font, a Code 128, a line, a box and a picture,
    // printed once with the Godex driver's settings: the setup, the
    // picture's download, the format with the fields in object order.
    CommandLabel l(6, 6000, 4000);
    l.doc.m_format.m_devMode = GodexSettings(10, 0x10);
    l.doc.m_format.m_nHAdjust = 100;
    l.doc.m_format.m_nVAdjust = 50;
    l.Text("LOT 42", CPoint(300, 300), "EZ Font I");
    CDrawBarcode* code = l.Barcode(BS_CODE128, "KV1234", CPoint(300, 900));
    code->m_nTextPlacement = BTP_DEFAULT;
    l.Line(CRect(200, 2800, 5000, 2850), LINE_HORIZONTAL);
    l.Box(CRect(100, 100, 5900, 3900), 30);
    l.Picture(CRect(4000, 300, 4600, 700));
    kvtest::TempDir dir;
    const std::string job = l.PrintToFile(dir.file("job.ezpl"));
    ASSERT_FALSE(job.empty()) << l.Driver().LastError();
    const std::string fixture = kvtest::SourcePath("tests/fixtures/ezpl/fixed-label.ezpl");
    if (std::getenv("KV_EZPL_WRITE_FIXTURES")) kvtest::WriteFileBytes(fixture, {job.begin(), job.end()});
    EXPECT_EQ(job, kvtest::ReadFileText(fixture));

    const kvtest::EzplPrinter printer = Read(job);
    // 60 x 40 mm with a 3 mm gap; darkness 10 as 9; peel with its stop position.
    EXPECT_EQ(printer.setup, (std::vector<std::string>{"^Q40,3", "^W60", "^H09", "^S3", "^O1", "^E8", "^D0", "~AI",
                                                       "^P1", "^C1", "~AI"}));
    ASSERT_EQ(printer.labels.size(), 1u);
    std::vector<int> kinds;
    for (const kvtest::EzplField& f : printer.labels[0].fields) kinds.push_back(f.kind);
    EXPECT_EQ(kinds, (std::vector<int>{kvtest::EzplField::Text, kvtest::EzplField::Barcode, kvtest::EzplField::Line,
                                        kvtest::EzplField::Box, kvtest::EzplField::Graphic}));
    // The offsets added: 1 mm across, 0.5 mm down.
    EXPECT_EQ(printer.labels[0].fields[0].at, CPoint(UnitsToDots(400, 203), UnitsToDots(350, 203)));
    EXPECT_EQ(printer.labels[0].fields[1].readable, '1');
    EXPECT_EQ(printer.labels[0].fields[1].data, "BKV&D1234");
    EXPECT_EQ(printer.graphics.size(), 1u);
}

TEST(EzplJob, SetupFromTheGodexDriverOrFromTheLabel)
{
    std::vector<std::uint8_t> other = GodexSettings(10, 0);
    DevModeSetWord(other, devmode::kSpecVersion, 0x300);
    const struct {
        const char* name;
        std::vector<std::uint8_t> devMode;
        int columns;
        std::vector<std::string> setup;
    } cases[] = {
        // Darkness 10 goes as 9; two 100 mm labels with a 2 mm gap are 202 mm.
        {"0x401", GodexSettings(10, 0x01), 2, {"^Q30,3", "^W202", "^H09", "^S3", "^O0", "^E8", "^D2", "~AI"}},
        {"0x400", GodexSettings(10, 0x00, 0x400), 1, {"^Q30,3", "^W100", "^H09", "^S3", "^O0", "^E8", "^D0", "~AI"}},
        // Without the Godex driver's settings: the label's media, the
        // printer's own darkness, speed and stop position.
        {"another layout", other, 2, {"^Q30,3", "^W202", "~AI"}},
        {"none", {}, 1, {"^Q30,3", "^W100", "~AI"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandLabel l(6, 10000, 3000, c.columns);
        l.doc.m_format.m_devMode = c.devMode;
        l.Text("AB", CPoint(300, 300), "EZ Font I");
        const kvtest::EzplPrinter printer = Read(l.Print());
        const std::vector<std::string> setup(printer.setup.begin(), printer.setup.begin() + long(c.setup.size()));
        EXPECT_EQ(setup, c.setup);
        EXPECT_EQ(printer.labels.size(), 1u);
    }
}

TEST(EzplJob, ScalableTextInTheSizesOfThePrinter)
{
    const struct {
        int height;  // hundredths of a point
        char font;
        int down;
    } cases[] = {{1200, 'D', 1}, {2400, 'G', 1}, {3600, 'F', 2}, {600, 'A', 1}};
    for (const auto& c : cases) {
        CommandLabel l(6);
        l.Text("Size", CPoint(300, 300), "EZ CG Triumvirate", c.height);
        const kvtest::EzplPrinter printer = Read(l.Print());
        ASSERT_EQ(printer.labels.size(), 1u);
        const kvtest::EzplField& f = printer.labels[0].fields.at(0);
        EXPECT_EQ(f.font, c.font) << c.height;
        EXPECT_EQ(f.down, c.down) << c.height;
    }
}

TEST(EzplJob, CountersThePrinterCounts)
{
    CommandLabel l(6);
    CDrawText* t = l.Text("No ", CPoint(200, 200), "EZ Font I");
    CVariable* serial = l.Var("0098", VK_SERIAL);
    serial->m_nStep = 3;
    t->AddVariable(serial);
    CDrawBarcode* b = l.Barcode(BS_CODE93, "", CPoint(200, 1200), 2, 800, BTP_NONE);
    l.Serial(b, "500", 2);
    const kvtest::EzplPrinter printer = Read(l.Print(5));
    ASSERT_EQ(l.Driver().GetPrintMode(), PM_PRINTER_SERIAL);
    ASSERT_EQ(printer.labels.size(), 1u);
    const kvtest::EzplLabel& label = printer.labels[0];
    EXPECT_EQ(label.quantity, 5);
    ASSERT_EQ(label.counters.size(), 2u);
    EXPECT_EQ(label.counters.at(0).start, "0098");
    EXPECT_EQ(label.counters.at(0).step, 3);
    EXPECT_EQ(label.fields.at(0).data, "No ");
    EXPECT_EQ(kvtest::EzplPrinter::FieldText(label, label.fields.at(0), 4), "No 0110");
    EXPECT_EQ(kvtest::EzplPrinter::FieldText(label, label.fields.at(1), 2), "504");

    // Two labels of each number: copies of one label, the counter still.
    CommandLabel twice(6);
    CVariable* v = twice.Serial(twice.Text("", CPoint(200, 200), "EZ Font I"), "7");
    v->m_nRepeat = 2;
    const kvtest::EzplPrinter repeated = Read(twice.Print(6));
    ASSERT_EQ(repeated.labels.size(), 1u);
    EXPECT_EQ(repeated.labels[0].quantity, 3);
    EXPECT_EQ(repeated.labels[0].copies, 2);

    // A Code 128 whose digits a code set splits is made label by label.
    CommandLabel split(6);
    split.Serial(split.Barcode(BS_CODE128, "", CPoint(200, 200), 2, 800, BTP_NONE), "KV1234");
    const kvtest::EzplPrinter perLabel = Read(split.Print(3));
    EXPECT_EQ(split.Driver().GetPrintMode(), PM_VARIABLE);
    EXPECT_EQ(perLabel.labels.size(), 3u);
    for (const kvtest::EzplLabel& one : perLabel.labels) EXPECT_TRUE(one.counters.empty());
}

TEST(EzplJob, AnEanWhoseDigitsStandInItsSymbolIsOneFieldWithThePrintersLine)
{
    // Placement Below in a Windows font: the label draws the digits in its
    // symbol, so the printer's own line stands for them and no empty
    // graphic is placed.
    CommandLabel l(6, 6000, 3000);
    CDrawBarcode* b = l.Barcode(BS_EAN13, "590123412345", CPoint(600, 400), 2, 1200, BTP_BELOW);
    b->m_strFontName.clear();
    const kvtest::EzplPrinter printer = Read(l.Print());
    EXPECT_EQ(b->m_nOutputMethod, OM_NATIVE);
    ASSERT_EQ(printer.labels.size(), 1u);
    ASSERT_EQ(printer.labels[0].fields.size(), 1u);
    EXPECT_EQ(printer.labels[0].fields[0].readable, '1');
}

TEST(EzplJob, DataThatWouldEndALineOrStartAReferenceIsRefused)
{
    const struct {
        std::string data;
        int symbology;  // 0: a text
        const char* shown;
    } cases[] = {
        {"A\r\nE", 0, "CR (0x0D)"},
        {"one\ntwo", 0, "LF (0x0A)"},
        {"made ^D", 0, "\"^\" (0x5E)"},
        {"^C0", 0, "\"^\" (0x5E)"},
        {"KV\r\n^P99", BS_CODE128, "CR (0x0D)"},
        {"AB^T", BS_CODE93, "\"^\" (0x5E)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        CommandLabel l(6);
        l.Text("FIRST", CPoint(200, 200), "EZ Font I");
        CDrawObj* obj = c.symbology ? static_cast<CDrawObj*>(l.Barcode(c.symbology, "x", CPoint(200, 900)))
                                    : l.Text("x", CPoint(200, 900), "EZ Font I");
        obj->m_variables[0]->m_strData = c.data;
        obj->m_strComment = "Lot number";
        bool ok = true;
        const std::string job = l.Print(1, 1, &ok);
        EXPECT_FALSE(ok);
        const std::string& error = l.Driver().LastError();
        EXPECT_NE(error.find(StrFormat("#%d \"Lot number\"", int(obj->m_nID))), std::string::npos) << error;
        EXPECT_NE(error.find("label 1"), std::string::npos) << error;
        EXPECT_NE(error.find(c.shown), std::string::npos) << error;
        EXPECT_NE(error.find("EZPL"), std::string::npos) << error;
        // Nothing of that label went out: the setup only.
        EXPECT_EQ(job.find("FIRST"), std::string::npos);
        EXPECT_EQ(job.find("^L"), std::string::npos);
    }
    // Characters that are only data go as they are.
    CommandLabel plain(6);
    plain.Text("A,B ^2 ~x \"'&", CPoint(200, 200), "EZ Font I");
    plain.Barcode(BS_CODE128, "a&b^1", CPoint(200, 900), 2, 800, BTP_NONE);
    const kvtest::EzplPrinter printer = Read(plain.Print());
    ASSERT_EQ(printer.labels.size(), 1u);
    EXPECT_EQ(printer.labels[0].fields.at(0).data, "A,B ^2 ~x \"'&");
    EXPECT_EQ(printer.labels[0].fields.at(1).data, "Ba&&b^1");
}

TEST(EzplJob, ARefusedLabelStopsTheJobAfterTheLabelsBeforeIt)
{
    // Records from a text file: the second would print a date where its
    // data says "^D". The first label is printed; the job stops before the
    // second, naming it.
    kvtest::TempDir dir;
    std::ofstream(dir.file("lots.csv")) << "Lot\nA-1\nB^D2\nC-3\n";
    CommandLabel l(6);
    auto* t = l.Text("", CPoint(200, 200), "EZ Font I");
    t->m_variables.clear();
    auto* v = new CVariable(VK_DATABASE);
    v->m_strName = "Lot";
    v->m_strField = "Lot\n0";
    l.doc.AddVariable(v);
    t->AddVariable(v);
    CDataSourceSettings source;
    source.kind = DSK_TEXT;
    source.textPath = dir.file("lots.csv");
    source.textOptions = "0\n0\n2\n,\n";
    l.doc.SetDataSourceSettings(source);
    std::string error;
    ASSERT_TRUE(l.doc.OpenDataSourceQuietly(FALSE, &error)) << error;
    bool ok = true;
    const std::string job = l.Print(3, 1, &ok);
    EXPECT_FALSE(ok);
    EXPECT_NE(l.Driver().LastError().find("label 2"), std::string::npos) << l.Driver().LastError();
    const kvtest::EzplPrinter printer = Read(job);
    ASSERT_EQ(printer.labels.size(), 1u);
    EXPECT_EQ(printer.labels[0].fields.at(0).data, "A-1");
}

}  // namespace
