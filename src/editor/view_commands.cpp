// The editing view's commands: the table, their enabling rules, carrying
// them out, the pop-up menu, the clipboard and drops.
#include "editor/view_commands.h"

#include <algorithm>
#include <iterator>

#include "data/variable.h"
#include "editor/object_transfer.h"
#include "editor/steps_arrange.h"
#include "editor/steps_objects.h"
#include "editor/steps_state.h"
#include "editor/undo_manager.h"
#include "editor/view_label.h"
#include "model/document.h"
#include "model/drawgroup.h"
#include "model/drawtext.h"
#include "resources/strings.h"

namespace {

const CDrawText* FirstText(const std::vector<CDrawObj*>& selection)
{
    for (const CDrawObj* obj : selection)
        if (const auto* text = dynamic_cast<const CDrawText*>(obj)) return text;
    return nullptr;
}

// Whether a text has the attribute a format-bar step sets.
bool TextHas(const CDrawText& t, int step)
{
    switch (step) {
    case STEP_BOLD: return (t.m_nStyle & TS_BOLD) != 0;
    case STEP_ITALIC: return (t.m_nStyle & TS_ITALIC) != 0;
    case STEP_UNDERLINE: return t.m_bUnderline != 0;
    case STEP_REVERSE: return (t.m_nStyle & TS_WHITE_ON_BLACK) != 0;
    case STEP_TEXT_LEFT: return t.m_nAlign == TEXT_ALIGN_LEFT;
    case STEP_TEXT_RIGHT: return t.m_nAlign == TEXT_ALIGN_RIGHT;
    case STEP_TEXT_CENTER: return t.m_nAlign == TEXT_ALIGN_CENTER;
    case STEP_TEXT_FULL: return t.m_nAlign == TEXT_ALIGN_FULL;
    default: return false;
    }
}

}  // namespace

// What the command rows call: the makers of their steps and the commands
// that do more (or other) than hand over one step.
struct ViewCommandRunner {
    using StepPtr = std::unique_ptr<CEditStep>;
    static CKVDoc& Doc(CLabelView& v) { return *v.m_pDocument; }

    template <class Step>
    static StepPtr Coded(CLabelView& v, int code) { return std::make_unique<Step>(code, Doc(v), &v); }
    template <class Step>
    static StepPtr Plain(CLabelView& v, int) { return std::make_unique<Step>(Doc(v), &v); }
    static StepPtr Paste(CLabelView& v, int)
    {
        return std::make_unique<CPasteStep>(Doc(v), &v, v.m_host ? v.m_host->GetClipboard() : nullptr);
    }
    static StepPtr DeleteDatabase(CLabelView& v, int) { return MakeDeleteDatabaseStep(Doc(v), &v); }
    static StepPtr TextSwitch(CLabelView& v, int code)
    {
        return MakeTextAttributeStep(code, Doc(v), &v, CTextAttribute{CTextAttribute::kToggle, {}});
    }
    static StepPtr TextAlign(CLabelView& v, int code) { return MakeTextAttributeStep(code, Doc(v), &v, {}); }

    static void Copy(CLabelView& v, const CViewCommand&) { v.CopySelection(); }
    static void Cut(CLabelView& v, const CViewCommand&)
    {
        if (!v.CopySelection()) return;
        v.Execute(std::make_unique<CDeleteStep>(Doc(v), &v));
    }
    static void SelectAll(CLabelView& v, const CViewCommand&) { v.SelectAll(); }
    static void Properties(CLabelView& v, const CViewCommand&)
    {
        if (!v.m_selection.empty()) v.m_selection.front()->OnOpen(&v);
    }
    static void LabelSetup(CLabelView& v, const CViewCommand&)
    {
        if (IViewHost* host = v.m_host)
            v.Execute(std::make_unique<CLabelSetupStep>(Doc(v), &v,
                                                        [host](CLabelFormat& f) { return host->EditLabelSetup(f); }));
    }
    static void DatabaseSetup(CLabelView& v, const CViewCommand&)
    {
        if (IViewHost* host = v.m_host)
            v.Execute(std::make_unique<CDatabaseStep>(STEP_DATABASE_SETUP, Doc(v), &v, [host](CDataSourceSettings& s) {
                return host->EditDatabaseSetup(s);
            }));
    }
    static void PromptOrder(CLabelView& v, const CViewCommand&)
    {
        if (!v.m_host) return;
        std::vector<CVariable*> order;
        for (const auto& [index, var] : Doc(v).CollectInputVariables()) order.push_back(var);
        if (v.m_host->EditPromptOrder(order)) v.Execute(std::make_unique<CVarOrderStep>(Doc(v), &v, order));
    }
    static void TextColour(CLabelView& v, const CViewCommand&)
    {
        const CDrawText* text = FirstText(v.m_selection);
        if (!v.m_host || !text) return;
        COLORREF colour = text->m_crText;
        if (v.m_host->ChooseColour(colour))
            v.Execute(MakeTextAttributeStep(STEP_TEXT_COLOR, Doc(v), &v, CTextAttribute{int(colour), {}}));
    }
    static void Tool(CLabelView& v, const CViewCommand& c) { v.m_state->tool = c.tool; }
    static void ZoomInNow(CLabelView& v, const CViewCommand&) { v.ZoomIn(); }
    static void ZoomOutNow(CLabelView& v, const CViewCommand&)
    {
        v.ZoomOut();
        v.m_state->tool = TOOL_SELECT;
    }
    static void Fit(CLabelView& v, const CViewCommand&) { v.FitInWindow(); }
    static void Undo(CLabelView& v, const CViewCommand&) { CUndoManager::Of(Doc(v)).Undo(); }
    static void Redo(CLabelView& v, const CViewCommand&) { CUndoManager::Of(Doc(v)).Redo(); }
};

namespace {

using R = ViewCommandRunner;
using Rule = CommandRule;

// clang-format off
const CViewCommand kCommands[] = {
    // id                    menu text                          step                    rule                    print-only  make                           run
    {ID_ALIGN_LEFT,          "Align Left",                      STEP_ALIGN_LEFT,        Rule::twoSelected,      false, R::Coded<CAlignStep>,        nullptr, 0},
    {ID_ALIGN_RIGHT,         "Align Right",                     STEP_ALIGN_RIGHT,       Rule::twoSelected,      false, R::Coded<CAlignStep>,        nullptr, 0},
    {ID_ALIGN_TOP,           "Align Top",                       STEP_ALIGN_TOP,         Rule::twoSelected,      false, R::Coded<CAlignStep>,        nullptr, 0},
    {ID_ALIGN_BOTTOM,        "Align Bottom",                    STEP_ALIGN_BOTTOM,      Rule::twoSelected,      false, R::Coded<CAlignStep>,        nullptr, 0},
    {ID_ALIGN_HORZ_CENTER,   "Align Horiz. Center",             STEP_ALIGN_CENTER_HORZ, Rule::twoSelected,      false, R::Coded<CAlignStep>,        nullptr, 0},
    {ID_ALIGN_VERT_CENTER,   "Align Vert. Center",              STEP_ALIGN_CENTER_VERT, Rule::twoSelected,      false, R::Coded<CAlignStep>,        nullptr, 0},
    {ID_SAME_WIDTH,          "Same Width",                      STEP_SAME_WIDTH,        Rule::twoSelected,      false, R::Coded<CSameSizeStep>,     nullptr, 0},
    {ID_SAME_HEIGHT,         "Same Height",                     STEP_SAME_HEIGHT,       Rule::twoSelected,      false, R::Coded<CSameSizeStep>,     nullptr, 0},
    {ID_SAME_SIZE,           "Both Same",                       STEP_SAME_SIZE,         Rule::twoSelected,      false, R::Coded<CSameSizeStep>,     nullptr, 0},
    {ID_SPACE_HORZ,          "Horizontal",                      STEP_SPACE_HORZ,        Rule::threeSelected,    false, R::Coded<CSpaceStep>,        nullptr, 0},
    {ID_SPACE_VERT,          "Vertical",                        STEP_SPACE_VERT,        Rule::threeSelected,    false, R::Coded<CSpaceStep>,        nullptr, 0},
    {ID_LABEL_HORZ_CENTER,   "Label Horiz. Center",             STEP_LABEL_CENTER_HORZ, Rule::anySelected,      false, R::Coded<CLabelAlignStep>,   nullptr, 0},
    {ID_LABEL_VERT_CENTER,   "Label Vert. Center",              STEP_LABEL_CENTER_VERT, Rule::anySelected,      false, R::Coded<CLabelAlignStep>,   nullptr, 0},
    {ID_LABEL_LEFT,          "Label Horiz. Left",               STEP_LABEL_LEFT,        Rule::anySelected,      false, R::Coded<CLabelAlignStep>,   nullptr, 0},
    {ID_LABEL_RIGHT,         "Label Horiz. Right",              STEP_LABEL_RIGHT,       Rule::anySelected,      false, R::Coded<CLabelAlignStep>,   nullptr, 0},
    {ID_LABEL_TOP,           "Label Vert. Top",                 STEP_LABEL_TOP,         Rule::anySelected,      false, R::Coded<CLabelAlignStep>,   nullptr, 0},
    {ID_LABEL_BOTTOM,        "Label Vert. Bottom",              STEP_LABEL_BOTTOM,      Rule::anySelected,      false, R::Coded<CLabelAlignStep>,   nullptr, 0},
    {ID_ROTATE_CCW,          "90 Degrees Counter Clockwise",    STEP_ROTATE_CCW,        Rule::anySelected,      false, R::Coded<CRotateStep>,       nullptr, 0},
    {ID_ROTATE_CW,           "90 Degrees Clockwise",            STEP_ROTATE_CW,         Rule::anySelected,      false, R::Coded<CRotateStep>,       nullptr, 0},
    {ID_ROTATE_180,          "180 Degrees",                     STEP_ROTATE_180,        Rule::anySelected,      false, R::Coded<CRotateStep>,       nullptr, 0},
    {ID_MOVE_TO_FRONT,       "Move To Front",                   STEP_TO_FRONT,          Rule::oneNotLast,       false, R::Coded<COrderStep>,        nullptr, 0},
    {ID_MOVE_FORWARD,        "Move Forward",                    STEP_FORWARD,           Rule::oneNotLast,       false, R::Coded<COrderStep>,        nullptr, 0},
    {ID_MOVE_TO_BACK,        "Move To Back",                    STEP_TO_BACK,           Rule::oneNotFirst,      false, R::Coded<COrderStep>,        nullptr, 0},
    {ID_MOVE_BACK,           "Move Back",                       STEP_BACKWARD,          Rule::oneNotFirst,      false, R::Coded<COrderStep>,        nullptr, 0},
    {ID_GROUP,               "&Group",                          STEP_GROUP,             Rule::twoSelected,      false, R::Plain<CGroupStep>,        nullptr, 0},
    {ID_UNGROUP,             "&Ungroup",                        STEP_UNGROUP,           Rule::groupSelected,    false, R::Plain<CUngroupStep>,      nullptr, 0},
    {ID_LOCK,                "&Lock",                           STEP_LOCK,              Rule::anySelected,      false, R::Plain<CLockStep>,         nullptr, 0},
    {ID_EDIT_CLEAR,          "&Delete",                         STEP_DELETE,            Rule::anySelected,      false, R::Plain<CDeleteStep>,       nullptr, 0},
    {ID_EDIT_CUT,            "Cu&t",                            STEP_DELETE,            Rule::anySelected,      false, nullptr,                     R::Cut, 0},
    {ID_EDIT_COPY,           "&Copy",                           0,                      Rule::anySelected,      true,  nullptr,                     R::Copy, 0},
    {ID_EDIT_PASTE,          "&Paste",                          STEP_PASTE,             Rule::clipboardHasObjects, false, R::Paste,                 nullptr, 0},
    {ID_EDIT_SELECT_ALL,     "Select &All",                     0,                      Rule::documentHasObjects, true, nullptr,                    R::SelectAll, 0},
    {ID_LABEL_NORMAL,        "Normal",                          STEP_LABEL_NORMAL,      Rule::orientation,      false, R::Coded<CLabelOrientationStep>, nullptr, 0},
    {ID_LABEL_CCW,           "90 Degrees Counter Clockwise",    STEP_LABEL_CCW,         Rule::orientation,      false, R::Coded<CLabelOrientationStep>, nullptr, 0},
    {ID_LABEL_CW,            "90 Degrees Clockwise",            STEP_LABEL_CW,          Rule::orientation,      false, R::Coded<CLabelOrientationStep>, nullptr, 0},
    {ID_LABEL_180,           "180 Degrees",                     STEP_LABEL_180,         Rule::orientation,      false, R::Coded<CLabelOrientationStep>, nullptr, 0},
    {ID_LABEL_SETUP,         "&Label Setup...",                 STEP_LABEL_SETUP,       Rule::editing,          false, nullptr,                     R::LabelSetup, 0},
    {ID_DATABASE_SETUP,      "Setup &Database...",              STEP_DATABASE_SETUP,    Rule::editing,          false, nullptr,                     R::DatabaseSetup, 0},
    {ID_DATABASE_DELETE,     "D&elete Database",                STEP_DATABASE_DELETE,   Rule::dataSourceOpen,   false, R::DeleteDatabase,           nullptr, 0},
    {ID_PROPERTY,            "&Property...",                    STEP_PROPERTY,          Rule::anySelected,      false, nullptr,                     R::Properties, 0},
    {ID_VAR_ORDER,           "Input Var &Order by Keyboard",    STEP_VAR_ORDER,         Rule::twoPrompts,       false, nullptr,                     R::PromptOrder, 0},
    {ID_FIT_IN_WINDOW,       "Fit in &window",                  0,                      Rule::always,           true,  nullptr,                     R::Fit, 0},
    // The format bar.
    {ID_TEXT_BOLD,           "Bold",                            STEP_BOLD,              Rule::textSelected,     false, R::TextSwitch,               nullptr, 0},
    {ID_TEXT_ITALIC,         "Italic",                          STEP_ITALIC,            Rule::textSelected,     false, R::TextSwitch,               nullptr, 0},
    {ID_TEXT_UNDERLINE,      "Underline",                       STEP_UNDERLINE,         Rule::textSelected,     false, R::TextSwitch,               nullptr, 0},
    {ID_TEXT_REVERSE,        "Reverse",                         STEP_REVERSE,           Rule::textSelected,     false, R::TextSwitch,               nullptr, 0},
    {ID_TEXT_COLOR,          "Color",                           STEP_TEXT_COLOR,        Rule::textSelected,     false, nullptr,                     R::TextColour, 0},
    {ID_TEXT_LEFT,           "Left",                            STEP_TEXT_LEFT,         Rule::textSelected,     false, R::TextAlign,                nullptr, 0},
    {ID_TEXT_CENTER,         "Center",                          STEP_TEXT_CENTER,       Rule::textSelected,     false, R::TextAlign,                nullptr, 0},
    {ID_TEXT_RIGHT,          "Right",                           STEP_TEXT_RIGHT,        Rule::textSelected,     false, R::TextAlign,                nullptr, 0},
    {ID_TEXT_FULL,           "Full",                            STEP_TEXT_FULL,         Rule::textSelected,     false, R::TextAlign,                nullptr, 0},
    // The tools, and zooming at once.
    {ID_TOOL_SELECT,         "&Select",                         0,                      Rule::tool,             true,  nullptr,                     R::Tool, TOOL_SELECT},
    {ID_TOOL_LINE,           "&Line",                           0,                      Rule::tool,             false, nullptr,                     R::Tool, TOOL_LINE},
    {ID_TOOL_RECT,           "&Rectangle",                      0,                      Rule::tool,             false, nullptr,                     R::Tool, TOOL_RECT},
    {ID_TOOL_BARCODE,        "&Barcode",                        0,                      Rule::tool,             false, nullptr,                     R::Tool, TOOL_BARCODE},
    {ID_TOOL_PICTURE,        "&Picture",                        0,                      Rule::tool,             false, nullptr,                     R::Tool, TOOL_PICTURE},
    {ID_TOOL_TEXT,           "&Text",                           0,                      Rule::tool,             false, nullptr,                     R::Tool, TOOL_TEXT},
    {ID_TOOL_OBLIQUE_LINE,   "&Oblique Line",                   0,                      Rule::tool,             false, nullptr,                     R::Tool, TOOL_OBLIQUE_LINE},
    {ID_TOOL_ZOOM_IN,        "Zoom &In",                        0,                      Rule::tool,             true,  nullptr,                     R::Tool, TOOL_ZOOM_IN},
    {ID_TOOL_DATA,           "&Data",                           0,                      Rule::tool,             true,  nullptr,                     R::Tool, TOOL_DATA},
    {ID_ZOOM_IN,             "Zoom In",                         0,                      Rule::always,           true,  nullptr,                     R::ZoomInNow, 0},
    {ID_ZOOM_OUT,            "Zoom &Out",                       0,                      Rule::always,           true,  nullptr,                     R::ZoomOutNow, 0},
    // The document's history.
    {ID_EDIT_UNDO,           "&Undo",                           0,                      Rule::canUndo,          true,  nullptr,                     R::Undo, 0},
    {ID_EDIT_REDO,           "&Redo",                           0,                      Rule::canRedo,          true,  nullptr,                     R::Redo, 0},
};
// clang-format on

// The pop-up menu of the right button: the object commands, then three
// sub-menus.
struct ContextEntry {
    int commandId;  // 0 for a sub-menu
    const char* text;
    std::vector<int> items;  // a sub-menu's commands
};
const ContextEntry kContextMenu[] = {
    {ID_PROPERTY, "&Property", {}},
    {ID_GROUP, "&Group", {}},
    {ID_UNGROUP, "&Ungroup", {}},
    {ID_LOCK, "&Lock", {}},
    {0, "Align",
     {ID_ALIGN_LEFT, ID_ALIGN_RIGHT, ID_ALIGN_TOP, ID_ALIGN_BOTTOM, ID_ALIGN_HORZ_CENTER, ID_ALIGN_VERT_CENTER,
      ID_LABEL_HORZ_CENTER, ID_LABEL_VERT_CENTER, ID_LABEL_LEFT, ID_LABEL_RIGHT, ID_LABEL_TOP, ID_LABEL_BOTTOM}},
    {0, "Vert And Space", {ID_SAME_WIDTH, ID_SAME_HEIGHT, ID_SAME_SIZE, ID_SPACE_HORZ, ID_SPACE_VERT}},
    {0, "Rotate And Layer",
     {ID_ROTATE_CCW, ID_ROTATE_CW, ID_ROTATE_180, ID_MOVE_TO_FRONT, ID_MOVE_FORWARD, ID_MOVE_TO_BACK, ID_MOVE_BACK}},
};

}  // namespace

std::span<const CViewCommand> ViewCommands() { return kCommands; }

const CViewCommand* FindViewCommand(int id)
{
    for (const CViewCommand& row : kCommands)
        if (row.id == id) return &row;
    return nullptr;
}

// ---- enabling ------------------------------------------------------------------

bool CLabelView::IsEnabled(const CViewCommand& command) const
{
    if (!m_pDocument) return false;
    if (m_settings.printOnly && !command.inPrintOnly) return false;
    const auto& selection = m_selection;
    const auto& objects = m_pDocument->m_objects;
    switch (command.rule) {
    case CommandRule::always:
    case CommandRule::orientation:
    case CommandRule::tool:
        return true;
    case CommandRule::editing: return !m_settings.printOnly;
    case CommandRule::anySelected: return !selection.empty();
    case CommandRule::twoSelected: return selection.size() > 1;
    case CommandRule::threeSelected: return selection.size() > 2;
    case CommandRule::oneNotLast: return selection.size() == 1 && selection.front() != objects.back();
    case CommandRule::oneNotFirst: return selection.size() == 1 && selection.front() != objects.front();
    case CommandRule::groupSelected:
        return std::any_of(selection.begin(), selection.end(),
                           [](const CDrawObj* obj) { return dynamic_cast<const CDrawGroup*>(obj) != nullptr; });
    case CommandRule::clipboardHasObjects: {
        CObjectClipboard* clipboard = m_host ? m_host->GetClipboard() : nullptr;
        return clipboard && clipboard->HasObjectData();
    }
    case CommandRule::documentHasObjects: return !objects.empty();
    case CommandRule::dataSourceOpen: return m_pDocument->HasRecordSource();
    case CommandRule::twoPrompts: return m_pDocument->CollectInputVariables().size() >= 2;
    case CommandRule::textSelected: return FirstText(selection) != nullptr;
    case CommandRule::canUndo: return CUndoManager::Of(*m_pDocument).CanUndo() != FALSE;
    case CommandRule::canRedo: return CUndoManager::Of(*m_pDocument).CanRedo() != FALSE;
    }
    return false;
}

CLabelView::CommandState CLabelView::GetCommandState(int commandId) const
{
    CommandState state;
    const CViewCommand* command = FindViewCommand(commandId);
    if (!command) return state;
    state.enabled = IsEnabled(*command);
    state.text = command->text;
    switch (command->rule) {
    case CommandRule::orientation:
        state.checked = m_pDocument && m_pDocument->GetOrientation() == CLabelOrientationStep::OrientationOf(command->step);
        break;
    case CommandRule::tool:
        state.checked = m_state->tool == command->tool;
        break;
    case CommandRule::textSelected:
        if (const CDrawText* text = FirstText(m_selection)) state.checked = TextHas(*text, command->step);
        break;
    case CommandRule::canUndo:
        if (m_pDocument) state.text = CUndoManager::Of(*m_pDocument).GetUndoText();
        break;
    case CommandRule::canRedo:
        if (m_pDocument) state.text = CUndoManager::Of(*m_pDocument).GetRedoText();
        break;
    default:
        break;
    }
    if (command->id == ID_LOCK) {
        const bool anyUnlocked =
            std::any_of(m_selection.begin(), m_selection.end(), [](const CDrawObj* obj) { return !obj->IsLocked(); });
        state.text = LoadKvString(anyUnlocked || m_selection.empty() ? IDS_LOCK : IDS_UNLOCK);
    }
    return state;
}

bool CLabelView::OnCommand(int commandId)
{
    const CViewCommand* command = FindViewCommand(commandId);
    if (!command || !IsEnabled(*command)) return false;
    // The label's own orientation is checked and does nothing.
    if (command->rule == CommandRule::orientation && GetCommandState(commandId).checked) return true;
    if (command->make)
        Execute(command->make(*this, command->step));
    else if (command->run)
        command->run(*this, *command);
    return true;
}

bool CLabelView::SetTextFont(const std::string& face)
{
    if (!m_pDocument || m_settings.printOnly || !FirstText(m_selection)) return false;
    return Execute(MakeTextAttributeStep(STEP_FONT, *m_pDocument, this, CTextAttribute{0, face}));
}

bool CLabelView::SetTextFontSize(int size)
{
    if (!m_pDocument || m_settings.printOnly || !FirstText(m_selection)) return false;
    return Execute(MakeTextAttributeStep(STEP_FONT_SIZE, *m_pDocument, this, CTextAttribute{size, {}}));
}

// ---- the pop-up menu -------------------------------------------------------------

std::vector<CMenuItem> CLabelView::ContextMenuItems() const
{
    auto item = [this](int id, const char* text) {
        const CommandState state = GetCommandState(id);
        CMenuItem out;
        out.commandId = id;
        // The lock entry says what it will do.
        out.text = id == ID_LOCK ? state.text : text;
        out.checked = state.checked;
        return std::pair<bool, CMenuItem>(state.enabled, out);
    };
    std::vector<CMenuItem> menu;
    for (const ContextEntry& entry : kContextMenu) {
        if (entry.commandId) {
            if (auto [enabled, out] = item(entry.commandId, entry.text); enabled) menu.push_back(out);
            continue;
        }
        CMenuItem sub;
        sub.text = entry.text;
        for (int id : entry.items)
            if (auto [enabled, out] = item(id, FindViewCommand(id)->text); enabled) sub.items.push_back(out);
        if (!sub.items.empty()) menu.push_back(sub);
    }
    return menu;
}

// ---- clipboard and drops -----------------------------------------------------------

bool CLabelView::CopySelection()
{
    CObjectClipboard* clipboard = m_host ? m_host->GetClipboard() : nullptr;
    if (!m_pDocument || !clipboard || m_selection.empty()) return false;
    clipboard->SetObjectData(WriteObjects(*m_pDocument, m_selection));
    return true;
}

bool CLabelView::CanDrop(bool hasObjectFormat) const
{
    return hasObjectFormat && m_pDocument && !m_settings.printOnly;
}

namespace {

// The dropped data as the source a paste reads.
class CDroppedObjects : public CObjectClipboard {
public:
    explicit CDroppedObjects(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}
    bool GetObjectData(std::vector<std::uint8_t>& bytes) override
    {
        bytes = m_bytes;
        return !bytes.empty();
    }
    void SetObjectData(const std::vector<std::uint8_t>&) override {}

private:
    const std::vector<std::uint8_t>& m_bytes;
};

}  // namespace

bool CLabelView::OnDrop(const std::vector<std::uint8_t>& objectData, CPoint client)
{
    if (!CanDrop(true) || objectData.empty()) return false;
    CDroppedObjects source(objectData);
    return Execute(std::make_unique<CPasteStep>(*m_pDocument, this, &source, ClientToLabel(client)));
}
