#include <gtest/gtest.h>

#include "editor/steps_arrange.h"
#include "edit_fixture.h"

using namespace edittest;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Performs a step, checks what Do left, then that Undo gives back the
// document's saved bytes exactly and Redo what Do left.
void CheckDoUndoRedo(CKVDoc& doc, std::unique_ptr<CEditStep> step, const std::vector<CRect>& expected,
                     const std::string& what)
{
    const Bytes before = doc.SaveToBytes();
    CUndoManager& history = History(doc);
    ASSERT_TRUE(history.Execute(std::move(step))) << what;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(RectText(doc.m_objects[i]->m_position), RectText(expected[i])) << what << " object " << i;
    const Bytes after = doc.SaveToBytes();
    ASSERT_TRUE(history.Undo()) << what;
    EXPECT_EQ(doc.SaveToBytes(), before) << what;
    ASSERT_TRUE(history.Redo()) << what;
    EXPECT_EQ(doc.SaveToBytes(), after) << what;
    ASSERT_TRUE(history.Undo()) << what;
    history.Clear();
}

TEST(AlignStep, EachObjectMeetsTheMastersEdgeOrCentre)
{
    CKVDoc doc;
    FakeView view(doc);
    AddRect(doc, CRect(0, 0, 300, 200));
    AddRect(doc, CRect(1000, 1000, 2000, 1500));  // the master
    AddRect(doc, CRect(5000, 3000, 5400, 3601));
    AddRect(doc, CRect(7000, 7000, 7100, 7100))->m_dwFlags |= OF_LOCKED;
    view.SelectIndexes({1, 0, 2, 3});
    const CRect locked(7000, 7000, 7100, 7100), master(1000, 1000, 2000, 1500);
    struct Row {
        int code;
        const char* name;
        CRect first, third;
    };
    const Row rows[] = {
        {STEP_ALIGN_TOP, "Align Top", CRect(0, 1000, 300, 1200), CRect(5000, 1000, 5400, 1601)},
        {STEP_ALIGN_LEFT, "Align Left", CRect(1000, 0, 1300, 200), CRect(1000, 3000, 1400, 3601)},
        {STEP_ALIGN_RIGHT, "Align Right", CRect(1700, 0, 2000, 200), CRect(1600, 3000, 2000, 3601)},
        {STEP_ALIGN_BOTTOM, "Align Bottom", CRect(0, 1300, 300, 1500), CRect(5000, 899, 5400, 1500)},
        // Centres on one horizontal line: (1000 + 1500) / 2 = 1250; the odd
        // height rounds its centre down.
        {STEP_ALIGN_CENTER_HORZ, "Align Center Horz.", CRect(0, 1150, 300, 1350), CRect(5000, 950, 5400, 1551)},
        {STEP_ALIGN_CENTER_VERT, "Align Center Vert.", CRect(1350, 0, 1650, 200), CRect(1300, 3000, 1700, 3601)},
    };
    for (const Row& row : rows) {
        auto step = std::make_unique<CAlignStep>(row.code, doc, &view);
        EXPECT_EQ(step->GetName(), row.name);
        CheckDoUndoRedo(doc, std::move(step), {row.first, master, row.third, locked}, row.name);
    }
    // Alone, or already aligned: nothing to record.
    view.SelectIndexes({1});
    EXPECT_FALSE(History(doc).Execute(std::make_unique<CAlignStep>(STEP_ALIGN_LEFT, doc, &view)));
    view.SelectIndexes({1, 3});
    EXPECT_FALSE(History(doc).Execute(std::make_unique<CAlignStep>(STEP_ALIGN_LEFT, doc, &view)));
}

TEST(LabelAlignStep, TheSelectionMovesAsOneToTheLabelsCentreOrEdge)
{
    CKVDoc doc;
    FakeView view(doc);
    doc.m_format.m_nLabelWidth = 10000;
    doc.m_format.m_nLabelHeight = 7000;
    AddRect(doc, CRect(1000, 1000, 2000, 2000));
    AddRect(doc, CRect(3000, 2500, 4000, 3000));
    AddRect(doc, CRect(0, 0, 100, 100))->m_dwFlags |= OF_LOCKED;
    view.SelectIndexes({0, 1, 2});
    // The union of the unlocked objects is (1000, 1000, 4000, 3000).
    struct Row {
        int code;
        int orientation;
        CSize shift;
    };
    const Row rows[] = {
        {STEP_LABEL_CENTER_HORZ, 0, CSize(2500, 0)},  {STEP_LABEL_CENTER_VERT, 0, CSize(0, 1500)},
        {STEP_LABEL_LEFT, 0, CSize(-1000, 0)},        {STEP_LABEL_TOP, 0, CSize(0, -1000)},
        {STEP_LABEL_RIGHT, 0, CSize(6000, 0)},        {STEP_LABEL_BOTTOM, 0, CSize(0, 4000)},
        // Turned a quarter, the label is 7000 wide and 10000 high.
        {STEP_LABEL_CENTER_HORZ, 1, CSize(1000, 0)},  {STEP_LABEL_BOTTOM, 1, CSize(0, 7000)},
    };
    for (const Row& row : rows) {
        doc.m_format.SetOrientation(row.orientation);
        CRect a(1000, 1000, 2000, 2000), b(3000, 2500, 4000, 3000);
        a.OffsetRect(row.shift.cx, row.shift.cy);
        b.OffsetRect(row.shift.cx, row.shift.cy);
        CheckDoUndoRedo(doc, std::make_unique<CLabelAlignStep>(row.code, doc, &view), {a, b, CRect(0, 0, 100, 100)},
                        StrFormat("code %d orientation %d", row.code, row.orientation));
    }
    doc.m_format.SetOrientation(0);

    // Already centred, or centred across but not along: "Label Horiz.
    // Center" has nothing to do.
    view.SelectIndexes({0});
    for (CRect centred : {CRect(4000, 3000, 6000, 4000), CRect(4000, 100, 6000, 600)}) {
        doc.m_objects[0]->m_position = centred;
        EXPECT_FALSE(History(doc).Execute(std::make_unique<CLabelAlignStep>(STEP_LABEL_CENTER_HORZ, doc, &view)));
    }
    EXPECT_EQ(History(doc).GetCount(), 0);
    // Only locked objects: nothing moves.
    view.SelectIndexes({2});
    EXPECT_FALSE(History(doc).Execute(std::make_unique<CLabelAlignStep>(STEP_LABEL_LEFT, doc, &view)));
}

TEST(SpaceStep, ObjectsSpreadEvenlyBetweenTheOuterEdges)
{
    struct Row {
        const char* what;
        int code;
        std::vector<CRect> objects;
        std::vector<int> selection;
        std::vector<DWORD> flags;
        std::vector<CRect> expected;  // empty: nothing recorded
    };
    const Row rows[] = {
        {"three across", STEP_SPACE_HORZ,
         {CRect(0, 0, 100, 50), CRect(150, 300, 200, 350), CRect(900, 0, 1000, 80)},
         {2, 1, 0},
         {0, 0, 0},
         {CRect(0, 0, 100, 50), CRect(475, 300, 525, 350), CRect(900, 0, 1000, 80)}},
        {"three down", STEP_SPACE_VERT,
         {CRect(0, 900, 50, 1000), CRect(300, 0, 350, 100), CRect(0, 150, 80, 200)},
         {0, 1, 2},
         {0, 0, 0},
         {CRect(0, 900, 50, 1000), CRect(300, 0, 350, 100), CRect(0, 475, 80, 525)}},
        {"two", STEP_SPACE_HORZ, {CRect(0, 0, 100, 50), CRect(900, 0, 1000, 80)}, {0, 1}, {0, 0}, {}},
        // A locked object neither moves nor counts, even as the master.
        {"locked master", STEP_SPACE_HORZ,
         {CRect(-5000, 0, -4900, 50), CRect(0, 0, 100, 50), CRect(300, 0, 350, 50), CRect(900, 0, 1000, 50)},
         {0, 1, 2, 3},
         {OF_LOCKED, 0, 0, 0},
         {CRect(-5000, 0, -4900, 50), CRect(0, 0, 100, 50), CRect(475, 0, 525, 50), CRect(900, 0, 1000, 50)}},
        // Four with sizes 100, 200, 50, 100 over 0..1000: gaps of 550 / 3.
        {"four", STEP_SPACE_HORZ,
         {CRect(0, 0, 100, 10), CRect(120, 0, 320, 10), CRect(330, 0, 380, 10), CRect(900, 0, 1000, 10)},
         {3, 2, 1, 0},
         {0, 0, 0, 0},
         {CRect(0, 0, 100, 10), CRect(283, 0, 483, 10), CRect(667, 0, 717, 10), CRect(900, 0, 1000, 10)}},
    };
    for (const Row& row : rows) {
        CKVDoc doc;
        FakeView view(doc);
        for (size_t i = 0; i < row.objects.size(); ++i) AddRect(doc, row.objects[i])->m_dwFlags = row.flags[i];
        view.SelectIndexes(row.selection);
        auto step = std::make_unique<CSpaceStep>(row.code, doc, &view);
        if (row.expected.empty()) {
            EXPECT_FALSE(History(doc).Execute(std::move(step))) << row.what;
            continue;
        }
        CheckDoUndoRedo(doc, std::move(step), row.expected, row.what);
    }
}

TEST(SameSizeStep, OnlyShapesThatCanTakeAnySizeTakeTheMasters)
{
    CKVDoc doc;
    FakeView view(doc);
    AddRect(doc, CRect(0, 0, 1000, 400));                     // 0 master: 1000 x 400
    AddRect(doc, CRect(2000, 2000, 2100, 2100));              // 1 rectangle
    AddLine(doc, CRect(3000, 0, 3500, 30), LINE_HORIZONTAL);  // 2
    AddLine(doc, CRect(4000, 0, 4030, 700), LINE_VERTICAL);   // 3
    AddLine(doc, CRect(5000, 0, 5200, 200), LINE_DIAG_UP);    // 4
    auto* free = new CDrawPicture(CRect(6000, 0, 6100, 100));
    free->m_bKeepRatio = 0;
    doc.AddObject(free);                                       // 5
    auto* kept = new CDrawPicture(CRect(7000, 0, 7100, 100));
    doc.AddObject(kept);                                       // 6 keeps its proportions
    AddText(doc, CRect(8000, 0, 8000, 0), {AddVariable(doc, "", "text")});  // 7
    const CRect text = doc.m_objects[7]->m_position;
    view.SelectIndexes({0, 1, 2, 3, 4, 5, 6, 7});
    struct Row {
        int code;
        std::vector<CRect> expected;
    };
    const Row rows[] = {
        {STEP_SAME_WIDTH,
         {CRect(0, 0, 1000, 400), CRect(2000, 2000, 3000, 2100), CRect(3000, 0, 4000, 30), CRect(4000, 0, 4030, 700),
          CRect(5000, 0, 6000, 200), CRect(6000, 0, 7000, 100), CRect(7000, 0, 7100, 100), text}},
        {STEP_SAME_HEIGHT,
         {CRect(0, 0, 1000, 400), CRect(2000, 2000, 2100, 2400), CRect(3000, 0, 3500, 30), CRect(4000, 0, 4030, 400),
          CRect(5000, 0, 5200, 400), CRect(6000, 0, 6100, 400), CRect(7000, 0, 7100, 100), text}},
        {STEP_SAME_SIZE,
         {CRect(0, 0, 1000, 400), CRect(2000, 2000, 3000, 2400), CRect(3000, 0, 4000, 30), CRect(4000, 0, 4030, 400),
          CRect(5000, 0, 6000, 400), CRect(6000, 0, 7000, 400), CRect(7000, 0, 7100, 100), text}},
    };
    for (const Row& row : rows)
        CheckDoUndoRedo(doc, std::make_unique<CSameSizeStep>(row.code, doc, &view), row.expected,
                        StrFormat("code %d", row.code));

    // A line as the master gives only its length: a vertical one no width.
    view.SelectIndexes({3, 1});
    EXPECT_FALSE(History(doc).Execute(std::make_unique<CSameSizeStep>(STEP_SAME_WIDTH, doc, &view)));
    CheckDoUndoRedo(doc, std::make_unique<CSameSizeStep>(STEP_SAME_SIZE, doc, &view),
                    {CRect(0, 0, 1000, 400), CRect(2000, 2000, 2100, 2700)}, "vertical master");
}

TEST(OrderStep, StackingOrderAndItsUndo)
{
    struct Row {
        int code;
        int selected;
        std::vector<int> order;  // former indexes after the step; empty: nothing to do
    };
    const Row rows[] = {
        {STEP_TO_FRONT, 1, {0, 2, 3, 1}}, {STEP_TO_BACK, 2, {2, 0, 1, 3}}, {STEP_FORWARD, 1, {0, 2, 1, 3}},
        {STEP_BACKWARD, 2, {0, 2, 1, 3}}, {STEP_BACKWARD, 0, {}},          {STEP_TO_BACK, 0, {}},
        {STEP_FORWARD, 3, {}},            {STEP_TO_FRONT, 3, {}},
    };
    for (const Row& row : rows) {
        CKVDoc doc;
        FakeView view(doc);
        for (int i = 0; i < 4; ++i) AddRect(doc, CRect(i * 10, 0, i * 10 + 5, 5));
        const std::vector<CDrawObj*> former = doc.m_objects;
        view.SelectIndexes({row.selected});
        const bool done = History(doc).Execute(std::make_unique<COrderStep>(row.code, doc, &view));
        EXPECT_EQ(done, !row.order.empty()) << row.code << " " << row.selected;
        if (!done) {
            EXPECT_EQ(doc.m_objects, former);
            continue;
        }
        for (size_t i = 0; i < row.order.size(); ++i)
            EXPECT_EQ(doc.m_objects[i], former[size_t(row.order[i])]) << row.code << " at " << i;
        ASSERT_TRUE(History(doc).Undo());
        EXPECT_EQ(doc.m_objects, former) << row.code;
        EXPECT_EQ(view.m_selection, std::vector<CDrawObj*>{former[size_t(row.selected)]});
    }
}

TEST(LockStep, LocksAMixedSelectionAndUnlocksALockedOne)
{
    CKVDoc doc;
    FakeView view(doc);
    AddRect(doc, CRect(0, 0, 10, 10))->m_dwFlags = OF_NOPRINT;
    AddRect(doc, CRect(0, 0, 10, 10))->m_dwFlags = OF_LOCKED;
    view.SelectIndexes({0, 1});
    CUndoManager& history = History(doc);
    ASSERT_TRUE(history.Execute(std::make_unique<CLockStep>(doc, &view)));
    EXPECT_EQ(doc.m_objects[0]->m_dwFlags, DWORD(OF_NOPRINT | OF_LOCKED));
    EXPECT_EQ(doc.m_objects[1]->m_dwFlags, DWORD(OF_LOCKED));
    ASSERT_TRUE(history.Execute(std::make_unique<CLockStep>(doc, &view)));
    EXPECT_EQ(doc.m_objects[0]->m_dwFlags, DWORD(OF_NOPRINT));
    EXPECT_EQ(doc.m_objects[1]->m_dwFlags, DWORD(0));
    ASSERT_TRUE(history.Undo());
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(doc.m_objects[0]->m_dwFlags, DWORD(OF_NOPRINT));
    EXPECT_EQ(doc.m_objects[1]->m_dwFlags, DWORD(OF_LOCKED));
}

TEST(RotateStep, TurningTwoObjectsAndUndoingGivesBackPositionsAndRotations)
{
    CKVDoc doc;
    FakeView view(doc);
    // The union (0, 0, 101, 99) has its centre at (50, 49); after a quarter
    // turn the union's centre lies elsewhere.
    AddRect(doc, CRect(0, 0, 101, 50));
    AddLine(doc, CRect(0, 60, 40, 99), LINE_DIAG_DOWN)->m_dwFlags |= OF_LOCKED;
    view.SelectIndexes({0, 1});
    struct Row {
        int code;
        std::vector<CRect> expected;
        std::vector<int> rotations;
    };
    const Row rows[] = {
        {STEP_ROTATE_CCW, {CRect(1, -2, 51, 99), CRect(61, 59, 100, 99)}, {1, 1}},
        {STEP_ROTATE_CW, {CRect(49, -1, 99, 100), CRect(0, -1, 39, 39)}, {3, 3}},
        {STEP_ROTATE_180, {CRect(-1, 48, 100, 98), CRect(60, -1, 100, 38)}, {2, 2}},
    };
    for (const Row& row : rows) {
        CheckDoUndoRedo(doc, std::make_unique<CRotateStep>(row.code, doc, &view), row.expected,
                        StrFormat("code %d", row.code));
        ASSERT_TRUE(History(doc).Execute(std::make_unique<CRotateStep>(row.code, doc, &view)));
        for (size_t i = 0; i < 2; ++i) EXPECT_EQ(doc.m_objects[i]->m_nRotation, row.rotations[i]) << row.code;
        const auto* line = dynamic_cast<const CDrawLine*>(doc.m_objects[1]);
        EXPECT_EQ(line->m_nDirection, row.code == STEP_ROTATE_180 ? LINE_DIAG_DOWN : LINE_DIAG_UP);
        ASSERT_TRUE(History(doc).Undo());
        EXPECT_EQ(doc.m_objects[0]->m_position, CRect(0, 0, 101, 50));
        EXPECT_EQ(doc.m_objects[1]->m_position, CRect(0, 60, 40, 99));
        EXPECT_EQ(doc.m_objects[0]->m_nRotation, 0);
        EXPECT_EQ(line->m_nDirection, LINE_DIAG_DOWN);
        History(doc).Clear();
    }
}

TEST(LabelOrientationStep, TheWholeLabelTurnsAndTurnsBack)
{
    CKVDoc doc;
    FakeView view(doc);
    FakeView other(doc);
    doc.m_format.m_nLabelWidth = 10000;
    doc.m_format.m_nLabelHeight = 7000;
    doc.m_format.SetProperty(LFP_TEMPLATES, "5,1000,500,3000,1500");
    doc.m_format.BuildTemplateObjects(doc.m_templates);
    AddRect(doc, CRect(1000, 500, 3000, 1500));
    const Bytes before = doc.SaveToBytes();
    ASSERT_TRUE(doc.m_format.GetProperty(LFP_ORIENTATION).empty());

    // Already in the orientation asked: nothing.
    EXPECT_FALSE(History(doc).Execute(std::make_unique<CLabelOrientationStep>(STEP_LABEL_NORMAL, doc, &view)));
    struct Row {
        int code;
        int orientation;
        CRect position;  // of the object and the template shape
    };
    const Row rows[] = {
        {STEP_LABEL_CCW, 1, CRect(500, 7000, 1500, 9000)},
        {STEP_LABEL_CW, 3, CRect(5500, 1000, 6500, 3000)},
        {STEP_LABEL_180, 2, CRect(7000, 5500, 9000, 6500)},
    };
    for (const Row& row : rows) {
        const int fits = other.m_fits;
        auto step = std::make_unique<CLabelOrientationStep>(row.code, doc, &view);
        ASSERT_TRUE(History(doc).Execute(std::move(step))) << row.code;
        EXPECT_EQ(doc.GetOrientation(), row.orientation);
        EXPECT_EQ(doc.m_objects[0]->m_position, row.position) << row.code;
        EXPECT_EQ(doc.m_templates[0]->m_position, row.position) << row.code;
        EXPECT_GT(other.m_fits, fits);
        EXPECT_GT(other.m_repaintAll, 0);
        // Saved as in orientation 0 whatever the turn.
        ASSERT_TRUE(History(doc).Undo());
        EXPECT_EQ(doc.SaveToBytes(), before) << row.code;
        EXPECT_TRUE(doc.m_format.GetProperty(LFP_ORIENTATION).empty());
        EXPECT_EQ(doc.m_templates[0]->m_position, CRect(1000, 500, 3000, 1500));
        ASSERT_TRUE(History(doc).Redo());
        EXPECT_EQ(doc.m_objects[0]->m_position, row.position);
        ASSERT_TRUE(History(doc).Undo());
    }
}

}  // namespace
