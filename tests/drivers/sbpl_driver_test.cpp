// The SATO drivers in jobs: the class the language table makes for each
// code, a fixed label against its stored stream, where fields stand in the
// printer's frame, the setup each class takes from its settings (and
// without them), the FARS variant's one run, serial numbers the printer
// counts, quantities beyond one format, tall bars, and field data that
// would end a field or the job.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "command_label.h"
#include "data/data_source.h"
#include "drivers/printer_languages.h"
#include "drivers/sbpl_driver.h"
#include "encoders/symbology.h"
#include "platform/devmode.h"
#include "platform/strutil.h"
#include "support/kvtest.h"
#include "support/sbpl_interpreter.h"

namespace {

using cmdtest::CommandLabel;

kvtest::SbplPrinter Read(const std::string& job)
{
    kvtest::SbplPrinter printer;
    std::string error;
    EXPECT_TRUE(printer.Run(job, &error)) << error;
    return printer;
}

// The labels a job prints (the setup jobs print none).
std::vector<kvtest::SbplLabel> Printed(const kvtest::SbplPrinter& p)
{
    std::vector<kvtest::SbplLabel> out;
    for (const kvtest::SbplLabel& l : p.labels)
        if (l.quantity > 0) out.push_back(l);
    return out;
}

// The SATO driver's block S (spec version 0x401: at 0x570).
std::vector<std::uint8_t> SatoSettings(int darkness, int flag, int speed, int mode, WORD spec = 0x401)
{
    const size_t s = spec == 0x400 ? 0x504 : 0x570;
    std::vector<std::uint8_t> dm = MakeDevMode("SATO CL408e", 0x100, WORD(s + SATO_BLOCK_SIZE - 156), spec);
    DevModeSetDword(dm, s + SATO_DARKNESS, DWORD(darkness));
    DevModeSetDword(dm, s + SATO_FLAG, DWORD(flag));
    DevModeSetDword(dm, s + SATO_SPEED, DWORD(speed));
    DevModeSetDword(dm, s + SATO_GRAPHIC_MODE, DWORD(mode));
    return dm;
}

// The FARS driver's values at their offsets.
std::vector<std::uint8_t> FarsSettings(size_t length = 0x3C8)
{
    std::vector<std::uint8_t> dm = MakeDevMode("FARS 203", 0x100, WORD(0x3C8 - 156), 0x401);
    DevModeSetDword(dm, 0x354, 4);
    DevModeSetDword(dm, 0x358, 5);
    DevModeSetDword(dm, 0x364, 20);
    DevModeSetDword(dm, 0x368, 7);
    DevModeSetDword(dm, 0x3BC, 9);
    DevModeSetDword(dm, 0x35C, 2);
    DevModeSetDword(dm, 0x37C, 1);
    DevModeSetDword(dm, 0x3C4, 0);
    dm.resize(length);
    return dm;
}

TEST(SbplDrivers, TheLanguageTableMakesEachClass)
{
    EXPECT_EQ(ParsePrinterLanguage("sbpl"), 9);
    EXPECT_EQ(ParsePrinterLanguage("SBPL"), 9);
    CommandLabel nine(9), seventeen(17);
    auto* sato = dynamic_cast<CSbplDriver*>(&nine.Driver());
    ASSERT_NE(sato, nullptr);
    EXPECT_EQ(dynamic_cast<CSbpl17Driver*>(sato), nullptr);
    EXPECT_NE(dynamic_cast<CSbpl17Driver*>(&seventeen.Driver()), nullptr);
    // The widest native narrow bar, native symbologies, readable lines as text.
    for (const int code : {BS_CODE39, BS_CODE128, BS_EAN13, BS_ITF25, BS_CODE93, BS_CODABAR}) {
        EXPECT_EQ(sato->GetCapability(1, code), 8) << code;
        EXPECT_EQ(sato->GetCapability(2, code), 1) << code;
    }
    for (const int code : {BS_UPCA, BS_EAN8, BS_UPCE}) {
        EXPECT_EQ(sato->GetCapability(1, code), 4) << code;
        EXPECT_EQ(sato->GetCapability(2, code), 1) << code;
    }
    for (const int code : {int(BS_PDF417), int(BS_QRCODE), int(BS_CODE25), int(BS_ITF14), int(BS_DATABAR), 99})
        EXPECT_EQ(sato->GetCapability(2, code), 0) << code;
    EXPECT_EQ(sato->GetCapability(9, 0), 1);
}

TEST(SbplJob, FixedLabelGivesTheStoredStreamOfEachClass)
{
    // A text in a printer font, a Code 128, a line, a box and a picture,
    // printed once: the setup, then one format with the fields in object
    // order and the quantity.
    const struct {
        int code;
        const char* font;
        const char* fixture;
    } cases[] = {
        {9, "SATO Font M", "tests/fixtures/sbpl/fixed-label-9.sbpl"},
        {17, "FARSUN Font M", "tests/fixtures/sbpl/fixed-label-17.sbpl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        CommandLabel l(c.code, 6000, 4000);
        CLabelFormat& f = l.doc.m_format;
        f.m_nHAdjust = 100;
        f.m_nVAdjust = 50;
        f.m_devMode = c.code == 9 ? SatoSettings(3, 1, 101600, 2) : FarsSettings();
        l.doc.m_nPrinterFamily = 5;
        l.doc.m_nPrinterModel = 1;
        l.Text("LOT 42", CPoint(300, 300), c.font);
        CDrawBarcode* code = l.Barcode(BS_CODE128, "KV1234", CPoint(300, 900));
        code->m_nTextPlacement = BTP_NONE;
        l.Line(CRect(200, 2800, 5000, 2850), LINE_HORIZONTAL);
        l.Box(CRect(100, 100, 5900, 3900), 30);
        l.Picture(CRect(4000, 300, 4600, 700));
        kvtest::TempDir dir;
        const std::string job = l.PrintToFile(dir.file("job.sbpl"));
        ASSERT_FALSE(job.empty()) << l.Driver().LastError();
        const std::string fixture = kvtest::SourcePath(c.fixture);
        if (std::getenv("KV_SBPL_WRITE_FIXTURES")) kvtest::WriteFileBytes(fixture, {job.begin(), job.end()});
        EXPECT_EQ(job, kvtest::ReadFileText(fixture));

        const kvtest::SbplPrinter printer = Read(job);
        const std::vector<kvtest::SbplLabel> printed = Printed(printer);
        ASSERT_EQ(printed.size(), 1u);
        std::vector<int> kinds;
        for (const kvtest::SbplField& field : printed[0].fields) kinds.push_back(field.kind);
        EXPECT_EQ(kinds, (std::vector<int>{kvtest::SbplField::Text, kvtest::SbplField::Barcode, kvtest::SbplField::Line,
                                            kvtest::SbplField::Box, kvtest::SbplField::Graphic}));
        EXPECT_EQ(printed[0].quantity, 1);
        if (c.code == 9) {
            // Setup jobs of their own, then the format's job.
            EXPECT_EQ(printer.jobs, 5);
            EXPECT_TRUE(printed[0].ownJob);
            // The driver's graphic mode 2: hexadecimal rows.
            EXPECT_EQ(printed[0].fields[4].graphicMode, "GH");
            // Its flag: "~A1" before the quantity.
            EXPECT_EQ(printed[0].commands, std::vector<std::string>{"~A1"});
        } else {
            // One run, the setup's label opened for the format, PCX graphics.
            EXPECT_EQ(printer.jobs, 1);
            EXPECT_EQ(printed[0].fields[4].graphicMode, "GP");
            EXPECT_EQ(printed[0].commands.front(), "AR");
        }
    }
}

TEST(SbplJob, FieldsCountFromTheFarCornerOfTheRow)
{
    // Two 50 x 30 mm labels across with a 2 mm gap and a 1 mm left margin:
    // the row is 102 mm, 815 dots at 203 dpi. A text whose corner is at
    // (3 mm, 5 mm) of each label starts (turned half round) from its own
    // far corner: 815 - margin - column offset - 24 dots across, and 240 -
    // 40 dots down.
    CommandLabel l(9, 5000, 3000, 2);
    l.doc.m_format.m_nLeftMargin = 100;
    l.Text("AB", CPoint(300, 500), "SATO Font M");
    const std::vector<kvtest::SbplLabel> printed = Printed(Read(l.Print(2)));
    ASSERT_EQ(printed.size(), 1u);
    ASSERT_EQ(printed[0].fields.size(), 2u);
    const int row = UnitsToDots(10200, 203), height = UnitsToDots(3000, 203);
    for (int column = 0; column < 2; ++column) {
        SCOPED_TRACE(column);
        const kvtest::SbplField& f = printed[0].fields[size_t(column)];
        const int offset = UnitsToDots(100 + column * 5200, 203);
        EXPECT_EQ(f.at.x, row - offset - UnitsToDots(300, 203));
        EXPECT_EQ(f.at.y, height - UnitsToDots(500, 203));
        EXPECT_EQ(f.rotation, 2);
    }
    // The label's rotations are turned by two quarters more.
    for (int rotation = 0; rotation < 4; ++rotation) {
        CommandLabel r(9);
        r.Text("AB", CPoint(300, 500), "SATO Font M", 0, rotation);
        const std::vector<kvtest::SbplLabel> p = Printed(Read(r.Print()));
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].fields.at(0).rotation, (rotation + 2) % 4) << rotation;
    }
}

TEST(SbplJob, Code39IsUpperCasedBetweenAsterisks)
{
    CommandLabel l(9);
    l.Barcode(BS_CODE39, "abc", CPoint(300, 300), 2, 1000, BTP_NONE);
    const std::vector<kvtest::SbplLabel> printed = Printed(Read(l.Print()));
    ASSERT_EQ(printed.size(), 1u);
    ASSERT_EQ(printed[0].fields.size(), 1u);
    EXPECT_EQ(printed[0].fields[0].command, "BT1");
    EXPECT_EQ(printed[0].fields[0].data, "*ABC*");
}

TEST(SbplJob, SetupFromTheSatoDriverOrWithoutIt)
{
    std::vector<std::uint8_t> otherLayout = SatoSettings(3, 0, 101600, 0);
    DevModeSetWord(otherLayout, devmode::kSpecVersion, 0x320);
    std::vector<std::uint8_t> cutShort = SatoSettings(3, 0, 101600, 0);
    cutShort.resize(0x570 + 8);
    const struct {
        const char* name;
        std::vector<std::uint8_t> devMode;
        std::vector<std::string> setup;  // the setup jobs' commands
    } cases[] = {
        {"0x400", SatoSettings(2, 0, 101600, 0, 0x400), {"AR", "CS3", "#E2", "A3H0432V0000"}},
        {"0x401", SatoSettings(5, 0, 0, 0), {"AR", "#E5", "A3H0432V0000"}},
        // No block S: the printer keeps its speed and darkness.
        {"another layout", otherLayout, {"AR", "A3H0432V0000"}},
        {"cut short", cutShort, {"AR", "A3H0432V0000"}},
        {"none", {}, {"AR", "A3H0432V0000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandLabel l(9);  // 50 mm: 400 dots of the head's 832
        l.doc.m_format.m_devMode = c.devMode;
        l.Text("AB", CPoint(300, 300), "SATO Font M");
        const kvtest::SbplPrinter printer = Read(l.Print());
        std::vector<std::string> setup;
        for (const kvtest::SbplLabel& label : printer.labels)
            if (label.quantity == 0) setup.insert(setup.end(), label.commands.begin(), label.commands.end());
        EXPECT_EQ(setup, c.setup);
        EXPECT_EQ(Printed(printer).size(), 1u);
    }
}

TEST(SbplJob, FarsSettingsFromTheirSource)
{
    // The label's stored settings, the FARS driver's, or none: then the
    // printer keeps its own and only the label's placement and size go.
    SettingsBlock stored{};
    stored[S17_SPEED] = 3;
    stored[S17_DARKNESS] = 2;
    stored[S17_NO_TEAR] = 3;
    const struct {
        const char* name;
        bool own;
        std::string property;
        std::vector<std::uint8_t> devMode;
        std::vector<std::string> setup;
    } cases[] = {
        {"stored", true, EncodeSettingsBlock(stored), {},
         {"AR", "CP0", "CI0", "CS3", "#E2", "CD0,0", "E0", "A3H0432V0000", "A104000240"}},
        {"none stored", true, "", FarsSettings(), {"AR", "A3H0432V0000", "A104000240"}},
        {"driver", false, "", FarsSettings(),
         {"AR", "CP0", "CI1", "CS5", "#E4", "CD7,9", "E1", "CB+2", "A3H0432V0000", "A104000240"}},
        {"driver cut short", false, "", FarsSettings(0x3C4), {"AR", "A3H0432V0000", "A104000240"}},
        {"no driver", false, "", {}, {"AR", "A3H0432V0000", "A104000240"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandLabel l(17);
        l.doc.m_format.m_devMode = c.devMode;
        l.doc.m_format.SetProperty(LFP_PRINTER_SETTINGS, c.property);
        l.Text("AB", CPoint(300, 300), "FARSUN Font M");
        const std::vector<kvtest::SbplLabel> printed = Printed(Read(l.Print(1, 1, nullptr, c.own)));
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].commands, c.setup);
    }
}

TEST(SbplJob, FarsJobIsOneRunThatItsEndCloses)
{
    // Three labels two across: a format of two and one of one, in one run;
    // the second opens its own label with the placement and size again.
    CommandLabel l(17, 5000, 3000, 2);
    l.Text("AB", CPoint(300, 300), "FARSUN Font M");
    const std::string job = l.Print(3);
    EXPECT_EQ(job.front(), '\x02');
    EXPECT_EQ(job.back(), '\x03');
    EXPECT_EQ(std::count(job.begin(), job.end(), '\x02'), 1);
    EXPECT_EQ(std::count(job.begin(), job.end(), '\x03'), 1);
    const kvtest::SbplPrinter printer = Read(job);
    EXPECT_EQ(printer.jobs, 1);
    ASSERT_EQ(printer.labels.size(), 2u);
    EXPECT_EQ(printer.labels[0].fields.size(), 2u);
    EXPECT_EQ(printer.labels[1].fields.size(), 1u);
    EXPECT_EQ(printer.labels[1].commands, (std::vector<std::string>{"A3H0017V0000", "A108150240"}));
}

TEST(SbplJob, SerialNumbersThePrinterCounts)
{
    CommandLabel l(9);
    CDrawText* t = l.Text("", CPoint(200, 200), "SATO Font M");
    l.Serial(t, "No 0098", 3);
    CDrawBarcode* b = l.Barcode(BS_CODE128, "", CPoint(200, 1200), 2, 800, BTP_NONE);
    l.Serial(b, "500", 2);
    const std::vector<kvtest::SbplLabel> printed = Printed(Read(l.Print(5)));
    ASSERT_EQ(l.Driver().GetPrintMode(), PM_PRINTER_SERIAL);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].quantity, 5);
    const kvtest::SbplField& text = printed[0].fields.at(0);
    EXPECT_TRUE(text.counted);
    EXPECT_EQ(text.repeat, 1);
    EXPECT_EQ(text.step, 3);
    EXPECT_EQ(kvtest::SbplPrinter::FieldText(text, 4), "No 0110");
    const kvtest::SbplField& bars = printed[0].fields.at(1);
    EXPECT_TRUE(bars.counted);
    EXPECT_EQ(bars.step, 2);
    EXPECT_EQ(kvtest::SbplPrinter::FieldText(bars, 2), ">H504");

    // Several labels of each number: the counter repeats each; the labels
    // left over print once more, the next number on each.
    const struct {
        int repeat, labels;
        std::vector<std::string> printed;  // "quantity x repeat: data"
    } runs[] = {
        {2, 6, {"6x2: 7"}},
        {3, 5, {"3x3: 7", "2x2: 8"}},
        {3, 8, {"6x3: 7", "2x2: 9"}},
    };
    for (const auto& run : runs) {
        CommandLabel twice(9);
        CVariable* v = twice.Serial(twice.Text("", CPoint(200, 200), "SATO Font M"), "7");
        v->m_nRepeat = run.repeat;
        std::vector<std::string> printedRuns;
        for (const kvtest::SbplLabel& label : Printed(Read(twice.Print(run.labels))))
            printedRuns.push_back(StrFormat("%dx%d: %s", label.quantity, label.fields.at(0).repeat,
                                            label.fields.at(0).data.c_str()));
        EXPECT_EQ(printedRuns, run.printed) << run.repeat << " x " << run.labels;
    }
}

TEST(SbplJob, SerialsThePrinterCannotCountAreMadeLabelByLabel)
{
    // A Code 39 closes with an asterisk, so its number is not the end of
    // its field; a step beyond the counter's four digits does not fit it.
    const struct {
        const char* name;
        int symbology;  // 0: a text
        int step;
    } cases[] = {{"Code 39", BS_CODE39, 1}, {"step of five digits", 0, 12345}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandLabel l(9);
        CDrawObj* obj = c.symbology ? static_cast<CDrawObj*>(l.Barcode(c.symbology, "", CPoint(200, 200), 2, 800, BTP_NONE))
                                    : l.Text("", CPoint(200, 200), "SATO Font M");
        l.Serial(obj, "100", c.step);
        const std::vector<kvtest::SbplLabel> printed = Printed(Read(l.Print(3)));
        EXPECT_EQ(l.Driver().GetPrintMode(), PM_VARIABLE);
        std::vector<std::string> data;
        for (const kvtest::SbplLabel& label : printed) {
            EXPECT_FALSE(label.fields.at(0).counted);
            data.push_back(label.fields.at(0).data);
        }
        const std::string first = c.symbology ? "*100*" : "100";
        EXPECT_EQ(data.size(), 3u);
        EXPECT_EQ(data.front(), first);
    }
}

TEST(SbplJob, QuantitiesBeyondSixDigitsGoInSeveralFormats)
{
    CommandLabel l(9);
    l.Text("FIXED", CPoint(200, 200), "SATO Font M");
    std::vector<int> quantities;
    for (const kvtest::SbplLabel& label : Printed(Read(l.Print(1500000)))) quantities.push_back(label.quantity);
    EXPECT_EQ(quantities, (std::vector<int>{999999, 500001}));
}

TEST(SbplJob, BarsTallerThanTheCommandHoldsGoAsAGraphic)
{
    // 999 dots is the most "BG" holds: 13 cm at 203 dpi is 1039.
    CommandLabel l(9, 6000, 15000);
    CDrawBarcode* tall = l.Barcode(BS_CODE128, "TALL", CPoint(300, 300), 2, 13000, BTP_NONE);
    CDrawBarcode* fits = l.Barcode(BS_CODE128, "FITS", CPoint(3000, 300), 2, 12000, BTP_NONE);
    const std::vector<kvtest::SbplLabel> printed = Printed(Read(l.Print()));
    EXPECT_EQ(tall->m_nOutputMethod, OM_BITMAP);
    EXPECT_EQ(fits->m_nOutputMethod, OM_NATIVE);
    ASSERT_EQ(printed.size(), 1u);
    ASSERT_EQ(printed[0].fields.size(), 2u);
    EXPECT_EQ(printed[0].fields[0].kind, kvtest::SbplField::Graphic);
    EXPECT_EQ(printed[0].fields[1].height, UnitsToDots(12000, 203));
}

TEST(SbplJob, DataThatWouldEndAFieldOrTheJobIsRefused)
{
    const struct {
        std::string data;
        int symbology;  // 0: a text
        const char* shown;
    } cases[] = {
        {"A\x1b" "Q9999\x1bZ", 0, "ESC (0x1B)"},
        {"\x02x", 0, "STX (0x02)"},
        {"end\x03", 0, "ETX (0x03)"},
        {"KV\x1b" "BG", BS_CODE128, "ESC (0x1B)"},
        {"12\x03", BS_CODE93, "ETX (0x03)"},
        // A Code 128 ">" would start one of SBPL's function codes.
        {"A>F1", BS_CODE128, "\">\" (0x3E)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        for (const int code : {9, 17}) {
            CommandLabel l(code);
            l.Text("FIRST", CPoint(200, 200), code == 9 ? "SATO Font M" : "FARSUN Font M");
            CDrawObj* obj = c.symbology ? static_cast<CDrawObj*>(l.Barcode(c.symbology, "x", CPoint(200, 900)))
                                        : l.Text("x", CPoint(200, 900), code == 9 ? "SATO Font M" : "FARSUN Font M");
            obj->m_variables[0]->m_strData = c.data;
            obj->m_strComment = "Lot number";
            bool ok = true;
            const std::string job = l.Print(1, 1, &ok);
            EXPECT_FALSE(ok);
            const std::string& error = l.Driver().LastError();
            EXPECT_NE(error.find(StrFormat("#%d \"Lot number\"", int(obj->m_nID))), std::string::npos) << error;
            EXPECT_NE(error.find("label 1"), std::string::npos) << error;
            EXPECT_NE(error.find(c.shown), std::string::npos) << error;
            EXPECT_NE(error.find("SBPL"), std::string::npos) << error;
            // Nothing of that label went out: the setup only.
            EXPECT_EQ(job.find("FIRST"), std::string::npos);
            EXPECT_EQ(job.find("\x1bQ"), std::string::npos);
        }
    }
    // Characters that are only data go as they are.
    CommandLabel plain(9);
    plain.Text("A&B ^~\"'<>%", CPoint(200, 200), "SATO Font M");
    plain.Barcode(BS_CODE128, "a^b&c<", CPoint(200, 900), 2, 800, BTP_NONE);
    const std::vector<kvtest::SbplLabel> printed = Printed(Read(plain.Print()));
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].fields.at(0).data, "A&B ^~\"'<>%");
    EXPECT_EQ(kvtest::SbplCode128ToCaret(printed[0].fields.at(1).data), "^Ba^^b&c<");
}

TEST(SbplJob, ARefusedLabelStopsTheJobAfterTheLabelsBeforeIt)
{
    // Records from a text file: the second holds an ESC. The first label
    // is printed; the job stops before the second, naming it.
    kvtest::TempDir dir;
    std::ofstream(dir.file("lots.csv")) << "Lot\nA-1\nB\x1b" "2\nC-3\n";
    CommandLabel l(9);
    auto* t = l.Text("", CPoint(200, 200), "SATO Font M");
    t->m_variables.clear();
    auto* v = new CVariable(VK_DATABASE);
    v->m_strName = "Lot";
    v->m_strField = "Lot\n0";
    l.doc.AddVariable(v);
    t->AddVariable(v);
    t->m_strComment = "Lot";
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
    const std::vector<kvtest::SbplLabel> printed = Printed(Read(job));
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].fields.at(0).data, "A-1");
}

}  // namespace
