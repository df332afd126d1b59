// What a TPCL job prints against what the label shows when it is rendered
// for printing: the job goes through a small TEC printer (support/
// tpcl_interpreter.h) and each label it draws is laid over the rendered
// label (support/zpl_compare.h): objects of every kind with the graphics in
// each form the TEC driver's settings choose, every rotation, every native
// symbology, thick lines and boxes, and a run whose serial numbers the
// printer counts. The small printer itself is shown the faults it must
// refuse, since that makes it a structure check of every stream it reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/monobitmap_ops.h"
#include "platform/strutil.h"
#include "support/kvtest.h"
#include "support/tpcl_interpreter.h"
#include "support/zpl_compare.h"
#include "support/zpl_interpreter.h"
#include "tpcl_label.h"

namespace {

using tpcltest::TpclLabel;

// The settings of a job without the TEC driver's block, with a graphic
// setting of that driver.
TecDriverData Settings(int graphic)
{
    TecDriverData d;
    d.sensor = '2';
    d.issueMode = 'C';
    d.ribbon = '2';
    d.graphicSetting = graphic;
    return d;
}

// Prints labels of l through the TEC printer and lays each over the render.
void ExpectPrintsAsRendered(TpclLabel& l, int labels = 1)
{
    const std::string job = l.Job(labels);
    // KV_TPCL_DUMP=DIR keeps each job, printed label and rendered label there for a look.
    const char* dump = getenv("KV_TPCL_DUMP");
    static int dumped = 0;
    if (dump)
        kvtest::WriteFileBytes(StrFormat("%s/job%d.tpcl", dump, dumped), std::vector<std::uint8_t>(job.begin(), job.end()));
    const CLabelFormat& f = l.doc.m_format;
    kvtest::TpclPrinter printer;
    printer.dpi = f.m_nHDpi;
    std::string error;
    ASSERT_TRUE(printer.Run(job, &error)) << error;
    const int width = UnitsToDots(f.m_nLabelWidth, f.m_nHDpi), height = UnitsToDots(f.m_nLabelHeight, f.m_nVDpi);
    int label = 0;
    for (kvtest::TpclIssue& issue : printer.issued) {
        for (int copy = 0; copy < issue.quantity && label < labels; ++copy, ++label) {
            SCOPED_TRACE("label " + std::to_string(label));
            const CMonoBitmap printed = printer.Draw(issue, width, height, copy, &error);
            ASSERT_TRUE(error.empty()) << error;
            CLabelPos pos;
            pos.m_nLabel = pos.m_nRecord = label;
            const CMonoBitmap rendered = kvtest::RenderLabel(l.doc, pos);
            if (dump) {
                MonoToQImage(printed).save(QString::fromStdString(StrFormat("%s/printed%d-%d.png", dump, dumped, label)));
                MonoToQImage(rendered).save(QString::fromStdString(StrFormat("%s/rendered%d-%d.png", dump, dumped, label)));
            }
            kvtest::ExpectPrintsAsRendered(l.doc, pos, kvtest::TpclComparable(printer, issue, copy), printed, rendered);
            // The comparison leaves a native barcode's line to the printer:
            // the printer here has none of its own, so every line the label
            // shows must have been sent, as text or as a graphic.
            std::vector<CDrawObj*> objects;
            kvtest::Printable(l.doc.m_objects, objects);
            for (CDrawObj* obj : objects) {
                auto* b = dynamic_cast<CDrawBarcode*>(obj);
                if (!b || !b->DrawsText()) continue;
                CRect object, bars, text;
                b->LayoutBarcode(nullptr, &pos, &object, &bars, &text);
                const CRect box = kvtest::Grown(text, 3);
                bool sent = false;
                for (const kvtest::TpclField& field : issue.fields) {
                    CRect both;
                    if (field.kind == kvtest::TpclField::Text && both.IntersectRect(field.extent, box)) sent = true;
                }
                const std::vector<CRect> away = {kvtest::Grown(bars, 2)};
                if (!sent) sent = !kvtest::InkBox(printed, box, away).IsRectEmpty();
                EXPECT_TRUE(sent) << "no line printed under the bars of " << b->GetHumanReadable(&pos);
            }
        }
    }
    EXPECT_EQ(label, labels);
    ++dumped;
}

TEST(TpclSmallPrinter, ReadsIssuesAndRefusesWhatAPrinterWouldNot)
{
    const std::string size = "{D0430,0600,0400|}\r\n";
    const std::string text = "{PC000;0030,0045,1,1,B,00,B,+0000000003=No 0098|}\r\n";
    const std::string code = "{XB00;0030,0100,A,3,02,0,0080,+0000000002,000,0,00=>:KV>50998|}\r\n";
    // A stream of the driver's form: two labels of one image buffer, each
    // counted on by the printer, then the buffer cleared.
    kvtest::TpclPrinter printer;
    std::string error;
    ASSERT_TRUE(printer.Run(size + "{C|}\r\n" + text + code + "{XS;I,0002,0002C3201|}\r\n{C|}\r\n", &error)) << error;
    ASSERT_EQ(printer.issued.size(), 1u);
    const kvtest::TpclIssue& issue = printer.issued[0];
    EXPECT_EQ(issue.quantity, 2);
    ASSERT_EQ(issue.fields.size(), 2u);
    EXPECT_EQ(printer.FieldText(issue.fields[0], 1), "No 0101");
    EXPECT_EQ(printer.FieldText(issue.fields[1], 1), ">:KV>51000");
    EXPECT_EQ(printer.setup["D"], "0430,0600,0400");

    const struct {
        std::string stream;
        const char* reason;
    } faults[] = {
        {text, "before the label size"},
        {size + text + text, "used twice in one image buffer"},
        {size + "{PC000;0030,0045,1,1,B,00,B=a|b|}\r\n", "does not end before another starts"},
        {size + "{C|}", "not followed by CR LF"},
        {size + "{LC;0010,0010,0100,0100,0,1|}\r\n", "slanted"},
        {size + "{LC;0010,0010,0100,0010,0,0|}\r\n", "unknown command"},
        {size + "{SG;0010,0010,0008,0002,1,\x80|}\r\n", "does not end where its parameters say"},
        {size + "{SG;0010,0010,0008,0001,0,9|}\r\n", "does not end where its parameters say"},
        {size + "{SG;0010,0010,0008,0001,0,9@|}\r\n", "nibble"},
        {size + "{XB00;0030,0100,A,2,02,0,0080,+0000000000,000,0,00=>:KV|}\r\n", "check-digit type 2"},
        {size + "{XB00;0030,0100,A,3,16,0,0080,+0000000000,000,0,00=>:KV|}\r\n", "module"},
        {size + "{XB00;0030,0100,3,1,02,0,0080,+0000000000,000,0,00=AB|}\r\n", "type 3 in the module form"},
        {size + "{XB32;0030,0100,A,3,02,0,0080,+0000000000,000,0,00=>:KV|}\r\n", "past 31"},
        {size + "{PC000;0030,0045,1,1,Z,00,B=x|}\r\n", "unknown font"},
        {size + "{XS;I,0001,0002X3201|}\r\n", "unknown command"},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(testing::PrintToString(f.stream));
        kvtest::TpclPrinter strict;
        std::string why;
        EXPECT_FALSE(strict.Run(f.stream, &why));
        EXPECT_NE(why.find(f.reason), std::string::npos) << why;
    }
}

TEST(TpclPrintsAsRendered, ObjectsOfEveryKindInEachGraphicForm)
{
    // The TEC driver's graphic setting: nibbles and raw bytes drawn over
    // what lies below or ORed with it, and the compressed form.
    for (const int graphic : {0, 64, 16, 80, 32}) {
        SCOPED_TRACE("graphic setting " + std::to_string(graphic));
        TpclLabel l(8000, 4500);
        l.Tpcl().SetDriverData(Settings(graphic));
        l.TecText("HELLO 12", CPoint(300, 300), "TEC Font B");
        l.Text("ARIAL", CPoint(3000, 300), "Arial", 1200);
        l.Picture(CRect(4800, 200, 5800, 1000));
        l.Barcode(BS_CODE128, "KV1234", CPoint(300, 1300), 2, 1000, BTP_NONE);
        l.Barcode(BS_CODE39, "AB-12", CPoint(3600, 1300), 2, 1000, BTP_NONE)->m_nRatio = 300;
        l.Line(CRect(200, 3000, 4000, 3050), LINE_HORIZONTAL);
        l.Line(CRect(7500, 1200, 7560, 2800), LINE_VERTICAL);
        l.Line(CRect(4500, 3300, 5500, 4100), LINE_DIAG_DOWN, 60);
        l.Box(CRect(100, 100, 7900, 4400), 30);
        ExpectPrintsAsRendered(l);
    }
}

TEST(TpclPrintsAsRendered, TextGraphicsOverLinesAndBoxes)
{
    // A text sent as a graphic across a box's edge and a line leaves them
    // whole: without the TEC driver's settings, and in the forms of its
    // settings that OR graphics onto the label.
    for (const int graphic : {-1, 64, 80}) {
        SCOPED_TRACE("graphic setting " + std::to_string(graphic));
        TpclLabel l(6000, 4000);
        if (graphic >= 0) l.Tpcl().SetDriverData(Settings(graphic));
        l.Box(CRect(500, 500, 3000, 3000), 50);
        l.Line(CRect(200, 1500, 5000, 1550), LINE_HORIZONTAL);
        l.Text("Over", CPoint(400, 1200), "Arial", 1400);
        ExpectPrintsAsRendered(l);
        EXPECT_EQ(l.Tpcl().DriverData().graphicSetting, graphic >= 0 ? graphic : 64);
    }
}

TEST(TpclPrintsAsRendered, FieldsInEveryRotation)
{
    for (int rotation = 0; rotation < 4; ++rotation) {
        SCOPED_TRACE("rotation " + std::to_string(rotation));
        TpclLabel l(10000, 10000);
        // A font whose screen face is as wide as the printer's cells: the
        // whole line lies where the text object says.
        l.TecText("TURN 7", CPoint(400, 400), "TEC Font Q", rotation);
        l.Barcode(BS_CODE128, "R0TATE-128", CPoint(4000, 1000), 2, 1000, BTP_NONE, rotation);
        l.Barcode(BS_CODE39, "CODE39", CPoint(4000, 6500), 2, 800, BTP_NONE, rotation)->m_nRatio = 300;
        // Native bars with their line below them as a graphic.
        l.Barcode(BS_CODE93, "LINE 93", CPoint(500, 4000), 2, 800, BTP_DEFAULT, rotation)->m_strFontName = "Arial";
        ExpectPrintsAsRendered(l);
    }
}

TEST(TpclPrintsAsRendered, EveryNativeSymbology)
{
    const struct {
        int symbology;
        const char* data;
    } cases[] = {
        {BS_CODE39, "KV-39"}, {BS_CODE128, "Kv 128>_x"}, {BS_ITF25, "12345678"}, {BS_CODE93, "CODE 93"},
        {BS_CODABAR, "A1234-5B"},
    };
    // The line in the printer's font goes as text, in a font of the system
    // as a graphic beside the printer's bars.
    const struct {
        int placement;
        const char* font;  // "" the printer's default font
        int method;
    } lines[] = {
        {BTP_NONE, "", OM_NATIVE},
        {BTP_DEFAULT, "", OM_NATIVE},
        {BTP_DEFAULT, "Arial", OM_BARS_NATIVE},
        {BTP_BELOW, "Arial", OM_BARS_NATIVE},
    };
    for (const auto& c : cases) {
        for (const auto& line : lines) {
            SCOPED_TRACE(StrFormat("%s, placement %d %s", c.data, line.placement, line.font));
            TpclLabel l(6000, 3000);
            CDrawBarcode* b = l.Barcode(c.symbology, c.data, CPoint(500, 300), 2, 1200, line.placement);
            b->m_nRatio = 300;
            if (*line.font) b->m_strFontName = line.font;
            ExpectPrintsAsRendered(l);
            EXPECT_EQ(b->m_nOutputMethod, line.method);
        }
    }
}

TEST(TpclPrintsAsRendered, ThickLinesAndBoxes)
{
    // Pens in hundredths of a millimetre, up to several times the
    // printer's widest line.
    for (const int pen : {10, 30, 80, 90, 170, 200, 250}) {
        SCOPED_TRACE("pen " + std::to_string(pen));
        TpclLabel l(8000, 6000);
        l.Box(CRect(300, 300, 7700, 5700), pen);
        l.Box(CRect(1000, 1000, 3000, 2500), pen);
        // (A line thinner than a dot does not show in the render, where a
        // printer draws one dot.)
        const int thickness = std::max(pen, 30);
        l.Line(CRect(3500, 1000, 7000, 1000 + thickness), LINE_HORIZONTAL);
        l.Line(CRect(4000, 2000, 4000 + thickness, 5000), LINE_VERTICAL);
        ExpectPrintsAsRendered(l);
    }
}

TEST(TpclPrintsAsRendered, SerialNumbersThePrinterCounts)
{
    TpclLabel l(6000, 3000);
    CDrawText* t = l.TecText("No ", CPoint(300, 300), "TEC Font B");
    CVariable* number = l.Var("0098", VK_SERIAL);
    number->m_nStep = 3;
    t->AddVariable(number);
    CDrawBarcode* b = l.Barcode(BS_CODE128, "", CPoint(300, 1200), 2, 1000, BTP_NONE);
    b->m_variables.clear();
    CVariable* parcel = l.Var("000998", VK_SERIAL);
    b->AddVariable(parcel);
    ExpectPrintsAsRendered(l, 4);
    EXPECT_EQ(l.Tpcl().GetPrintMode(), PM_PRINTER_SERIAL);
}

}  // namespace
