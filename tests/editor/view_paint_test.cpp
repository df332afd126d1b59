// Pixels of a painted editing view: the desk, the label's colour, shape and
// hole, the objects with their handles, and the rulers drawn last.
#include <gtest/gtest.h>

#include <QImage>

#include "editor/recording_host.h"
#include "editor/ruler.h"
#include "editor/view_label.h"
#include "model/document.h"
#include "model/drawrect.h"
#include "platform/dc.h"

namespace {

const QRgb kDesk = qRgb(0x00, 0x63, 0xB4);  // COLORREF 0xB46300
const QRgb kYellow = qRgb(255, 255, 0);     // COLORREF 0x00FFFF
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);

struct PaintFixture : ::testing::Test {
    CKVDoc doc;
    CEditorState state;
    RecordingHost host;
    CViewSettings settings;
    std::unique_ptr<CLabelView> view;
    const CSize client{600, 400};

    void SetUp() override
    {
        doc.m_format.m_nLabelWidth = 10000;
        doc.m_format.m_nLabelHeight = 7000;
        doc.m_format.m_crLabel = 0x00FFFF;
        doc.m_format.m_nLabelShape = 0;
        MakeView(100);
    }
    void MakeView(int zoom)
    {
        view = std::make_unique<CLabelView>(&doc, &state, &host, CViewMetrics{96, 17}, settings);
        view->OnSize(client);
        view->SetZoom(zoom);
    }
    // Scrolls so that the label's origin shows at a window point.
    void PutOriginAt(CPoint at)
    {
        const CPoint o = view->GetLabelOffset();
        view->ScrollTo(CPoint(o.x - at.x, o.y - at.y));
        ASSERT_EQ(view->LabelToClient(CPoint()), at);
    }
    QImage PaintAll() const { return view->Paint(CRect(CPoint(), client))->GetImage(); }
    QRgb At(const QImage& img, CPoint units) const
    {
        const CPoint p = view->LabelToClient(units);
        return img.pixel(p.x, p.y);
    }
};

TEST_F(PaintFixture, DeskLabelColourAndShape)
{
    const struct {
        int shape;
        QRgb corner, nearCorner;
    } cases[] = {
        {0, kBlack, kYellow},  // outlined square corner
        {1, kDesk, kYellow},   // the corner rounded off
        {2, kDesk, kDesk},     // an ellipse leaves the corners to the desk
    };
    for (const auto& c : cases) {
        doc.m_format.m_nLabelShape = c.shape;
        const QImage img = PaintAll();
        const CPoint o = view->LabelToClient(CPoint());
        const CRect label = view->GetLabelPixelRect();
        EXPECT_EQ(img.pixel(o.x, o.y), c.corner) << c.shape;
        EXPECT_EQ(img.pixel(o.x + 20, o.y + 20), c.nearCorner) << c.shape;
        EXPECT_EQ(At(img, CPoint(5000, 3500)), kYellow) << c.shape;
        // Desk all around.
        EXPECT_EQ(img.pixel(o.x - 5, o.y + 100), kDesk);
        EXPECT_EQ(img.pixel(o.x + 100, o.y - 5), kDesk);
        EXPECT_EQ(img.pixel(o.x + label.Width() + 5, o.y + 100), kDesk);
        EXPECT_EQ(img.pixel(o.x + 100, o.y + label.Height() + 5), kDesk);
    }
}

TEST_F(PaintFixture, TheLabelIsTurnedByItsOrientation)
{
    for (const int orientation : {0, 1, 2, 3}) {
        doc.m_format.SetOrientation(orientation);
        MakeView(100);
        const CRect label = view->GetLabelPixelRect();
        const bool turned = orientation % 2 == 1;
        EXPECT_EQ(label.Width(), turned ? 265 : 378);
        EXPECT_EQ(label.Height(), turned ? 378 : 265);
        const QImage img = PaintAll();
        // 80 mm down lies on a turned label only.
        EXPECT_EQ(At(img, CPoint(3000, 8000)), turned ? kYellow : kDesk) << orientation;
        EXPECT_EQ(At(img, CPoint(9000, 3000)), turned ? kDesk : kYellow) << orientation;
    }
}

TEST_F(PaintFixture, PunchedHoleInTheDeskColour)
{
    const struct {
        int type, size, orientation;
        CPoint centre;         // label units, as shown
        QRgb atCentre, atCorner;  // the centre and a corner of the hole's square
    } cases[] = {
        // On the centre line, half its size below the top edge.
        {1, 1000, 0, CPoint(5000, 1000), kDesk, kYellow},
        {2, 1000, 0, CPoint(5000, 1000), kDesk, kDesk},
        // Turned with the label: the stock's top edge is on the left at a quarter turn counter-clockwise.
        {1, 1000, 1, CPoint(1000, 5000), kDesk, kYellow},
        {2, 1000, 3, CPoint(6000, 5000), kDesk, kDesk},
        {2, 1000, 2, CPoint(5000, 6000), kDesk, kDesk},
    };
    for (const auto& c : cases) {
        doc.m_format.m_nHoleType = c.type;
        doc.m_format.m_nHoleSize = c.size;
        doc.m_format.SetOrientation(c.orientation);
        MakeView(100);
        const QImage img = PaintAll();
        const int r = c.size / 2;
        EXPECT_EQ(At(img, c.centre), c.atCentre) << c.type << "/" << c.size << "/" << c.orientation;
        const int inset = c.size / 10;
        EXPECT_EQ(At(img, CPoint(c.centre.x - r + inset, c.centre.y - r + inset)), c.atCorner)
            << c.type << "/" << c.size << "/" << c.orientation;
        EXPECT_EQ(view->GetHoleRect(), CRect(c.centre.x - r, c.centre.y - r, c.centre.x + r, c.centre.y + r));
    }
    // No hole: no type, an unknown type, no size, as large as the label's height.
    const struct {
        int type, size;
    } none[] = {{0, 1000}, {3, 1000}, {1, 0}, {2, -500}, {1, 7000}, {2, 7000}};
    doc.m_format.SetOrientation(0);
    for (const auto& c : none) {
        doc.m_format.m_nHoleType = c.type;
        doc.m_format.m_nHoleSize = c.size;
        MakeView(100);
        EXPECT_TRUE(view->GetHoleRect().IsRectEmpty()) << c.type << "/" << c.size;
        const QImage img = PaintAll();
        for (const CPoint p : {CPoint(5000, 1000), CPoint(5000, 3500), CPoint(4600, 600)})
            EXPECT_EQ(At(img, p), kYellow) << c.type << "/" << c.size;
    }
}

TEST_F(PaintFixture, RulerBandsAndTicks)
{
    for (const int unit : {UNIT_MM, UNIT_INCH}) {
        settings.unit = unit;
        MakeView(200);
        PutOriginAt(CPoint(100, 80));
        const QImage img = PaintAll();
        // mm: 1 mm ticks, middle at 5, long at 10; inch: tenths, middle at the half, long at the inch.
        const int shortAt = unit == UNIT_MM ? 300 : 762, middleAt = unit == UNIT_MM ? 500 : 1270,
                  longAt = unit == UNIT_MM ? 1000 : 2540;
        const int step = unit == UNIT_MM ? 100 : 254;
        const auto x = [&](int units) { return view->LabelToClient(CPoint(units, 0)).x; };
        const auto y = [&](int units) { return view->LabelToClient(CPoint(0, units)).y; };
        const struct {
            int position, length;
        } ticks[] = {{0, 14}, {shortAt, 3}, {middleAt, 6}, {longAt, 14}};
        for (const auto& t : ticks) {
            for (int d = 0; d < 14; ++d) {
                const QRgb want = d < t.length ? kBlack : kWhite;
                // Top band: from its lower edge up; left band: from its right edge leftwards.
                if (d < t.length || t.position == shortAt || t.position == middleAt) {
                    EXPECT_EQ(img.pixel(x(t.position), 13 - d), want) << unit << " top " << t.position << " " << d;
                    EXPECT_EQ(img.pixel(13 - d, y(t.position)), want) << unit << " left " << t.position << " " << d;
                }
            }
        }
        // White between two ticks, and the band ends at 14 pixels.
        const int between = (x(shortAt) + x(shortAt + step)) / 2;
        for (int yy = 0; yy < 14; ++yy) EXPECT_EQ(img.pixel(between, yy), kWhite) << yy;
        EXPECT_NE(img.pixel(between, 14), kWhite);
        const int betweenY = (y(shortAt) + y(shortAt + step)) / 2;
        for (int xx = 0; xx < 14; ++xx) EXPECT_EQ(img.pixel(xx, betweenY), kWhite) << xx;
        EXPECT_NE(img.pixel(14, betweenY), kWhite);

        // The long tick's number: right of it on the top band; one character
        // under the other on the left band, nothing beside them.
        const auto inkIn = [&](int left, int top, int right, int bottom) {
            int n = 0;
            for (int yy = top; yy < bottom; ++yy)
                for (int xx = left; xx < right; ++xx)
                    if (qGray(img.pixel(xx, yy)) < 128) ++n;
            return n;
        };
        const int lx = x(longAt), ly = y(longAt);
        EXPECT_GT(inkIn(lx + 1, 0, lx + 14, 12), 5);
        EXPECT_EQ(inkIn(lx - 6, 0, lx, 8), 0) << "a number left of its tick";
        const int digits = unit == UNIT_MM ? 2 : 1;  // "10" or "1"
        for (int i = 0; i < digits; ++i) EXPECT_GT(inkIn(0, ly + 2 + 10 * i, 8, ly + 10 + 10 * i), 3) << i;
        EXPECT_EQ(inkIn(0, ly + 2 + 10 * digits, 8, ly + 10 + 10 * digits), 0) << "no digit after the number";
    }
}

TEST_F(PaintFixture, RulersAreDrawnOverTheLabel)
{
    MakeView(200);
    PutOriginAt(CPoint(100, 4));  // the label's top under the top band
    const QImage img = PaintAll();
    const int between = (view->LabelToClient(CPoint(300, 0)).x + view->LabelToClient(CPoint(400, 0)).x) / 2;
    EXPECT_EQ(img.pixel(between, 8), kWhite);
    EXPECT_EQ(img.pixel(between, 16), kYellow);
}

TEST_F(PaintFixture, TheCornerShowsTheOrientation)
{
    const struct {
        int orientation;
        CPoint bar, across;
    } cases[] = {
        {0, CPoint(7, 4), CPoint(7, 9)},
        {1, CPoint(4, 7), CPoint(9, 7)},
        {2, CPoint(7, 9), CPoint(7, 4)},
        {3, CPoint(9, 7), CPoint(4, 7)},
    };
    for (const auto& c : cases) {
        doc.m_format.SetOrientation(c.orientation);
        const QImage img = PaintAll();
        EXPECT_EQ(img.pixel(c.bar.x, c.bar.y), kBlack) << c.orientation;
        EXPECT_EQ(img.pixel(c.across.x, c.across.y), kWhite) << c.orientation;
        EXPECT_EQ(img.pixel(3, 7), kBlack);   // the picture's frame
        EXPECT_EQ(img.pixel(1, 1), kWhite);   // the corner's ground
        EXPECT_EQ(img.pixel(13, 13), kWhite);
    }
}

TEST_F(PaintFixture, HandlesOnlyInTheActiveView)
{
    doc.m_format.m_crLabel = 0xFFFFFF;
    auto* master = new CDrawRect(CRect(1000, 1000, 3000, 2000));
    auto* other = new CDrawRect(CRect(5000, 3000, 7000, 4000));
    auto* plain = new CDrawRect(CRect(1000, 4500, 3000, 5500));
    for (CDrawObj* o : {master, other, plain}) doc.AddObject(o);
    view->Select(other);
    view->Select(master, true, true);

    const QImage inactive = PaintAll();
    view->SetActive(true);
    const QImage active = PaintAll();

    // Master: 6 x 6 blue squares; the others selected: 7 x 7 inverted.
    const auto handle = [&](CDrawObj* o, int h) { return view->LabelToClient(o->GetHandle(h, 0, 0)); };
    for (int h = 1; h <= 8; ++h) {
        const CPoint m = handle(master, h), s = handle(other, h);
        EXPECT_EQ(active.pixel(m.x - 3, m.y - 3), kBlue) << h;
        EXPECT_EQ(active.pixel(m.x + 2, m.y + 2), kBlue) << h;
        EXPECT_NE(inactive.pixel(m.x - 3, m.y - 3), kBlue) << h;
        EXPECT_EQ(active.pixel(s.x - 3, s.y - 3), kBlack) << h;  // white label inverted
        EXPECT_EQ(active.pixel(s.x + 3, s.y + 3), kBlack) << h;
        EXPECT_EQ(inactive.pixel(s.x - 3, s.y - 3), kWhite) << h;
    }
    // Nothing else differs: 8 squares of 36 and 8 of 49 pixels.
    int differing = 0;
    for (int yy = 0; yy < active.height(); ++yy)
        for (int xx = 0; xx < active.width(); ++xx)
            if (active.pixel(xx, yy) != inactive.pixel(xx, yy)) ++differing;
    EXPECT_EQ(differing, 8 * 36 + 8 * 49);
    // The unselected object has no handles in either.
    const CPoint p = handle(plain, 1);
    EXPECT_EQ(active.pixel(p.x - 2, p.y - 2), kWhite);
}

TEST_F(PaintFixture, TemplatesAndObjects)
{
    // A template line across the label at 20 mm, and a box.
    doc.m_format.SetProperty(LFP_TEMPLATES, "4,0,2000,10000,2100,1,100,0");
    doc.m_format.BuildTemplateObjects(doc.m_templates);
    ASSERT_EQ(doc.m_templates.size(), 1u);
    doc.AddObject(new CDrawRect(CRect(4000, 3000, 6000, 5000)));
    const QImage img = PaintAll();
    EXPECT_EQ(At(img, CPoint(2000, 2050)), kBlack);
    EXPECT_EQ(At(img, CPoint(2000, 2500)), kYellow);
    EXPECT_EQ(At(img, CPoint(4000, 4000)), kBlack);  // the box's outline
    EXPECT_EQ(At(img, CPoint(5000, 4000)), kYellow);
}

TEST_F(PaintFixture, APartOfTheWindowPaintsAsTheWholeDoes)
{
    auto* box = new CDrawRect(CRect(1000, 1000, 3000, 2000));
    doc.AddObject(box);
    view->SetActive(true);
    view->Select(box);
    PutOriginAt(CPoint(40, 30));
    const QImage whole = PaintAll();
    const CRect part(5, 3, 250, 190);
    const QImage piece = view->Paint(part)->GetImage();
    ASSERT_EQ(piece.width(), part.Width());
    ASSERT_EQ(piece.height(), part.Height());
    int differing = 0;
    for (int yy = 0; yy < part.Height(); ++yy)
        for (int xx = 0; xx < part.Width(); ++xx)
            if (piece.pixel(xx, yy) != whole.pixel(part.left + xx, part.top + yy)) ++differing;
    EXPECT_EQ(differing, 0);
}

}  // namespace
