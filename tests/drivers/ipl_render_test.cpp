// What an IPL job prints against what the label shows when it is rendered
// for printing: the job goes through a small IPL printer (support/
// ipl_interpreter.h) and the picture it draws for each label is laid over
// the rendered label (support/zpl_compare.h), for objects of every kind,
// every rotation, every native symbology with and without its line of text,
// and a run of serial numbers the printer counts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "ipl_label.h"
#include "platform/monobitmap_ops.h"
#include "platform/strutil.h"
#include "support/kvtest.h"
#include "support/zpl_compare.h"

namespace {

using ipltest::IplTestLabel;

// A printed IPL label as the comparison takes it: its fields with their
// extents, turned by the same letters, barcodes named by the ZPL command
// of their symbology.
kvtest::ZplFormat AsFormat(const kvtest::IplLabel& label)
{
    static const std::map<std::string, std::string> commands = {
        {"0,3", "B3"}, {"6", "BC"}, {"2,0", "B2"}, {"1", "BA"}, {"4,0", "BK"}};
    kvtest::ZplFormat out;
    for (const kvtest::IplField& f : label.fields) {
        kvtest::ZplField z;
        // Counter-clockwise quarter turns as ZPL's letters (R turns clockwise).
        z.rotation = "NBIR"[(f.direction + 1) & 3];
        z.extent = f.extent;
        z.data = f.data;
        switch (f.kind) {
        case kvtest::IplField::Text:
            z.kind = kvtest::ZplField::Text;
            z.font = f.font;
            break;
        case kvtest::IplField::Barcode:
            z.kind = kvtest::ZplField::Barcode;
            z.command = commands.at(f.symbology);
            z.module = f.narrow;
            if (f.symbology == "6") z.data = kvtest::IplCode128ToCaret(f.data);
            break;
        case kvtest::IplField::Graphic: z.kind = kvtest::ZplField::Graphic; break;
        default: z.kind = kvtest::ZplField::Box; break;
        }
        out.fields.push_back(z);
    }
    return out;
}

// Prints labels of l through the IPL printer and lays each over the render.
void ExpectPrintsAsRendered(IplTestLabel& l, int labels = 1)
{
    const std::string job = l.Print(labels);
    // KV_IPL_DUMP=DIR keeps each job, printed label and rendered label there for a look.
    const char* dump = std::getenv("KV_IPL_DUMP");
    static int dumped = 0;
    if (dump) kvtest::WriteFileBytes(StrFormat("%s/job%d.ipl", dump, dumped), {job.begin(), job.end()});
    kvtest::IplPrinter printer = l.Printer();
    std::string error;
    ASSERT_TRUE(printer.Run(job, &error)) << error;
    const CLabelFormat& f = l.doc.m_format;
    const int width = UnitsToDots(f.m_nLabelWidth, f.m_nHDpi), height = UnitsToDots(f.m_nLabelHeight, f.m_nVDpi);
    ASSERT_EQ(int(printer.labels.size()), labels);
    for (int n = 0; n < labels; ++n) {
        SCOPED_TRACE("label " + std::to_string(n));
        kvtest::IplLabel& label = printer.labels[size_t(n)];
        const CMonoBitmap printed = printer.Draw(label, width, height, &error);
        ASSERT_TRUE(error.empty()) << error;
        CLabelPos pos;
        pos.m_nLabel = pos.m_nRecord = n;
        const CMonoBitmap rendered = kvtest::RenderLabel(l.doc, pos);
        if (dump) {
            MonoToQImage(printed).save(QString::fromStdString(StrFormat("%s/printed%d-%d.png", dump, dumped, n)));
            MonoToQImage(rendered).save(QString::fromStdString(StrFormat("%s/rendered%d-%d.png", dump, dumped, n)));
        }
        kvtest::ExpectPrintsAsRendered(l.doc, pos, AsFormat(label), printed, rendered);
    }
    ++dumped;
}

TEST(IplPrintsAsRendered, ObjectsOfEveryKind)
{
    IplTestLabel l(8000, 4500);
    l.Text("HELLO 12", CPoint(300, 300));
    l.Text("ARIAL", CPoint(3000, 300), "Arial", 1200);
    l.Picture(CRect(4800, 200, 5800, 1000));
    l.Barcode(BS_CODE128, "KV1234", CPoint(300, 1300));
    l.Line(CRect(200, 3000, 4000, 3050), LINE_HORIZONTAL);
    l.Line(CRect(7500, 1200, 7560, 2800), LINE_VERTICAL);
    l.Line(CRect(4500, 3300, 5500, 4100), LINE_DIAG_DOWN, 60);
    l.Box(CRect(100, 100, 7900, 4400), 30);
    ExpectPrintsAsRendered(l);
}

TEST(IplPrintsAsRendered, FieldsInEveryRotation)
{
    for (int rotation = 0; rotation < 4; ++rotation) {
        SCOPED_TRACE("rotation " + std::to_string(rotation));
        IplTestLabel l(10000, 10000);
        l.Text("TURN 12", CPoint(400, 400), "Intermec Font 21", 0, rotation);
        l.Barcode(BS_CODE128, "R0TATE-128", CPoint(4000, 1000), 2, 1000, BTP_NONE, rotation);
        l.Barcode(BS_CODE39, "CODE39", CPoint(4000, 6500), 2, 800, BTP_DEFAULT, rotation);
        ExpectPrintsAsRendered(l);
    }
}

TEST(IplPrintsAsRendered, StretchedTextKeepsItsMagnificationsWhenTurned)
{
    // Twice as wide as high: the width magnification runs along the text
    // whatever its direction.
    for (int rotation = 0; rotation < 4; ++rotation) {
        SCOPED_TRACE("rotation " + std::to_string(rotation));
        IplTestLabel l(8000, 8000);
        CDrawText* t = l.Text("WIDE 12", CPoint(2000, 2000), "Intermec Font 20", 0, rotation);
        t->m_nStretch = 20000;
        IplTestLabel::MoveTo(t, CPoint(2000, 2000));
        ExpectPrintsAsRendered(l);
        kvtest::IplPrinter printer = l.Printer();
        ASSERT_TRUE(printer.Run(l.Print()));
        ASSERT_EQ(printer.labels.size(), 1u);
        EXPECT_EQ(printer.labels[0].fields[0].widthMul, 2);
        EXPECT_EQ(printer.labels[0].fields[0].heightMul, 1);
    }
}

TEST(IplPrintsAsRendered, EveryNativeSymbologyWithAndWithoutItsLine)
{
    const struct {
        int symbology;
        const char* data;
        int ratio;  // 3, 2.5 and 2 to 1: the printer's three ratios
    } cases[] = {
        {BS_CODE39, "KV-39", 300}, {BS_CODE128, "Kv 128>_x", 300}, {BS_ITF25, "12345678", 250},
        {BS_CODE93, "CODE 93", 300}, {BS_CODABAR, "A1234-5B", 200},
    };
    for (const auto& c : cases) {
        for (const int placement : {BTP_NONE, BTP_DEFAULT}) {
            SCOPED_TRACE(std::string(c.data) + (placement == BTP_NONE ? " without line" : " with line"));
            IplTestLabel l(6000, 2500);
            CDrawBarcode* b = l.Barcode(c.symbology, c.data, CPoint(500, 300), 2, 1200, placement);
            b->m_nRatio = c.ratio;
            b->RecalcSize();
            ASSERT_TRUE(b->GetBitmap() != nullptr);
            ExpectPrintsAsRendered(l);
            EXPECT_EQ(b->m_nOutputMethod, OM_NATIVE);
        }
    }
}

TEST(IplPrintsAsRendered, SerialRunThePrinterCounts)
{
    IplTestLabel l(6000, 2500);
    CDrawBarcode* b = l.Barcode(BS_CODE128, "KV", CPoint(500, 300), 2, 1200, BTP_NONE);
    CVariable* serial = l.Var("000998", VK_SERIAL);
    serial->m_nStep = 1;
    b->AddVariable(serial);
    CDrawText* t = l.Text("No ", CPoint(500, 1800));
    t->AddVariable(l.Var("7", VK_SERIAL));
    ExpectPrintsAsRendered(l, 4);
    EXPECT_EQ(l.Driver().GetPrintMode(), PM_PRINTER_SERIAL);
}

}  // namespace
