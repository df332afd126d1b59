// The TSPL drivers in whole jobs: a fixed label of each driver class
// against its stored stream, the setup each kind of printer settings gives,
// data that tries to end its field and run commands, data that would end
// the command line and stops the job, serial runs the printer counts,
// stored programs with their counters and typed values run by the small
// TSPL printer, Code 128 in manual mode, labels side by side, and the
// answers the drivers give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/data_source.h"
#include "drivers/command_helpers.h"
#include "drivers/epl_commands.h"
#include "drivers/printer_languages.h"
#include "encoders/linear_entries.h"
#include "platform/devmode.h"
#include "platform/strutil.h"
#include "support/kvtest.h"
#include "tspl_label.h"

namespace {

using tspltest::TsplLabel;

// The job read by the small printer; a stored program that runs at once
// takes the entries typed at the printer.
kvtest::TsplPrinter Read(TsplLabel& l, const std::string& job, std::vector<std::string> typed = {})
{
    kvtest::TsplPrinter printer = l.Printer();
    printer.keyboard.assign(typed.begin(), typed.end());
    std::string error;
    EXPECT_TRUE(printer.Run(job, &error)) << error << "\n" << job;
    return printer;
}

// The settings of the TSC system driver (signature 0x401 / 0x701 / 1292):
// thermal transfer, gap media with a 0.5 mm offset, 3 in/s, density 11,
// tear-off, a 1 mm print offset.
std::vector<std::uint8_t> TscDriverSettings()
{
    std::vector<std::uint8_t> dm = MakeDevMode("TSC TTP-244 Pro", 0x701, 1292, 0x401);
    DevModeSetDword(dm, 0x564, 1);
    DevModeSetDword(dm, 0x570, 0);
    DevModeSetDword(dm, 0x59C, 76200);
    DevModeSetDword(dm, 0x568, 11);
    DevModeSetDword(dm, 0x57C, 1000);
    DevModeSetWord(dm, 0x594, 1);
    DevModeSetDword(dm, 0x584, 500);
    return dm;
}

// The settings of the TSC driver that keeps its own block (language 14):
// spec version 0x401 with 1049 bytes, the block at 844; 127 mm/s, density
// 9, peel, gap sensing with a 1.5 mm offset, a 0.5 mm print offset and the
// reference point at (2 mm, 1 mm).
std::vector<std::uint8_t> Tsc14Settings()
{
    std::vector<std::uint8_t> dm = MakeDevMode("TSC TTP-244 Pro", 0x100, 1049, 0x401);
    const size_t p = 844;
    DevModeSetDword(dm, p + 8, 9);
    DevModeSetDword(dm, p + 12, 127);
    DevModeSetDword(dm, p + 16, 0);
    DevModeSetDword(dm, p + 24, 15);
    DevModeSetDword(dm, p + 40, 5);
    DevModeSetDword(dm, p + 64, 20);
    DevModeSetDword(dm, p + 68, 10);
    DevModeSetDword(dm, p + 116, 1);
    return dm;
}

// The one label of the tests' fixed job: a text in a printer font, a
// Code 128, a line, a box and a picture.
void AddFixedObjects(TsplLabel& l)
{
    l.Text("LOT \"42\"", CPoint(300, 300), TsplLabel::Font(3));
    l.Barcode(BS_CODE128, "KV1234", CPoint(300, 900));
    l.Line(CRect(200, 2800, 5000, 2850), LINE_HORIZONTAL);
    l.Box(CRect(100, 100, 5900, 3900), 30);
    l.Picture(CRect(4000, 300, 5000, 1300));
}

TEST(TsplJob, FixedLabelOfEachDriverGivesItsStoredStream)
{
    for (const int language : {3, 14}) {
        SCOPED_TRACE(language);
        TsplLabel l(language, 6000, 4000);
        l.doc.m_format.m_devMode = language == 3 ? TscDriverSettings() : Tsc14Settings();
        AddFixedObjects(l);
        kvtest::TempDir dir;
        const std::string job = l.PrintToFile(dir.file("job.tspl"));
        ASSERT_FALSE(job.empty()) << l.Driver().LastError();
        const std::string fixture = StrFormat("tests/fixtures/tspl/fixed-label-%d.tspl", language);
        // KV_TSPL_WRITE_FIXTURES=1 stores the job as the expected stream (look at it before committing).
        if (getenv("KV_TSPL_WRITE_FIXTURES"))
            kvtest::WriteFileBytes(kvtest::SourcePath(fixture), std::vector<std::uint8_t>(job.begin(), job.end()));
        EXPECT_EQ(job, kvtest::ReadFileText(kvtest::SourcePath(fixture))) << fixture;

        kvtest::TsplPrinter printer = Read(l, job);
        ASSERT_EQ(printer.printed.size(), 1u);
        const kvtest::TsplLabel& label = printer.printed[0];
        // In the label's object order: text, barcode, line, box, picture.
        ASSERT_EQ(label.fields.size(), 5u);
        EXPECT_EQ(label.fields[0].kind, kvtest::TsplField::Text);
        EXPECT_EQ(label.fields[0].data, "LOT \"42\"");
        EXPECT_EQ(label.fields[1].type, "128M");
        EXPECT_EQ(kvtest::TsplCode128ToCaret(label.fields[1].data), Code128ToCaret("KV1234", C128_AUTO));
        EXPECT_EQ(label.fields[2].kind, kvtest::TsplField::Bar);
        EXPECT_EQ(label.fields[3].kind, kvtest::TsplField::Box);
        EXPECT_EQ(label.fields[4].kind, kvtest::TsplField::Graphic);
        EXPECT_EQ(printer.graphics.count(label.fields[4].graphic), 1u);
        EXPECT_FALSE(printer.inFlash[label.fields[4].graphic]);
        // The setup first, the picture stored before the label starts, the
        // print command last.
        const std::vector<std::string>& c = printer.commands;
        ASSERT_FALSE(c.empty());
        EXPECT_EQ(c.front(), "SPEED");
        const auto download = std::find(c.begin(), c.end(), "DOWNLOAD"), cls = std::find(c.begin(), c.end(), "CLS");
        EXPECT_LT(download - c.begin(), cls - c.begin());
        EXPECT_EQ(c.back(), "PRINT");
        EXPECT_EQ(printer.setup["SIZE"], "60.00 mm,40.00 mm");
    }
}

TEST(TsplJob, SetupFromEachKindOfPrinterSettings)
{
    // The label's own settings: 5 in/s, density 12, cutter every 3 labels,
    // black-line media.
    SettingsBlock own{};
    own[TSS_SPEED] = 127000;
    own[TSS_DENSITY] = 12;
    own[TSS_PRINT_MODE] = 4;
    own[TSS_CUT_MODE] = 3;
    own[TSS_CUT_COUNT] = 3;
    own[TSS_MEDIA] = 2;
    own[TSS_BLINE_HEIGHT] = 2000;
    // A private block of another layout, read straight (spec version 0x401).
    std::vector<std::uint8_t> direct = MakeDevMode("TSC", 0x100, 0x564 + 0x40 - 156, 0x401);
    DevModeSetDword(direct, 0x564 + 0x04, 7);
    DevModeSetDword(direct, 0x564 + 0x08, 3);
    DevModeSetDword(direct, 0x564 + 0x0C, 2);
    DevModeSetDword(direct, 0x564 + 0x14, 2);
    const std::string label = "DIRECTION 1\r\nSIZE 40.00 mm,30.00 mm\r\nGAP 3.00 mm,0.00 mm\r\nREFERENCE 0,0\r\n";
    const struct {
        const char* what;
        int language;
        bool ownPort;
        bool ownSettings;
        std::vector<std::uint8_t> devMode;
        const char* setup;
    } cases[] = {
        {"own port, the label's settings", 3, true, true, {},
         "SPEED 5\r\nDENSITY 12\r\nSET PEEL OFF\r\nSET TEAR OFF\r\nSET CUTTER 3\r\nSET RIBBON OFF\r\nDIRECTION 1\r\n"
         "SIZE 40.00 mm,30.00 mm\r\nBLINE 2.00 mm,0.00 mm\r\nOFFSET 0.00 mm\r\nREFERENCE 0,0\r\n"},
        // Never set: the printer keeps speed, density, print mode and ribbon.
        {"own port, no settings", 3, true, false, TscDriverSettings(), label.c_str()},
        {"TSC driver", 3, false, false, TscDriverSettings(),
         "SPEED 3\r\nDENSITY 11\r\nSET PEEL OFF\r\nSET CUTTER OFF\r\nSET TEAR ON\r\nSET RIBBON ON\r\nDIRECTION 1\r\n"
         "SIZE 40.00 mm,30.00 mm\r\nGAP 3.00 mm,0.50 mm\r\nOFFSET 1.00 mm\r\nREFERENCE 0,0\r\n"},
        {"private block read straight", 3, false, false, direct,
         "SPEED 2.0\r\nDENSITY 7\r\nSET PEEL OFF\r\nSET CUTTER BATCH\r\nSET RIBBON OFF\r\nDIRECTION 1\r\n"
         "SIZE 40.00 mm,30.00 mm\r\nGAP 0,0\r\nOFFSET 0.00 mm\r\nREFERENCE 0,0\r\n"},
        {"settings of no known layout", 3, false, false, MakeDevMode("x", 0, 0, 0x300), label.c_str()},
        {"no settings at all", 3, false, false, {}, label.c_str()},
        {"TSC driver's own block", 14, false, false, Tsc14Settings(),
         "SPEED 5.0\r\nDENSITY 9\r\nSET PEEL ON\r\nSET CUTTER OFF\r\nDIRECTION 1\r\nSIZE 40.00 mm,30.00 mm\r\n"
         "GAP 3.00 mm,1.50 mm\r\nOFFSET 0.50 mm\r\nREFERENCE 16,8\r\n"},
        {"language 14 without its block", 14, false, false, MakeDevMode("TSC"), label.c_str()},
        {"language 14, own port with the label's settings and no block", 14, true, true, {},
         "SPEED 5\r\nDENSITY 12\r\nSET PEEL OFF\r\nSET TEAR OFF\r\nSET CUTTER 3\r\nSET RIBBON OFF\r\nDIRECTION 1\r\n"
         "SIZE 40.00 mm,30.00 mm\r\nBLINE 2.00 mm,0.00 mm\r\nOFFSET 0.00 mm\r\nREFERENCE 0,0\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TsplLabel l(c.language, 4000, 3000);
        l.doc.m_format.m_nVGap = 300;
        if (c.ownSettings) l.doc.m_format.SetProperty(LFP_PRINTER_SETTINGS, EncodeSettingsBlock(own));
        l.doc.m_format.m_devMode = c.devMode;
        l.Text("A", CPoint(300, 300));
        const std::string job = l.Print(1, 1, nullptr, c.ownPort);
        EXPECT_EQ(job.substr(0, job.find("CLS\r\n")), c.setup);
        Read(l, job);
    }
}

TEST(TsplJob, PageSizeAndMediaOfTheLabel)
{
    const struct {
        int width, height, across, hGap, mediaType;
        const char* size;
        const char* media;
    } cases[] = {
        // Two 40 mm labels across with a 2 mm gap, 30 mm high.
        {4000, 3000, 2, 200, 0, "82.00 mm,30.00 mm", "GAP 3.00 mm,0.00 mm"},
        {5050, 2525, 1, 200, 2, "50.50 mm,25.25 mm", "GAP 3.00 mm,0.00 mm"},
        // Continuous media feeds no gap; mark media senses a line as high as the gap.
        {4000, 3000, 1, 200, 1, "40.00 mm,30.00 mm", "GAP 0,0"},
        {4000, 3000, 1, 200, 3, "40.00 mm,30.00 mm", "BLINE 3.00 mm,0.00 mm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        TsplLabel l(3, c.width, c.height, c.across);
        l.doc.m_format.m_nHGap = c.hGap;
        l.doc.m_format.m_nVGap = 300;
        l.doc.m_format.m_nMediaType = c.mediaType;
        l.Text("A", CPoint(300, 300));
        const std::string job = l.Print();
        EXPECT_NE(job.find(std::string("SIZE ") + c.size + "\r\n"), std::string::npos) << job;
        EXPECT_NE(job.find(std::string(c.media) + "\r\n"), std::string::npos) << job;
    }
}

TEST(TsplJob, DataCannotEndItsField)
{
    const std::vector<std::string> hostile = {"5\" pipe, \"x\"", "\"", "C:\\new\\", "\",0,1,1,\"y\"",
                                              "TEXT 10,10,\"1\",0,1,1,\"y\""};
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored program" : "direct printing");
        TsplLabel l(3, 8000, 6000);
        if (stored) l.doc.m_format.m_dwOptions |= LFO_DOWNLOAD_FORM | LFO_CHANGE_SERIAL_FORM;
        int y = 200;
        for (const std::string& data : hostile) {
            l.Text("x", CPoint(200, y))->m_variables[0]->m_strData = data;
            y += 500;
        }
        l.Barcode(BS_CODE128, "AB\"C\\D!", CPoint(200, 3000), 2, 1200, BTP_NONE);
        l.Barcode(BS_CODE93, "Q\"1", CPoint(200, 4500), 2, 1200, BTP_NONE);
        // The stored program prints at once, its one pass waiting for an entry.
        kvtest::TsplPrinter printer = Read(l, l.Print(), {"go"});
        // One label and nothing else: no field ended early, no command run from the data.
        ASSERT_EQ(printer.printed.size(), 1u);
        const std::vector<kvtest::TsplField>& fields = printer.printed[0].fields;
        ASSERT_EQ(fields.size(), hostile.size() + 2);
        for (size_t i = 0; i < hostile.size(); ++i) EXPECT_EQ(fields[i].data, hostile[i]);
        EXPECT_EQ(kvtest::TsplCode128ToCaret(fields[hostile.size()].data), "^BAB\"C\\D!");
        EXPECT_EQ(fields.back().data, "Q\"1");
        EXPECT_EQ(std::count(printer.commands.begin(), printer.commands.end(), "TEXT"), stored ? 0 : 5);
    }
    // Plain data goes as it is, without escapes.
    TsplLabel plain;
    plain.Text("LOT_7 >5, 50%", CPoint(200, 200));
    EXPECT_NE(plain.Print().find(",\"LOT_7 >5, 50%\"\r\n"), std::string::npos);
}

TEST(TsplJob, DataThatWouldEndTheCommandLineIsRefusedNamingTheObject)
{
    const struct {
        std::string data;
        bool barcode;
        const char* says;
    } cases[] = {
        {"LOT\r\nPRINT 999", false, "CR (0x0D) at character 4"},
        {"A\nB", false, "LF (0x0A) at character 2"},
        {std::string("NUL\0X", 5), false, "NUL (0x00) at character 4"},
        {"12\r34", true, "CR (0x0D) at character 3"},
    };
    for (const auto& c : cases) {
        for (const bool stored : {false, true}) {
            SCOPED_TRACE(c.says + std::string(stored ? ", stored program" : ", direct printing"));
            TsplLabel l;
            if (stored) l.doc.m_format.m_dwOptions |= LFO_DOWNLOAD_FORM;
            l.Text("FIRST", CPoint(300, 100));
            CDrawObj* obj = c.barcode ? static_cast<CDrawObj*>(l.Barcode(BS_CODE128, "x", CPoint(300, 900)))
                                      : l.Text("x", CPoint(300, 500));
            obj->m_variables[0]->m_strData = c.data;
            obj->m_strComment = "Lot number";
            bool ok = true;
            const std::string job = l.Print(1, 1, &ok);
            EXPECT_FALSE(ok);
            const std::string& error = l.Driver().LastError();
            EXPECT_NE(error.find(StrFormat("%s #%d \"Lot number\" on label 1", c.barcode ? "barcode" : "text object",
                                           int(obj->m_nID))),
                      std::string::npos)
                << error;
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
            EXPECT_NE(error.find("TSPL has no escape"), std::string::npos) << error;
            // Nothing of the label went out: no field, no print command, no program.
            for (const char* part : {"FIRST", "PRINT", "EOP", "DOWNLOAD"}) EXPECT_EQ(job.find(part), std::string::npos) << part;
            Read(l, job);
        }
    }
}

TEST(TsplJob, PerLabelDataStopsTheJobBeforeTheLabelThatHoldsIt)
{
    kvtest::TempDir dir;
    const std::string csv = "Lot\nL-1\nL-2\nL-3\rPRINT 99\nL-4\n";
    kvtest::WriteFileBytes(dir.file("lots.csv"), std::vector<std::uint8_t>(csv.begin(), csv.end()));
    TsplLabel l;
    CDataSourceSettings source;
    source.kind = DSK_TEXT;
    source.textPath = dir.file("lots.csv");
    l.doc.SetDataSourceSettings(source);
    ASSERT_TRUE(l.doc.OpenDataSourceQuietly(FALSE));
    CDrawText* lot = l.Text("", CPoint(300, 300));
    lot->m_variables[0]->m_nKind = VK_DATABASE;
    lot->m_variables[0]->m_strField = "Lot\n0";
    bool ok = true;
    const std::string job = l.Print(4, 1, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(l.Driver().GetPrintMode(), PM_VARIABLE);
    EXPECT_NE(l.Driver().LastError().find(StrFormat("text object #%d on label 3", int(lot->m_nID))), std::string::npos)
        << l.Driver().LastError();
    // The labels before it printed; nothing of it or after it went out.
    kvtest::TsplPrinter printer = Read(l, job);
    ASSERT_EQ(printer.printed.size(), 2u);
    EXPECT_EQ(printer.printed[0].fields.at(0).data, "L-1");
    EXPECT_EQ(printer.printed[1].fields.at(0).data, "L-2");
}

TEST(TsplJob, AStoredProgramWhoseNameWouldEndItsQuoteSendsNothing)
{
    TsplLabel l;
    l.doc.m_format.m_dwOptions |= LFO_DOWNLOAD_FORM;
    l.doc.m_format.SetProperty(LFP_FORM_NAME, "SHELF\"X");
    l.Text("A", CPoint(300, 300));
    l.Picture(CRect(2000, 300, 3000, 1300));
    bool ok = true;
    const std::string job = l.Print(1, 1, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(job, "");
    EXPECT_NE(l.Driver().LastError().find("\"SHELF\""), std::string::npos) << l.Driver().LastError();
    EXPECT_NE(l.Driver().LastError().find("\"\"\" (0x22) at character 6"), std::string::npos) << l.Driver().LastError();
}

// A label with a serial text and a serial Code 128 counting by step.
struct SerialLabel {
    TsplLabel l;
    CDrawText* text;
    CDrawBarcode* code;
    SerialLabel(const std::string& start, int step, int across = 1) : l(3, across > 1 ? 4000 : 5000, 3000, across)
    {
        text = l.Text("", CPoint(200, 200));
        text->m_variables.clear();
        CVariable* serial = l.Var(start, VK_SERIAL);
        serial->m_nStep = step;
        text->AddVariable(serial);
        code = l.Barcode(BS_CODE128, "", CPoint(200, 800), 2, 1000, BTP_NONE);
        code->m_variables.clear();
        CVariable* other = l.Var(start, VK_SERIAL);
        other->m_nStep = step;
        code->AddVariable(other);
    }
    std::string Expected(CDrawObj* obj, int k)
    {
        CLabelPos pos;
        l.Driver().LocateLabel(&pos, k);
        return obj->GetLabelText(&pos);
    }
};

TEST(TsplJob, SerialRunIsCountedByThePrinter)
{
    SerialLabel s("A001", 1);
    const int labels = 5;
    const std::string job = s.l.Print(labels);
    ASSERT_EQ(s.l.Driver().GetPrintMode(), PM_PRINTER_SERIAL);
    // Each field its counter, defined right before it, and one print command.
    EXPECT_NE(job.find("SET COUNTER @1 1\r\n@1= \"A001\"\r\nTEXT 16,16,\"3\",0,1,1,@1\r\n"), std::string::npos) << job;
    // Code 128 the printer counts goes in its automatic mode: its code sets
    // cannot be chosen for values not yet made.
    EXPECT_NE(job.find("SET COUNTER @2 1\r\n@2= \"A001\"\r\nBARCODE 16,64,\"128\",80,0,0,2,6,@2\r\n"),
              std::string::npos)
        << job;
    EXPECT_NE(job.find("PRINT 5,1\r\n"), std::string::npos);
    kvtest::TsplPrinter printer = Read(s.l, job);
    ASSERT_EQ(printer.printed.size(), size_t(labels));
    for (int k = 0; k < labels; ++k) {
        const kvtest::TsplLabel& label = printer.printed[size_t(k)];
        ASSERT_EQ(label.fields.size(), 2u);
        EXPECT_EQ(label.fields[0].source, kvtest::TsplField::Counter);
        EXPECT_EQ(label.fields[0].data, s.Expected(s.text, k)) << "label " << k;
        EXPECT_EQ(label.fields[1].data, s.Expected(s.code, k)) << "label " << k;
    }
    EXPECT_EQ(printer.printed.back().fields[0].data, "A005");
}

TEST(TsplJob, AnEan128SerialIsMadeLabelByLabel)
{
    // The printer counts only in its automatic Code 128, which has no FNC1.
    SerialLabel s("0001", 1);
    s.code->m_code128.ean128 = true;
    const std::string job = s.l.Print(3);
    EXPECT_EQ(s.l.Driver().GetPrintMode(), PM_VARIABLE);
    EXPECT_EQ(job.find("SET COUNTER"), std::string::npos);
    kvtest::TsplPrinter printer = Read(s.l, job);
    ASSERT_EQ(printer.printed.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const kvtest::TsplField& f = printer.printed[size_t(k)].fields.at(1);
        EXPECT_EQ(f.type, "128M");
        EXPECT_EQ(kvtest::TsplCode128ToCaret(f.data), Code128ToCaret(s.Expected(s.code, k).c_str(), GS1_128_AUTO));
        EXPECT_EQ(kvtest::TsplCode128ToCaret(f.data).substr(2, 2), "^1");
    }
}

TEST(TsplJob, SerialRowsOfTwoAcrossWithCopies)
{
    SerialLabel s("0100", 3, 2);
    const int labels = 5, copies = 2;
    kvtest::TsplPrinter printer = Read(s.l, s.l.Print(labels, copies));
    EXPECT_EQ(s.l.Driver().GetPrintMode(), PM_PRINTER_SERIAL);
    // Each label of a row counts on from its own value; each is printed
    // copies times; the last label has a row of its own.
    int label = 0;
    for (const kvtest::TsplLabel& row : printer.printed) {
        const size_t across = row.fields.size() / 2;
        for (size_t column = 0; column < across; ++column, label += row.copies) {
            EXPECT_EQ(row.fields[2 * column].data, s.Expected(s.text, label)) << label;
            EXPECT_EQ(row.fields[2 * column + 1].data, s.Expected(s.code, label)) << label;
        }
    }
    EXPECT_EQ(label, labels * copies);
}

// A stored program: a value typed at the printer on two texts, a serial
// number on a text, on a text that adds a prefix of its own and on a
// barcode, and a fixed text.
struct StoredLabel {
    TsplLabel l;
    CVariable* typed;
    CVariable* serial;
    explicit StoredLabel(bool autoPrint, bool askSerial = false)
    {
        CLabelFormat& f = l.doc.m_format;
        f.m_dwOptions |= LFO_DOWNLOAD_FORM;
        if (autoPrint) f.m_dwOptions |= LFO_CHANGE_SERIAL_FORM;
        f.SetProperty(LFP_FORM_NAME, "SHELF");
        typed = l.Var("L-17", VK_KEYBOARD);
        typed->m_strName = "Lot";
        for (const int y : {200, 500}) {
            CDrawText* t = l.Text("", CPoint(200, y));
            t->m_variables.clear();
            t->AddVariable(typed);
        }
        serial = l.Var("A001", VK_SERIAL);
        if (askSerial) serial->m_dwFlags |= VF_INPUT_ON_PRINT;
        CDrawText* number = l.Text("", CPoint(200, 800));
        number->m_variables.clear();
        number->AddVariable(serial);
        CDrawText* prefixed = l.Text("BOX ", CPoint(200, 1100));
        prefixed->AddVariable(serial);
        CDrawBarcode* code = l.Barcode(BS_CODE128, "", CPoint(200, 1400), 2, 800, BTP_NONE);
        code->m_variables.clear();
        code->AddVariable(serial);
        l.Text("FIXED", CPoint(200, 2400));
    }
};

TEST(TsplJob, StoredProgramDeclaresCountersAndTypedValuesOnce)
{
    for (const bool autoPrint : {false, true}) {
        SCOPED_TRACE(autoPrint ? "auto print" : "stored only");
        StoredLabel s(autoPrint);
        const std::string job = s.l.Print(3);
        const std::string name = autoPrint ? "AUTO.BAS" : "SHELF.BAS";
        EXPECT_EQ(job.substr(0, job.find("\r\n")), "DOWNLOAD F,\"" + name + "\"");
        // The setup, the declarations, the loop.
        EXPECT_NE(job.find("REFERENCE 0,0\r\nE1$= \"L-17\"\r\nSET COUNTER @1 1\r\n@1= \"A001\"\r\n"
                           "SET COUNTER @2 1\r\n@2= \"BOX A001\"\r\nSTART:\r\nCLS\r\nINPUT E1$\r\nTEXT "),
                  std::string::npos)
            << job;
        EXPECT_NE(job.find("PRINT 3,1\r\nGOTO START\r\nEOP\r\n"), std::string::npos) << job;
        EXPECT_EQ(job.find("RUN \"AUTO.BAS\"\r\n") != std::string::npos, autoPrint);
        EXPECT_EQ(job.find("INPUT N1$"), std::string::npos);

        kvtest::TsplPrinter printer = Read(s.l, job);
        ASSERT_EQ(printer.programs.count(name), 1u);
        EXPECT_TRUE(printer.inFlash[name]);
        const std::vector<std::string>& lines = printer.programs[name];
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "SET COUNTER @1 1"), 1);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "INPUT E1$"), 1);
        // The texts of the typed value take E1$, the counted fields @1 or @2.
        std::vector<std::string> references;
        for (const std::string& line : lines)
            if (StartsWith(line, "TEXT") || StartsWith(line, "BARCODE")) references.push_back(line.substr(line.rfind(',') + 1));
        EXPECT_EQ(references, (std::vector<std::string>{"E1$", "E1$", "@1", "@2", "@1", "\"FIXED\""}));
        EXPECT_NE(std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
                      return StartsWith(line, "BARCODE") && line.find("\"128\"") != std::string::npos;
                  }), lines.end());

        // Run at the printer: each pass asks for the lot and prints three
        // labels, the counters going on from pass to pass.
        kvtest::TsplPrinter run = printer;
        run.keyboard = {"L-18", "L-19"};
        std::string error;
        ASSERT_TRUE(run.RunProgram(name, &error)) << error;
        ASSERT_EQ(run.printed.size(), printer.printed.size() + 6);
        const size_t first = printer.printed.size();
        for (size_t k = 0; k < 6; ++k) {
            const kvtest::TsplLabel& label = run.printed[first + k];
            ASSERT_EQ(label.fields.size(), 6u);
            EXPECT_EQ(label.program, name);
            EXPECT_EQ(label.fields[0].data, k < 3 ? "L-18" : "L-19");
            EXPECT_EQ(label.fields[1].data, label.fields[0].data);
            EXPECT_EQ(label.fields[2].data, StrFormat("A%03zu", k + 1));
            EXPECT_EQ(label.fields[3].data, "BOX " + label.fields[2].data);
            EXPECT_EQ(label.fields[4].data, label.fields[2].data);
            EXPECT_EQ(label.fields[5].data, "FIXED");
        }
    }
}

TEST(TsplJob, StoredProgramWaitsForEachPass)
{
    // Without values to type the program still waits between passes.
    TsplLabel l;
    l.doc.m_format.m_dwOptions |= LFO_DOWNLOAD_FORM | LFO_CHANGE_SERIAL_FORM;
    l.Text("FIXED", CPoint(200, 200));
    const std::string job = l.Print(2, 3);
    EXPECT_NE(job.find("START:\r\nCLS\r\nN1$ = \"\"\r\nINPUT N1$\r\nTEXT "), std::string::npos) << job;
    // A fixed label: every copy is one more label of the pass.
    EXPECT_NE(job.find("PRINT 6,1\r\n"), std::string::npos) << job;
    for (const size_t entries : {0u, 1u, 3u}) {
        kvtest::TsplPrinter printer = Read(l, job, std::vector<std::string>(entries, ""));
        EXPECT_EQ(printer.printed.size(), 6 * entries);
    }
}

TEST(TsplJob, StoredProgramAsksForASerialNumberThatIsTyped)
{
    StoredLabel s(true, true);
    const std::string job = s.l.Print(1);
    EXPECT_NE(job.find("INPUT E1$\r\nINPUT @1\r\nINPUT @2\r\n"), std::string::npos) << job;
    // Typed: the lot, the number and the prefixed number.
    kvtest::TsplPrinter printer = Read(s.l, job, {"L-1", "B500", "BOX B500"});
    ASSERT_EQ(printer.printed.size(), 1u);
    EXPECT_EQ(printer.printed[0].fields[2].data, "B500");
    EXPECT_EQ(printer.printed[0].fields[3].data, "BOX B500");
}

TEST(TsplJob, StoredProgramIsTheJobsFirstFormatOnly)
{
    // Five labels two across: a row printed twice and a last label of its
    // own. The printer keeps one program: the row's.
    TsplLabel l(3, 4000, 3000, 2);
    l.doc.m_format.m_dwOptions |= LFO_DOWNLOAD_FORM;
    l.Text("FIXED", CPoint(200, 200));
    l.Picture(CRect(2000, 300, 3000, 1300));
    const std::string job = l.Print(5);
    kvtest::TsplPrinter printer = Read(l, job);
    EXPECT_EQ(std::count(printer.commands.begin(), printer.commands.end(), "EOP"), 1);
    EXPECT_EQ(std::count(printer.commands.begin(), printer.commands.end(), "DOWNLOAD"), 2);
    EXPECT_EQ(job.find("DOWNLOAD F,\"KVFORM1.PCX\","), 0u) << job.substr(0, 40);
    ASSERT_EQ(printer.programs.count("KVFORM.BAS"), 1u);
    const std::vector<std::string>& lines = printer.programs["KVFORM.BAS"];
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "PRINT 2,1"), 1);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& s) { return StartsWith(s, "PUTPCX"); }), 2);
}

TEST(TsplJob, AStoredProgramCannotHoldDataThatChangesFromLabelToLabel)
{
    // A serial the printer cannot count (Codabar's start and stop letters
    // around it; a QR Code drawn as a graphic) would be stored as the first
    // label's and the rest lost: the job fails naming the object instead.
    for (const int symbology : {BS_CODABAR, BS_QRCODE}) {
        SCOPED_TRACE(symbology);
        TsplLabel l(3, 5000, 2500, 2);
        l.doc.m_format.m_dwOptions |= LFO_DOWNLOAD_FORM;
        l.Text("FIXED", CPoint(200, 200));
        CDrawBarcode* b = l.Barcode(symbology, "1001", CPoint(200, 700), 2, 800);
        l.Serial(b, "1001");
        bool ok = true;
        l.Print(4, 1, &ok);
        EXPECT_FALSE(ok);
        const std::string& error = l.Driver().LastError();
        EXPECT_NE(error.find(StrFormat("barcode #%d", int(b->m_nID))), std::string::npos) << error;
        EXPECT_NE(error.find("\"KVFORM\""), std::string::npos) << error;
    }
}

TEST(TsplJob, Code128InTheManualModeOfThePrinter)
{
    const struct {
        const char* data;
        int codeSet;  // 0 automatic, 1 to 3 A to C
        bool ean128;
        const char* sent;
    } cases[] = {
        {"1234", 3, false, "\"!1051234\""},
        {"AB1234", 0, false, "\"!104AB!0991234\""},
        {"A_1", 1, false, "\"!103A_1\""},
        {"SALE!50", 2, false, "\"!104SALE!00150\""},
        {"0112345678901231", 0, true, "\"!105!1020112345678901231\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        TsplLabel l;
        CDrawBarcode* b = l.Barcode(BS_CODE128, c.data, CPoint(200, 200), 2, 1000, BTP_NONE);
        b->m_code128.codeSet = c.codeSet;
        b->m_code128.ean128 = c.ean128;
        const std::string job = l.Print();
        EXPECT_NE(job.find(std::string(",\"128M\",") ), std::string::npos) << job;
        EXPECT_NE(job.find(std::string(",0,0,2,6,") + c.sent + "\r\n"), std::string::npos) << job;
        kvtest::TsplPrinter printer = Read(l, job);
        ASSERT_EQ(printer.printed.size(), 1u);
        EXPECT_EQ(kvtest::TsplCode128ToCaret(printer.printed[0].fields.at(0).data),
                  Code128ToCaret(b->PrepareData(c.data).c_str(), Code128Mode(*b)));
    }
}

TEST(TsplJob, BarcodeTypesAndTheirData)
{
    const struct {
        int symbology;
        const char* data;
        const char* type;
        const char* sent;
    } cases[] = {
        {BS_CODE39, "kv-39", "39", "KV-39"},   {BS_EAN13, "400638133393", "EAN13", "400638133393"},
        {BS_ITF25, "123456", "25", "123456"},  {BS_CODE93, "CODE93", "93", "CODE93"},
        {BS_UPCA, "03600029145", "UPCA", "03600029145"}, {BS_EAN8, "9638507", "EAN8", "9638507"},
        {BS_UPCE, "0425261", "UPCE", "425261"}, {BS_CODABAR, "A1234B", "CODA", "A1234B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        TsplLabel l;
        CDrawBarcode* b = l.Barcode(c.symbology, c.data, CPoint(200, 200), 2, 1000, BTP_NONE);
        ASSERT_EQ(b->m_nOutputMethod, OM_NATIVE);
        kvtest::TsplPrinter printer = Read(l, l.Print());
        ASSERT_EQ(printer.printed.size(), 1u);
        const kvtest::TsplField& f = printer.printed[0].fields.at(0);
        EXPECT_EQ(f.type, c.type);
        EXPECT_EQ(f.data, c.sent);
        EXPECT_FALSE(f.readable);
    }
    // The printer's own digits: readable flag and the EAN corrections
    // (6 narrow bars off the height, 3 to the right for EAN-13).
    TsplLabel l;
    CDrawBarcode* b = l.Barcode(BS_EAN13, "400638133393", CPoint(1000, 1000), 2, 1500, BTP_DEFAULT);
    kvtest::TsplPrinter printer = Read(l, l.Print());
    const kvtest::TsplField& f = printer.printed.at(0).fields.at(0);
    CRect box;
    b->GetPrintRect(nullptr, nullptr, &box, FALSE);
    box = box.Normalized();
    EXPECT_TRUE(f.readable);
    EXPECT_EQ(f.at, CPoint(box.left + 6, box.top));
    EXPECT_EQ(f.height, MulDiv(1500 * 203, 10, 25402) - 12);
}

TEST(TsplJob, LabelsSideBySide)
{
    // 40 mm labels, two across with a 2 mm gap and a 1 mm left margin.
    TsplLabel l(3, 4000, 3000, 2);
    l.doc.m_format.m_nHGap = 200;
    l.doc.m_format.m_nLeftMargin = 100;
    l.Text("A", CPoint(500, 500));
    kvtest::TsplPrinter printer = Read(l, l.Print(3));
    EXPECT_EQ(printer.setup["SIZE"], "82.00 mm,30.00 mm");
    ASSERT_EQ(printer.printed.size(), 2u);
    ASSERT_EQ(printer.printed[0].fields.size(), 2u);
    ASSERT_EQ(printer.printed[1].fields.size(), 1u);
    const int x = UnitsToDots(500, 203), y = UnitsToDots(500, 203);
    EXPECT_EQ(printer.printed[0].fields[0].at, CPoint(x + UnitsToDots(100, 203), y));
    EXPECT_EQ(printer.printed[0].fields[1].at, CPoint(x + UnitsToDots(100 + 4200, 203), y));
}

TEST(TsplJob, TextFieldsStartAtTheCornerTheirRotationKeeps)
{
    for (const int rotation : {0, 1, 2, 3}) {
        SCOPED_TRACE(rotation);
        TsplLabel l;
        CDrawText* t = l.Text("Text", CPoint(1000, 1000), TsplLabel::Font(2), 0, rotation);
        kvtest::TsplPrinter printer = Read(l, l.Print());
        const kvtest::TsplField& f = printer.printed.at(0).fields.at(0);
        CRect box;
        t->GetPrintRect(nullptr, nullptr, &box, FALSE);
        box = box.Normalized();
        EXPECT_EQ(f.at, EplAnchorPoint(box.left, box.top, box.right, box.bottom, rotation));
        EXPECT_EQ(f.rotation, TsplRotationDegrees(rotation));
        EXPECT_EQ(f.font, "2");
    }
}

TEST(TsplJob, DriverAnswers)
{
    TsplLabel plain(3), tsc(14);
    ASSERT_NE(dynamic_cast<CTsplDriver*>(&plain.Driver()), nullptr);
    ASSERT_NE(dynamic_cast<CTspl14Driver*>(&tsc.Driver()), nullptr);
    const int base2 = plain.Driver().CPrintDriver::GetCapability(2, BS_CODE39);
    const struct {
        int query, arg, answer;
    } cases[] = {
        {1, BS_EAN13, 8}, {1, BS_UPCE, 8}, {1, BS_CODE39, 10}, {1, BS_CODE128, 10}, {2, BS_CODE39, base2},
        {2, BS_CODABAR, 1}, {2, BS_PDF417, 0}, {2, BS_QRCODE, 0}, {2, BS_DATAMATRIX, 0}, {2, BS_ITF14, 0},
        {2, 99, 0}, {11, 0, 1}, {18, 0, 1}, {19, 0, 1}, {20, 0, 1}, {21, 0, 1},
        {12, 0, plain.Driver().CPrintDriver::GetCapability(12, 0)}, {13, 0, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.query << " " << c.arg);
        EXPECT_EQ(plain.Driver().GetCapability(c.query, c.arg), c.answer);
        EXPECT_EQ(tsc.Driver().GetCapability(c.query, c.arg), c.answer);
    }
    for (TsplLabel* l : {&plain, &tsc}) {
        EXPECT_EQ(l->Driver().GetPrinterCommand(18), "RUN \"%s.BAS\"\r\n");
        EXPECT_EQ(l->Driver().GetPrinterCommand(19), "KILL F,\"*\"\r\n");
        EXPECT_EQ(l->Driver().GetPrinterCommand(20), "AUTO");
        EXPECT_EQ(l->Driver().GetPrinterCommand(1), "");
    }
    // The stored-program commands as the printer takes them.
    kvtest::TsplPrinter printer = Read(plain, "DOWNLOAD F,\"KVFORM.BAS\"\r\nEOP\r\n" +
                                                  StrFormat(plain.Driver().GetPrinterCommand(18).c_str(), "KVFORM") +
                                                  plain.Driver().GetPrinterCommand(19));
    EXPECT_TRUE(printer.programs.empty());
    // A slanted line goes as a graphic: "BAR" would fill its whole box.
    TsplLabel slanted;
    CDrawLine* line = slanted.Line(CRect(200, 200, 1200, 800), LINE_DIAG_DOWN, 20);
    const std::string job = slanted.Print();
    EXPECT_EQ(job.find("BAR "), std::string::npos);
    EXPECT_NE(job.find("PUTPCX"), std::string::npos);
    EXPECT_NE(line->m_nOutputMethod, OM_NATIVE);
}

}  // namespace
