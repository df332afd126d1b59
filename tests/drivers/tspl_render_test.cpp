// What a TSPL job prints against what the label shows when it is rendered
// for printing: the job goes through a small TSPL printer (support/
// tspl_interpreter.h) and each label it puts out is laid over the rendered
// label (support/zpl_compare.h), for objects of every kind on both driver
// classes, every rotation, every native symbology, a serial run the
// printer counts and a stored program run at the printer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/monobitmap_ops.h"
#include "platform/strutil.h"
#include "support/kvtest.h"
#include "support/zpl_compare.h"
#include "tspl_label.h"

namespace {

using tspltest::TsplLabel;

// Lays the labels the printer put out over the rendered labels of l, the
// first being label number `first` of the run; before each is rendered,
// prepare may set what the printer was given for it.
void ExpectLabelsAsRendered(TsplLabel& l, const std::string& job, kvtest::TsplPrinter& printer,
                            size_t expected, int first = 0, const std::function<void(int)>& prepare = {})
{
    // KV_TSPL_DUMP=DIR keeps each job, printed label and rendered label there for a look.
    const char* dump = getenv("KV_TSPL_DUMP");
    static int dumped = 0;
    if (dump)
        kvtest::WriteFileBytes(StrFormat("%s/job%d.tspl", dump, dumped), std::vector<std::uint8_t>(job.begin(), job.end()));
    ASSERT_EQ(printer.printed.size(), expected);
    const CLabelFormat& f = l.doc.m_format;
    const int width = UnitsToDots(f.m_nLabelWidth, f.m_nHDpi), height = UnitsToDots(f.m_nLabelHeight, f.m_nVDpi);
    int label = first;
    for (kvtest::TsplLabel& printed : printer.printed) {
        for (int copy = 0; copy < printed.copies; ++copy, ++label) {
            SCOPED_TRACE("label " + std::to_string(label));
            std::string error;
            const CMonoBitmap image = printer.Draw(printed, width, height, &error);
            ASSERT_TRUE(error.empty()) << error;
            if (prepare) prepare(label);
            CLabelPos pos;
            l.Driver().LocateLabel(&pos, label);
            const CMonoBitmap rendered = kvtest::RenderLabel(l.doc, pos);
            if (dump) {
                MonoToQImage(image).save(QString::fromStdString(StrFormat("%s/printed%d-%d.png", dump, dumped, label)));
                MonoToQImage(rendered).save(QString::fromStdString(StrFormat("%s/rendered%d-%d.png", dump, dumped, label)));
            }
            kvtest::ExpectPrintsAsRendered(l.doc, pos, kvtest::TsplComparedFormat(printed), image, rendered);
        }
    }
    ++dumped;
}

// Prints labels of l through the TSPL printer and lays each over the render.
void ExpectPrintsAsRendered(TsplLabel& l, int labels = 1)
{
    const std::string job = l.Print(labels);
    kvtest::TsplPrinter printer = l.Printer();
    std::string error;
    ASSERT_TRUE(printer.Run(job, &error)) << error;
    size_t expected = 0;
    for (const kvtest::TsplLabel& printed : printer.printed) expected += size_t(printed.copies);
    EXPECT_EQ(expected, size_t(labels));
    ExpectLabelsAsRendered(l, job, printer, printer.printed.size());
}

TEST(TsplPrintsAsRendered, ObjectsOfEveryKind)
{
    for (const int language : {3, 14}) {
        SCOPED_TRACE(language);
        TsplLabel l(language, 8000, 4500);
        l.Text("HELLO 12", CPoint(300, 300), TsplLabel::Font(3));
        l.Text("ARIAL", CPoint(3000, 300), "Arial", 1200);
        l.Picture(CRect(4800, 200, 5800, 1000));
        l.Barcode(BS_CODE128, "KV1234", CPoint(300, 1300));
        l.Line(CRect(200, 3000, 4000, 3050), LINE_HORIZONTAL);
        l.Line(CRect(7500, 1200, 7560, 2800), LINE_VERTICAL);
        l.Line(CRect(4500, 3300, 5500, 4100), LINE_DIAG_DOWN, 60);
        l.Box(CRect(100, 100, 7900, 4400), 30);
        ExpectPrintsAsRendered(l);
    }
}

TEST(TsplPrintsAsRendered, FieldsInEveryRotation)
{
    for (int rotation = 0; rotation < 4; ++rotation) {
        SCOPED_TRACE("rotation " + std::to_string(rotation));
        TsplLabel l(3, 10000, 10000);
        l.Text("ROTATE 7", CPoint(400, 400), TsplLabel::Font(3), 0, rotation);
        l.Barcode(BS_CODE128, "R0TATE-128", CPoint(4000, 1000), 2, 1000, BTP_NONE, rotation);
        l.Barcode(BS_CODE39, "CODE39", CPoint(4000, 6500), 2, 800, BTP_DEFAULT, rotation);
        ExpectPrintsAsRendered(l);
    }
}

TEST(TsplPrintsAsRendered, EveryNativeSymbology)
{
    // Not the EAN/UPC family: where the printer puts those bars beside the
    // digits it reserves room for is its own (the driver takes EPL's
    // shifts for them, checked in tspl_driver_test).
    const struct {
        int symbology;
        const char* data;
    } cases[] = {
        {BS_CODE39, "KV-39"},   {BS_CODE128, "Kv 128>_x!"}, {BS_ITF25, "12345678"}, {BS_CODE93, "CODE 93"},
        {BS_CODABAR, "A1234-5B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        TsplLabel l(3, 6000, 2500);
        CDrawBarcode* b = l.Barcode(c.symbology, c.data, CPoint(500, 300), 2, 1200, BTP_NONE);
        ExpectPrintsAsRendered(l);
        EXPECT_EQ(b->m_nOutputMethod, OM_NATIVE);
    }
}

TEST(TsplPrintsAsRendered, SerialRunCountedByThePrinter)
{
    TsplLabel l(3, 6000, 2500);
    CDrawBarcode* b = l.Barcode(BS_CODE128, "", CPoint(500, 300), 2, 1200, BTP_NONE);
    b->m_variables.clear();
    CVariable* serial = l.Var("000998", VK_SERIAL);
    serial->m_nStep = 1;
    b->AddVariable(serial);
    l.Text("", CPoint(500, 1700))->m_variables[0] = serial;
    ExpectPrintsAsRendered(l, 4);
    EXPECT_EQ(l.Driver().GetPrintMode(), PM_PRINTER_SERIAL);
}

TEST(TsplPrintsAsRendered, StoredProgramRunAtThePrinter)
{
    // Typed at the printer: the lot of each pass; counted by it: the box
    // number, on from pass to pass.
    TsplLabel l(3, 6000, 3000);
    l.doc.m_format.m_dwOptions |= LFO_DOWNLOAD_FORM;
    CVariable* lot = l.Var("L-17", VK_KEYBOARD);
    CDrawText* lotText = l.Text("", CPoint(300, 200));
    lotText->m_variables.clear();
    lotText->AddVariable(lot);
    CVariable* box = l.Var("B0041", VK_SERIAL);
    CDrawBarcode* code = l.Barcode(BS_CODE128, "", CPoint(300, 700), 2, 1000, BTP_NONE);
    code->m_variables.clear();
    code->AddVariable(box);
    l.Line(CRect(300, 2500, 5000, 2550), LINE_HORIZONTAL);
    const std::string job = l.Print(2);
    kvtest::TsplPrinter printer = l.Printer();
    std::string error;
    ASSERT_TRUE(printer.Run(job, &error)) << error;
    ASSERT_TRUE(printer.printed.empty());
    const std::vector<std::string> lots = {"L-20", "L-21"};
    printer.keyboard.assign(lots.begin(), lots.end());
    ASSERT_TRUE(printer.RunProgram(l.Tspl().GetFormatName() + ".BAS", &error)) << error;
    // Two passes of two labels: the label of the run that each stands for
    // shows the lot typed for its pass.
    ExpectLabelsAsRendered(l, job, printer, 4, 0, [&](int label) { lot->m_strData = lots[size_t(label / 2)]; });
}

}  // namespace
