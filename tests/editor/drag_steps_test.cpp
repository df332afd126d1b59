#include <gtest/gtest.h>

#include "editor/steps_drag.h"
#include "edit_fixture.h"

using namespace edittest;

namespace {

void Size(CKVDoc& doc, FakeView& view, int handle, CPoint pt, unsigned flags = 0)
{
    History(doc).ExecuteTracked(std::make_unique<CSizeStep>(doc, &view, handle, pt, flags));
}

void Close(CKVDoc& doc, bool notMoved = false)
{
    History(doc).ExecuteTracked(std::make_unique<CCloseStep>(doc, notMoved ? TRUE : FALSE));
}

TEST(SizeStep, PressingAHandleWithoutMovingOrComingBackRecordsNothing)
{
    CKVDoc doc;
    FakeView view(doc);
    CDrawObj* box = AddRect(doc, CRect(0, 0, 100, 100));
    view.SelectIndexes({0});
    // Press and release on handle 5: no move, no step.
    Close(doc, true);
    EXPECT_EQ(History(doc).GetCount(), 0);
    // Pressing exactly where the handle stands changes nothing either.
    Size(doc, view, 5, CPoint(100, 100));
    Close(doc, true);
    EXPECT_EQ(History(doc).GetCount(), 0);
    // Out and back to the start.
    Size(doc, view, 5, CPoint(250, 180));
    Size(doc, view, 5, CPoint(100, 100));
    Close(doc, false);
    EXPECT_EQ(History(doc).GetCount(), 0);
    EXPECT_EQ(box->m_position, CRect(0, 0, 100, 100));
    EXPECT_FALSE(History(doc).CanUndo());
}

TEST(SizeStep, ADragIsOneEntryAndEndsNormalised)
{
    CKVDoc doc;
    FakeView view(doc);
    CDrawObj* box = AddRect(doc, CRect(1000, 1000, 1100, 1100));
    view.SelectIndexes({0});
    struct Row {
        int handle;
        std::vector<CPoint> drag;
        CRect end;
    };
    const Row rows[] = {
        {5, {CPoint(1150, 1120), CPoint(1200, 1250)}, CRect(1000, 1000, 1200, 1250)},
        {1, {CPoint(900, 950), CPoint(800, 990)}, CRect(800, 990, 1100, 1100)},
        {4, {CPoint(1300, 0)}, CRect(1000, 1000, 1300, 1100)},
        // Across the opposite corner: the position comes out normalised.
        {5, {CPoint(990, 1050), CPoint(950, 900)}, CRect(950, 900, 1000, 1000)},
    };
    for (const Row& row : rows) {
        History(doc).Clear();
        box->m_position = CRect(1000, 1000, 1100, 1100);
        for (CPoint pt : row.drag) Size(doc, view, row.handle, pt);
        Close(doc);
        EXPECT_EQ(History(doc).GetCount(), 1) << row.handle;
        EXPECT_EQ(History(doc).GetUndoText(), "&Undo Change Size");
        EXPECT_EQ(box->m_position, row.end) << row.handle;
        ASSERT_TRUE(History(doc).Undo());
        EXPECT_EQ(box->m_position, CRect(1000, 1000, 1100, 1100)) << row.handle;
        ASSERT_TRUE(History(doc).Redo());
        EXPECT_EQ(box->m_position, row.end) << row.handle;
    }
}

TEST(SizeStep, ALockedObjectGivesNoStepAndABarcodeHasItsOwnName)
{
    CKVDoc doc;
    FakeView view(doc);
    CDrawObj* box = AddRect(doc, CRect(0, 0, 100, 100));
    box->m_dwFlags |= OF_LOCKED;
    view.SelectIndexes({0});
    Size(doc, view, 5, CPoint(300, 300));
    Close(doc);
    EXPECT_EQ(History(doc).GetCount(), 0);

    auto* barcode = new CDrawBarcode(CRect(0, 0, 0, 0));
    doc.AddObject(barcode);
    barcode->ApplyPrinterDefaults(&doc);
    barcode->AddVariable(AddVariable(doc, "", "12345"));
    barcode->RecalcSize();
    view.SelectIndexes({1});
    CSizeStep step(doc, &view, 5, CPoint(0, 0), 0);
    EXPECT_EQ(step.GetName(), "Change Barcode Size");
}

TEST(SizeStep, ABarcodeResizedAndUndoneIsTheSameBarcode)
{
    CKVDoc doc;
    FakeView view(doc);
    auto* barcode = new CDrawBarcode(CRect(1000, 1000, 1000, 1000));
    doc.AddObject(barcode);
    barcode->ApplyPrinterDefaults(&doc);
    barcode->AddVariable(AddVariable(doc, "", "12345"));
    barcode->RecalcSize();
    view.SelectIndexes({0});
    const std::vector<std::uint8_t> before = doc.SaveToBytes();
    const CRect start = barcode->m_position;
    const int module = barcode->m_nModuleWidth, height = barcode->m_nBarHeight;
    Size(doc, view, 5, CPoint(start.right + start.Width(), start.bottom + 800));
    Close(doc);
    ASSERT_EQ(History(doc).GetCount(), 1);
    EXPECT_TRUE(barcode->m_nModuleWidth != module || barcode->m_nBarHeight != height);
    const std::vector<std::uint8_t> after = doc.SaveToBytes();
    ASSERT_TRUE(History(doc).Undo());
    EXPECT_EQ(doc.SaveToBytes(), before);
    EXPECT_EQ(barcode->m_nModuleWidth, module);
    ASSERT_NE(barcode->GetBitmap(), nullptr);
    ASSERT_TRUE(History(doc).Redo());
    EXPECT_EQ(doc.SaveToBytes(), after);
}

TEST(SizeStep, LinesKeepTheirDiagonalAndShiftMakesItSquare)
{
    CKVDoc doc;
    FakeView view(doc);
    CDrawLine* line = AddLine(doc, CRect(1000, 1000, 2000, 1500), LINE_DIAG_DOWN);
    view.SelectIndexes({0});
    struct Row {
        CPoint end;
        unsigned flags;
        CRect position;
        int direction;
    };
    const Row rows[] = {
        {CPoint(2500, 1800), 0, CRect(1000, 1000, 2500, 1800), LINE_DIAG_DOWN},
        // Across the start along y only: the other diagonal.
        {CPoint(2500, 400), 0, CRect(1000, 400, 2500, 1000), LINE_DIAG_UP},
        // Across along both axes: the same diagonal, start and end swapped.
        {CPoint(500, 600), 0, CRect(500, 600, 1000, 1000), LINE_DIAG_DOWN},
        // With Shift the end goes to 45 degrees along the farther axis.
        {CPoint(1300, 1900), MK_SHIFT, CRect(1000, 1000, 1900, 1900), LINE_DIAG_DOWN},
    };
    for (const Row& row : rows) {
        History(doc).Clear();
        line->m_position = CRect(1000, 1000, 2000, 1500);
        line->m_nDirection = LINE_DIAG_DOWN;
        Size(doc, view, 2, row.end, row.flags);
        Close(doc);
        EXPECT_EQ(line->m_position, row.position) << row.end.x << "," << row.end.y;
        EXPECT_EQ(line->m_nDirection, row.direction) << row.end.x << "," << row.end.y;
        ASSERT_TRUE(History(doc).Undo());
        EXPECT_EQ(line->m_position, CRect(1000, 1000, 2000, 1500));
        EXPECT_EQ(line->m_nDirection, LINE_DIAG_DOWN);
    }
}

// ---- making objects -------------------------------------------------------------

TEST(AddStep, MakingAndDrawingOutIsOneEntry)
{
    CKVDoc doc;
    FakeView view(doc);
    AddRect(doc, CRect(0, 0, 10, 10));
    view.m_tool = TOOL_RECT;
    CUndoManager& history = History(doc);
    ASSERT_TRUE(history.ExecuteTracked(std::make_unique<CAddStep>(STEP_ADD_RECT, doc, &view, CPoint(100, 200))));
    ASSERT_EQ(doc.m_objects.size(), 2u);
    EXPECT_EQ(view.SelectedIndexes(), std::vector<int>{1});
    Size(doc, view, 5, CPoint(300, 260));
    Size(doc, view, 5, CPoint(400, 500));
    Close(doc);
    EXPECT_EQ(history.GetCount(), 1);
    EXPECT_EQ(history.GetUndoText(), "&Undo Add Rectangle");
    EXPECT_EQ(doc.m_objects[1]->m_position, CRect(100, 200, 400, 500));
    const std::string made = Describe(doc);

    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(doc.m_objects.size(), 1u);
    EXPECT_TRUE(view.m_selection.empty());
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(Describe(doc), made);
    EXPECT_EQ(view.SelectedIndexes(), std::vector<int>{1});
    EXPECT_TRUE(IdsAreUnique(doc));
}

TEST(AddStep, ARectangleNotDrawnOutTakesTheDefaultSizeInTheSameEntry)
{
    CKVDoc doc;
    FakeView view(doc);
    view.m_tool = TOOL_RECT;
    CUndoManager& history = History(doc);
    history.ExecuteTracked(std::make_unique<CAddStep>(STEP_ADD_RECT, doc, &view, CPoint(100, 200)));
    const int d = view.PixelsToUnits(100);
    Size(doc, view, 5, CPoint(100 + d, 200 + d));
    Close(doc, true);
    EXPECT_EQ(history.GetCount(), 1);
    EXPECT_EQ(doc.m_objects[0]->m_position, CRect(100, 200, 100 + d, 200 + d));
    history.Undo();
    history.Redo();
    EXPECT_EQ(doc.m_objects[0]->m_position, CRect(100, 200, 100 + d, 200 + d));
}

TEST(AddStep, ANewStraightLineFollowsThePointersLongerWay)
{
    struct Row {
        CPoint end;
        CRect position;
        int direction;
    };
    // Made at (1000, 1000), 30 units thick.
    const Row rows[] = {
        {CPoint(1800, 1100), CRect(1000, 1000, 1800, 1030), LINE_HORIZONTAL},
        {CPoint(1100, 1800), CRect(1000, 1000, 1030, 1800), LINE_VERTICAL},
        {CPoint(200, 900), CRect(200, 1000, 1000, 1030), LINE_HORIZONTAL},
        {CPoint(900, 300), CRect(1000, 300, 1030, 1000), LINE_VERTICAL},
    };
    for (const Row& row : rows) {
        CKVDoc doc;
        FakeView view(doc);
        view.m_tool = TOOL_LINE;
        History(doc).ExecuteTracked(std::make_unique<CAddStep>(STEP_ADD_LINE, doc, &view, CPoint(1000, 1000)));
        Size(doc, view, 2, CPoint(1300, 1010));
        Size(doc, view, 2, row.end);
        Close(doc);
        auto* line = dynamic_cast<CDrawLine*>(doc.m_objects.at(0));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->m_position, row.position) << row.end.x << "," << row.end.y;
        EXPECT_EQ(line->m_nDirection, row.direction) << row.end.x << "," << row.end.y;
        ASSERT_TRUE(History(doc).Undo());
        ASSERT_TRUE(History(doc).Redo());
        line = dynamic_cast<CDrawLine*>(doc.m_objects.at(0));
        EXPECT_EQ(line->m_position, row.position);
        EXPECT_EQ(line->m_nDirection, row.direction);
    }
}

TEST(AddStep, ADiagonalDrawnUpwardsTakesTheOtherDiagonal)
{
    CKVDoc doc;
    FakeView view(doc);
    view.m_tool = TOOL_OBLIQUE_LINE;
    History(doc).ExecuteTracked(std::make_unique<CAddStep>(STEP_ADD_DIAGONAL, doc, &view, CPoint(1000, 1000)));
    EXPECT_EQ(History(doc).GetUndoText(), "&Undo Add Line");
    Size(doc, view, 2, CPoint(1600, 400));
    Close(doc);
    const auto* line = dynamic_cast<const CDrawLine*>(doc.m_objects.at(0));
    EXPECT_EQ(line->m_position, CRect(1000, 400, 1600, 1000));
    EXPECT_EQ(line->m_nDirection, LINE_DIAG_UP);
    History(doc).Undo();
    History(doc).Redo();
    line = dynamic_cast<const CDrawLine*>(doc.m_objects.at(0));
    EXPECT_EQ(line->m_position, CRect(1000, 400, 1600, 1000));
    EXPECT_EQ(line->m_nDirection, LINE_DIAG_UP);
}

TEST(AddStep, ObjectsWithDataComeWithTheirOwnVariable)
{
    struct Row {
        int code;
        int tool;
        const char* name;
        const char* className;
        const char* data;
    };
    const Row rows[] = {
        {STEP_ADD_TEXT, TOOL_TEXT, "&Undo Add Text", "CDrawText", "12345678"},
        {STEP_ADD_BARCODE, TOOL_BARCODE, "&Undo Add Barcode", "CDrawBarcode", "12345678"},
        {STEP_ADD_PICTURE, TOOL_PICTURE, "&Undo Add Picture", "CDrawPicture", ""},
    };
    for (const Row& row : rows) {
        CKVDoc doc;
        FakeView view(doc);
        CVariable* other = AddVariable(doc, "Other", "x");
        AddText(doc, CRect(0, 0, 10, 10), {other});
        view.m_tool = row.tool;
        History(doc).ExecuteTracked(std::make_unique<CAddStep>(row.code, doc, &view, CPoint(2000, 1000)));
        Size(doc, view, 5, CPoint(3500, 2000));
        Close(doc);
        // The view sizes texts and barcodes by their content when the drag ends.
        view.m_tool = TOOL_SELECT;
        doc.m_objects[1]->Refresh();
        EXPECT_EQ(History(doc).GetUndoText(), row.name);
        ASSERT_EQ(doc.m_objects.size(), 2u);
        const CDrawObj* made = doc.m_objects[1];
        EXPECT_STREQ(made->GetRuntimeClass()->m_name, row.className);
        ASSERT_EQ(made->m_variables.size(), 1u);
        EXPECT_EQ(made->m_variables[0]->m_strData, row.data);
        ASSERT_EQ(doc.m_variables.size(), 2u);
        EXPECT_EQ(doc.m_variables[1], made->m_variables[0]);
        const std::string after = Describe(doc);

        ASSERT_TRUE(History(doc).Undo());
        EXPECT_EQ(doc.m_objects.size(), 1u);
        EXPECT_EQ(doc.m_variables.size(), 1u) << row.className;
        ASSERT_TRUE(History(doc).Redo());
        EXPECT_EQ(Describe(doc), after) << row.className;
        EXPECT_TRUE(IdsAreUnique(doc));
    }
}

}  // namespace
