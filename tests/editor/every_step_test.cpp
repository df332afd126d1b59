// Every kind of step on one label: Do changes it, Undo gives back exactly
// what was there (the saved bytes where the step keeps every id, else the
// structure, also through a save and a load), Redo exactly what Do left.
#include <gtest/gtest.h>

#include <functional>

#include "editor/object_transfer.h"
#include "editor/steps_arrange.h"
#include "editor/steps_drag.h"
#include "editor/steps_objects.h"
#include "editor/steps_state.h"
#include "edit_fixture.h"
#include "resources/strings.h"

using namespace edittest;

namespace {

using Bytes = std::vector<std::uint8_t>;

class MemoryClipboard : public CObjectClipboard {
public:
    bool GetObjectData(Bytes& bytes) override
    {
        bytes = data;
        return !data.empty();
    }
    void SetObjectData(const Bytes& bytes) override { data = bytes; }
    Bytes data;
};

std::string DescribeReloaded(CKVDoc& doc)
{
    const Bytes bytes = doc.SaveToBytes();
    CKVDoc back;
    std::string reason;
    EXPECT_TRUE(back.LoadFromBytes(bytes.data(), bytes.size(), &reason)) << reason;
    return Describe(back);
}

// 0 box, 1 text (unnamed variable), 2 group (text fed by "Shared", box),
// 3 horizontal line, 4 barcode (its own variable), 5 text fed by "Shared"
// and a keyboard value, 6 freely sized picture; a template shape.
struct Label {
    CKVDoc doc;
    FakeView view{doc};
    MemoryClipboard clipboard;

    Label()
    {
        doc.m_format.m_nLabelWidth = 10000;
        doc.m_format.m_nLabelHeight = 7000;
        doc.m_format.SetProperty(LFP_TEMPLATES, "4,0,3500,10000,3530");
        doc.m_format.BuildTemplateObjects(doc.m_templates);
        for (CDrawObj* t : doc.m_templates) t->m_pDocument = &doc;
        CVariable* shared = AddVariable(doc, "Shared", "S");
        CVariable* own = AddVariable(doc, "", "own");
        auto* typed = new CVariable(VK_KEYBOARD);
        typed->m_strName = "Typed";
        doc.AddVariable(typed);
        auto* serial = new CVariable(VK_SERIAL);
        serial->m_strData = "0007";
        doc.AddVariable(serial);
        auto* asked = new CVariable(VK_KEYBOARD);
        doc.AddVariable(asked);

        AddRect(doc, CRect(500, 500, 1500, 1200));
        AddText(doc, CRect(2000, 500, 2000, 500), {own});
        auto* group = new CDrawGroup;
        auto* inner = new CDrawText(CRect(4000, 4000, 4000, 4000));
        inner->m_pDocument = &doc;
        inner->m_nID = doc.TakeNextId();
        inner->AddVariable(shared);
        inner->RecalcSize();
        group->AddChild(inner);
        auto* box = new CDrawRect(CRect(4000, 5000, 5500, 5600));
        box->m_pDocument = &doc;
        box->m_nID = doc.TakeNextId();
        group->AddChild(box);
        group->UnionChildren();
        doc.AddObject(group);
        AddLine(doc, CRect(6000, 1000, 8000, 1030), LINE_HORIZONTAL);
        auto* barcode = new CDrawBarcode(CRect(6000, 2000, 6000, 2000));
        doc.AddObject(barcode);
        barcode->ApplyPrinterDefaults(&doc);
        barcode->AddVariable(AddVariable(doc, "", "4711"));
        barcode->RecalcSize();
        AddText(doc, CRect(500, 5000, 500, 5000), {shared, typed, serial, asked});
        auto* picture = new CDrawPicture(CRect(8500, 4000, 9500, 5000));
        picture->m_bKeepRatio = 0;
        doc.AddObject(picture);
        clipboard.data = WriteObjects(doc, {doc.m_objects[1]});
    }
};

struct Row {
    const char* name;  // the step's name in the Undo menu item
    std::vector<int> selection;
    bool keepsIds;  // Undo and Redo give back the very saved bytes
    std::function<std::unique_ptr<CEditStep>(Label&)> make;
    // What the view does once the step is done: a new object's drag ends
    // and a text or barcode is sized by its content.
    std::function<void(Label&)> then = nullptr;
};

void EndCreation(Label& l)
{
    History(l.doc).ExecuteTracked(std::make_unique<CCloseStep>(l.doc, TRUE));
    l.doc.m_objects.back()->Refresh();
}

template <class Step, class... Args>
std::function<std::unique_ptr<CEditStep>(Label&)> Coded(int code, Args... args)
{
    return [=](Label& l) { return std::make_unique<Step>(code, l.doc, &l.view, args...); };
}

template <class Step, class... Args>
std::function<std::unique_ptr<CEditStep>(Label&)> Plain(Args... args)
{
    return [=](Label& l) { return std::make_unique<Step>(l.doc, &l.view, args...); };
}

std::function<std::unique_ptr<CEditStep>(Label&)> Text(int code, CTextAttribute a)
{
    return [=](Label& l) { return MakeTextAttributeStep(code, l.doc, &l.view, a); };
}

const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = {
        {"Add Barcode", {}, false, Coded<CAddStep>(STEP_ADD_BARCODE, CPoint(100, 6000)), EndCreation},
        {"Add Text", {}, false, Coded<CAddStep>(STEP_ADD_TEXT, CPoint(100, 6000)), EndCreation},
        {"Add Line", {}, false, Coded<CAddStep>(STEP_ADD_LINE, CPoint(100, 6000)), EndCreation},
        {"Add Rectangle", {0}, false, Coded<CAddStep>(STEP_ADD_RECT, CPoint(100, 6000)), EndCreation},
        {"Add Picture", {}, false, Coded<CAddStep>(STEP_ADD_PICTURE, CPoint(100, 6000)), EndCreation},
        {"Add Line", {}, false, Coded<CAddStep>(STEP_ADD_DIAGONAL, CPoint(100, 6000)), EndCreation},
        {"Group", {5, 0, 3}, false, Plain<CGroupStep>()},
        {"Ungroup", {2}, false, Plain<CUngroupStep>()},
        {"Move Object", {0, 2, 4}, true, Plain<CMoveStep>(CSize(-300, 700))},
        {"Change Size", {0}, true, Plain<CSizeStep>(1, CPoint(100, 200), 0u)},
        {"Change Barcode Size", {4}, true, Plain<CSizeStep>(5, CPoint(9000, 3500), 0u)},
        {"Change Size", {6}, true, Plain<CSizeStep>(5, CPoint(9900, 5500), 0u)},
        {"Change Size", {3}, true, Plain<CSizeStep>(1, CPoint(5000, 900), 0u)},
        {"Modify property", {5, 0}, true,
         [](Label& l) {
             return MakePropertyStep(l.doc, &l.view, [](CKVDoc&, const std::vector<CDrawObj*>& o) {
                 o[0]->m_strComment = "checked";
                 o[0]->m_dwFlags |= OF_NOPRINT;
                 o[0]->m_variables[0]->m_strData = "S*";
                 o[0]->m_variables[0]->NotifyUsers();
                 return true;
             });
         }},
        {"Paste", {}, false, [](Label& l) { return std::make_unique<CPasteStep>(l.doc, &l.view, &l.clipboard); }},
        {"Delete", {2, 4, 1}, false, Plain<CDeleteStep>()},
        {"Copy", {1, 2}, false, Plain<CCopyStep>()},
        {"Lock Position", {0, 3}, true, Plain<CLockStep>()},
        {"Change Label Setup", {}, true,
         [](Label& l) {
             return std::make_unique<CLabelSetupStep>(l.doc, &l.view, [](CLabelFormat& f) {
                 f.m_nLabelWidth = 12000;
                 f.SetOrientation(3);
                 return true;
             });
         }},
        {"Input Prompt Variable", {}, true,
         [](Label& l) {
             return std::make_unique<CInputPromptStep>(
                 l.doc, &l.view, std::vector<std::pair<CVariable*, std::string>>{{l.doc.m_variables[2], "typed"}});
         }},
        {"Auto Change Serial No After Printing", {}, true, Plain<CSerialAdvanceStep>(4, 4)},
        {"Change Data", {1}, true,
         [](Label& l) {
             return MakeChangeDataStep(l.doc, &l.view, [](CKVDoc&, const std::vector<CDrawObj*>& o) {
                 o[0]->m_variables[0]->m_strData = "a longer text than before";
                 o[0]->RecalcSize();
                 return true;
             });
         }},
        {"Change Color", {1, 5}, true, Text(STEP_TEXT_COLOR, {0xFF, ""})},
        {"Change Font", {1, 5}, true, Text(STEP_FONT, {0, "Courier New"})},
        {"Change Font Size", {1, 5}, true, Text(STEP_FONT_SIZE, {2000, ""})},
        {"Bold", {1, 5}, true, Text(STEP_BOLD, {1, ""})},
        {"Italic", {1, 5}, true, Text(STEP_ITALIC, {1, ""})},
        {"Underline", {1, 5}, true, Text(STEP_UNDERLINE, {1, ""})},
        {"Reverse", {1, 5}, true, Text(STEP_REVERSE, {1, ""})},
        {"Text Left", {1}, true,
         [](Label& l) {
             dynamic_cast<CDrawText*>(l.doc.m_objects[1])->m_nAlign = TEXT_ALIGN_RIGHT;
             return MakeTextAttributeStep(STEP_TEXT_LEFT, l.doc, &l.view, {});
         }},
        {"Text Right", {1, 5}, true, Text(STEP_TEXT_RIGHT, {})},
        {"Text Center", {1, 5}, true, Text(STEP_TEXT_CENTER, {})},
        {"Text Full", {1, 5}, true, Text(STEP_TEXT_FULL, {})},
        {"Align Top", {3, 0, 6}, true, Coded<CAlignStep>(STEP_ALIGN_TOP)},
        {"Align Left", {3, 0, 6}, true, Coded<CAlignStep>(STEP_ALIGN_LEFT)},
        {"Align Right", {3, 0, 6}, true, Coded<CAlignStep>(STEP_ALIGN_RIGHT)},
        {"Align Bottom", {3, 0, 6}, true, Coded<CAlignStep>(STEP_ALIGN_BOTTOM)},
        {"Align Center Horz.", {3, 0, 6}, true, Coded<CAlignStep>(STEP_ALIGN_CENTER_HORZ)},
        {"Align Center Vert.", {3, 0, 6}, true, Coded<CAlignStep>(STEP_ALIGN_CENTER_VERT)},
        {"Horz. Sapce", {0, 6, 3, 1}, true, Coded<CSpaceStep>(STEP_SPACE_HORZ)},
        {"Vert. Space", {0, 6, 3, 2}, true, Coded<CSpaceStep>(STEP_SPACE_VERT)},
        {"Same Horz.", {0, 3, 6}, true, Coded<CSameSizeStep>(STEP_SAME_WIDTH)},
        {"Same Vert.", {0, 3, 6}, true, Coded<CSameSizeStep>(STEP_SAME_HEIGHT)},
        {"Both Size", {0, 3, 6}, true, Coded<CSameSizeStep>(STEP_SAME_SIZE)},
        {"Align Horiz. Center", {0, 3}, true, Coded<CLabelAlignStep>(STEP_LABEL_CENTER_HORZ)},
        {"Align Vert. Center", {0, 3}, true, Coded<CLabelAlignStep>(STEP_LABEL_CENTER_VERT)},
        {"Move to Forward", {3}, true, Coded<COrderStep>(STEP_TO_FRONT)},
        {"Move to Back", {3}, true, Coded<COrderStep>(STEP_TO_BACK)},
        {"Move Forward", {3}, true, Coded<COrderStep>(STEP_FORWARD)},
        {"Move Back", {3}, true, Coded<COrderStep>(STEP_BACKWARD)},
        {"Rotate 90 Degrees Counter Clockwise", {0, 4, 2}, true, Coded<CRotateStep>(STEP_ROTATE_CCW)},
        {"Rotate 90 Degrees Clockwise", {0, 4, 2}, true, Coded<CRotateStep>(STEP_ROTATE_CW)},
        {"Rotate 180 Degrees", {0, 4, 2}, true, Coded<CRotateStep>(STEP_ROTATE_180)},
        {"Normal", {}, true,
         [](Label& l) {
             // Turned first, outside the history.
             l.doc.RotateAll(l.doc.m_objects, 1, 0);
             l.doc.RotateAll(l.doc.m_templates, 1, 0);
             l.doc.m_format.SetOrientation(1);
             return std::make_unique<CLabelOrientationStep>(STEP_LABEL_NORMAL, l.doc, &l.view);
         }},
        {"90 Degrees Counter Clockwise", {}, true, Coded<CLabelOrientationStep>(STEP_LABEL_CCW)},
        {"90 Degrees Clockwise", {}, true, Coded<CLabelOrientationStep>(STEP_LABEL_CW)},
        {"180 Degrees", {}, true, Coded<CLabelOrientationStep>(STEP_LABEL_180)},
        {"Align Label Horz. Left", {0, 3}, true, Coded<CLabelAlignStep>(STEP_LABEL_LEFT)},
        {"Align Label Vert. Top", {0, 3}, true, Coded<CLabelAlignStep>(STEP_LABEL_TOP)},
        {"Align Label Horz. Right", {0, 3}, true, Coded<CLabelAlignStep>(STEP_LABEL_RIGHT)},
        {"Align Label Vert. Bottom", {0, 3}, true, Coded<CLabelAlignStep>(STEP_LABEL_BOTTOM)},
        {"Adjust Var Order", {}, true,
         [](Label& l) {
             return std::make_unique<CVarOrderStep>(
                 l.doc, &l.view, std::vector<CVariable*>{l.doc.m_variables[4], l.doc.m_variables[2]});
         }},
    };
    return rows;
}

TEST(EveryStep, UndoAndRedoGiveBackExactlyWhatWasThere)
{
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        Label l;
        l.view.SelectIndexes(row.selection);
        std::unique_ptr<CEditStep> step = row.make(l);
        CKVDoc& doc = l.doc;
        const std::string before = Describe(doc), reloadedBefore = DescribeReloaded(doc);
        const Bytes bytesBefore = doc.SaveToBytes();
        const std::vector<int> selectedBefore = l.view.SelectedIndexes();
        CUndoManager& history = History(doc);
        ASSERT_TRUE(history.Execute(std::move(step)));
        if (row.then) row.then(l);
        EXPECT_EQ(history.GetCount(), 1);
        EXPECT_EQ(history.GetUndoText(), std::string("&Undo ") + row.name);
        const std::string after = Describe(doc), reloadedAfter = DescribeReloaded(doc);
        const Bytes bytesAfter = doc.SaveToBytes();
        EXPECT_NE(after, before);
        EXPECT_TRUE(IdsAreUnique(doc));

        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(history.Undo());
            EXPECT_EQ(Describe(doc), before) << "undo " << round;
            EXPECT_EQ(DescribeReloaded(doc), reloadedBefore) << "undo " << round;
            EXPECT_TRUE(!row.keepsIds || doc.SaveToBytes() == bytesBefore) << "undo " << round;
            EXPECT_EQ(l.view.SelectedIndexes(), selectedBefore) << "undo " << round;
            EXPECT_EQ(history.GetRedoText(), std::string("&Redo ") + row.name);

            ASSERT_TRUE(history.Redo());
            EXPECT_EQ(Describe(doc), after) << "redo " << round;
            EXPECT_EQ(DescribeReloaded(doc), reloadedAfter) << "redo " << round;
            EXPECT_TRUE(!row.keepsIds || doc.SaveToBytes() == bytesAfter) << "redo " << round;
            EXPECT_TRUE(IdsAreUnique(doc));
        }
    }
}

TEST(EveryStep, TheTableCoversEveryKindOfStep)
{
    // Every named kind but the end of a drag, which is never kept.
    std::vector<std::string> names;
    for (const Row& row : Rows()) names.push_back(row.name);
    for (int code : StepCodes()) {
        if (code == STEP_CANCEL || code == STEP_CLOSE || code == STEP_DATABASE_SETUP || code == STEP_DATABASE_DELETE)
            continue;  // the database steps have their own test, with a data file
        const std::string name = LoadKvString(StepNameId(code));
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << code << " " << name;
    }
}

}  // namespace
