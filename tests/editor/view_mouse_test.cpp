// The editing view driven by the pointer and the keys: what a sequence of
// presses, moves and releases leaves in the document, the selection and
// the undo history, and what the window is asked for on the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/view_tools.h"
#include "model/drawbarcode.h"
#include "model/drawline.h"
#include "model/drawpicture.h"
#include "model/drawtext.h"
#include "resources/strings.h"
#include "view_fixture.h"

using namespace edittest;
using namespace viewtest;

namespace {

struct MouseFixture : ViewFixture {
    CDrawObj *a, *b, *c;
    const CPoint empty{8000, 6000};  // label units where nothing stands

    void SetUp() override
    {
        ViewFixture::SetUp();
        a = Rect(CRect(1000, 1000, 2000, 2000));
        b = Rect(CRect(3000, 1000, 4000, 2000));
        c = Rect(CRect(1000, 3000, 5000, 4000));
        MakeView();
    }
    static CRect Moved(CRect r, CSize d)
    {
        r.OffsetRect(d.cx, d.cy);
        return r;
    }
};

TEST_F(MouseFixture, ClicksOfTheSelectTool)
{
    const struct {
        const char* what;
        std::vector<CDrawObj*> before;
        CDrawObj* target;  // null: the empty label area
        unsigned flags;
        std::vector<CDrawObj*> after;
    } cases[] = {
        {"empty area empties the selection", {a, b}, nullptr, 0, {}},
        {"empty area with Shift keeps it", {a, b}, nullptr, MK_SHIFT, {a, b}},
        {"an unselected object alone", {a}, b, 0, {b}},
        {"Shift adds it as the master", {a}, b, MK_SHIFT, {b, a}},
        {"Ctrl adds it as the master and copies nothing without a drag", {a}, b, MK_CONTROL, {b, a}},
        {"Shift takes a selected object out", {a, b}, a, MK_SHIFT, {b}},
        {"a selected object keeps the selection as it is", {a, b}, b, 0, {a, b}},
    };
    const std::string before = Describe(doc);
    for (const auto& c : cases) {
        view->SelectOnly(c.before);
        host.captures.clear();
        Click(c.target ? CentreOf(c.target) : At(empty), c.flags);
        EXPECT_EQ(Selection(), c.after) << c.what;
        EXPECT_EQ(Describe(doc), before) << c.what;
        EXPECT_EQ(History().GetCount(), 0) << c.what;
        EXPECT_EQ(state.dragMode, DRAG_NONE) << c.what;
        EXPECT_FALSE(view->IsCapturing()) << c.what;
        // Every capture taken is given back.
        EXPECT_EQ(std::count(host.captures.begin(), host.captures.end(), true),
                  std::count(host.captures.begin(), host.captures.end(), false))
            << c.what;
    }
}

TEST_F(MouseFixture, ADragInTenMovesIsOneMoveThatOneUndoTakesBack)
{
    c->m_dwFlags |= OF_LOCKED;
    view->SelectOnly({a, b, c});
    const CPoint from = CentreOf(a), to(from.x + 40, from.y + 25);
    const CSize d = Units(to) - Units(from);
    const CRect a0 = a->m_position, b0 = b->m_position, c0 = c->m_position;
    Drag(from, to, 0, 10);
    EXPECT_EQ(a->m_position, Moved(a0, d));
    EXPECT_EQ(b->m_position, Moved(b0, d));
    EXPECT_EQ(c->m_position, c0);  // locked
    EXPECT_EQ(History().GetCount(), 1);
    EXPECT_EQ(UndoText(), "&Undo Move Object");
    EXPECT_EQ(Selection(), (std::vector<CDrawObj*>{a, b, c}));
    EXPECT_EQ(host.captures, (std::vector<bool>{true, false}));
    EXPECT_NE(std::find(host.cursors.begin(), host.cursors.end(), ViewCursor::move), host.cursors.end());
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(a->m_position, a0);
    EXPECT_EQ(b->m_position, b0);
    ASSERT_TRUE(History().Redo());
    EXPECT_EQ(a->m_position, Moved(a0, d));

    // Out and back to where it began: nothing to undo.
    History().Clear();
    const CRect a1 = a->m_position;
    const CPoint press = CentreOf(a);
    Press(press);
    MoveTo(press + CSize(30, 0));
    MoveTo(press);
    Release(press);
    EXPECT_EQ(History().GetCount(), 0);
    EXPECT_EQ(a->m_position, a1);
}

TEST_F(MouseFixture, PressingOnALockedObjectShowsTheLockedShape)
{
    a->m_dwFlags |= OF_LOCKED;
    Drag(CentreOf(a), CentreOf(a) + CSize(30, 30));
    EXPECT_EQ(Selection(), (std::vector<CDrawObj*>{a}));
    EXPECT_NE(std::find(host.cursors.begin(), host.cursors.end(), ViewCursor::locked), host.cursors.end());
    EXPECT_EQ(a->m_position, CRect(1000, 1000, 2000, 2000));
    EXPECT_EQ(History().GetCount(), 0);
}

TEST_F(MouseFixture, CtrlDragCopiesTheSelectionAndMovesTheCopies)
{
    view->SelectOnly({a, b});
    const CPoint from = CentreOf(a), to(from.x + 30, from.y + 50);
    const CSize d = Units(to) - Units(from);
    Drag(from, to, MK_CONTROL, 3);
    ASSERT_EQ(doc.m_objects.size(), 5u);
    // The originals stay; the copies, in selection order, moved.
    EXPECT_EQ(a->m_position, CRect(1000, 1000, 2000, 2000));
    EXPECT_EQ(b->m_position, CRect(3000, 1000, 4000, 2000));
    CDrawObj* copyA = doc.m_objects[3];
    CDrawObj* copyB = doc.m_objects[4];
    EXPECT_EQ(copyA->m_position, Moved(a->m_position, d));
    EXPECT_EQ(copyB->m_position, Moved(b->m_position, d));
    EXPECT_EQ(Selection(), (std::vector<CDrawObj*>{copyA, copyB}));
    EXPECT_TRUE(IdsAreUnique(doc));
    EXPECT_EQ(History().GetCount(), 1);
    EXPECT_EQ(UndoText(), "&Undo Copy");
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(doc.m_objects.size(), 3u);
    EXPECT_EQ(Selection(), (std::vector<CDrawObj*>{a, b}));
    ASSERT_TRUE(History().Redo());
    ASSERT_EQ(doc.m_objects.size(), 5u);
    EXPECT_EQ(doc.m_objects[3]->m_position, Moved(a->m_position, d));
    EXPECT_EQ(doc.m_objects[4]->m_position, Moved(b->m_position, d));
}

TEST_F(MouseFixture, ANetSelectsWhatLiesWhollyInside)
{
    // Crossing the net's right edge: left out.
    CDrawObj* across = Rect(CRect(4000, 2200, 6000, 2600));
    const CPoint from = At(CPoint(500, 500)), to = At(CPoint(4500, 2800));
    const struct {
        const char* what;
        std::vector<CDrawObj*> before;
        unsigned flags;
        std::vector<CDrawObj*> after;
    } cases[] = {
        {"in document order", {}, 0, {a, b}},
        {"the selection starts again", {c}, 0, {a, b}},
        {"Shift adds to it", {c}, MK_SHIFT, {c, a, b}},
        {"what is already selected keeps its place", {b, across}, MK_SHIFT, {b, across, a}},
    };
    for (const auto& k : cases) {
        view->SelectOnly(k.before);
        host.focusRects.clear();
        host.focusHidden = 0;
        host.captures.clear();
        Drag(from, to, k.flags, 4);
        EXPECT_EQ(Selection(), k.after) << k.what;
        ASSERT_EQ(host.focusRects.size(), 5u) << k.what;  // at the press and at each move
        EXPECT_EQ(host.focusRects.front(), CRect(from, from)) << k.what;
        EXPECT_EQ(host.focusRects.back(), CRect(from, to)) << k.what;
        EXPECT_EQ(host.focusHidden, 1) << k.what;
        EXPECT_EQ(host.captures, (std::vector<bool>{true, false})) << k.what;
    }
    EXPECT_EQ(History().GetCount(), 0);
}

TEST_F(MouseFixture, DraggingAHandleResizesAndTheShapesFollowTheHandle)
{
    const struct {
        int handle;
        ViewCursor cursor;
    } cases[] = {
        // Each shape differs from the one before, which the view asked for last.
        {5, ViewCursor::sizeNWSE}, {4, ViewCursor::sizeWE}, {1, ViewCursor::sizeNWSE},
        {6, ViewCursor::sizeNS},   {3, ViewCursor::sizeNESW},
    };
    const CRect start(1000, 1000, 2000, 2000);
    for (const auto& k : cases) {
        a->m_position = start;
        History().Clear();
        view->SelectOnly({a});
        const CPoint handle = At(a->GetHandle(k.handle, 0, 0));
        // Hovering over the handle shows its shape.
        host.cursors.clear();
        MoveTo(handle);
        EXPECT_EQ(host.cursors, (std::vector<ViewCursor>{k.cursor})) << k.handle;
        // A press on it and a release without moving changes nothing.
        Click(handle);
        EXPECT_EQ(a->m_position, start) << k.handle;
        EXPECT_EQ(History().GetCount(), 0) << k.handle;

        const CPoint to(handle.x + 20, handle.y + 12);
        Drag(handle, to, 0, 3);
        CRect expected = start;
        CDrawObj::MoveRectHandle(expected, k.handle, Units(to));
        EXPECT_EQ(a->m_position, expected.Normalized()) << k.handle;
        EXPECT_EQ(Selection(), (std::vector<CDrawObj*>{a})) << k.handle;
        EXPECT_EQ(History().GetCount(), 1) << k.handle;
        EXPECT_EQ(UndoText(), "&Undo Change Size") << k.handle;
        ASSERT_TRUE(History().Undo());
        EXPECT_EQ(a->m_position, start) << k.handle;
    }
    // Away from the handles the select tool's arrow comes back; with two
    // objects selected no handle is offered.
    host.cursors.clear();
    MoveTo(At(empty));
    view->SelectOnly({a, b});
    MoveTo(At(a->GetHandle(5, 0, 0)));
    EXPECT_EQ(host.cursors, (std::vector<ViewCursor>{ViewCursor::arrow}));
}

TEST_F(MouseFixture, AClickOfACreationToolMakesAnObjectOfItsDefaultSize)
{
    const CPoint at = At(CPoint(6000, 4500));
    const CPoint down = Units(at);
    const int u100 = view->PixelsToUnits(100), u10 = view->PixelsToUnits(10);
    const struct {
        int tool;
        const char* step;
        int type;
        // The expected position; empty: sized by its content, at the press point.
        CRect position;
        bool widthOnly;  // a picture keeps the proportions of its image
        bool sheet;
    } cases[] = {
        {TOOL_RECT, "Add Rectangle", OBJ_RECT, CRect(down, down + CSize(u100, u100)), false, false},
        {TOOL_PICTURE, "Add Picture", OBJ_PICTURE, CRect(down, down + CSize(u100, u100)), true, true},
        {TOOL_OBLIQUE_LINE, "Add Line", OBJ_LINE, CRect(down, down + CSize(u100, u10)), false, false},
        {TOOL_TEXT, "Add Text", OBJ_TEXT, CRect(), false, true},
        {TOOL_BARCODE, "Add Barcode", OBJ_BARCODE, CRect(), false, true},
    };
    for (const auto& k : cases) {
        History().Clear();
        host.opened.clear();
        state.tool = k.tool;
        // The tools that make objects show a cross.
        host.cursors.clear();
        MoveTo(at);
        EXPECT_EQ(host.cursors, (std::vector<ViewCursor>{ViewCursor::cross})) << k.step;
        Click(at);
        ASSERT_EQ(doc.m_objects.size(), 4u) << k.step;
        CDrawObj* made = doc.m_objects.back();
        EXPECT_EQ(made->m_nType, k.type) << k.step;
        if (k.position.IsRectNull()) {
            EXPECT_EQ(made->m_position.TopLeft(), down) << k.step;
            EXPECT_GT(made->m_position.Width(), 0) << k.step;
            EXPECT_GT(made->m_position.Height(), 0) << k.step;
        } else if (k.widthOnly) {
            EXPECT_EQ(made->m_position.TopLeft(), down) << k.step;
            EXPECT_EQ(made->m_position.right, k.position.right) << k.step;
            EXPECT_GT(made->m_position.Height(), 0) << k.step;
        } else {
            EXPECT_EQ(made->m_position, k.position) << k.step;
        }
        EXPECT_EQ(Selection(), (std::vector<CDrawObj*>{made})) << k.step;
        EXPECT_EQ(state.tool, TOOL_SELECT) << k.step;
        EXPECT_EQ(History().GetCount(), 1) << k.step;
        EXPECT_EQ(UndoText(), std::string("&Undo ") + k.step);
        EXPECT_EQ(host.opened, k.sheet ? std::vector<CDrawObj*>{made} : std::vector<CDrawObj*>{}) << k.step;
        // Undone and redone: the same object at the same place.
        const std::string with = Describe(doc);
        ASSERT_TRUE(History().Undo());
        EXPECT_EQ(doc.m_objects.size(), 3u) << k.step;
        ASSERT_TRUE(History().Redo());
        EXPECT_EQ(Describe(doc), with) << k.step;
        ASSERT_TRUE(History().Undo());
    }
}

TEST_F(MouseFixture, TheLineToolDrawsAStraightLineAlongTheLongerWay)
{
    const CPoint from = At(CPoint(6000, 4500));
    const int u100 = view->PixelsToUnits(100);
    const struct {
        const char* what;
        CPoint to;  // window pixels
        int direction;
    } cases[] = {
        {"a click", from, LINE_HORIZONTAL},
        {"dragged across", CPoint(from.x + 60, from.y + 20), LINE_HORIZONTAL},
        {"dragged down", CPoint(from.x + 10, from.y + 70), LINE_VERTICAL},
    };
    for (const auto& k : cases) {
        state.tool = TOOL_LINE;
        Drag(from, k.to, 0, 2);
        ASSERT_EQ(doc.m_objects.size(), 4u) << k.what;
        const auto* line = dynamic_cast<const CDrawLine*>(doc.m_objects.back());
        ASSERT_NE(line, nullptr) << k.what;
        EXPECT_EQ(line->m_nDirection, k.direction) << k.what;
        const CPoint start = Units(from);
        EXPECT_EQ(line->m_position.TopLeft(), start) << k.what;
        const CPoint end = k.to == from ? start + CSize(u100, 0) : Units(k.to);
        if (k.direction == LINE_HORIZONTAL)
            EXPECT_EQ(line->m_position.right, end.x) << k.what;
        else
            EXPECT_EQ(line->m_position.bottom, end.y) << k.what;
        EXPECT_EQ(History().GetCount(), 1) << k.what;
        ASSERT_TRUE(History().Undo());
        History().Clear();
    }
}

TEST_F(MouseFixture, DrawingARectangleOutIsOneStepAndComesOutNormalised)
{
    const CPoint from = At(CPoint(7000, 5000)), to(from.x - 50, from.y - 30);
    state.tool = TOOL_RECT;
    Drag(from, to, 0, 5);
    ASSERT_EQ(doc.m_objects.size(), 4u);
    EXPECT_EQ(doc.m_objects.back()->m_position, CRect(Units(to), Units(from)));
    EXPECT_EQ(History().GetCount(), 1);
    EXPECT_EQ(UndoText(), "&Undo Add Rectangle");
    EXPECT_EQ(state.tool, TOOL_SELECT);
    EXPECT_TRUE(host.opened.empty());
}

TEST_F(MouseFixture, ZoomTools)
{
    state.tool = TOOL_ZOOM_IN;
    Click(At(CPoint(5000, 3500)));
    EXPECT_EQ(view->GetZoom(), 200);
    EXPECT_EQ(state.tool, TOOL_SELECT);

    // A rectangle dragged with the zoom-in tool fills the window, its
    // centre at the window's centre.
    view->SetZoom(100);
    state.tool = TOOL_ZOOM_IN;
    const CPoint from = At(CPoint(1000, 1000)), to = At(CPoint(3000, 2000));
    const CRect rect = CRect(Units(from), Units(to));
    host.focusHidden = 0;
    Drag(from, to, 0, 2);
    EXPECT_EQ(host.focusHidden, 1);
    // The width is what limits it: the window less the ruler.
    EXPECT_NEAR(view->DocToClient(rect.Size()).cx, 800 - 14, 12);
    const CPoint centre = view->LabelToClient(rect.CenterPoint());
    EXPECT_NEAR(centre.x, 400, 1);
    EXPECT_NEAR(centre.y, 300, 1);
    EXPECT_EQ(state.tool, TOOL_SELECT);
    EXPECT_TRUE(Selection().empty());

    view->SetZoom(150);
    state.tool = TOOL_ZOOM_OUT;
    Press(At(CPoint(5000, 3500)));
    EXPECT_EQ(view->GetZoom(), 100);
    EXPECT_EQ(History().GetCount(), 0);
}

TEST_F(MouseFixture, TheDataToolEditsTheDataOfObjectsThatHaveData)
{
    CVariable* var = AddVariable(doc, "Item", "abc");
    CDrawText* text = AddText(doc, CRect(6000, 500, 6000, 500), {var});
    auto* linked = new CDrawPicture(CRect(6000, 2500, 7000, 3500));
    doc.AddObject(linked);
    auto* fromData = new CDrawPicture(CRect(8000, 2500, 9000, 3500));
    fromData->m_nSource = PIC_DATA_SOURCE;
    doc.AddObject(fromData);
    host.applyData = [var](CKVDoc&, CDrawObj*) {
        var->m_strData = "xyz";
        var->NotifyUsers();
        return true;
    };
    const struct {
        CDrawObj* target;
        bool edited;
    } cases[] = {{text, true}, {fromData, true}, {linked, false}, {a, false}, {nullptr, false}};
    for (const auto& k : cases) {
        var->m_strData = "abc";
        History().Clear();
        host.dataEdited.clear();
        view->SelectOnly({b});
        state.tool = TOOL_DATA;
        host.cursors.clear();
        MoveTo(At(empty));
        EXPECT_EQ(host.cursors, (std::vector<ViewCursor>{ViewCursor::data}));
        Press(k.target ? CentreOf(k.target) : At(empty));
        EXPECT_EQ(Selection(), k.target ? std::vector<CDrawObj*>{k.target} : std::vector<CDrawObj*>{});
        EXPECT_EQ(host.dataEdited.size(), k.edited ? 1u : 0u);
        EXPECT_EQ(History().GetCount(), k.edited ? 1 : 0);
        if (k.edited) {
            EXPECT_EQ(UndoText(), "&Undo Change Data");
            EXPECT_EQ(var->m_strData, "xyz");
            ASSERT_TRUE(History().Undo());
            EXPECT_EQ(var->m_strData, "abc");
        }
        Release(k.target ? CentreOf(k.target) : At(empty));
    }
}

TEST_F(MouseFixture, InPrintOnlyModeEveryToolButTheZoomToolsEditsData)
{
    settings.printOnly = true;
    MakeView();
    CVariable* var = AddVariable(doc, "Item", "abc");
    CDrawText* text = AddText(doc, CRect(6000, 500, 6000, 500), {var});
    host.applyData = [var](CKVDoc&, CDrawObj*) {
        var->m_strData = "typed";
        var->NotifyUsers();
        return true;
    };
    for (int tool : {TOOL_SELECT, TOOL_RECT, TOOL_TEXT, TOOL_LINE, TOOL_DATA}) {
        History().Clear();
        host.dataEdited.clear();
        var->m_strData = "abc";
        state.tool = tool;
        // Nothing is made and nothing moves: a press on an object edits its data.
        Drag(CentreOf(text), CentreOf(text) + CSize(40, 40), 0, 2);
        EXPECT_EQ(doc.m_objects.size(), 4u) << tool;
        EXPECT_EQ(host.dataEdited, (std::vector<CDrawObj*>{text})) << tool;
        EXPECT_EQ(var->m_strData, "typed") << tool;
        EXPECT_EQ(History().GetCount(), 1) << tool;
        EXPECT_EQ(UndoText(), "&Undo Change Data") << tool;
        // On an object without data, and on the empty label, only the selection changes.
        Click(CentreOf(a));
        EXPECT_EQ(Selection(), (std::vector<CDrawObj*>{a})) << tool;
        Drag(At(empty), At(CPoint(500, 500)));
        EXPECT_TRUE(Selection().empty()) << tool;
        EXPECT_EQ(History().GetCount(), 1) << tool;
        EXPECT_EQ(a->m_position, CRect(1000, 1000, 2000, 2000)) << tool;
    }
    // The arrow keys do nothing.
    view->SelectOnly({a});
    EXPECT_FALSE(view->OnKeyDown(KEY_RIGHT));
    EXPECT_EQ(a->m_position, CRect(1000, 1000, 2000, 2000));
    // The zoom tools still zoom.
    state.tool = TOOL_ZOOM_IN;
    Click(At(CPoint(5000, 3500)));
    EXPECT_EQ(view->GetZoom(), 200);
}

TEST_F(MouseFixture, DoubleClicks)
{
    // On an object: its property sheet, whose change is one step.
    host.applyProperties = [](CKVDoc&, CDrawObj* obj) {
        obj->m_strComment = "changed";
        return true;
    };
    Click(CentreOf(b));
    view->OnLButtonDblClk(0, CentreOf(b));
    Release(CentreOf(b));
    EXPECT_EQ(host.opened, (std::vector<CDrawObj*>{b}));
    EXPECT_EQ(b->m_strComment, "changed");
    EXPECT_EQ(UndoText(), "&Undo Modify property");
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(b->m_strComment, "");

    // On the empty label with nothing selected: the label setup.
    History().Clear();
    host.applyLabelSetup = [](CLabelFormat& f) {
        f.m_nLabelWidth = 12000;
        return true;
    };
    Click(At(empty));
    view->OnLButtonDblClk(0, At(empty));
    EXPECT_EQ(host.labelSetups, 1);
    EXPECT_EQ(doc.m_format.m_nLabelWidth, 12000);
    EXPECT_EQ(UndoText(), "&Undo Change Label Setup");
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(doc.m_format.m_nLabelWidth, 10000);

    // With Shift: the object under the pointer leaves the selection.
    view->SelectOnly({a, b});
    view->OnLButtonDblClk(MK_SHIFT, CentreOf(a));
    EXPECT_EQ(Selection(), (std::vector<CDrawObj*>{b}));
    EXPECT_EQ(host.labelSetups, 1);
    EXPECT_EQ(host.opened.size(), 1u);
}

TEST_F(MouseFixture, ArrowKeysMoveTheSelectionByTwoPixels)
{
    const int u2 = view->PixelsToUnits(2);
    const struct {
        int key;
        CSize d;
    } cases[] = {
        {KEY_LEFT, CSize(-u2, 0)}, {KEY_RIGHT, CSize(u2, 0)}, {KEY_UP, CSize(0, -u2)}, {KEY_DOWN, CSize(0, u2)}};
    for (const auto& k : cases) {
        History().Clear();
        a->m_position = CRect(1000, 1000, 2000, 2000);
        b->m_position = CRect(3000, 1000, 4000, 2000);
        view->SelectOnly({a, b});
        EXPECT_TRUE(view->OnKeyDown(k.key)) << k.key;
        EXPECT_EQ(a->m_position, Moved(CRect(1000, 1000, 2000, 2000), k.d)) << k.key;
        EXPECT_EQ(b->m_position, Moved(CRect(3000, 1000, 4000, 2000), k.d)) << k.key;
        EXPECT_EQ(c->m_position, CRect(1000, 3000, 5000, 4000)) << k.key;
        EXPECT_EQ(UndoText(), "&Undo Move Object") << k.key;
    }
    // The moves of several keys are one entry, until the pointer starts
    // something else.
    History().Clear();
    a->m_position = CRect(1000, 1000, 2000, 2000);
    view->SelectOnly({a});
    view->OnKeyDown(KEY_RIGHT);
    view->OnKeyDown(KEY_RIGHT);
    view->OnKeyDown(KEY_DOWN);
    const CRect keyed = Moved(CRect(1000, 1000, 2000, 2000), CSize(2 * u2, u2));
    EXPECT_EQ(a->m_position, keyed);
    EXPECT_EQ(History().GetCount(), 1);
    // A drag of the same selection is an entry of its own.
    Drag(CentreOf(a), CentreOf(a) + CSize(20, 0), 0, 2);
    EXPECT_EQ(History().GetCount(), 2);
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(a->m_position, keyed);
    view->OnKeyDown(KEY_LEFT);
    EXPECT_EQ(History().GetCount(), 2);
    ASSERT_TRUE(History().Undo());
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(a->m_position, CRect(1000, 1000, 2000, 2000));

    // Nothing selected: the keys are the window's.
    view->SelectOnly({});
    EXPECT_FALSE(view->OnKeyDown(KEY_LEFT));
}

TEST_F(MouseFixture, DeleteAndEscapeKeys)
{
    view->SelectOnly({b});
    EXPECT_TRUE(view->OnKeyDown(KEY_DELETE));
    EXPECT_EQ(doc.m_objects, (std::vector<CDrawObj*>{a, c}));
    EXPECT_EQ(UndoText(), "&Undo Delete");
    EXPECT_FALSE(view->OnKeyDown(KEY_DELETE));  // nothing selected
    ASSERT_TRUE(History().Undo());
    ASSERT_EQ(doc.m_objects.size(), 3u);
    b = doc.m_objects[1];
    History().Clear();

    // Escape in the middle of a drag takes back what the drag did.
    view->SelectOnly({a});
    Press(CentreOf(a));
    MoveTo(CentreOf(a) + CSize(50, 50));
    EXPECT_NE(a->m_position, CRect(1000, 1000, 2000, 2000));
    EXPECT_TRUE(view->OnKeyDown(KEY_ESCAPE));
    EXPECT_EQ(a->m_position, CRect(1000, 1000, 2000, 2000));
    EXPECT_FALSE(view->IsCapturing());
    Release(CentreOf(a) + CSize(50, 50));
    EXPECT_EQ(History().GetCount(), 0);

    // ... and of drawing a new object out: the object goes.
    state.tool = TOOL_RECT;
    Press(At(CPoint(6000, 4500)));
    MoveTo(At(CPoint(6000, 4500)) + CSize(40, 40));
    EXPECT_EQ(doc.m_objects.size(), 4u);
    EXPECT_TRUE(view->OnKeyDown(KEY_ESCAPE));
    EXPECT_EQ(doc.m_objects.size(), 3u);
    EXPECT_EQ(History().GetCount(), 0);
    EXPECT_EQ(state.tool, TOOL_SELECT);

    // Without a drag Escape puts a tool down.
    state.tool = TOOL_BARCODE;
    EXPECT_TRUE(view->OnKeyDown(KEY_ESCAPE));
    EXPECT_EQ(state.tool, TOOL_SELECT);
    EXPECT_FALSE(view->OnKeyDown(KEY_ESCAPE));
}

TEST_F(MouseFixture, RulersTakeNoPressButADragEndsOverThem)
{
    view->SelectOnly({a});
    // A press on the top band and on the left band: nothing.
    Click(CPoint(200, 5));
    Click(CPoint(5, 200));
    EXPECT_EQ(Selection(), (std::vector<CDrawObj*>{a}));
    EXPECT_FALSE(view->IsCapturing());
    // The corner asks for the label turned a quarter clockwise: from 0 to 3.
    Click(CPoint(5, 5));
    ASSERT_EQ(host.commands, (std::vector<int>{ID_LABEL_CW}));
    ASSERT_TRUE(view->OnCommand(host.commands[0]));
    EXPECT_EQ(doc.GetOrientation(), 3);
    ASSERT_TRUE(History().Undo());
    History().Clear();
    // A drag that goes out over the left band still moves and ends there.
    const CPoint from = CentreOf(a), to(5, from.y);
    const CSize d = Units(to) - Units(from);
    Drag(from, to, 0, 3);
    EXPECT_EQ(a->m_position, Moved(CRect(1000, 1000, 2000, 2000), d));
    EXPECT_FALSE(view->IsCapturing());
    EXPECT_EQ(History().GetCount(), 1);
}

TEST_F(MouseFixture, OnlyTheActiveViewTakesThePointer)
{
    view->SetActive(false);
    Click(CentreOf(a));
    Drag(CentreOf(b), CentreOf(b) + CSize(20, 20));
    EXPECT_TRUE(Selection().empty());
    EXPECT_EQ(b->m_position, CRect(3000, 1000, 4000, 2000));
    EXPECT_FALSE(view->OnKeyDown(KEY_LEFT));
}

TEST_F(MouseFixture, ACaptureLostEndsTheDragWhereThePointerWas)
{
    view->SelectOnly({a});
    const CPoint from = CentreOf(a), to = from + CSize(30, 0);
    Press(from);
    MoveTo(to);
    view->OnCaptureLost();
    EXPECT_FALSE(view->IsCapturing());
    EXPECT_EQ(History().GetCount(), 1);
    // The drag is over: further moves are plain hovering.
    MoveTo(to + CSize(30, 0));
    EXPECT_EQ(a->m_position, Moved(CRect(1000, 1000, 2000, 2000), Units(to) - Units(from)));
}

TEST_F(MouseFixture, StepsWorkOnTheViewsSelection)
{
    // An undo selects in this view what the step worked on.
    view->SelectOnly({a, c});
    EXPECT_TRUE(view->OnKeyDown(KEY_DELETE));
    EXPECT_TRUE(Selection().empty());
    ASSERT_TRUE(History().Undo());
    ASSERT_EQ(doc.m_objects.size(), 3u);
    EXPECT_EQ(Selection(), (std::vector<CDrawObj*>{doc.m_objects[0], doc.m_objects[2]}));

    // A step that turns the label fits it in every view again.
    view->SetZoom(300);
    ASSERT_TRUE(view->OnCommand(ID_LABEL_CW));
    EXPECT_TRUE(view->IsAutoFit());
    EXPECT_EQ(doc.GetOrientation(), 3);

    // A view that closes is no longer reached by the history's steps.
    view->SelectOnly({doc.m_objects[0]});
    view->OnKeyDown(KEY_RIGHT);
    view.reset();
    ASSERT_TRUE(History().Undo());
    ASSERT_TRUE(History().Redo());
    ASSERT_TRUE(History().Undo());
}

}  // namespace
