// The editing view's commands: when each is enabled and checked, what each
// hands to the undo history, the clipboard, the pop-up menu and drops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/variable.h"
#include "editor/edit_step.h"
#include "model/drawgroup.h"
#include "model/drawtext.h"
#include "resources/strings.h"
#include "view_fixture.h"

using namespace edittest;
using namespace viewtest;

namespace {

struct CommandFixture : ViewFixture {
    CDrawObj *a, *b, *c, *t, *g;  // t a text, g a group (last in the list)

    void SetUp() override
    {
        ViewFixture::SetUp();
        a = Rect(CRect(1000, 1000, 2000, 2000));
        b = Rect(CRect(3000, 1200, 4000, 2500));
        c = Rect(CRect(1000, 3000, 5000, 4000));
        t = AddText(doc, CRect(6000, 500, 6000, 500), {AddVariable(doc, "Name", "abc")});
        auto* group = new CDrawGroup;
        for (CRect r : {CRect(6000, 3000, 7000, 3500), CRect(7500, 3000, 8000, 4500)}) {
            auto* box = new CDrawRect(r);
            box->m_pDocument = &doc;
            box->m_nID = doc.TakeNextId();
            group->AddChild(box);
        }
        group->UnionChildren();
        doc.AddObject(group);
        g = group;
        MakeView();
    }
    CLabelView::CommandState State(int id) const { return view->GetCommandState(id); }
};

TEST_F(CommandFixture, WhenCommandsAreEnabled)
{
    const struct {
        std::vector<CDrawObj*> selection;
        int command;
        bool enabled;
    } cases[] = {
        // Alignment and size to the master need two, spacing three.
        {{}, ID_ALIGN_LEFT, false},
        {{a}, ID_ALIGN_LEFT, false},
        {{a, b}, ID_ALIGN_LEFT, true},
        {{a, b}, ID_ALIGN_VERT_CENTER, true},
        {{a}, ID_SAME_SIZE, false},
        {{a, b}, ID_SAME_WIDTH, true},
        {{a, b}, ID_SPACE_HORZ, false},
        {{a, b, c}, ID_SPACE_HORZ, true},
        {{a, b, c}, ID_SPACE_VERT, true},
        // Centring on the label, the label's edges and turning: anything selected.
        {{}, ID_LABEL_HORZ_CENTER, false},
        {{a}, ID_LABEL_HORZ_CENTER, true},
        {{a}, ID_LABEL_BOTTOM, true},
        {{}, ID_ROTATE_CW, false},
        {{g}, ID_ROTATE_180, true},
        // The stacking order: one object, not already at that end.
        {{a}, ID_MOVE_BACK, false},
        {{a}, ID_MOVE_TO_BACK, false},
        {{a}, ID_MOVE_FORWARD, true},
        {{a}, ID_MOVE_TO_FRONT, true},
        {{g}, ID_MOVE_TO_FRONT, false},
        {{g}, ID_MOVE_FORWARD, false},
        {{g}, ID_MOVE_BACK, true},
        {{b}, ID_MOVE_TO_BACK, true},
        {{a, b}, ID_MOVE_FORWARD, false},
        {{b, a}, ID_MOVE_BACK, false},
        // Groups.
        {{a}, ID_GROUP, false},
        {{a, b}, ID_GROUP, true},
        {{a, b}, ID_UNGROUP, false},
        {{a, g}, ID_UNGROUP, true},
        // The selection's own commands.
        {{}, ID_LOCK, false},
        {{a}, ID_LOCK, true},
        {{}, ID_EDIT_CLEAR, false},
        {{a}, ID_EDIT_CLEAR, true},
        {{}, ID_EDIT_CUT, false},
        {{t}, ID_EDIT_CUT, true},
        {{}, ID_EDIT_COPY, false},
        {{g}, ID_EDIT_COPY, true},
        {{}, ID_PROPERTY, false},
        {{a}, ID_PROPERTY, true},
        {{}, ID_EDIT_PASTE, false},  // the clipboard is empty
        {{}, ID_EDIT_SELECT_ALL, true},
        // The format bar works on texts.
        {{a}, ID_TEXT_BOLD, false},
        {{a, t}, ID_TEXT_BOLD, true},
        {{t}, ID_TEXT_COLOR, true},
        {{a}, ID_TEXT_FULL, false},
        // The label's and the document's commands.
        {{}, ID_LABEL_NORMAL, true},
        {{}, ID_LABEL_CW, true},
        {{}, ID_LABEL_SETUP, true},
        {{}, ID_DATABASE_SETUP, true},
        {{}, ID_DATABASE_DELETE, false},  // no data source open
        {{}, ID_VAR_ORDER, false},        // no variable asked at print time
        {{}, ID_FIT_IN_WINDOW, true},
        {{}, ID_TOOL_BARCODE, true},
        {{}, ID_ZOOM_OUT, true},
        {{}, ID_EDIT_UNDO, false},
        {{}, ID_EDIT_REDO, false},
        {{a}, 12345, false},  // not a command of the view
    };
    for (const auto& k : cases) {
        view->SelectOnly(k.selection);
        EXPECT_EQ(State(k.command).enabled, k.enabled) << k.command << " with " << k.selection.size();
        // A disabled command does nothing.
        if (!k.enabled) {
            const std::string before = Describe(doc);
            EXPECT_FALSE(view->OnCommand(k.command)) << k.command;
            EXPECT_EQ(Describe(doc), before) << k.command;
        }
    }
    EXPECT_EQ(History().GetCount(), 0);

    // Two values asked at print time enable their order.
    auto* first = new CVariable(VK_KEYBOARD);
    doc.AddVariable(first);
    EXPECT_FALSE(State(ID_VAR_ORDER).enabled);
    auto* second = new CVariable(VK_KEYBOARD);
    doc.AddVariable(second);
    EXPECT_TRUE(State(ID_VAR_ORDER).enabled);

    // An empty label has nothing to select.
    CKVDoc blank;
    CLabelView other(&blank, &state, &host, CViewMetrics{96, 17}, settings);
    EXPECT_FALSE(other.GetCommandState(ID_EDIT_SELECT_ALL).enabled);
    EXPECT_TRUE(other.GetCommandState(ID_FIT_IN_WINDOW).enabled);
}

TEST_F(CommandFixture, InPrintOnlyModeOnlyCopySelectAllAndViewingAreLeft)
{
    settings.printOnly = true;
    MakeView();
    view->SelectOnly({a, b, c, t});
    const std::vector<int> left = {ID_EDIT_COPY,     ID_EDIT_SELECT_ALL, ID_FIT_IN_WINDOW, ID_ZOOM_IN,
                                   ID_ZOOM_OUT,      ID_TOOL_SELECT,     ID_TOOL_ZOOM_IN,  ID_TOOL_DATA};
    for (const CViewCommand& command : ViewCommands()) {
        const bool expected = std::find(left.begin(), left.end(), command.id) != left.end();
        EXPECT_EQ(State(command.id).enabled, expected) << command.id << " " << command.text;
    }
    EXPECT_FALSE(view->SetTextFont("Arial"));
    EXPECT_FALSE(view->CanDrop(true));
}

// Every command that hands over a step of its own: where it applies, one
// history entry named after its step, and one undo gives the label back.
TEST_F(CommandFixture, EveryStepCommandRecordsItsStepAndUndoesIt)
{
    int tested = 0;
    for (const CViewCommand& command : ViewCommands()) {
        if (!command.make || command.rule == CommandRule::clipboardHasObjects ||
            command.rule == CommandRule::dataSourceOpen)
            continue;
        History().Clear();
        switch (command.rule) {
        case CommandRule::oneNotLast: view->SelectOnly({a}); break;
        case CommandRule::oneNotFirst: view->SelectOnly({c}); break;
        case CommandRule::groupSelected: view->SelectOnly({g, b}); break;
        case CommandRule::textSelected: {
            view->SelectOnly({t});
            // The text must not have the attribute the command sets.
            auto* text = dynamic_cast<CDrawText*>(t);
            text->m_nAlign = command.step == STEP_TEXT_LEFT ? TEXT_ALIGN_RIGHT : TEXT_ALIGN_LEFT;
            break;
        }
        case CommandRule::orientation:
            view->SelectOnly({});
            if (State(command.id).checked) {
                ASSERT_TRUE(view->OnCommand(command.id == ID_LABEL_CW ? ID_LABEL_180 : ID_LABEL_CW));
                History().Clear();
            }
            break;
        default: view->SelectOnly({b, a, c}); break;
        }
        ASSERT_TRUE(State(command.id).enabled) << command.text;
        const std::string before = Describe(doc);
        ASSERT_TRUE(view->OnCommand(command.id)) << command.text;
        EXPECT_NE(Describe(doc), before) << command.text;
        EXPECT_EQ(History().GetCount(), 1) << command.text;
        EXPECT_EQ(UndoText(), "&Undo " + LoadKvString(StepNameId(command.step))) << command.text;
        ASSERT_TRUE(History().Undo()) << command.text;
        EXPECT_EQ(Describe(doc), before) << command.text;
        EXPECT_TRUE(IdsAreUnique(doc)) << command.text;
        // Steps that put objects back give them new places in memory.
        a = doc.m_objects[0];
        b = doc.m_objects[1];
        c = doc.m_objects[2];
        t = doc.m_objects[3];
        g = doc.m_objects[4];
        ++tested;
    }
    EXPECT_GE(tested, 40);
}

TEST_F(CommandFixture, CommandsThatAskTheWindowFirst)
{
    auto* first = new CVariable(VK_KEYBOARD);
    first->m_strName = "First";
    doc.AddVariable(first);
    auto* second = new CVariable(VK_KEYBOARD);
    second->m_strName = "Second";
    doc.AddVariable(second);
    host.applyLabelSetup = [](CLabelFormat& f) {
        f.m_nLabelHeight = 9000;
        return true;
    };
    host.applyProperties = [](CKVDoc&, CDrawObj* obj) {
        obj->m_dwFlags |= OF_NOPRINT;
        return true;
    };
    host.applyPromptOrder = [](std::vector<CVariable*>& order) {
        std::reverse(order.begin(), order.end());
        return true;
    };
    host.colourChosen = true;
    host.chosenColour = RGBColor(200, 0, 0);
    const struct {
        int command;
        std::vector<CDrawObj*> selection;
        const char* step;
    } cases[] = {
        {ID_LABEL_SETUP, {}, "Change Label Setup"},
        {ID_PROPERTY, {b, a}, "Modify property"},
        {ID_VAR_ORDER, {}, "Adjust Var Order"},
        {ID_TEXT_COLOR, {t}, "Change Color"},
    };
    for (const auto& k : cases) {
        History().Clear();
        view->SelectOnly(k.selection);
        const std::string before = Describe(doc);
        const std::vector<CVariable*> variables = doc.m_variables;
        ASSERT_TRUE(view->OnCommand(k.command)) << k.step;
        EXPECT_EQ(History().GetCount(), 1) << k.step;
        EXPECT_EQ(UndoText(), std::string("&Undo ") + k.step);
        EXPECT_TRUE(Describe(doc) != before || doc.m_variables != variables) << k.step;
        ASSERT_TRUE(History().Undo());
        EXPECT_EQ(Describe(doc), before) << k.step;
        EXPECT_EQ(doc.m_variables, variables) << k.step;
    }
    // The property sheet is the master's.
    EXPECT_EQ(host.opened, (std::vector<CDrawObj*>{b}));

    // A dialog cancelled records nothing.
    History().Clear();
    host.applyLabelSetup = nullptr;
    host.colourChosen = false;
    view->SelectOnly({t});
    EXPECT_TRUE(view->OnCommand(ID_LABEL_SETUP));
    EXPECT_TRUE(view->OnCommand(ID_TEXT_COLOR));
    EXPECT_TRUE(view->OnCommand(ID_DATABASE_SETUP));
    EXPECT_EQ(History().GetCount(), 0);
}

TEST_F(CommandFixture, FormatBarChecksAndTheFontOfTheSelectedTexts)
{
    auto* other = AddText(doc, CRect(6000, 5000, 6000, 5000), {AddVariable(doc, "", "x")});
    view->SelectOnly({t, a, other});
    EXPECT_FALSE(State(ID_TEXT_BOLD).checked);
    EXPECT_TRUE(State(ID_TEXT_LEFT).checked);
    EXPECT_FALSE(State(ID_TEXT_CENTER).checked);
    ASSERT_TRUE(view->OnCommand(ID_TEXT_BOLD));
    ASSERT_TRUE(view->OnCommand(ID_TEXT_CENTER));
    const auto* first = dynamic_cast<const CDrawText*>(t);
    EXPECT_TRUE(first->m_nStyle & TS_BOLD);
    EXPECT_TRUE(other->m_nStyle & TS_BOLD);
    EXPECT_EQ(other->m_nAlign, TEXT_ALIGN_CENTER);
    EXPECT_TRUE(State(ID_TEXT_BOLD).checked);
    EXPECT_TRUE(State(ID_TEXT_CENTER).checked);
    // Bold again switches it off, as the first text has it.
    ASSERT_TRUE(view->OnCommand(ID_TEXT_BOLD));
    EXPECT_FALSE(other->m_nStyle & TS_BOLD);

    EXPECT_TRUE(view->SetTextFont("Courier New"));
    EXPECT_EQ(other->m_strFontName, "Courier New");
    EXPECT_EQ(UndoText(), "&Undo Change Font");
    EXPECT_TRUE(view->SetTextFontSize(2400));
    EXPECT_EQ(first->m_nFontHeight, 2400);
    EXPECT_EQ(UndoText(), "&Undo Change Font Size");
    view->SelectOnly({a});
    EXPECT_FALSE(view->SetTextFont("Arial"));
}

TEST_F(CommandFixture, CheckedItemsAndTextsThatFollowTheLabel)
{
    // The label's orientation: checked, and choosing it again does nothing.
    EXPECT_TRUE(State(ID_LABEL_NORMAL).checked);
    EXPECT_FALSE(State(ID_LABEL_CCW).checked);
    EXPECT_TRUE(view->OnCommand(ID_LABEL_NORMAL));
    EXPECT_EQ(History().GetCount(), 0);
    ASSERT_TRUE(view->OnCommand(ID_LABEL_CCW));
    EXPECT_EQ(doc.GetOrientation(), 1);
    EXPECT_TRUE(State(ID_LABEL_CCW).checked);
    EXPECT_FALSE(State(ID_LABEL_NORMAL).checked);

    // The lock item says what it will do.
    view->SelectOnly({a, b});
    EXPECT_EQ(State(ID_LOCK).text, "Lock");
    ASSERT_TRUE(view->OnCommand(ID_LOCK));
    EXPECT_TRUE(a->IsLocked() && b->IsLocked());
    EXPECT_EQ(State(ID_LOCK).text, "Unlock");
    a->m_dwFlags &= ~DWORD(OF_LOCKED);
    EXPECT_EQ(State(ID_LOCK).text, "Lock");

    // Undo and Redo read the name of their step.
    EXPECT_EQ(State(ID_EDIT_UNDO), (CLabelView::CommandState{true, false, "&Undo Lock Position"}));
    EXPECT_EQ(State(ID_EDIT_REDO), (CLabelView::CommandState{false, false, "&Redo"}));
    ASSERT_TRUE(view->OnCommand(ID_EDIT_UNDO));
    EXPECT_FALSE(b->IsLocked());
    EXPECT_EQ(State(ID_EDIT_REDO), (CLabelView::CommandState{true, false, "&Redo Lock Position"}));
    ASSERT_TRUE(view->OnCommand(ID_EDIT_REDO));
    EXPECT_TRUE(b->IsLocked());

    // The tools: the current one is checked.
    ASSERT_TRUE(view->OnCommand(ID_TOOL_TEXT));
    EXPECT_EQ(state.tool, TOOL_TEXT);
    EXPECT_TRUE(State(ID_TOOL_TEXT).checked);
    EXPECT_FALSE(State(ID_TOOL_SELECT).checked);
    // Zooming in at once keeps the tool; zooming out at once puts it down.
    view->SetZoom(150);
    ASSERT_TRUE(view->OnCommand(ID_ZOOM_IN));
    EXPECT_EQ(view->GetZoom(), 200);
    EXPECT_EQ(state.tool, TOOL_TEXT);
    ASSERT_TRUE(view->OnCommand(ID_ZOOM_OUT));
    EXPECT_EQ(view->GetZoom(), 100);
    EXPECT_EQ(state.tool, TOOL_SELECT);
    ASSERT_TRUE(view->OnCommand(ID_FIT_IN_WINDOW));
    EXPECT_TRUE(view->IsAutoFit());
}

TEST_F(CommandFixture, CutCopyAndPasteThroughTheClipboard)
{
    // Two pastes of one copied text fall 100 and 200 units on, sharing its
    // variable by name.
    view->SelectOnly({t});
    const CRect at = t->m_position;
    const size_t variables = doc.m_variables.size();
    ASSERT_TRUE(view->OnCommand(ID_EDIT_COPY));
    EXPECT_EQ(History().GetCount(), 0);
    EXPECT_TRUE(State(ID_EDIT_PASTE).enabled);
    ASSERT_TRUE(view->OnCommand(ID_EDIT_PASTE));
    ASSERT_TRUE(view->OnCommand(ID_EDIT_PASTE));
    ASSERT_EQ(doc.m_objects.size(), 7u);
    for (int k = 1; k <= 2; ++k) {
        CDrawObj* pasted = doc.m_objects[size_t(4 + k)];
        CRect expected = at;
        expected.OffsetRect(100 * k, 100 * k);
        EXPECT_EQ(pasted->m_position, expected) << k;
        EXPECT_EQ(pasted->m_variables, t->m_variables) << k;
    }
    EXPECT_EQ(doc.m_variables.size(), variables);
    EXPECT_EQ(Selection(), (std::vector<CDrawObj*>{doc.m_objects[6]}));
    EXPECT_EQ(UndoText(), "&Undo Paste");
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(doc.m_objects.size(), 6u);
    EXPECT_TRUE(IdsAreUnique(doc));

    // Cut: copied, then one "Delete"; a paste brings them back 100 units on,
    // the master first as they were copied.
    History().Clear();
    view->SelectOnly({c, a});
    ASSERT_TRUE(view->OnCommand(ID_EDIT_CUT));
    EXPECT_EQ(doc.m_objects.size(), 4u);
    EXPECT_EQ(History().GetCount(), 1);
    EXPECT_EQ(UndoText(), "&Undo Delete");
    ASSERT_TRUE(view->OnCommand(ID_EDIT_PASTE));
    ASSERT_EQ(doc.m_objects.size(), 6u);
    EXPECT_EQ(doc.m_objects[4]->m_position, CRect(1100, 3100, 5100, 4100));
    EXPECT_EQ(doc.m_objects[5]->m_position, CRect(1100, 1100, 2100, 2100));
    ASSERT_TRUE(History().Undo());
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(doc.m_objects.size(), 6u);
    EXPECT_EQ(doc.m_objects[0]->m_position, CRect(1000, 1000, 2000, 2000));
    EXPECT_EQ(doc.m_objects[2]->m_position, CRect(1000, 3000, 5000, 4000));

    // Without a clipboard the view can neither copy nor paste.
    host.clipboard = nullptr;
    view->SelectOnly({doc.m_objects[0]});
    EXPECT_FALSE(view->CopySelection());
    EXPECT_FALSE(State(ID_EDIT_PASTE).enabled);
}

std::string MenuText(const std::vector<CMenuItem>& items)
{
    std::string out;
    for (const CMenuItem& item : items) {
        if (!out.empty()) out += "; ";
        out += item.text;
        if (!item.items.empty()) out += "(" + MenuText(item.items) + ")";
    }
    return out;
}

TEST_F(CommandFixture, TheRightButtonShowsWhatApplies)
{
    const struct {
        std::vector<CDrawObj*> selection;
        const char* menu;  // empty: no menu
    } cases[] = {
        {{}, ""},
        {{a},
         "&Property; Lock; Align(Label Horiz. Center; Label Vert. Center; Label Horiz. Left; Label Horiz. Right; "
         "Label Vert. Top; Label Vert. Bottom); Rotate And Layer(90 Degrees Counter Clockwise; 90 Degrees "
         "Clockwise; 180 Degrees; Move To Front; Move Forward)"},
        {{g},
         "&Property; &Ungroup; Lock; Align(Label Horiz. Center; Label Vert. Center; Label Horiz. Left; Label "
         "Horiz. Right; Label Vert. Top; Label Vert. Bottom); Rotate And Layer(90 Degrees Counter Clockwise; 90 "
         "Degrees Clockwise; 180 Degrees; Move To Back; Move Back)"},
        {{a, b, c},
         "&Property; &Group; Lock; Align(Align Left; Align Right; Align Top; Align Bottom; Align Horiz. Center; "
         "Align Vert. Center; Label Horiz. Center; Label Vert. Center; Label Horiz. Left; Label Horiz. Right; "
         "Label Vert. Top; Label Vert. Bottom); Vert And Space(Same Width; Same Height; Both Same; Horizontal; "
         "Vertical); Rotate And Layer(90 Degrees Counter Clockwise; 90 Degrees Clockwise; 180 Degrees)"},
    };
    for (const auto& k : cases) {
        host.menus.clear();
        view->SelectOnly(k.selection);
        view->OnContextMenu(CPoint(300, 300));
        if (*k.menu == 0) {
            EXPECT_TRUE(host.menus.empty());
            continue;
        }
        ASSERT_EQ(host.menus.size(), 1u);
        EXPECT_EQ(host.menus[0].first, CPoint(300, 300));
        EXPECT_EQ(MenuText(host.menus[0].second), k.menu);
    }
    // Each entry carries its command.
    view->SelectOnly({a, b});
    const std::vector<CMenuItem> items = view->ContextMenuItems();
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[0].commandId, ID_PROPERTY);
    EXPECT_EQ(items[1].commandId, ID_GROUP);
    // The lock entry reads what it will do; the rulers show no menu.
    a->m_dwFlags |= OF_LOCKED;
    b->m_dwFlags |= OF_LOCKED;
    EXPECT_EQ(view->ContextMenuItems()[2].text, "Unlock");
    host.menus.clear();
    view->OnContextMenu(CPoint(5, 300));
    EXPECT_TRUE(host.menus.empty());
    // Print-only mode leaves nothing to show.
    settings.printOnly = true;
    MakeView();
    view->SelectOnly({doc.m_objects[0], doc.m_objects[1]});
    view->OnContextMenu(CPoint(300, 300));
    EXPECT_TRUE(host.menus.empty());
}

TEST_F(CommandFixture, DroppedObjectsLandWhereTheyAreDropped)
{
    a->m_dwFlags |= OF_LOCKED;
    const std::vector<std::uint8_t> data = WriteObjects(doc, {a, t});
    EXPECT_TRUE(view->CanDrop(true));
    EXPECT_FALSE(view->CanDrop(false));
    const CPoint drop = At(CPoint(6500, 5000));
    ASSERT_TRUE(view->OnDrop(data, drop));
    ASSERT_EQ(doc.m_objects.size(), 7u);
    CDrawObj* droppedA = doc.m_objects[5];
    CDrawObj* droppedT = doc.m_objects[6];
    // The union's top-left corner is at the drop point; the locked one moved
    // with the rest.
    const CPoint corner = Units(drop);
    const CSize shift = corner - CPoint(1000, 500);
    CRect expectedA = a->m_position, expectedT = t->m_position;
    expectedA.OffsetRect(shift.cx, shift.cy);
    expectedT.OffsetRect(shift.cx, shift.cy);
    EXPECT_EQ(droppedA->m_position, expectedA);
    EXPECT_EQ(droppedT->m_position, expectedT);
    EXPECT_TRUE(droppedA->IsLocked());
    EXPECT_EQ(droppedT->m_variables, t->m_variables);
    EXPECT_EQ(Selection(), (std::vector<CDrawObj*>{droppedA, droppedT}));
    EXPECT_EQ(UndoText(), "&Undo Paste");
    EXPECT_EQ(clipboard.m_nWrites, 0);
    EXPECT_TRUE(IdsAreUnique(doc));
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(doc.m_objects.size(), 5u);
    ASSERT_TRUE(History().Redo());
    ASSERT_EQ(doc.m_objects.size(), 7u);
    EXPECT_EQ(doc.m_objects[6]->m_position, expectedT);

    // Data that is not a whole object list is refused.
    EXPECT_FALSE(view->OnDrop({1, 2, 3}, drop));
    EXPECT_FALSE(view->OnDrop({}, drop));
    EXPECT_EQ(doc.m_objects.size(), 7u);
    EXPECT_EQ(History().GetCount(), 1);
}

}  // namespace
