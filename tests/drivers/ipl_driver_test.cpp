// The IPL driver in whole jobs, read back by the small IPL printer: a fixed
// label against its stored stream, the setup from the label format, serial
// numbers the printer counts (their data once, then the label and batch
// counts), graphics numbered by name, the field and graphic numbers the
// printer has, data program mode cannot carry, and long runs split into
// several print commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "drivers/command_helpers.h"
#include "drivers/ipl_commands.h"
#include "drivers/printer_languages.h"
#include "encoders/linear_entries.h"
#include "encoders/symbology.h"
#include "ipl_label.h"
#include "platform/monobitmap.h"
#include "platform/strutil.h"
#include "support/kvtest.h"

namespace {

using namespace std::string_literals;
using ipltest::FieldOf;
using ipltest::IplTestLabel;

kvtest::IplPrinter Read(const IplTestLabel& l, const std::string& job)
{
    kvtest::IplPrinter printer = l.Printer();
    std::string error;
    EXPECT_TRUE(printer.Run(job, &error)) << error;
    return printer;
}

// Where a command stands among those read (commands.size() when it is not there).
size_t IndexOf(const std::vector<std::string>& commands, const std::string& command, size_t from = 0)
{
    return size_t(std::find(commands.begin() + long(std::min(from, commands.size())), commands.end(), command) -
                  commands.begin());
}

size_t CountOf(const std::vector<std::string>& commands, const std::string& command)
{
    return size_t(std::count(commands.begin(), commands.end(), command));
}

// The label's own text for label n of a run with that many copies.
std::string TextOf(CDrawObj* obj, int n, int copies = 1)
{
    CLabelPos pos;
    pos.m_nLabel = n;
    pos.m_nRecord = n / copies;
    pos.m_nCopy = n % copies;
    return obj->GetLabelText(&pos);
}

TEST(IplJob, TheLanguageTableMakesTheDriver)
{
    EXPECT_EQ(ParsePrinterLanguage("ipl"), 7);
    EXPECT_EQ(ParsePrinterLanguage("IPL"), 7);
    EXPECT_EQ(ParsePrinterLanguage("7"), 7);
    IplTestLabel l;
    ASSERT_NE(dynamic_cast<CIplDriver*>(l.doc.m_driver.get()), nullptr);
    CIplDriver& d = l.Ipl();
    const struct {
        int query, arg, answer;
    } cases[] = {
        {1, BS_EAN13, 4}, {1, BS_UPCE, 4},   {1, BS_CODE39, 8},   {1, BS_CODE128, 8},   {2, BS_CODE39, 1},
        {2, BS_CODE128, 1}, {2, BS_ITF25, 1}, {2, BS_CODE93, 1},  {2, BS_CODABAR, 1},   {2, BS_EAN13, 0},
        {2, BS_UPCA, 0},  {2, BS_EAN8, 0},   {2, BS_UPCE, 0},     {2, BS_PDF417, 0},    {2, BS_QRCODE, 0},
        {2, BS_CODE25, 0}, {2, BS_MATRIX25, 0}, {2, BS_CHINA_POST, 0}, {2, BS_DATAMATRIX, 0}, {2, BS_MAXICODE, 0},
        {2, BS_HANXIN, 0}, {2, BS_ITF14, 0}, {2, BS_DATABAR, 0},  {2, 99, 0},           {9, 0, 1},
        {12, 0, 0},       {13, 0, 8},
    };
    for (const auto& c : cases) EXPECT_EQ(d.GetCapability(c.query, c.arg), c.answer) << c.query << "/" << c.arg;
    for (int which = 0; which < 4; ++which) EXPECT_EQ(d.GetDriverSetting(which), 0) << which;
}

TEST(IplJob, FixedLabelGivesTheStoredStream)
{
    // A text in a printer font, a Code 128, a line, a box and a picture,
    // printed once: the setup, the picture stored as graphic 0, then format
    // 3 with its fields in object order, selected, printed and erased.
    IplTestLabel l(6000, 4000);
    CLabelFormat& f = l.doc.m_format;
    f.m_nSpeed = 40;
    f.m_nDarkness = 5;
    f.m_nMediaType = 1;
    f.m_dwOptions |= 0x4;
    l.Text("LOT 42", CPoint(300, 300));
    l.Barcode(BS_CODE128, "KV1234", CPoint(300, 900), 2, 1000, BTP_NONE);
    l.Line(CRect(200, 2800, 5000, 2850), LINE_HORIZONTAL);
    l.Box(CRect(100, 100, 5900, 3900), 30);
    l.Picture(CRect(4000, 300, 5000, 1300));
    kvtest::TempDir dir;
    const std::string job = l.PrintToFile(dir.file("job.ipl"));
    ASSERT_FALSE(job.empty()) << l.Driver().LastError();
    const std::string fixture = kvtest::SourcePath("tests/fixtures/ipl/fixed-label.ipl");
    // KV_IPL_WRITE_FIXTURES=1 stores the job as the expected stream (look at it before committing).
    if (std::getenv("KV_IPL_WRITE_FIXTURES")) kvtest::WriteFileBytes(fixture, {job.begin(), job.end()});
    EXPECT_EQ(job, kvtest::ReadFileText(fixture));

    const kvtest::IplPrinter printer = Read(l, job);
    const std::vector<std::string>& c = printer.commands;
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(c.front(), "R");
    EXPECT_EQ(printer.setup.at('W'), "320");  // 40 mm at 203 dpi
    EXPECT_EQ(printer.setup.at('d'), "5");
    EXPECT_EQ(printer.setup.at('T'), "1");
    EXPECT_EQ(printer.setup.at('g'), "1");
    EXPECT_EQ(printer.setup.at('S'), "40");
    const std::vector<std::string> order = {"G0", "E3", "F3", "H1", "B2", "L3", "W4", "U5", "D0", "ESC E3,1",
                                            "CAN", "RS1", "US1", "ETB", "E3", "R"};
    size_t at = 0;
    for (const std::string& command : order) {
        const size_t next = IndexOf(c, command, at);
        EXPECT_LT(next, c.size()) << command << " missing or out of order";
        at = next + 1;
    }
    EXPECT_EQ(at, c.size());  // the job ends with the format erased and print mode
    ASSERT_EQ(printer.labels.size(), 1u);
    const kvtest::IplLabel& label = printer.labels[0];
    ASSERT_EQ(label.fields.size(), 5u);  // the default field 0 deleted
    EXPECT_EQ(label.fields[0].data, "LOT 42");
    EXPECT_EQ(label.fields[0].source, 3);
    EXPECT_EQ(kvtest::IplCode128ToCaret(label.fields[1].data), "^BKV^C1234");
    EXPECT_EQ(label.fields[4].graphic, 0);
    EXPECT_EQ(printer.graphics.count(0), 1u);
}

TEST(IplJob, SetupFromTheLabelFormatsPrinterFields)
{
    const struct {
        int speed, darkness, media;
        unsigned method;
        const char *s, *d, *t, *g;
    } cases[] = {
        {10, 0, 1, 0, "20", "0", "1", "0"},  {100, 0, 1, 0, "80", "0", "1", "0"},
        {60, 15, 0, 4, "60", "10", "0", "1"}, {30, -10, 2, 8, "30", "-10", "2", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        IplTestLabel l(5000, 2500);
        CLabelFormat& f = l.doc.m_format;
        f.m_nSpeed = c.speed;
        f.m_nDarkness = c.darkness;
        f.m_nMediaType = c.media;
        f.m_dwOptions = (f.m_dwOptions & ~DWORD(0x0C)) | c.method;
        l.Text("X", CPoint(200, 200));
        const kvtest::IplPrinter printer = Read(l, l.Print());
        const std::map<char, std::string> expected = {{'W', "200"}, {'c', "0"}, {'d', c.d}, {'T', c.t}, {'g', c.g},
                                                      {'S', c.s},   {'F', "-10"}, {'h', ""}, {'I', "2"}};
        EXPECT_EQ(printer.setup, expected);
    }
}

TEST(IplJob, SerialPassWritesItsDataOnceThenCounts)
{
    // 50 labels of serials the printer counts: the data once, then 50
    // labels of one copy each; the printer's counting gives every label the
    // value the label itself has.
    IplTestLabel l;
    CDrawText* t = l.Text("No ", CPoint(200, 200));
    CVariable* serial = l.Var("0098", VK_SERIAL);
    serial->m_nStep = 3;
    t->AddVariable(serial);
    CDrawBarcode* b = l.Barcode(BS_CODE128, "KV", CPoint(200, 1200), 2, 800, BTP_NONE);
    b->AddVariable(l.Var("0001", VK_SERIAL));
    const kvtest::IplPrinter printer = Read(l, l.Print(50));
    ASSERT_EQ(l.Driver().GetPrintMode(), PM_PRINTER_SERIAL);
    ASSERT_EQ(printer.prints.size(), 1u);
    EXPECT_EQ(printer.prints[0].labels, 50);
    EXPECT_EQ(printer.prints[0].batch, 1);
    EXPECT_EQ(printer.prints[0].data.size(), 1u);
    EXPECT_EQ(CountOf(printer.commands, "DATA"), 1u);
    EXPECT_EQ(IndexOf(printer.commands, "DATA") + 1, IndexOf(printer.commands, "RS50"));
    // Both fields take their data in print mode, counted.
    EXPECT_NE(printer.prints[0].data[0].find("\x1b" "F1\x1cNo 0098\x1c\x1bI3"), std::string::npos);
    EXPECT_NE(printer.prints[0].data[0].find("\x1b" "F2\0!104KV!099\x1c" "0001\x1c\x1bI1"s), std::string::npos);
    ASSERT_EQ(printer.labels.size(), 50u);
    const int mode = Code128Mode(*b);
    for (int k = 0; k < 50; ++k) {
        const kvtest::IplLabel& label = printer.labels[size_t(k)];
        EXPECT_EQ(FieldOf(label, 1)->data, TextOf(t, k)) << k;
        EXPECT_EQ(FieldOf(label, 2)->data, l.Ipl().EncodeBarcodeData(TextOf(b, k), mode)) << k;
    }
    EXPECT_EQ(FieldOf(printer.labels[49], 1)->data, "No 0245");

    // The same 50 labels with nothing to count: one label printed 50 times.
    IplTestLabel fixed;
    fixed.Text("No 0098", CPoint(200, 200));
    const kvtest::IplPrinter same = Read(fixed, fixed.Print(50));
    ASSERT_EQ(same.prints.size(), 1u);
    EXPECT_EQ(same.prints[0].labels, 1);
    EXPECT_EQ(same.prints[0].batch, 50);
    EXPECT_TRUE(same.prints[0].data.empty());
    EXPECT_EQ(same.labels.size(), 50u);
}

TEST(IplJob, CopiesOfEachCountedNumberAreTheBatchCount)
{
    // Three numbers, two copies of each: the printer counts between
    // batches of two, and no copy is lost.
    IplTestLabel l;
    CDrawText* t = l.Text("", CPoint(200, 200));
    l.Serial(t, "007");
    const kvtest::IplPrinter printer = Read(l, l.Print(3, 2));
    ASSERT_EQ(l.Driver().GetPrintMode(), PM_PRINTER_SERIAL);
    ASSERT_EQ(printer.prints.size(), 1u);
    EXPECT_EQ(printer.prints[0].labels, 3);
    EXPECT_EQ(printer.prints[0].batch, 2);
    std::vector<std::string> printed, expected;
    for (const kvtest::IplLabel& label : printer.labels) printed.push_back(FieldOf(label, 1)->data);
    for (int n = 0; n < 6; ++n) expected.push_back(TextOf(t, n, 2));
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(printed, (std::vector<std::string>{"007", "007", "008", "008", "009", "009"}));
}

TEST(IplJob, ANumberRepeatedOnSeveralLabelsEndsWithTheLabelsLeft)
{
    // Each number on three labels, eight labels: two numbers three times,
    // then the third on the two labels left (not two numbers twice).
    IplTestLabel l;
    CDrawText* t = l.Text("", CPoint(200, 200));
    l.Serial(t, "001")->m_nRepeat = 3;
    const kvtest::IplPrinter printer = Read(l, l.Print(8));
    ASSERT_EQ(l.Driver().GetPrintMode(), PM_PRINTER_SERIAL);
    ASSERT_EQ(printer.prints.size(), 2u);
    EXPECT_EQ(printer.prints[0].labels, 2);
    EXPECT_EQ(printer.prints[0].batch, 3);
    EXPECT_EQ(printer.prints[1].labels, 1);
    EXPECT_EQ(printer.prints[1].batch, 2);
    std::vector<std::string> printed, expected;
    for (const kvtest::IplLabel& label : printer.labels) printed.push_back(FieldOf(label, 1)->data);
    for (int n = 0; n < 8; ++n) expected.push_back(TextOf(t, n));
    EXPECT_EQ(printed, expected);
}

TEST(IplJob, EachColumnCountsOnByTheRowsStep)
{
    // Two labels across: each column's fields count on by two.
    IplTestLabel l(4000, 2000, 2);
    CDrawText* t = l.Text("", CPoint(200, 200));
    l.Serial(t, "100");
    const kvtest::IplPrinter printer = Read(l, l.Print(6));
    ASSERT_EQ(printer.prints.size(), 1u);
    EXPECT_EQ(printer.prints[0].labels, 3);
    ASSERT_EQ(printer.labels.size(), 3u);
    for (int row = 0; row < 3; ++row) {
        const kvtest::IplLabel& label = printer.labels[size_t(row)];
        EXPECT_EQ(FieldOf(label, 1)->data, TextOf(t, 2 * row)) << row;
        EXPECT_EQ(FieldOf(label, 2)->data, TextOf(t, 2 * row + 1)) << row;
        // The second column lies a label and a gap further across.
        EXPECT_EQ(FieldOf(label, 2)->across - FieldOf(label, 1)->across, UnitsToDots(4200, 203));
    }
}

TEST(IplJob, Code128SerialWithDigitsAroundACodeIsMadeLabelByLabel)
{
    // "12345" in automatic mode puts a code between its digits: the
    // printer would count the two runs apart, so each label is made whole.
    IplTestLabel l;
    CDrawBarcode* b = l.Barcode(BS_CODE128, "", CPoint(200, 200), 2, 800, BTP_NONE);
    l.Serial(b, "12345");
    const kvtest::IplPrinter printer = Read(l, l.Print(3));
    EXPECT_EQ(l.Driver().GetPrintMode(), PM_VARIABLE);
    ASSERT_EQ(printer.labels.size(), 3u);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(kvtest::IplCode128ToCaret(FieldOf(printer.labels[size_t(k)], 1)->data),
                  Code128ToCaret(TextOf(b, k).c_str(), Code128Mode(*b)))
            << k;
}

TEST(IplJob, GraphicsAreNumberedByNameWithinTheJob)
{
    IplTestLabel l;
    CIplDriver& d = l.Ipl();
    std::vector<std::uint8_t> bytes;
    CPrintPort port(&bytes);
    port.Open();
    ASSERT_TRUE(d.SendSetup(&port));
    CMonoBitmap g(4, 10);
    g.SetPixel(1, 1, true);
    for (int i = 0; i <= 99; ++i) {
        const std::string name = StrFormat("GRAPHIC%d", i + 1);
        ASSERT_TRUE(d.DownloadGraphic(&port, name, g)) << d.LastError();
        EXPECT_EQ(d.GraphicNumber(name), i);
    }
    // Downloaded again under its name, a graphic keeps its first number.
    CMonoBitmap again(2, 7);
    again.SetPixel(0, 6, true);
    ASSERT_TRUE(d.DownloadGraphic(&port, "GRAPHIC6", again));
    EXPECT_EQ(d.GraphicNumber("GRAPHIC6"), 5);
    // A 101st would take a number the printer does not have.
    EXPECT_FALSE(d.DownloadGraphic(&port, "GRAPHIC101", g));
    EXPECT_NE(d.LastError().find("more than 100 graphics"), std::string::npos) << d.LastError();
    EXPECT_EQ(d.GraphicNumber("GRAPHIC101"), -1);
    const kvtest::IplPrinter printer = Read(l, std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(printer.graphics.size(), 100u);
    EXPECT_EQ(CountOf(printer.commands, "G5"), 2u);
    EXPECT_TRUE(printer.graphics.at(5).SamePixels(again));
    EXPECT_TRUE(printer.graphics.at(99).SamePixels(g));
    // A new job numbers from 0 again.
    ASSERT_TRUE(d.SendSetup(&port));
    ASSERT_TRUE(d.DownloadGraphic(&port, "GRAPHIC9", g));
    EXPECT_EQ(d.GraphicNumber("GRAPHIC9"), 0);
    port.Close();
}

TEST(IplJob, AFormatHoldsFieldsUpTo199)
{
    for (const int boxes : {199, 200}) {
        SCOPED_TRACE(boxes);
        IplTestLabel l(20000, 2000);
        for (int i = 0; i < boxes; ++i) l.Box(CRect(100 + 90 * i, 100, 180 + 90 * i, 180), 10);
        bool ok = false;
        const std::string job = l.Print(1, 1, &ok);
        const kvtest::IplPrinter printer = Read(l, job);
        if (boxes == 199) {
            EXPECT_TRUE(ok);
            ASSERT_EQ(printer.labels.size(), 1u);
            ASSERT_EQ(printer.labels[0].fields.size(), 199u);
            EXPECT_EQ(printer.labels[0].fields.front().number, 1);
            EXPECT_EQ(printer.labels[0].fields.back().number, 199);
            continue;
        }
        // Field 199 again would replace a box: the label is not sent.
        EXPECT_FALSE(ok);
        EXPECT_TRUE(printer.labels.empty());
        EXPECT_EQ(IndexOf(printer.commands, "F3"), printer.commands.size());
        const std::string& error = l.Driver().LastError();
        EXPECT_NE(error.find("more than 199 fields"), std::string::npos) << error;
        EXPECT_NE(error.find("label 1"), std::string::npos) << error;
    }
}

TEST(IplJob, DataProgramModeCannotCarryGoesInPrintMode)
{
    // Each of these would end a command, be dropped or run as a command in
    // a field definition: the field takes it in print mode instead, shifted
    // where it is a control byte, and prints it as it is.
    const std::vector<std::string> carried = {"a;b",         "Net (kg)",          "two\nlines",     "\x02STX\x03",
                                              "\x1bP;E3;F3", "\x18\x17\x1e" "5", "\x10\x11\x13\x1a", "tab\there\r",
                                              "R"};
    for (const bool barcode : {false, true}) {
        IplTestLabel l(8000, 8000);
        std::vector<CDrawObj*> objects;
        int y = 200;
        for (const std::string& data : carried) {
            CDrawObj* obj = barcode ? static_cast<CDrawObj*>(l.Barcode(BS_CODE128, "x", CPoint(200, y), 2, 300, BTP_NONE))
                                    : l.Text("x", CPoint(200, y));
            obj->m_variables[0]->m_strData = data;
            objects.push_back(obj);
            y += barcode ? 700 : 400;
        }
        bool ok = false;
        const kvtest::IplPrinter printer = Read(l, l.Print(1, 1, &ok));
        EXPECT_TRUE(ok) << l.Driver().LastError();
        ASSERT_EQ(printer.labels.size(), 1u);
        const kvtest::IplLabel& label = printer.labels[0];
        for (size_t i = 0; i < carried.size(); ++i) {
            SCOPED_TRACE(testing::PrintToString(carried[i]));
            const kvtest::IplField* field = FieldOf(label, int(i) + 1);
            ASSERT_NE(field, nullptr);
            const std::string expected =
                barcode ? l.Ipl().EncodeBarcodeData(carried[i], Code128Mode(*static_cast<CDrawBarcode*>(objects[i])))
                        : carried[i];
            EXPECT_EQ(field->data, expected);
            EXPECT_EQ(field->source, IplFitsFixedData(expected) ? 3 : 0);
        }
    }
}

TEST(IplJob, DeleteInPrintModeDataStopsTheJobNamingTheObject)
{
    // DEL clears a field in print mode and has no shift: data that must go
    // there with it is refused before anything of the label is sent.
    for (const std::string& data : {"a;\x7f"s, "\x02\x7f" "b"s}) {
        for (const bool barcode : {false, true}) {
            SCOPED_TRACE(testing::PrintToString(data) + (barcode ? " barcode" : " text"));
            IplTestLabel l;
            l.Text("FIRST", CPoint(200, 200));
            CDrawObj* obj = barcode ? static_cast<CDrawObj*>(l.Barcode(BS_CODE128, "x", CPoint(200, 800), 2, 500, BTP_NONE))
                                    : l.Text("x", CPoint(200, 800));
            obj->m_variables[0]->m_strData = data;
            obj->m_strComment = "Lot number";
            bool ok = true;
            const std::string job = l.Print(1, 1, &ok);
            EXPECT_FALSE(ok);
            const kvtest::IplPrinter printer = Read(l, job);
            EXPECT_TRUE(printer.labels.empty());
            EXPECT_EQ(job.find("FIRST"), std::string::npos);
            const std::string& error = l.Driver().LastError();
            EXPECT_NE(error.find(StrFormat("#%d \"Lot number\"", int(obj->m_nID))), std::string::npos) << error;
            EXPECT_NE(error.find("DEL (0x7F)"), std::string::npos) << error;
            EXPECT_NE(error.find("label 1"), std::string::npos) << error;
        }
    }
    // DEL alone stands in a field definition as it is.
    IplTestLabel plain;
    plain.Text("x\x7fy", CPoint(200, 200));
    const kvtest::IplPrinter printer = Read(plain, plain.Print());
    ASSERT_EQ(printer.labels.size(), 1u);
    EXPECT_EQ(FieldOf(printer.labels[0], 1)->data, "x\x7fy");
}

TEST(IplJob, LongRunsGoInSeveralPrintCommands)
{
    // A print command counts at most 9,999 labels or batches.
    const struct {
        int labels, copies;
        std::vector<int> batches;
    } cases[] = {{10000, 1, {9999, 1}}, {5000, 3, {9999, 5001}}, {9999, 1, {9999}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.labels);
        IplTestLabel l;
        l.Text("FIXED", CPoint(200, 200));
        const kvtest::IplPrinter printer = Read(l, l.Print(c.labels, c.copies));
        std::vector<int> batches;
        for (const kvtest::IplPrint& p : printer.prints) {
            EXPECT_EQ(p.labels, 1);
            batches.push_back(p.batch);
        }
        EXPECT_EQ(batches, c.batches);
    }
    // A counted run goes on in the next format where the printer stopped.
    IplTestLabel l;
    CDrawText* t = l.Text("", CPoint(200, 200));
    l.Serial(t, "00001", 2);
    const kvtest::IplPrinter printer = Read(l, l.Print(10001));
    ASSERT_EQ(printer.prints.size(), 2u);
    EXPECT_EQ(printer.prints[0].labels, 9999);
    EXPECT_EQ(printer.prints[1].labels, 2);
    ASSERT_EQ(printer.labels.size(), 10001u);
    EXPECT_EQ(FieldOf(printer.labels[9998], 1)->data, "19997");
    EXPECT_EQ(FieldOf(printer.labels[9999], 1)->data, "19999");
    EXPECT_EQ(FieldOf(printer.labels[10000], 1)->data, TextOf(t, 10000));
}

}  // namespace
