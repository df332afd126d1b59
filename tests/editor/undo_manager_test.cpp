#include <gtest/gtest.h>

#include "editor/steps_drag.h"
#include "edit_fixture.h"
#include "resources/strings.h"

using namespace edittest;

namespace {

std::unique_ptr<CEditStep> Move(CKVDoc& doc, FakeView& view, int dx, int dy)
{
    return std::make_unique<CMoveStep>(doc, &view, CSize(dx, dy));
}

// A step that records a number into a list and that the test can make
// impossible to undo once it is in the history.
class NoteStep : public CEditStep {
public:
    NoteStep(CKVDoc& doc, std::vector<int>& notes, int value, bool undoable = true)
        : CEditStep(STEP_LOCK, doc, nullptr), m_notes(notes), m_value(value)
    {
        m_bUndoable = undoable ? TRUE : FALSE;
    }
    BOOL Do() override
    {
        m_notes.push_back(m_value);
        return TRUE;
    }
    BOOL Undo() override
    {
        m_notes.pop_back();
        return TRUE;
    }
    std::vector<int>& m_notes;
    int m_value;
};

TEST(UndoManager, AHundredAndFirstStepDropsTheOldestAndAHundredUndosReachTheStart)
{
    CKVDoc doc;
    FakeView view(doc);
    CDrawObj* box = AddRect(doc, CRect(0, 0, 100, 100));
    view.SelectIndexes({0});
    CUndoManager& history = History(doc);
    for (int i = 0; i < 101; ++i) ASSERT_TRUE(history.Execute(Move(doc, view, 1, 0)));
    EXPECT_EQ(history.GetCount(), CUndoManager::kLimit);
    EXPECT_EQ(box->m_position, CRect(101, 0, 201, 100));

    for (int i = 0; i < 100; ++i) ASSERT_TRUE(history.Undo()) << "undo " << i;
    // The first move was dropped: the start is where it left the box.
    EXPECT_EQ(box->m_position, CRect(1, 0, 101, 100));
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.Undo());
    EXPECT_TRUE(history.CanRedo());
    EXPECT_TRUE(history.Redo());
    EXPECT_EQ(box->m_position, CRect(2, 0, 102, 100));
}

TEST(UndoManager, AFullHistoryWithUndoneStepsKeepsItsOldestStep)
{
    CKVDoc doc;
    std::vector<int> notes;
    CUndoManager& history = History(doc);
    for (int i = 0; i < 100; ++i) history.Execute(std::make_unique<NoteStep>(doc, notes, i));
    ASSERT_TRUE(history.Undo());
    ASSERT_TRUE(history.Execute(std::make_unique<NoteStep>(doc, notes, 500)));
    EXPECT_EQ(history.GetCount(), 100);
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(history.Undo());
    EXPECT_TRUE(notes.empty());
}

TEST(UndoManager, UndoingTwoAndDoingANewStepDiscardsTheUndoneOnes)
{
    CKVDoc doc;
    FakeView view(doc);
    CDrawObj* box = AddRect(doc, CRect(0, 0, 100, 100));
    view.SelectIndexes({0});
    CUndoManager& history = History(doc);
    for (int dx : {10, 20, 30}) history.Execute(Move(doc, view, dx, 0));
    ASSERT_TRUE(history.Undo());
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(box->m_position.left, 10);
    EXPECT_TRUE(history.CanRedo());

    ASSERT_TRUE(history.Execute(Move(doc, view, 0, 5)));
    EXPECT_EQ(history.GetCount(), 2);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_FALSE(history.Redo());
    EXPECT_EQ(history.GetRedoText(), "&Redo");
    ASSERT_TRUE(history.Undo());
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(box->m_position, CRect(0, 0, 100, 100));
}

TEST(UndoManager, MenuAndTipTexts)
{
    CKVDoc doc;
    FakeView view(doc);
    AddRect(doc, CRect(0, 0, 100, 100));
    view.SelectIndexes({0});
    CUndoManager& history = History(doc);
    struct Row {
        const char* state;
        const char *undo, *redo, *undoTip, *redoTip;
    };
    auto check = [&](const Row& row) {
        EXPECT_EQ(history.GetUndoText(), row.undo) << row.state;
        EXPECT_EQ(history.GetRedoText(), row.redo) << row.state;
        EXPECT_EQ(history.GetUndoTip(), row.undoTip) << row.state;
        EXPECT_EQ(history.GetRedoTip(), row.redoTip) << row.state;
    };
    std::vector<int> notes;
    check({"empty", "&Undo", "&Redo", "Undo", "Redo"});
    history.Execute(Move(doc, view, 5, 0));
    check({"one move", "&Undo Move Object", "&Redo", "Undo Move Object", "Redo"});
    history.Execute(std::make_unique<NoteStep>(doc, notes, 1));
    check({"move, lock", "&Undo Lock Position", "&Redo", "Undo Lock Position", "Redo"});
    history.Undo();
    check({"lock undone", "&Undo Move Object", "&Redo Lock Position", "Undo Move Object", "Redo Lock Position"});
    history.Undo();
    check({"all undone", "&Undo", "&Redo Move Object", "Undo", "Redo Move Object"});

    // A recorded step that can no longer be undone says so.
    notes.clear();
    history.Clear();
    history.Execute(std::make_unique<NoteStep>(doc, notes, 1));
    const_cast<CEditStep*>(history.GetStep(0))->m_bUndoable = FALSE;
    check({"not undoable", "Can't &Undo Lock Position", "&Redo", "Can't Undo Lock Position", "Redo"});
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.Undo());
    EXPECT_EQ(notes.size(), 1u);
}

TEST(UndoManager, AStepThatCannotBeUndoneClearsTheHistoryAndOneThatChangesNothingIsDropped)
{
    CKVDoc doc;
    FakeView view(doc);
    AddRect(doc, CRect(0, 0, 100, 100));
    view.SelectIndexes({0});
    CUndoManager& history = History(doc);
    std::vector<int> notes;
    history.Execute(Move(doc, view, 5, 0));
    history.Execute(Move(doc, view, 5, 0));
    doc.m_bModified = false;
    EXPECT_FALSE(history.Execute(Move(doc, view, 0, 0)));
    EXPECT_FALSE(doc.m_bModified);
    EXPECT_EQ(history.GetCount(), 2);

    EXPECT_TRUE(history.Execute(std::make_unique<NoteStep>(doc, notes, 7, false)));
    EXPECT_EQ(notes, std::vector<int>{7});
    EXPECT_TRUE(doc.m_bModified);
    EXPECT_EQ(history.GetCount(), 0);
    EXPECT_FALSE(history.CanUndo());

    // Performed but not recorded.
    EXPECT_TRUE(history.Execute(std::make_unique<NoteStep>(doc, notes, 8), FALSE));
    EXPECT_EQ(notes, (std::vector<int>{7, 8}));
    EXPECT_EQ(history.GetCount(), 0);
}

TEST(UndoManager, TenDragMovesMakeOneEntryThatOneUndoTakesBack)
{
    CKVDoc doc;
    FakeView view(doc);
    AddRect(doc, CRect(0, 0, 100, 100));
    AddRect(doc, CRect(500, 500, 600, 700));
    CDrawObj* locked = AddRect(doc, CRect(900, 0, 1000, 100));
    locked->m_dwFlags |= OF_LOCKED;
    view.SelectIndexes({1, 0, 2});
    CUndoManager& history = History(doc);
    const std::string before = Describe(doc);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(history.ExecuteTracked(Move(doc, view, 7, -3)));
    history.ExecuteTracked(std::make_unique<CCloseStep>(doc, FALSE));
    EXPECT_EQ(history.GetCount(), 1);
    EXPECT_EQ(history.GetUndoText(), "&Undo Move Object");
    EXPECT_EQ(doc.m_objects[0]->m_position, CRect(70, -30, 170, 70));
    EXPECT_EQ(doc.m_objects[1]->m_position, CRect(570, 470, 670, 670));
    EXPECT_EQ(locked->m_position, CRect(900, 0, 1000, 100));
    const std::string after = Describe(doc);

    view.SelectIndexes({});
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Describe(doc), before);
    EXPECT_EQ(view.SelectedIndexes(), (std::vector<int>{1, 0, 2}));
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(Describe(doc), after);

    // A second drag of the same selection after the first was closed is an
    // entry of its own; arrow keys, never closed, merge with each other.
    history.ExecuteTracked(Move(doc, view, 1, 0));
    history.ExecuteTracked(Move(doc, view, 1, 0));
    EXPECT_EQ(history.GetCount(), 2);
    // Another selection does not merge.
    view.SelectIndexes({0});
    history.ExecuteTracked(Move(doc, view, 1, 0));
    EXPECT_EQ(history.GetCount(), 3);
}

TEST(UndoManager, AMoveNeverMergesIntoAnUndoneStep)
{
    CKVDoc doc;
    FakeView view(doc);
    CDrawObj* box = AddRect(doc, CRect(0, 0, 100, 100));
    view.SelectIndexes({0});
    CUndoManager& history = History(doc);
    history.ExecuteTracked(Move(doc, view, 10, 0));
    ASSERT_TRUE(history.Undo());
    history.ExecuteTracked(Move(doc, view, 0, 10));
    EXPECT_EQ(history.GetCount(), 1);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(box->m_position, CRect(0, 0, 100, 100));
}

TEST(UndoManager, CancelTakesBackOnlyAnOpenDrag)
{
    CKVDoc doc;
    FakeView view(doc);
    CDrawObj* box = AddRect(doc, CRect(0, 0, 100, 100));
    view.SelectIndexes({0});
    CUndoManager& history = History(doc);
    history.ExecuteTracked(Move(doc, view, 10, 0));
    history.ExecuteTracked(std::make_unique<CCloseStep>(doc, FALSE));
    history.ExecuteTracked(Move(doc, view, 0, 10));
    history.ExecuteTracked(Move(doc, view, 0, 10));
    EXPECT_TRUE(history.ExecuteTracked(std::make_unique<CCancelStep>(doc)));
    EXPECT_EQ(history.GetCount(), 1);
    EXPECT_EQ(box->m_position, CRect(10, 0, 110, 100));
    // Nothing is open now: the closed drag stays.
    history.ExecuteTracked(std::make_unique<CCancelStep>(doc));
    EXPECT_EQ(history.GetCount(), 1);
    EXPECT_EQ(box->m_position, CRect(10, 0, 110, 100));
}

TEST(UndoManager, ReplacingTheDocumentsContentsClearsItsHistory)
{
    CKVDoc doc;
    FakeView view(doc);
    AddRect(doc, CRect(0, 0, 100, 100));
    view.SelectIndexes({0});
    CUndoManager& history = History(doc);
    history.Execute(Move(doc, view, 5, 5));
    const std::vector<std::uint8_t> bytes = doc.SaveToBytes();
    std::string reason;
    ASSERT_TRUE(doc.LoadFromBytes(bytes.data(), bytes.size(), &reason)) << reason;
    EXPECT_EQ(&History(doc), &history);
    EXPECT_EQ(history.GetCount(), 0);
    EXPECT_FALSE(history.Undo());
}

TEST(UndoManager, AClosedViewIsNoLongerReached)
{
    CKVDoc doc;
    auto view = std::make_unique<FakeView>(doc);
    AddRect(doc, CRect(0, 0, 100, 100));
    view->SelectIndexes({0});
    CUndoManager& history = History(doc);
    history.Execute(std::make_unique<CMoveStep>(doc, view.get(), CSize(5, 0)));
    history.ForgetView(view.get());
    view.reset();
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(doc.m_objects[0]->m_position, CRect(0, 0, 100, 100));
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(doc.m_objects[0]->m_position, CRect(5, 0, 105, 100));
}

TEST(UndoManager, EveryStepHasItsNameAndTheMenuTextsAreThoseOfTheStringTable)
{
    for (int code : StepCodes()) {
        const int id = StepNameId(code);
        if (code == STEP_CANCEL) {
            EXPECT_EQ(id, 0);
            continue;
        }
        EXPECT_GE(id, IDS_STEP_NAME_FIRST) << code;
        EXPECT_LE(id, IDS_STEP_NAME_LAST) << code;
        EXPECT_FALSE(LoadKvString(id).empty()) << code;
    }
    struct Row {
        int id;
        const char* text;
    };
    for (const Row& row : {Row{20300, "Move Object"}, Row{20333, "Horz. Sapce"}, Row{20342, "Change Barcode Size"},
                           Row{20362, "Adjust Var Order"}, Row{14033, "Can't &Undo %s"}, Row{14041, "Redo %s"}})
        EXPECT_EQ(LoadKvString(row.id), row.text) << row.id;
}

}  // namespace
