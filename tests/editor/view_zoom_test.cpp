// The editing view's zoom levels, fitting, zooming to a rectangle and the
// scrolling area the label is centred in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "editor/recording_host.h"
#include "editor/ruler.h"
#include "editor/view_label.h"
#include "editor/zoom.h"
#include "model/document.h"

namespace {

struct ZoomFixture : ::testing::Test {
    CKVDoc doc;
    CEditorState state;
    RecordingHost host;
    CViewSettings settings;
    std::unique_ptr<CLabelView> view;

    void SetUp() override
    {
        doc.m_format.m_nLabelWidth = 10000;  // 378 x 265 pixels at 100 % and 96 dpi
        doc.m_format.m_nLabelHeight = 7000;
        view = std::make_unique<CLabelView>(&doc, &state, &host, CViewMetrics{96, 17}, settings);
        view->OnSize(CSize(800, 600));
    }
    // The label's rectangle in window pixels.
    CRect LabelInWindow() const
    {
        CRect r = view->GetLabelPixelRect();
        r.OffsetRect(-view->GetScrollPosition().x, -view->GetScrollPosition().y);
        return r;
    }
};

TEST(ZoomLevels, BetweenTwoLevelsGoesToTheNearerOneInTheDirection)
{
    const struct {
        int zoom, above, below;
    } cases[] = {
        {10, 25, 10},    {11, 25, 10},     {25, 50, 10},      {66, 67, 50},     {67, 100, 50},
        {150, 200, 100}, {1000, 1200, 900}, {1100, 1200, 1000}, {1200, 1600, 1000}, {1599, 1600, 1200},
        {1600, 1600, 1200},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZoomLevelAbove(c.zoom), c.above) << c.zoom;
        EXPECT_EQ(ZoomLevelBelow(c.zoom), c.below) << c.zoom;
    }
    EXPECT_EQ(ClampZoom(5), 10);
    EXPECT_EQ(ClampZoom(-300), 10);
    EXPECT_EQ(ClampZoom(5000), 1600);
}

TEST_F(ZoomFixture, ZoomInAndOutWalkTheLevelsAndStopAtTheEnds)
{
    view->SetZoom(10);
    std::vector<int> up;
    for (int i = 0; i < 16; ++i) {
        view->ZoomIn();
        up.push_back(view->GetZoom());
    }
    EXPECT_EQ(up, (std::vector<int>{25, 50, 67, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1200, 1600, 1600}));
    std::vector<int> down;
    for (int i = 0; i < 16; ++i) {
        view->ZoomOut();
        down.push_back(view->GetZoom());
    }
    EXPECT_EQ(down, (std::vector<int>{1200, 1000, 900, 800, 700, 600, 500, 400, 300, 200, 100, 67, 50, 25, 10, 10}));

    view->SetZoom(150);
    view->ZoomIn();
    EXPECT_EQ(view->GetZoom(), 200);
    view->SetZoom(150);
    view->ZoomOut();
    EXPECT_EQ(view->GetZoom(), 100);
}

TEST_F(ZoomFixture, ZoomingKeepsThePointAtTheWindowsCentre)
{
    const CPoint centre(400, 300);
    for (const int start : {100, 150, 400}) {
        view->SetZoom(start);
        // Somewhere off the label's middle, near enough for the scrolling
        // area to bring it to the centre at the lower zooms as well.
        view->ScrollTo(view->GetScrollPosition() + CSize(-20, 15));
        const CPoint before = view->ClientToLabel(centre);
        view->ZoomIn();
        CPoint after = view->ClientToLabel(centre);
        EXPECT_LE(std::abs(after.x - before.x), view->PixelsToUnits(1)) << start;
        EXPECT_LE(std::abs(after.y - before.y), view->PixelsToUnits(1)) << start;
        view->ZoomOut();
        view->ZoomOut();
        after = view->ClientToLabel(centre);
        EXPECT_LE(std::abs(after.x - before.x), 2 * view->PixelsToUnits(1)) << start;
        EXPECT_LE(std::abs(after.y - before.y), 2 * view->PixelsToUnits(1)) << start;
    }
}

TEST_F(ZoomFixture, FitInWindowNumbers)
{
    const struct {
        int width, height, orientation;
        CSize client;
        int zoom;
    } cases[] = {
        // min(786 * 100 / 378, 586 * 100 / 265) - 4
        {10000, 7000, 0, CSize(800, 600), 203},
        {10000, 7000, 2, CSize(800, 600), 203},
        // Turned: 265 x 378 pixels; min(296, 155) - 4.
        {10000, 7000, 1, CSize(800, 600), 151},
        {10000, 7000, 3, CSize(800, 600), 151},
        {10000, 7000, 0, CSize(200, 150), 45},
        // Kept between the limits.
        {10000, 7000, 0, CSize(20, 20), 10},
        {100, 100, 0, CSize(2000, 2000), 1600},
    };
    for (const auto& c : cases) {
        doc.m_format.m_nLabelWidth = c.width;
        doc.m_format.m_nLabelHeight = c.height;
        doc.m_format.SetOrientation(c.orientation);
        view->OnSize(c.client);
        view->FitInWindow();
        EXPECT_EQ(view->GetZoom(), c.zoom) << c.width << "x" << c.height << " o" << c.orientation;
        EXPECT_TRUE(view->IsAutoFit());
        if (c.zoom == 10 || c.zoom == 1600) continue;
        // The whole label beside the rulers, in the middle of what they leave.
        const CRect r = LabelInWindow();
        EXPECT_GE(r.left, kRulerBand);
        EXPECT_GE(r.top, kRulerBand);
        EXPECT_LE(r.right, c.client.cx);
        EXPECT_LE(r.bottom, c.client.cy);
        EXPECT_LE(std::abs(r.CenterPoint().x - (kRulerBand + (c.client.cx - kRulerBand) / 2)), 1);
        EXPECT_LE(std::abs(r.CenterPoint().y - (kRulerBand + (c.client.cy - kRulerBand) / 2)), 1);
    }
}

TEST_F(ZoomFixture, ANewViewStartsAt400ThenFitsAndRefitsUntilZoomed)
{
    CLabelView fresh(&doc, &state, &host, CViewMetrics{96, 17}, settings);
    EXPECT_EQ(fresh.GetZoom(), 400);
    EXPECT_FALSE(fresh.IsAutoFit());
    fresh.OnSize(CSize(800, 600));
    EXPECT_EQ(fresh.GetZoom(), 400);
    fresh.OnInitialUpdate();
    EXPECT_TRUE(fresh.IsAutoFit());
    EXPECT_EQ(fresh.GetZoom(), 203);
    fresh.OnSize(CSize(200, 150));
    EXPECT_EQ(fresh.GetZoom(), 45);
    fresh.ZoomIn();
    EXPECT_EQ(fresh.GetZoom(), 50);
    EXPECT_FALSE(fresh.IsAutoFit());
    fresh.OnSize(CSize(800, 600));
    EXPECT_EQ(fresh.GetZoom(), 50);
    fresh.FitInWindow();
    fresh.ZoomOut();
    EXPECT_FALSE(fresh.IsAutoFit());
}

TEST_F(ZoomFixture, ZoomToARectangle)
{
    const struct {
        CRect rect;
        int zoom;
    } cases[] = {
        // One inch square: 96 pixels at 100 %; min(786 * 100 / 96, 586 * 100 / 96).
        {CRect(0, 0, 2540, 2540), 610},
        {CRect(2540, 2540, 0, 0), 610},
        // 340 x 4 pixels.
        {CRect(500, 3000, 9500, 3100), 231},
        // A click without a drag, and a rectangle larger than the window can show.
        {CRect(1000, 1000, 1000, 1000), 1600},
        {CRect(0, 0, 254020, 254020), 10},
    };
    for (const auto& c : cases) {
        view->SetZoom(100);
        view->ZoomToRect(c.rect);
        EXPECT_EQ(view->GetZoom(), c.zoom);
        EXPECT_FALSE(view->IsAutoFit());
        if (c.zoom == 10) continue;
        const CPoint centre = view->ClientToLabel(CPoint(400, 300));
        const CPoint wanted = c.rect.Normalized().CenterPoint();
        EXPECT_LE(std::abs(centre.x - wanted.x), view->PixelsToUnits(1) + 1);
        EXPECT_LE(std::abs(centre.y - wanted.y), view->PixelsToUnits(1) + 1);
    }
}

TEST_F(ZoomFixture, ScrollingAreaHoldsTheLeastAreaTheWindowAndTheLabelCentred)
{
    const struct {
        int width, zoom;
        CSize area;
        CPoint offset;
    } cases[] = {
        // 35000 units are 1323 pixels at 100 %; the label 378 x 265.
        {10000, 100, CSize(1323, 1323), CPoint(472, 529)},
        // At 10 % the window and two scroll bars (800 + 34, 600 + 34) are larger.
        {10000, 10, CSize(834, 634), CPoint(398, 304)},
        {10000, 400, CSize(5291, 5291), CPoint(1889, 2116)},
        // A label wider than the least area keeps a ruler's width of desk on each side.
        {500000, 100, CSize(18924, 1323), CPoint(14, 529)},
    };
    for (const auto& c : cases) {
        doc.m_format.m_nLabelWidth = c.width;
        view->SetZoom(c.zoom);
        EXPECT_EQ(view->GetScrollArea(), c.area) << c.width << " at " << c.zoom;
        EXPECT_EQ(view->GetLabelOffset(), c.offset) << c.width << " at " << c.zoom;
        // The window hears of it.
        ASSERT_FALSE(host.scrolls.empty());
        EXPECT_EQ(host.scrolls.back().first, view->GetScrollArea());
        EXPECT_EQ(host.scrolls.back().second, view->GetScrollPosition());
    }
    // The position stays inside the area.
    doc.m_format.m_nLabelWidth = 10000;
    view->SetZoom(100);
    view->ScrollTo(CPoint(-50, 100000));
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 1323 - 600));
}

}  // namespace
