// What a Godex job prints against what the label shows when it is rendered
// for printing: the job goes through a small Godex printer (support/
// ezpl_interpreter.h) and the picture it draws is laid over the rendered
// label (support/zpl_compare.h), for objects of every kind, every rotation
// and every native symbology.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "command_label.h"
#include "drivers/ezpl_driver.h"
#include "model/printer_font_table.h"
#include "platform/monobitmap_ops.h"
#include "platform/strutil.h"
#include "support/ezpl_interpreter.h"
#include "support/kvtest.h"
#include "support/zpl_compare.h"

namespace {

using cmdtest::CommandLabel;

// The ZPL barcode command the comparison names a symbology by.
std::string CommandOf(const std::string& type)
{
    static const std::map<std::string, std::string> commands = {{"A", "B3"}, {"N", "B2"}, {"O", "BK"},
                                                                {"Q2", "BC"}, {"E", "BE"}, {"H", "BU"},
                                                                {"B", "B8"}, {"K", "B9"}, {"P", "BA"}};
    return commands.at(type);
}

// A printed Godex label as the comparison takes it: fields with their
// extents, rotation letters (EZPL turns clockwise, as ZPL's N R I B), and
// the band where the printer puts a barcode's own line.
kvtest::ZplFormat AsFormat(const kvtest::EzplLabel& label, int k)
{
    kvtest::ZplFormat out;
    for (const kvtest::EzplField& f : label.fields) {
        kvtest::ZplField z;
        z.rotation = "NRIB"[f.rotation & 3];
        z.extent = f.extent;
        z.data = kvtest::EzplPrinter::FieldText(label, f, k);
        switch (f.kind) {
        case kvtest::EzplField::Text:
            z.kind = kvtest::ZplField::Text;
            // The scalable fonts are proportional.
            z.font = f.font >= 'A' && f.font <= 'H' ? "0" : std::string(1, f.font);
            break;
        case kvtest::EzplField::Barcode: {
            z.kind = kvtest::ZplField::Barcode;
            z.command = CommandOf(f.type);
            z.module = f.narrow;
            if (f.readable == '1') {
                // Below the bars as they turn; EAN and UPC also beside them.
                const int band = std::max(30, 12 * f.narrow);
                const bool ean = z.command == "BE" || z.command == "BU" || z.command == "B8" || z.command == "B9";
                const int beside = ean ? 12 * f.narrow : 0;
                const bool upright = f.rotation == 0 || f.rotation == 2;
                const CRect e(f.extent.left - (upright ? beside : 0), f.extent.top - (upright ? 0 : beside),
                              f.extent.right + (upright ? beside : 0), f.extent.bottom + (upright ? 0 : beside));
                switch (f.rotation & 3) {
                case 0: z.interpretationBand = CRect(e.left, e.bottom, e.right, e.bottom + band); break;
                case 2: z.interpretationBand = CRect(e.left, e.top - band, e.right, e.top); break;
                case 1: z.interpretationBand = CRect(e.left - band, e.top, e.left, e.bottom); break;
                default: z.interpretationBand = CRect(e.right, e.top, e.right + band, e.bottom); break;
                }
            }
            break;
        }
        case kvtest::EzplField::Graphic: z.kind = kvtest::ZplField::Graphic; break;
        default: z.kind = kvtest::ZplField::Box; break;
        }
        out.fields.push_back(z);
    }
    return out;
}

// Prints labels of l through the Godex printer and lays each over the render.
void ExpectPrintsAsRendered(CommandLabel& l, int labels = 1)
{
    const std::string job = l.Print(labels);
    // KV_EZPL_DUMP=DIR keeps each job, printed label and rendered label there for a look.
    const char* dump = getenv("KV_EZPL_DUMP");
    static int dumped = 0;
    if (dump)
        kvtest::WriteFileBytes(StrFormat("%s/job%d.ezpl", dump, dumped), std::vector<std::uint8_t>(job.begin(), job.end()));
    kvtest::EzplPrinter printer;
    for (const CPrinterFontEntry& e : l.doc.m_fontTable->Entries())
        printer.fontCells[e.m_strCode[0]] = CSize(e.m_nCellWidth + e.m_nGap, e.m_nCellHeight);
    printer.dpi = l.doc.m_format.m_nHDpi;
    std::string error;
    ASSERT_TRUE(printer.Run(job, &error)) << error;
    const CLabelFormat& f = l.doc.m_format;
    const int width = UnitsToDots(f.m_nLabelWidth, f.m_nHDpi), height = UnitsToDots(f.m_nLabelHeight, f.m_nVDpi);
    int label = 0;
    for (kvtest::EzplLabel& printed : printer.labels) {
        for (int copy = 0; copy < printed.quantity * printed.copies && label < labels; ++copy, ++label) {
            SCOPED_TRACE("label " + std::to_string(label));
            const CMonoBitmap picture = printer.Draw(printed, width, height, copy, &error);
            ASSERT_TRUE(error.empty()) << error;
            CLabelPos pos;
            pos.m_nLabel = pos.m_nRecord = label;
            const CMonoBitmap rendered = kvtest::RenderLabel(l.doc, pos);
            if (dump) {
                MonoToQImage(picture).save(QString::fromStdString(StrFormat("%s/printed%d.png", dump, dumped)));
                MonoToQImage(rendered).save(QString::fromStdString(StrFormat("%s/rendered%d.png", dump, dumped)));
            }
            kvtest::ExpectPrintsAsRendered(l.doc, pos, AsFormat(printed, copy), picture, rendered);
        }
    }
    EXPECT_EQ(label, labels);
    ++dumped;
}

TEST(EzplPrintsAsRendered, ObjectsOfEveryKind)
{
    CommandLabel l(6, 8000, 4500);
    l.Text("HELLO 12", CPoint(300, 300), "EZ Font I");
    l.Text("Scalable", CPoint(300, 800), "EZ CG Triumvirate", 1200);
    l.Text("ARIAL", CPoint(3000, 300), "Arial", 1200);
    l.Picture(CRect(4800, 200, 5800, 1000));
    l.Barcode(BS_CODE128, "KV1234", CPoint(300, 1600), 2, 1000, BTP_NONE);
    l.Barcode(BS_CODE39, "AB-12", CPoint(3600, 1600), 2, 1000, BTP_NONE)->m_nRatio = 300;
    l.Line(CRect(200, 3000, 4000, 3050), LINE_HORIZONTAL);
    l.Line(CRect(7500, 1200, 7560, 2800), LINE_VERTICAL);
    l.Line(CRect(4500, 3300, 5500, 4100), LINE_DIAG_DOWN, 60);
    l.Box(CRect(100, 100, 7900, 4400), 30);
    ExpectPrintsAsRendered(l);
}

TEST(EzplPrintsAsRendered, FieldsInEveryRotation)
{
    for (int rotation = 0; rotation < 4; ++rotation) {
        SCOPED_TRACE("rotation " + std::to_string(rotation));
        CommandLabel l(6, 10000, 10000);
        l.Text("ROTATE 7", CPoint(400, 400), "EZ Font I", 0, rotation);
        l.Barcode(BS_CODE128, "R0TATE-128", CPoint(4000, 1000), 2, 1000, BTP_NONE, rotation);
        l.Barcode(BS_CODE39, "CODE39", CPoint(4000, 6500), 2, 800, BTP_NONE, rotation);
        ExpectPrintsAsRendered(l);
    }
}

TEST(EzplPrintsAsRendered, EveryNativeSymbology)
{
    const struct {
        int symbology;
        const char* data;
    } cases[] = {
        {BS_CODE39, "KV-39"},     {BS_CODE128, "Kv 128>_x&1"}, {BS_ITF25, "12345678"},     {BS_CODE93, "CODE 93"},
        {BS_CODABAR, "A1234-5B"}, {BS_EAN13, "590123412345"},  {BS_UPCA, "03600029145"}, {BS_EAN8, "9638507"},
        {BS_UPCE, "0425261"},
    };
    for (const auto& c : cases) {
        for (const int placement : {BTP_NONE, BTP_DEFAULT}) {
            SCOPED_TRACE(std::string(c.data) + (placement == BTP_NONE ? " without line" : " with line"));
            CommandLabel l(6, 6000, 3000);
            CDrawBarcode* b = l.Barcode(c.symbology, c.data, CPoint(600, 400), 2, 1200, placement);
            b->m_nRatio = 300;
            ExpectPrintsAsRendered(l);
            EXPECT_EQ(b->m_nOutputMethod, OM_NATIVE);
        }
    }
}

TEST(EzplPrintsAsRendered, SerialRunThePrinterCounts)
{
    CommandLabel l(6, 6000, 2500);
    CDrawBarcode* b = l.Barcode(BS_CODE128, "", CPoint(500, 300), 2, 1000, BTP_NONE);
    b->m_variables.clear();
    CVariable* serial = l.Var("000998", VK_SERIAL);
    b->AddVariable(serial);
    CDrawText* t = l.Text("No ", CPoint(500, 1800), "EZ Font I");
    t->AddVariable(l.Var("41", VK_SERIAL));
    ExpectPrintsAsRendered(l, 4);
    EXPECT_EQ(l.Driver().GetPrintMode(), PM_PRINTER_SERIAL);
}

}  // namespace
