#include <gtest/gtest.h>

#include "editor/object_transfer.h"
#include "editor/steps_drag.h"
#include "editor/steps_objects.h"
#include "edit_fixture.h"

using namespace edittest;

namespace {

using Bytes = std::vector<std::uint8_t>;

class FakeClipboard : public CObjectClipboard {
public:
    bool GetObjectData(Bytes& bytes) override
    {
        ++reads;
        if (!holds) return false;
        bytes = data;
        return true;
    }
    void SetObjectData(const Bytes& bytes) override
    {
        data = bytes;
        holds = true;
    }
    Bytes data;
    bool holds = false;
    int reads = 0;
};

// What a document says after a save and a load: its links are those the
// saved ids express.
std::string DescribeReloaded(CKVDoc& doc)
{
    const Bytes bytes = doc.SaveToBytes();
    CKVDoc back;
    std::string reason;
    EXPECT_TRUE(back.LoadFromBytes(bytes.data(), bytes.size(), &reason)) << reason;
    return Describe(back);
}

// 0 box, 1 text fed by an unnamed variable, 2 group of a text fed by
// "Shared" and "Solo" and a box, 3 text fed by "Shared".
struct Sample {
    CKVDoc doc;
    FakeView view{doc};
    CVariable* shared;
    CVariable* unnamed;
    CVariable* solo;

    Sample()
    {
        shared = AddVariable(doc, "Shared", "S");
        unnamed = AddVariable(doc, "", "U");
        solo = AddVariable(doc, "Solo", "O");
        AddRect(doc, CRect(0, 0, 1000, 500));
        AddText(doc, CRect(0, 1000, 0, 1000), {unnamed});
        auto* group = new CDrawGroup;
        auto* inner = new CDrawText(CRect(3000, 3000, 3000, 3000));
        inner->m_pDocument = &doc;
        inner->AddVariable(shared);
        inner->AddVariable(solo);
        inner->RecalcSize();
        group->AddChild(inner);
        auto* box = new CDrawRect(CRect(3000, 4000, 4000, 4500));
        box->m_pDocument = &doc;
        box->m_nID = doc.TakeNextId();
        inner->m_nID = doc.TakeNextId();
        group->AddChild(box);
        group->UnionChildren();
        group->m_strComment = "pair";
        doc.AddObject(group);
        AddText(doc, CRect(6000, 0, 6000, 0), {shared});
    }
};

TEST(DeleteStep, UndoPutsObjectsVariablesAndLinksBackWhereTheyWere)
{
    Sample s;
    CKVDoc& doc = s.doc;
    const std::string before = Describe(doc);
    const std::string savedBefore = DescribeReloaded(doc);
    s.view.SelectIndexes({2, 1});
    CUndoManager& history = History(doc);
    ASSERT_TRUE(history.Execute(std::make_unique<CDeleteStep>(doc, &s.view)));
    EXPECT_EQ(history.GetUndoText(), "&Undo Delete");
    // The variables whose last user went left with it; "Shared" stays for
    // the last text.
    ASSERT_EQ(doc.m_objects.size(), 2u);
    ASSERT_EQ(doc.m_variables.size(), 1u);
    EXPECT_EQ(doc.m_variables[0]->m_strName, "Shared");
    EXPECT_TRUE(s.view.m_selection.empty());
    const std::string afterDelete = Describe(doc);

    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Describe(doc), before);
    EXPECT_EQ(DescribeReloaded(doc), savedBefore);
    EXPECT_EQ(s.view.SelectedIndexes(), (std::vector<int>{2, 1}));
    // The text in the group is fed by the very variable the last text uses.
    const auto* group = dynamic_cast<const CDrawGroup*>(doc.m_objects[2]);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->m_children[0]->m_variables[0], doc.m_objects[3]->m_variables[0]);
    EXPECT_TRUE(IdsAreUnique(doc));

    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(Describe(doc), afterDelete);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Describe(doc), before);
}

TEST(DeleteStep, AVariableOfTheSameNameIsNotTakenForTheOneDeleted)
{
    // Two variables share a name; the one the deleted text used must come
    // back, not the other one.
    CKVDoc doc;
    FakeView view(doc);
    CVariable* first = AddVariable(doc, "Lot", "A");
    CVariable* second = AddVariable(doc, "Lot", "B");
    AddText(doc, CRect(0, 0, 0, 0), {first});
    AddText(doc, CRect(0, 2000, 0, 2000), {second});
    const std::string before = Describe(doc);
    view.SelectIndexes({0});
    History(doc).Execute(std::make_unique<CDeleteStep>(doc, &view));
    ASSERT_TRUE(History(doc).Undo());
    EXPECT_EQ(Describe(doc), before);
    EXPECT_EQ(doc.m_objects[0]->m_variables[0]->m_strData, "A");
}

TEST(CopyStep, ControlDragCopiesAndMovesInOneEntry)
{
    Sample s;
    CKVDoc& doc = s.doc;
    const std::string before = Describe(doc);
    s.view.SelectIndexes({3, 1});
    CUndoManager& history = History(doc);
    ASSERT_TRUE(history.ExecuteTracked(std::make_unique<CCopyStep>(doc, &s.view)));
    ASSERT_EQ(doc.m_objects.size(), 6u);
    EXPECT_EQ(s.view.SelectedIndexes(), (std::vector<int>{4, 5}));
    for (int i = 0; i < 3; ++i) history.ExecuteTracked(std::make_unique<CMoveStep>(doc, &s.view, CSize(100, 50)));
    history.ExecuteTracked(std::make_unique<CCloseStep>(doc, FALSE));
    EXPECT_EQ(history.GetCount(), 1);
    EXPECT_EQ(history.GetUndoText(), "&Undo Copy");

    const CDrawObj* copyOfShared = doc.m_objects[4];
    const CDrawObj* copyOfUnnamed = doc.m_objects[5];
    CRect expected = doc.m_objects[3]->m_position;
    expected.OffsetRect(300, 150);
    EXPECT_EQ(copyOfShared->m_position, expected);
    // A named variable is shared by the copy; an unnamed one is copied.
    EXPECT_EQ(copyOfShared->m_variables.at(0), s.shared);
    ASSERT_EQ(copyOfUnnamed->m_variables.size(), 1u);
    EXPECT_NE(copyOfUnnamed->m_variables[0], s.unnamed);
    EXPECT_EQ(copyOfUnnamed->m_variables[0]->m_strData, "U");
    EXPECT_EQ(doc.m_variables.size(), 4u);
    EXPECT_TRUE(IdsAreUnique(doc));
    const std::string after = Describe(doc);

    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Describe(doc), before);
    EXPECT_EQ(s.view.SelectedIndexes(), (std::vector<int>{3, 1}));
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(Describe(doc), after);
    EXPECT_EQ(s.view.SelectedIndexes(), (std::vector<int>{4, 5}));
}

TEST(PasteStep, RepeatedPastesFallInStepsOfAHundredUnits)
{
    Sample s;
    CKVDoc& doc = s.doc;
    FakeClipboard clipboard;
    std::vector<CDrawObj*> copied{doc.m_objects[3]};
    clipboard.SetObjectData(WriteObjects(doc, copied));
    const CRect origin = doc.m_objects[3]->m_position;
    const std::string before = Describe(doc);
    CUndoManager& history = History(doc);
    ASSERT_TRUE(history.Execute(std::make_unique<CPasteStep>(doc, &s.view, &clipboard)));
    const std::string once = Describe(doc);
    ASSERT_TRUE(history.Execute(std::make_unique<CPasteStep>(doc, &s.view, &clipboard)));
    ASSERT_EQ(doc.m_objects.size(), 6u);
    for (int k : {1, 2}) {
        CRect r = origin;
        r.OffsetRect(100 * k, 100 * k);
        EXPECT_EQ(doc.m_objects[size_t(3 + k)]->m_position, r) << k;
        EXPECT_EQ(doc.m_objects[size_t(3 + k)]->m_variables.at(0), s.shared) << k;
    }
    EXPECT_EQ(s.view.SelectedIndexes(), std::vector<int>{5});
    EXPECT_TRUE(IdsAreUnique(doc));
    const std::string twice = Describe(doc);

    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Describe(doc), once);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Describe(doc), before);
    // A redo pastes what that paste read, not what the clipboard holds now.
    const int reads = clipboard.reads;
    ASSERT_TRUE(history.Redo());
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(Describe(doc), twice);
    EXPECT_EQ(clipboard.reads, reads);
}

TEST(PasteStep, AnEmptyOrDamagedClipboardPastesNothing)
{
    Sample s;
    CKVDoc& doc = s.doc;
    const std::string before = Describe(doc);
    FakeClipboard clipboard;
    EXPECT_FALSE(History(doc).Execute(std::make_unique<CPasteStep>(doc, &s.view, &clipboard)));
    Bytes bytes = WriteObjects(doc, {doc.m_objects[2], doc.m_objects[3]});
    for (size_t cut : {size_t(1), size_t(9), bytes.size() / 2, bytes.size() - 3}) {
        clipboard.SetObjectData(Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)));
        EXPECT_FALSE(History(doc).Execute(std::make_unique<CPasteStep>(doc, &s.view, &clipboard))) << cut;
    }
    EXPECT_EQ(Describe(doc), before);
    EXPECT_EQ(History(doc).GetCount(), 0);
}

TEST(PasteStep, IntoAnotherLabelTheVariablesJoinWithNewIds)
{
    Sample s;
    FakeClipboard clipboard;
    clipboard.SetObjectData(WriteObjects(s.doc, {s.doc.m_objects[2]}));
    CKVDoc other;
    FakeView view(other);
    CVariable* solo = AddVariable(other, "Solo", "mine");
    AddText(other, CRect(0, 0, 0, 0), {solo});
    for (int i = 0; i < 50; ++i) other.TakeNextId();
    const std::string before = Describe(other);
    ASSERT_TRUE(History(other).Execute(std::make_unique<CPasteStep>(other, &view, &clipboard)));
    ASSERT_EQ(other.m_objects.size(), 2u);
    const auto* group = dynamic_cast<const CDrawGroup*>(other.m_objects[1]);
    ASSERT_NE(group, nullptr);
    const CDrawObj* text = group->m_children.at(0);
    ASSERT_EQ(text->m_variables.size(), 2u);
    EXPECT_EQ(text->m_variables[0]->m_strName, "Shared");
    EXPECT_EQ(text->m_variables[0]->m_pDocument, &other);
    EXPECT_EQ(text->m_variables[1], solo);
    EXPECT_EQ(other.m_variables.size(), 2u);
    EXPECT_TRUE(IdsAreUnique(other));
    History(other).Undo();
    EXPECT_EQ(Describe(other), before);
}

TEST(GroupStep, GroupAndUndoKeepStackingOrderFlagsAndLinks)
{
    Sample s;
    CKVDoc& doc = s.doc;
    doc.m_objects[1]->m_dwFlags |= OF_LOCKED;
    const std::string before = Describe(doc);
    const std::string savedBefore = DescribeReloaded(doc);
    CUndoManager& history = History(doc);

    struct Row {
        std::vector<int> selection;
        std::vector<const char*> order;  // classes of the list after grouping
        int groupIndex;
        std::vector<int> childrenFrom;  // former indexes of the children, in order
    };
    const Row rows[] = {
        {{3, 1}, {"CDrawRect", "CDrawGroup", "CDrawGroup"}, 2, {1, 3}},
        {{1, 0}, {"CDrawGroup", "CDrawGroup", "CDrawText"}, 0, {0, 1}},
        {{0, 2}, {"CDrawText", "CDrawGroup", "CDrawText"}, 1, {0, 2}},
    };
    for (const Row& row : rows) {
        std::vector<CDrawObj*> former = doc.m_objects;
        s.view.SelectIndexes(row.selection);
        ASSERT_TRUE(history.Execute(std::make_unique<CGroupStep>(doc, &s.view)));
        ASSERT_EQ(doc.m_objects.size(), row.order.size());
        for (size_t i = 0; i < row.order.size(); ++i)
            EXPECT_STREQ(doc.m_objects[i]->GetRuntimeClass()->m_name, row.order[i]) << i;
        auto* group = dynamic_cast<CDrawGroup*>(doc.m_objects[size_t(row.groupIndex)]);
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->m_children.size(), row.childrenFrom.size());
        for (size_t k = 0; k < row.childrenFrom.size(); ++k) {
            EXPECT_EQ(group->m_children[k], former[size_t(row.childrenFrom[k])]);
            EXPECT_EQ(group->m_children[k]->m_pParent, group);
            EXPECT_FALSE(group->m_children[k]->IsLocked());
        }
        EXPECT_EQ(s.view.SelectedIndexes(), std::vector<int>{row.groupIndex});
        EXPECT_TRUE(IdsAreUnique(doc));
        const std::string grouped = Describe(doc);
        EXPECT_EQ(DescribeReloaded(doc), grouped);

        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(Describe(doc), before);
        EXPECT_EQ(DescribeReloaded(doc), savedBefore);
        ASSERT_TRUE(history.Redo());
        EXPECT_EQ(Describe(doc), grouped);
        ASSERT_TRUE(history.Undo());
    }
    s.view.SelectIndexes({1});
    EXPECT_FALSE(history.Execute(std::make_unique<CGroupStep>(doc, &s.view)));
}

TEST(UngroupStep, UngroupAndUndoGiveBackTheSameGroup)
{
    Sample s;
    CKVDoc& doc = s.doc;
    auto* group = dynamic_cast<CDrawGroup*>(doc.m_objects[2]);
    group->m_nRotation = 0;
    group->m_dwFlags = OF_NOPRINT;
    group->SetProperty(400, "kept");
    const std::string before = Describe(doc);
    const std::string savedBefore = DescribeReloaded(doc);
    CDrawObj* inner = group->m_children[0];
    CDrawObj* box = group->m_children[1];
    s.view.SelectIndexes({0, 2});
    CUndoManager& history = History(doc);
    ASSERT_TRUE(history.Execute(std::make_unique<CUngroupStep>(doc, &s.view)));
    ASSERT_EQ(doc.m_objects.size(), 5u);
    EXPECT_EQ(doc.m_objects[2], inner);
    EXPECT_EQ(doc.m_objects[3], box);
    EXPECT_EQ(inner->m_pParent, nullptr);
    EXPECT_EQ(s.view.SelectedIndexes(), (std::vector<int>{0, 2, 3}));
    EXPECT_TRUE(IdsAreUnique(doc));
    const std::string ungrouped = Describe(doc);
    EXPECT_EQ(DescribeReloaded(doc), ungrouped);

    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Describe(doc), before);
    EXPECT_EQ(DescribeReloaded(doc), savedBefore);
    EXPECT_EQ(doc.m_objects[2]->GetProperty(400), "kept");
    EXPECT_EQ(s.view.SelectedIndexes(), (std::vector<int>{0, 2}));
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(Describe(doc), ungrouped);

    // Nothing to dissolve without a group.
    s.view.SelectIndexes({0});
    EXPECT_FALSE(history.Execute(std::make_unique<CUngroupStep>(doc, &s.view)));
}

TEST(UngroupStep, GroupsWithinTheSelectionComeApartInTheirPlaces)
{
    CKVDoc doc;
    FakeView view(doc);
    for (int i = 0; i < 6; ++i) AddRect(doc, CRect(i * 1000, 0, i * 1000 + 500, 500));
    view.SelectIndexes({4, 5});
    History(doc).Execute(std::make_unique<CGroupStep>(doc, &view));
    view.SelectIndexes({1, 2, 3});
    History(doc).Execute(std::make_unique<CGroupStep>(doc, &view));
    ASSERT_EQ(doc.m_objects.size(), 3u);
    const std::string grouped = Describe(doc);
    view.SelectIndexes({2, 1});
    ASSERT_TRUE(History(doc).Execute(std::make_unique<CUngroupStep>(doc, &view)));
    ASSERT_EQ(doc.m_objects.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(doc.m_objects[size_t(i)]->m_position.left, i * 1000) << i;
    ASSERT_TRUE(History(doc).Undo());
    EXPECT_EQ(Describe(doc), grouped);
}

}  // namespace
