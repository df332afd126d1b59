// korvane render --screen with --zoom and --rulers: the designer's picture at
// a zoom, and the editing view's window with its rulers.
#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>

#include "model/document.h"
#include "model/drawrect.h"
#include "support/kvtest.h"

namespace {

const QRgb kDesk = qRgb(0x00, 0x63, 0xB4);
const QRgb kYellow = qRgb(255, 255, 0);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);

// A 100 x 70 mm yellow label (378 x 265 pixels at 100 %) with a box.
std::string SaveLabel(const kvtest::TempDir& dir, int orientation)
{
    const std::string path = dir.file("label" + std::to_string(orientation) + ".kvd");
    CKVDoc doc;
    EXPECT_TRUE(doc.OnNewDocument());
    doc.m_format.m_nLabelWidth = 10000;
    doc.m_format.m_nLabelHeight = 7000;
    doc.m_format.m_nLabelShape = 0;
    doc.m_format.m_crLabel = 0x00FFFF;
    doc.m_format.SetOrientation(orientation);
    doc.AddObject(new CDrawRect(CRect(1000, 1000, 3000, 2000)));
    std::string error;
    EXPECT_TRUE(doc.SaveDocument(path, &error)) << error;
    return path;
}

QImage Render(const kvtest::TempDir& dir, std::vector<std::string> args,
              const std::vector<std::pair<std::string, std::string>>& env = {})
{
    const std::string out = dir.file("out.png");
    args.insert(args.begin(), "render");
    args.insert(args.end(), {"-o", out, "--force"});
    const auto r = kvtest::RunKorvane(args, env);
    EXPECT_EQ(r.status, 0) << r.err;
    return QImage(QString::fromStdString(out));
}

TEST(RenderViewCli, ScreenAtAZoom)
{
    kvtest::TempDir dir;
    const std::string path = SaveLabel(dir, 0);
    const QImage plain = Render(dir, {path, "--screen"});
    EXPECT_EQ(Render(dir, {path, "--screen", "--zoom", "100"}), plain);
    const struct {
        int zoom, width, height;
    } cases[] = {{200, 756, 529}, {50, 189, 132}, {10, 38, 26}};
    for (const auto& c : cases) {
        const QImage img = Render(dir, {path, "--screen", "--zoom", std::to_string(c.zoom)});
        ASSERT_FALSE(img.isNull());
        // The label with 8 pixels of desk around it.
        EXPECT_EQ(img.width(), c.width + 16) << c.zoom;
        EXPECT_EQ(img.height(), c.height + 16) << c.zoom;
        EXPECT_EQ(img.pixel(3, 3), kDesk);
        EXPECT_EQ(img.pixel(8 + c.width / 2, 8 + c.height / 2), kYellow);
    }
}

TEST(RenderViewCli, RulersAroundTheLabel)
{
    kvtest::TempDir dir;
    const struct {
        int orientation, zoom, width, height;
        QPoint bar;
    } cases[] = {
        {0, 100, 378, 265, QPoint(7, 4)},
        {1, 100, 265, 378, QPoint(4, 7)},
        {0, 50, 189, 132, QPoint(7, 4)},
    };
    for (const auto& c : cases) {
        const std::string path = SaveLabel(dir, c.orientation);
        const QImage img = Render(dir, {path, "--screen", "--rulers", "--zoom", std::to_string(c.zoom)});
        ASSERT_FALSE(img.isNull());
        // The rulers, 16 pixels of desk, the label, 16 pixels of desk.
        EXPECT_EQ(img.width(), 14 + 16 + c.width + 16);
        EXPECT_EQ(img.height(), 14 + 16 + c.height + 16);
        EXPECT_EQ(img.pixel(1, 1), kWhite);
        EXPECT_EQ(img.pixel(c.bar), kBlack);
        // The label's origin at (30, 30) with the long ticks of 0 above and beside it.
        for (int d = 0; d < 14; ++d) {
            EXPECT_EQ(img.pixel(30, d), kBlack) << d;
            EXPECT_EQ(img.pixel(d, 30), kBlack) << d;
        }
        EXPECT_EQ(img.pixel(22, 22), kDesk);
        EXPECT_EQ(img.pixel(img.width() - 8, img.height() - 8), kDesk);
        EXPECT_EQ(img.pixel(30 + c.width / 2, 30 + c.height / 2), kYellow);
        EXPECT_EQ(img.pixel(30, 30 + c.height / 2), kBlack);  // the label's outline
    }
}

TEST(RenderViewCli, RulersInTheUnitOfTheSettings)
{
    kvtest::TempDir dir;
    const std::string path = SaveLabel(dir, 0);
    const std::string inch = dir.file("inch.ini");
    const std::string text = "[Settings]\nUnit=1\n";
    kvtest::WriteFileBytes(inch, std::vector<std::uint8_t>(text.begin(), text.end()));
    const QImage mm = Render(dir, {path, "--screen", "--rulers"});
    const QImage inches = Render(dir, {path, "--screen", "--rulers"}, {{"KORVANE_SETTINGS", inch}});
    // One inch from the label's origin is 96 pixels: a long tick in inches,
    // between two millimetre ticks (24 and 26 mm).
    for (int d = 0; d < 14; ++d) EXPECT_EQ(inches.pixel(30 + 96, d), kBlack) << d;
    EXPECT_EQ(mm.pixel(30 + 96, 0), kWhite);
    EXPECT_EQ(mm.pixel(30 + 96, 13), kWhite);
    EXPECT_EQ(mm.pixel(30 + 91, 13), kBlack);  // 24 mm
}

TEST(RenderViewCli, RefusesZoomAndRulersItCannotDraw)
{
    kvtest::TempDir dir;
    const std::string path = SaveLabel(dir, 0);
    const struct {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"--rulers"}, 2, "give them with --screen"},
        {{"--zoom", "200"}, 2, "give them with --screen"},
        {{"--screen", "--zoom", "9"}, 1, "--zoom must be between 10 and 1600"},
        {{"--screen", "--rulers", "--zoom", "1601"}, 1, "--zoom must be between 10 and 1600"},
        {{"--screen", "--zoom", "big"}, 2, "--zoom"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"render", path, "-o", dir.file("refused.png")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = kvtest::RunKorvane(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("refused.png")));
    }
}

}  // namespace
