// The editing view's selection: its order, the setting that keeps
// non-printing objects out, selecting by rectangle, the repaint rectangles
// the window is asked for, the status texts and the rulers' clicks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/recording_host.h"
#include "editor/ruler.h"
#include "editor/view_label.h"
#include "model/document.h"
#include "model/drawline.h"
#include "model/drawrect.h"

namespace {

struct SelectionFixture : ::testing::Test {
    CKVDoc doc;
    CEditorState state;
    RecordingHost host;
    CViewSettings settings;
    std::unique_ptr<CLabelView> view;
    CDrawObj *a, *b, *c, *n;  // n does not print

    void SetUp() override
    {
        a = Add(new CDrawRect(CRect(1000, 1000, 2000, 2000)));
        b = Add(new CDrawRect(CRect(4000, 1000, 3000, 2500)));  // stored inverted
        c = Add(new CDrawRect(CRect(1000, 3000, 5000, 4000)));
        n = Add(new CDrawRect(CRect(6000, 1000, 7000, 2000)));
        n->m_dwFlags |= OF_NOPRINT;
        MakeView();
    }
    void MakeView()
    {
        view = std::make_unique<CLabelView>(&doc, &state, &host, CViewMetrics{96, 17}, settings);
        view->OnSize(CSize(800, 600));
        view->SetZoom(100);
        view->SetActive(true);
        host.Clear();
    }
    CDrawObj* Add(CDrawObj* obj)
    {
        doc.AddObject(obj);
        return obj;
    }
    // The repaint rectangle of an object grown by margin, in window pixels.
    CRect Expected(CDrawObj* obj, int margin) const
    {
        CRect r = view->DocToClient(obj->GetDrawRect());
        r.InflateRect(margin, margin);
        r.OffsetRect(-view->GetScrollPosition().x, -view->GetScrollPosition().y);
        return r;
    }
};

TEST_F(SelectionFixture, SelectionOrders)
{
    using Steps = std::function<void(CLabelView&)>;
    const struct {
        const char* what;
        bool dontSelectNoprint;
        Steps steps;
        std::vector<CDrawObj*> selection;
    } cases[] = {
        {"added at the end", false, [&](CLabelView& v) { v.Select(a); v.Select(b, true); v.Select(c, true); }, {a, b, c}},
        {"master at the head", false, [&](CLabelView& v) { v.Select(a); v.Select(b, true); v.Select(c, true, true); },
         {c, a, b}},
        {"already selected stays where it is", false,
         [&](CLabelView& v) { v.Select(a); v.Select(b, true); v.Select(b, true, true); v.Select(a, true); }, {a, b}},
        {"without add the selection starts again", false,
         [&](CLabelView& v) { v.Select(a); v.Select(b, true); v.Select(c); }, {c}},
        {"null empties", false, [&](CLabelView& v) { v.Select(a); v.Select(nullptr); }, {}},
        {"null with add keeps", false, [&](CLabelView& v) { v.Select(a); v.Select(nullptr, true); }, {a}},
        {"non-printing selected by default", false, [&](CLabelView& v) { v.Select(a); v.Select(n, true, true); },
         {n, a}},
        {"non-printing skipped with the setting", true, [&](CLabelView& v) { v.Select(a); v.Select(n, true, true); },
         {a}},
        {"deselecting the master makes the next one master", false,
         [&](CLabelView& v) { v.Select(a); v.Select(b, true); v.Select(c, true); v.Deselect(a); }, {b, c}},
        {"deselecting what is not selected", false, [&](CLabelView& v) { v.Select(a); v.Deselect(b); }, {a}},
        {"select all in document order after what is selected", false,
         [&](CLabelView& v) { v.Select(c); v.SelectAll(); }, {c, a, b, n}},
        {"select all without non-printing", true, [&](CLabelView& v) { v.SelectAll(); }, {a, b, c}},
    };
    for (const auto& cs : cases) {
        settings.dontSelectNoprint = cs.dontSelectNoprint;
        MakeView();
        cs.steps(*view);
        EXPECT_EQ(view->GetSelection(), cs.selection) << cs.what;
        EXPECT_EQ(view->GetMasterObject(), cs.selection.empty() ? nullptr : cs.selection.front()) << cs.what;
        for (CDrawObj* o : {a, b, c, n})
            EXPECT_EQ(view->IsSelected(o), std::find(cs.selection.begin(), cs.selection.end(), o) != cs.selection.end())
                << cs.what;
    }
}

TEST_F(SelectionFixture, SelectWithinRectTakesWhatLiesWhollyInside)
{
    auto* line = static_cast<CDrawLine*>(Add(new CDrawLine(CRect(1500, 2200, 3500, 2230))));
    const CRect net(500, 500, 4500, 2600);  // holds a, b and the line; c only in part
    const struct {
        const char* what;
        bool dontSelectNoprint;
        std::vector<CDrawObj*> before;
        bool add;
        CRect rect;
        std::vector<CDrawObj*> selection;
    } cases[] = {
        {"replaces", false, {c}, false, net, {a, b, line}},
        {"adds in document order after what is selected", false, {line}, true, net, {line, a, b}},
        {"a net drawn backwards", false, {}, false, CRect(4500, 2600, 500, 500), {a, b, line}},
        {"exactly the object's rectangle", false, {}, false, CRect(1000, 1000, 2000, 2000), {a}},
        {"one unit short", false, {}, false, CRect(1000, 1000, 1999, 2000), {}},
        {"the whole label", false, {}, false, CRect(0, 0, 10000, 7000), {a, b, c, n, line}},
        {"the whole label without non-printing", true, {}, false, CRect(0, 0, 10000, 7000), {a, b, c, line}},
    };
    for (const auto& cs : cases) {
        settings.dontSelectNoprint = cs.dontSelectNoprint;
        MakeView();
        for (CDrawObj* o : cs.before) view->Select(o, true);
        view->SelectWithinRect(cs.rect, cs.add);
        EXPECT_EQ(view->GetSelection(), cs.selection) << cs.what;
    }
}

TEST_F(SelectionFixture, RepaintRectanglesGrowForHandlesOnlyInTheActiveView)
{
    // Selecting in the active view: the drawing rectangle grown by 8 + 1.
    view->Select(a);
    EXPECT_EQ(host.repaints, (std::vector<CRect>{Expected(a, 9)}));

    // A new master repaints the former one (no longer master) and itself.
    host.Clear();
    view->Select(b, true, true);
    EXPECT_EQ(host.repaints, (std::vector<CRect>{Expected(a, 9), Expected(b, 9)}));

    // Emptying repaints each selected object, with its handles' margin.
    host.Clear();
    view->Select(nullptr);
    EXPECT_EQ(host.repaints, (std::vector<CRect>{Expected(b, 9), Expected(a, 9)}));

    // An unselected object: 1 pixel.
    host.Clear();
    view->InvalidateObject(c);
    EXPECT_EQ(host.repaints, (std::vector<CRect>{Expected(c, 1)}));

    // Deselecting repaints the object while it is still selected.
    view->Select(c);
    host.Clear();
    view->Deselect(c);
    EXPECT_EQ(host.repaints, (std::vector<CRect>{Expected(c, 9)}));

    // An inactive view draws no handles: 1 pixel only.
    view->SetActive(false);
    host.Clear();
    view->Select(a);
    EXPECT_EQ(host.repaints, (std::vector<CRect>{Expected(a, 1)}));

    // Becoming active repaints the selection with the handles' margin, and so
    // does becoming inactive (the handles go).
    host.Clear();
    view->SetActive(true);
    EXPECT_EQ(host.repaints, (std::vector<CRect>{Expected(a, 9)}));
    host.Clear();
    view->SetActive(false);
    EXPECT_EQ(host.repaints, (std::vector<CRect>{Expected(a, 9)}));
}

TEST_F(SelectionFixture, RepaintUsesTheDrawingRectangleAndTheScrollPosition)
{
    // A diagonal line draws its thickness beyond its end points.
    auto* diag = static_cast<CDrawLine*>(Add(new CDrawLine(CRect(1000, 1000, 3000, 3000))));
    diag->m_nDirection = LINE_DIAG_DOWN;
    diag->m_nThickness = 400;
    ASSERT_NE(diag->GetDrawRect(), diag->m_position);
    view->ScrollTo(CPoint(300, 350));
    host.Clear();
    view->Select(diag);
    const CRect area = view->DocToClient(CRect(800, 800, 3200, 3200));
    EXPECT_EQ(host.repaints,
              (std::vector<CRect>{CRect(area.left - 9 - 300, area.top - 9 - 350, area.right + 9 - 300, area.bottom + 9 - 350)}));
    // Objects ask through the document when they move.
    host.Clear();
    diag->MoveTo(CRect(1100, 1000, 3100, 3000), nullptr);
    ASSERT_EQ(host.repaints.size(), 2u);
    EXPECT_EQ(host.repaints[1].left - host.repaints[0].left, view->DocToClient(CSize(100, 0)).cx);
}

TEST_F(SelectionFixture, ObjectsLeavingTheDocumentLeaveTheSelection)
{
    view->Select(a);
    view->Select(b, true);
    doc.RemoveObject(a);
    EXPECT_EQ(view->GetSelection(), (std::vector<CDrawObj*>{b}));
    delete a;
    a = nullptr;
    // The view left the document's list when destroyed.
    ASSERT_EQ(doc.m_views.size(), 1u);
    view.reset();
    EXPECT_TRUE(doc.m_views.empty());
}

TEST_F(SelectionFixture, StatusTexts)
{
    const struct {
        int unit;
        CPoint pointer;
        const char* pointerText;
        const char* selectionText;
    } cases[] = {
        // The union of a (1000..2000) and b (3000..4000 x 1000..2500) in two decimals.
        {UNIT_MM, CPoint(1234, -50), "12.34,-0.50 mm", "X:10.00  Y:10.00  W:30.00  H:15.00  mm"},
        // One inch is 2540.2 units.
        {UNIT_INCH, CPoint(2540, 1234), "1.00,0.49 inch", "X:0.39  Y:0.39  W:1.18  H:0.59  inch"},
    };
    for (const auto& cs : cases) {
        settings.unit = cs.unit;
        MakeView();
        EXPECT_EQ(view->PointerStatusText(cs.pointer), cs.pointerText);
        EXPECT_EQ(view->SelectionStatusText(), "");
        view->Select(b);
        view->Select(a, true);
        EXPECT_EQ(view->SelectionStatusText(), cs.selectionText);
        // A pointer over the window writes both panes.
        host.Clear();
        const CPoint client = view->LabelToClient(CPoint(2540, 2540));
        view->UpdateStatus(client);
        ASSERT_EQ(host.status.size(), 2u);
        EXPECT_EQ(host.status[0].first, PANE_POINTER);
        EXPECT_EQ(host.status[0].second, view->PointerStatusText(view->ClientToLabel(client)));
        EXPECT_EQ(host.status[1], std::make_pair(int(PANE_SELECTION), std::string(cs.selectionText)));
        // Moves over the rulers are ignored.
        host.Clear();
        view->UpdateStatus(CPoint(300, 5));
        view->UpdateStatus(CPoint(5, 300));
        EXPECT_TRUE(host.status.empty());
    }
}

TEST_F(SelectionFixture, AnObjectSizedFlatCountsInTheSelectionsUnion)
{
    // A rectangle whose handle was dragged onto its other edge has no area.
    auto* flat = Add(new CDrawRect(CRect(500, 5000, 9000, 5000)));
    view->Select(a);
    view->Select(flat, true);
    EXPECT_EQ(view->GetSelectionBounds(), CRect(500, 1000, 9000, 5000));
    EXPECT_EQ(view->SelectionStatusText(), "X:5.00  Y:10.00  W:85.00  H:40.00  mm");
}

TEST_F(SelectionFixture, RulerCornerAsksForTheNextOrientationClockwise)
{
    const struct {
        int orientation;
        int command;
        const char* text;
        int next;
    } cases[] = {
        {0, 32926, "90 Degrees Clockwise", 3},
        {3, 32927, "180 Degrees", 2},
        {2, 32925, "90 Degrees Counter Clockwise", 1},
        {1, 32924, "Normal", 0},
    };
    for (const auto& cs : cases) {
        doc.m_format.SetOrientation(cs.orientation);
        host.Clear();
        EXPECT_TRUE(view->OnRulerPress(CPoint(5, 7)));
        EXPECT_EQ(host.commands, (std::vector<int>{cs.command}));
        const OrientationCommand& cmd = CornerClickCommand(cs.orientation);
        EXPECT_STREQ(cmd.text, cs.text);
        EXPECT_EQ(cmd.orientation, cs.next);
    }
    // The bands take presses and do nothing; the rest of the window is the tools'.
    doc.m_format.SetOrientation(0);
    host.Clear();
    const struct {
        CPoint at;
        CLabelView::RulerPart part;
        bool taken;
    } presses[] = {
        {CPoint(0, 0), CLabelView::RULER_CORNER, true},    {CPoint(13, 13), CLabelView::RULER_CORNER, true},
        {CPoint(14, 5), CLabelView::RULER_TOP, true},      {CPoint(799, 13), CLabelView::RULER_TOP, true},
        {CPoint(5, 14), CLabelView::RULER_LEFT, true},     {CPoint(13, 599), CLabelView::RULER_LEFT, true},
        {CPoint(14, 14), CLabelView::RULER_NONE, false},   {CPoint(400, 300), CLabelView::RULER_NONE, false},
        {CPoint(-1, 5), CLabelView::RULER_NONE, false},
    };
    for (const auto& p : presses) {
        EXPECT_EQ(view->RulerAt(p.at), p.part) << p.at.x << "," << p.at.y;
        EXPECT_EQ(view->OnRulerPress(p.at), p.taken) << p.at.x << "," << p.at.y;
    }
    EXPECT_EQ(host.commands, (std::vector<int>{32926, 32926}));
}

TEST_F(SelectionFixture, TheEditorStateIsSharedByTheViews)
{
    CLabelView other(&doc, &state, &host, CViewMetrics{96, 17}, settings);
    state.tool = TOOL_BARCODE;
    EXPECT_EQ(view->GetCurrentTool(), TOOL_BARCODE);
    EXPECT_EQ(other.GetCurrentTool(), TOOL_BARCODE);
    // Each view keeps its own selection.
    view->Select(a);
    other.Select(b);
    EXPECT_EQ(view->GetSelection(), (std::vector<CDrawObj*>{a}));
    EXPECT_EQ(other.GetSelection(), (std::vector<CDrawObj*>{b}));
    // Opening an object's properties goes to the window.
    a->OnOpen(view.get());
    EXPECT_EQ(host.opened, (std::vector<CDrawObj*>{a}));
}

}  // namespace
