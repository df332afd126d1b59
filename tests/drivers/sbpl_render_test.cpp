// What a SATO job prints against what the label shows when it is rendered
// for printing: the job goes through a small SATO printer (support/
// sbpl_interpreter.h), the picture it draws in its own frame is turned to
// read as the label does and laid over the rendered label (support/
// zpl_compare.h), for objects of every kind, every rotation and every
// native symbology, with both SATO driver classes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "command_label.h"
#include "drivers/sbpl_driver.h"
#include "model/printer_font_table.h"
#include "platform/monobitmap_ops.h"
#include "platform/strutil.h"
#include "support/kvtest.h"
#include "support/sbpl_interpreter.h"
#include "support/zpl_compare.h"

namespace {

using cmdtest::CommandLabel;

// The ZPL barcode command the comparison names a symbology by.
std::string CommandOf(const std::string& sbpl)
{
    static const std::map<std::string, std::string> commands = {{"BT1", "B3"}, {"BT2", "B2"}, {"BT0", "BK"},
                                                                {"BG", "BC"},  {"BD3", "BE"}, {"BD4", "B8"},
                                                                {"BDE", "B9"}, {"BC", "BA"}};
    return commands.at(sbpl);
}

// A printed SATO label as the comparison takes it: fields with their
// extents turned to read as the label does, and the label's rotation
// letters (the printer's frame is turned half round).
kvtest::ZplFormat AsFormat(const kvtest::SbplLabel& label, int k, int width, int height)
{
    kvtest::ZplFormat out;
    for (const kvtest::SbplField& f : label.fields) {
        kvtest::ZplField z;
        z.rotation = "NBIR"[(f.rotation + 2) & 3];
        z.extent = kvtest::TurnedToLabel(f.extent, width, height);
        z.data = kvtest::SbplPrinter::FieldText(f, k);
        switch (f.kind) {
        case kvtest::SbplField::Text:
            z.kind = kvtest::ZplField::Text;
            z.font = f.font;
            break;
        case kvtest::SbplField::Barcode:
            z.kind = kvtest::ZplField::Barcode;
            z.command = CommandOf(f.command);
            z.module = f.narrow;
            break;
        case kvtest::SbplField::Graphic: z.kind = kvtest::ZplField::Graphic; break;
        default: z.kind = kvtest::ZplField::Box; break;
        }
        out.fields.push_back(z);
    }
    return out;
}

// Prints labels of l through the SATO printer and lays each over the render.
void ExpectPrintsAsRendered(CommandLabel& l, int labels = 1)
{
    const std::string job = l.Print(labels);
    // KV_SBPL_DUMP=DIR keeps each job, printed label and rendered label there for a look.
    const char* dump = getenv("KV_SBPL_DUMP");
    static int dumped = 0;
    if (dump)
        kvtest::WriteFileBytes(StrFormat("%s/job%d.sbpl", dump, dumped), std::vector<std::uint8_t>(job.begin(), job.end()));
    kvtest::SbplPrinter printer;
    for (const CPrinterFontEntry& e : l.doc.m_fontTable->Entries())
        printer.fontCells[e.m_strCode] = CSize(e.m_nCellWidth + e.m_nGap, e.m_nCellHeight);
    std::string error;
    ASSERT_TRUE(printer.Run(job, &error)) << error;
    const CLabelFormat& f = l.doc.m_format;
    const int width = UnitsToDots(f.m_nLabelWidth, f.m_nHDpi), height = UnitsToDots(f.m_nLabelHeight, f.m_nVDpi);
    int label = 0;
    for (kvtest::SbplLabel& printed : printer.labels) {
        for (int copy = 0; copy < printed.quantity && label < labels; ++copy, ++label) {
            SCOPED_TRACE("label " + std::to_string(label));
            const CMonoBitmap picture = kvtest::TurnedToLabel(printer.Draw(printed, width, height, copy, &error));
            ASSERT_TRUE(error.empty()) << error;
            CLabelPos pos;
            pos.m_nLabel = pos.m_nRecord = label;
            const CMonoBitmap rendered = kvtest::RenderLabel(l.doc, pos);
            if (dump) {
                MonoToQImage(picture).save(QString::fromStdString(StrFormat("%s/printed%d.png", dump, dumped)));
                MonoToQImage(rendered).save(QString::fromStdString(StrFormat("%s/rendered%d.png", dump, dumped)));
            }
            kvtest::ExpectPrintsAsRendered(l.doc, pos, AsFormat(printed, copy, width, height), picture, rendered);
        }
    }
    EXPECT_EQ(label, labels);
    ++dumped;
}

std::string Font(int language, const char* name) { return std::string(language == 17 ? "FARSUN " : "SATO ") + name; }

TEST(SbplPrintsAsRendered, ObjectsOfEveryKind)
{
    for (const int language : {9, 17}) {
        SCOPED_TRACE(language);
        CommandLabel l(language, 8000, 4500);
        l.Text("HELLO 12", CPoint(300, 300), Font(language, "Font M"));
        l.Text("Wide", CPoint(300, 900), Font(language, "Font XB"));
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
}

TEST(SbplPrintsAsRendered, FieldsInEveryRotation)
{
    for (int rotation = 0; rotation < 4; ++rotation) {
        SCOPED_TRACE("rotation " + std::to_string(rotation));
        CommandLabel l(9, 10000, 10000);
        l.Text("ROTATE 7", CPoint(400, 400), "SATO Font M", 0, rotation);
        l.Barcode(BS_CODE128, "R0TATE-128", CPoint(4000, 1000), 2, 1000, BTP_NONE, rotation);
        l.Barcode(BS_CODE39, "CODE39", CPoint(4000, 6500), 2, 800, BTP_NONE, rotation);
        l.Picture(CRect(1000, 6000, 2500, 7000));
        ExpectPrintsAsRendered(l);
    }
}

TEST(SbplPrintsAsRendered, EveryNativeSymbology)
{
    const struct {
        int symbology;
        const char* data;
    } cases[] = {
        {BS_CODE39, "KV-39"},      {BS_CODE128, "Kv 128_x"}, {BS_ITF25, "12345678"}, {BS_CODE93, "CODE 93"},
        {BS_CODABAR, "A1234-5B"},  {BS_EAN13, "590123412345"}, {BS_UPCA, "03600029145"}, {BS_EAN8, "9638507"},
        {BS_UPCE, "0425261"},
    };
    for (const auto& c : cases) {
        for (const int placement : {BTP_NONE, BTP_DEFAULT}) {
            SCOPED_TRACE(std::string(c.data) + (placement == BTP_NONE ? " without line" : " with line"));
            CommandLabel l(9, 6000, 3000);
            CDrawBarcode* b = l.Barcode(c.symbology, c.data, CPoint(600, 400), 2, 1200, placement);
            b->m_nRatio = 300;
            ExpectPrintsAsRendered(l);
            // The printer draws bars only: an EAN/UPC showing its digits
            // goes as a graphic, digits and all.
            const bool digits = IsEanUpcSymbology(c.symbology) && placement != BTP_NONE;
            EXPECT_EQ(b->m_nOutputMethod, digits ? OM_BITMAP : OM_NATIVE);
        }
    }
}

TEST(SbplPrintsAsRendered, GraphicsInEachMode)
{
    // The SATO driver's graphic mode: PCX, raw rows, hexadecimal rows.
    for (const int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        CommandLabel l(9, 6000, 3000);
        l.Picture(CRect(700, 500, 2100, 1700));
        l.Text("ARIAL", CPoint(3000, 1000), "Arial", 1400, 1);
        auto& driver = l.As<CSbplDriver>();
        SatoDriverData data;
        data.present = true;
        data.darkness = 3;
        data.graphicMode = mode;
        driver.SetDriverData(data);
        ExpectPrintsAsRendered(l);
    }
}

TEST(SbplPrintsAsRendered, SerialRunThePrinterCounts)
{
    CommandLabel l(9, 6000, 2500);
    CDrawBarcode* b = l.Barcode(BS_CODE128, "", CPoint(500, 300), 2, 1000, BTP_NONE);
    b->m_variables.clear();
    CVariable* serial = l.Var("000998", VK_SERIAL);
    b->AddVariable(serial);
    CDrawText* t = l.Text("No ", CPoint(500, 1800), "SATO Font S");
    t->AddVariable(l.Var("41", VK_SERIAL));
    ExpectPrintsAsRendered(l, 4);
    EXPECT_EQ(l.Driver().GetPrintMode(), PM_PRINTER_SERIAL);
}

}  // namespace
