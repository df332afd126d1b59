#include "editor/steps_state.h"

#include <algorithm>

#include "data/variable.h"
#include "editor/edit_view.h"
#include "editor/object_state.h"
#include "model/drawobj.h"
#include "model/drawtext.h"
#include "platform/archive.h"

namespace {

// ---- the format bar's text attributes ----------------------------------------

// One row per attribute: how a text takes it; true when it changed.
struct TextAttributeRow {
    int code;
    bool (*apply)(CDrawText& text, const CTextAttribute& a);
};

template <class T>
bool Assign(T& field, T value)
{
    if (field == value) return false;
    field = value;
    return true;
}

bool SetStyleBit(CDrawText& text, int bit, int on)
{
    return Assign(text.m_nStyle, on ? (text.m_nStyle | bit) : (text.m_nStyle & ~bit));
}

const TextAttributeRow kTextAttributes[] = {
    {STEP_TEXT_COLOR, [](CDrawText& t, const CTextAttribute& a) { return Assign(t.m_crText, COLORREF(a.value)); }},
    {STEP_FONT, [](CDrawText& t, const CTextAttribute& a) { return Assign(t.m_strFontName, a.face); }},
    {STEP_FONT_SIZE, [](CDrawText& t, const CTextAttribute& a) { return Assign(t.m_nFontHeight, a.value); }},
    {STEP_BOLD, [](CDrawText& t, const CTextAttribute& a) { return SetStyleBit(t, TS_BOLD, a.value); }},
    {STEP_ITALIC, [](CDrawText& t, const CTextAttribute& a) { return SetStyleBit(t, TS_ITALIC, a.value); }},
    {STEP_UNDERLINE, [](CDrawText& t, const CTextAttribute& a) { return Assign(t.m_bUnderline, a.value ? 1 : 0); }},
    {STEP_REVERSE, [](CDrawText& t, const CTextAttribute& a) { return SetStyleBit(t, TS_WHITE_ON_BLACK, a.value); }},
    {STEP_TEXT_LEFT, [](CDrawText& t, const CTextAttribute&) { return Assign(t.m_nAlign, int(TEXT_ALIGN_LEFT)); }},
    {STEP_TEXT_RIGHT, [](CDrawText& t, const CTextAttribute&) { return Assign(t.m_nAlign, int(TEXT_ALIGN_RIGHT)); }},
    {STEP_TEXT_CENTER, [](CDrawText& t, const CTextAttribute&) { return Assign(t.m_nAlign, int(TEXT_ALIGN_CENTER)); }},
    {STEP_TEXT_FULL, [](CDrawText& t, const CTextAttribute&) { return Assign(t.m_nAlign, int(TEXT_ALIGN_FULL)); }},
};

// Whether a switch attribute is on in a text (for kToggle).
bool IsOn(int code, const CDrawText& t)
{
    switch (code) {
    case STEP_BOLD: return (t.m_nStyle & TS_BOLD) != 0;
    case STEP_ITALIC: return (t.m_nStyle & TS_ITALIC) != 0;
    case STEP_UNDERLINE: return t.m_bUnderline != 0;
    case STEP_REVERSE: return (t.m_nStyle & TS_WHITE_ON_BLACK) != 0;
    default: return false;
    }
}

std::vector<std::uint8_t> FormatBytes(const CLabelFormat& format)
{
    CLabelFormat copy(format);
    std::vector<std::uint8_t> bytes;
    CArchive ar(&bytes);
    copy.Serialize(ar);
    return bytes;
}

}  // namespace

// ---- changes of objects --------------------------------------------------------

CObjectEditStep::CObjectEditStep(int code, CKVDoc& doc, CEditingView* view, std::vector<int> targets, ObjectEdit edit)
    : CEditStep(code, doc, view), m_targets(std::move(targets)), m_edit(std::move(edit))
{
}

CObjectEditStep::~CObjectEditStep() = default;

BOOL CObjectEditStep::Do()
{
    std::vector<CDrawObj*> objects;
    for (int index : m_targets) {
        CDrawObj* obj = ObjectAt(index);
        if (!obj) return FALSE;
        objects.push_back(obj);
    }
    if (objects.empty() || !m_edit) return FALSE;
    m_before.clear();
    for (const CDrawObj* obj : objects) m_before.push_back(std::make_unique<CObjectState>(*m_pDocument, obj, true));
    m_variablesBefore = std::make_unique<CVariableContents>(*m_pDocument);
    const bool changed = m_edit(*m_pDocument, objects);
    m_after.clear();
    for (const CDrawObj* obj : objects) m_after.push_back(std::make_unique<CObjectState>(*m_pDocument, obj, true));
    m_variablesAfter = std::make_unique<CVariableContents>(*m_pDocument);
    bool differs = !m_variablesAfter->SameAs(*m_variablesBefore);
    for (size_t i = 0; i < m_before.size(); ++i) differs = differs || !m_after[i]->SameAs(*m_before[i]);
    if (!changed) {
        // A cancelled edit leaves nothing behind, whatever it touched.
        if (differs) Restore(m_before, m_variablesBefore.get());
        return FALSE;
    }
    return differs ? TRUE : FALSE;
}

void CObjectEditStep::Restore(const std::vector<std::unique_ptr<CObjectState>>& states,
                              const CVariableContents* variables)
{
    for (size_t i = 0; i < states.size() && i < m_targets.size(); ++i)
        if (CDrawObj* obj = ObjectAt(m_targets[i])) states[i]->RestoreInto(*m_pDocument, obj, m_pView);
    // Variables of other objects the change wrote into.
    if (variables) variables->RestoreInto(*m_pDocument);
}

BOOL CObjectEditStep::Undo()
{
    if (m_before.empty()) return FALSE;
    Restore(m_before, m_variablesBefore.get());
    return TRUE;
}

BOOL CObjectEditStep::Redo()
{
    if (m_after.empty()) return FALSE;
    Restore(m_after, m_variablesAfter.get());
    return TRUE;
}

std::unique_ptr<CEditStep> MakePropertyStep(CKVDoc& doc, CEditingView* view, ObjectEdit edit)
{
    auto step = std::make_unique<CObjectEditStep>(STEP_PROPERTY, doc, view, std::vector<int>(), std::move(edit));
    if (!step->m_selection.empty()) step->m_targets = {step->m_selection.front()};
    return step;
}

std::unique_ptr<CEditStep> MakeChangeDataStep(CKVDoc& doc, CEditingView* view, ObjectEdit edit)
{
    auto step = std::make_unique<CObjectEditStep>(STEP_CHANGE_DATA, doc, view, std::vector<int>(), std::move(edit));
    if (!step->m_selection.empty()) step->m_targets = {step->m_selection.front()};
    return step;
}

std::unique_ptr<CEditStep> MakeTextAttributeStep(int code, CKVDoc& doc, CEditingView* view,
                                                 const CTextAttribute& attribute)
{
    const TextAttributeRow* row = nullptr;
    for (const TextAttributeRow& r : kTextAttributes)
        if (r.code == code) row = &r;
    ObjectEdit edit = [row, code, attribute](CKVDoc& d, const std::vector<CDrawObj*>& objects) {
        if (!row) return false;
        CTextAttribute a = attribute;
        if (a.value == CTextAttribute::kToggle) {
            const auto* master = objects.empty() ? nullptr : dynamic_cast<const CDrawText*>(objects.front());
            a.value = master && IsOn(code, *master) ? 0 : 1;
        }
        bool changed = false;
        for (CDrawObj* obj : objects) {
            auto* text = dynamic_cast<CDrawText*>(obj);
            if (!text || !row->apply(*text, a)) continue;
            changed = true;
            d.InvalidateObject(text);
            text->RecalcSize();
            d.InvalidateObject(text);
        }
        return changed;
    };
    auto step = std::make_unique<CObjectEditStep>(code, doc, view, std::vector<int>(), std::move(edit));
    for (int index : step->m_selection)
        if (dynamic_cast<const CDrawText*>(doc.m_objects[size_t(index)])) step->m_targets.push_back(index);
    return step;
}

// ---- label setup ---------------------------------------------------------------

CLabelSetupStep::CLabelSetupStep(CKVDoc& doc, CEditingView* view, FormatEdit edit)
    : CEditStep(STEP_LABEL_SETUP, doc, view), m_edit(std::move(edit))
{
}

CLabelSetupStep::~CLabelSetupStep() = default;

BOOL CLabelSetupStep::Do()
{
    if (!m_edit) return FALSE;
    auto before = std::make_unique<CLabelFormat>(m_pDocument->m_format);
    auto after = std::make_unique<CLabelFormat>(*before);
    if (!m_edit(*after) || FormatBytes(*after) == FormatBytes(*before)) return FALSE;
    m_before = std::move(before);
    m_after = std::move(after);
    Apply(*m_after);
    return TRUE;
}

BOOL CLabelSetupStep::Undo()
{
    if (!m_before) return FALSE;
    Apply(*m_before);
    return TRUE;
}

BOOL CLabelSetupStep::Redo()
{
    if (!m_after) return FALSE;
    Apply(*m_after);
    return TRUE;
}

void CLabelSetupStep::Apply(const CLabelFormat& format)
{
    CKVDoc& doc = *m_pDocument;
    const CLabelFormat& was = doc.m_format;
    const bool printerChanged = was.m_strPrinter != format.m_strPrinter || was.m_nLanguage != format.m_nLanguage ||
                                was.m_nHDpi != format.m_nHDpi || was.m_nVDpi != format.m_nVDpi ||
                                was.IsWindowsDriverMode() != format.IsWindowsDriverMode();
    // Ids given since the format was copied stay given: the counter never
    // goes back, or two objects would share an id.
    const int nextId = std::max(was.m_nNextID, format.m_nNextID);
    doc.RotateAll(doc.m_objects, 0, doc.GetOrientation());
    doc.m_format = format;
    doc.m_format.m_nNextID = nextId;
    const int orientation = doc.GetOrientation();
    doc.RotateAll(doc.m_objects, orientation, 0);
    doc.m_format.BuildTemplateObjects(doc.m_templates);
    for (CDrawObj* t : doc.m_templates) t->m_pDocument = &doc;
    doc.RotateAll(doc.m_templates, orientation, 0);
    if (printerChanged) doc.OnPrinterChanged();
    doc.m_bModified = true;
    RepaintAllViews(true);
}

// ---- data source ----------------------------------------------------------------

CDatabaseStep::CDatabaseStep(int code, CKVDoc& doc, CEditingView* view, DatabaseEdit edit)
    : CEditStep(code, doc, view), m_edit(std::move(edit))
{
}

BOOL CDatabaseStep::Do()
{
    if (!m_edit) return FALSE;
    m_before = m_pDocument->GetDataSourceSettings();
    m_after = m_before;
    if (!m_edit(m_after)) return FALSE;
    if (!m_pDocument->ChangeDatabaseSetup(m_after)) return FALSE;
    RepaintAllViews(false);
    return TRUE;
}

BOOL CDatabaseStep::Undo()
{
    m_pDocument->ChangeDatabaseSetup(m_before);
    RepaintAllViews(false);
    return TRUE;
}

BOOL CDatabaseStep::Redo()
{
    m_pDocument->ChangeDatabaseSetup(m_after);
    RepaintAllViews(false);
    return TRUE;
}

std::unique_ptr<CEditStep> MakeDeleteDatabaseStep(CKVDoc& doc, CEditingView* view)
{
    return std::make_unique<CDatabaseStep>(STEP_DATABASE_DELETE, doc, view, [](CDataSourceSettings& settings) {
        settings = CDataSourceSettings::Deleted();
        return true;
    });
}

// ---- values typed at the print prompt ----------------------------------------------

CInputPromptStep::CInputPromptStep(CKVDoc& doc, CEditingView* view,
                                   const std::vector<std::pair<CVariable*, std::string>>& values)
    : CEditStep(STEP_INPUT_PROMPT, doc, view)
{
    for (const auto& [var, value] : values)
        if (var) m_values.push_back(Value{var->m_nID, var->m_strData, value});
}

bool CInputPromptStep::Set(bool after)
{
    bool changed = false;
    for (const Value& v : m_values)
        changed = m_pDocument->SetInputValue(m_pDocument->FindVariableById(v.id), after ? v.after : v.before) || changed;
    return changed;
}

BOOL CInputPromptStep::Do() { return Set(true) ? TRUE : FALSE; }

BOOL CInputPromptStep::Undo()
{
    Set(false);
    return TRUE;
}

BOOL CInputPromptStep::Redo()
{
    Set(true);
    return TRUE;
}

// ---- serial numbers after printing ---------------------------------------------

CSerialAdvanceStep::CSerialAdvanceStep(CKVDoc& doc, CEditingView* view, int labels, int total)
    : CEditStep(STEP_SERIAL_ADVANCE, doc, view), m_nLabels(labels), m_nTotal(total)
{
}

BOOL CSerialAdvanceStep::Do()
{
    m_advance = m_pDocument->AdvanceAfterPrint(m_nLabels, m_nTotal);
    bool changed = m_advance.firstRecordBefore != m_advance.firstRecordAfter;
    for (const CKVDoc::SerialAdvance::Value& v : m_advance.values) changed = changed || v.before != v.after;
    return changed ? TRUE : FALSE;
}

BOOL CSerialAdvanceStep::Undo()
{
    m_pDocument->UndoAdvanceAfterPrint(m_advance);
    return TRUE;
}

BOOL CSerialAdvanceStep::Redo()
{
    m_pDocument->RedoAdvanceAfterPrint(m_advance);
    return TRUE;
}

// ---- order of the print-time prompts ------------------------------------------------

CVarOrderStep::CVarOrderStep(CKVDoc& doc, CEditingView* view, std::vector<CVariable*> order)
    : CEditStep(STEP_VAR_ORDER, doc, view), m_order(std::move(order))
{
}

BOOL CVarOrderStep::Do()
{
    std::vector<CVariable*>& list = m_pDocument->m_variables;
    std::vector<size_t> places;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->NeedsInput()) places.push_back(i);
    // The new order must hold the prompted variables, each once.
    std::vector<CVariable*> prompted;
    for (size_t place : places) prompted.push_back(list[place]);
    std::vector<CVariable*> given = m_order;
    std::sort(prompted.begin(), prompted.end());
    std::sort(given.begin(), given.end());
    if (prompted != given) return FALSE;

    m_before.clear();
    for (const CVariable* v : list) m_before.push_back(v->m_nID);
    std::vector<CVariable*> arranged = list;
    for (size_t k = 0; k < places.size(); ++k) arranged[places[k]] = m_order[k];
    if (arranged == list) return FALSE;
    list = arranged;
    m_after.clear();
    for (const CVariable* v : list) m_after.push_back(v->m_nID);
    m_pDocument->m_bModified = true;
    return TRUE;
}

void CVarOrderStep::Arrange(const std::vector<int>& ids)
{
    std::vector<CVariable*>& list = m_pDocument->m_variables;
    std::vector<CVariable*> arranged;
    for (int id : ids)
        if (CVariable* v = m_pDocument->FindVariableById(id)) arranged.push_back(v);
    for (CVariable* v : list)
        if (std::find(arranged.begin(), arranged.end(), v) == arranged.end()) arranged.push_back(v);
    list = arranged;
    m_pDocument->m_bModified = true;
}

BOOL CVarOrderStep::Undo()
{
    Arrange(m_before);
    return TRUE;
}

BOOL CVarOrderStep::Redo()
{
    Arrange(m_after);
    return TRUE;
}
