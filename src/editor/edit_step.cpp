#include "editor/edit_step.h"

#include <algorithm>
#include <iterator>

#include "editor/edit_view.h"
#include "model/document.h"
#include "model/drawgroup.h"
#include "model/drawobj.h"
#include "resources/strings.h"

namespace {

struct StepRow {
    int code;
    int nameId;
};

// One row per kind of step: its code and the string id of its name. A size
// step of a barcode takes the name "Change Barcode Size" (20342) instead.
const StepRow kSteps[] = {
    {STEP_ADD_BARCODE, 20306},     {STEP_ADD_TEXT, 20304},          {STEP_ADD_LINE, 20305},
    {STEP_ADD_RECT, 20302},        {STEP_ADD_PICTURE, 20303},       {STEP_ADD_DIAGONAL, 20305},
    {STEP_CANCEL, 0},              {STEP_GROUP, 20308},             {STEP_UNGROUP, 20315},
    {STEP_MOVE, 20300},            {STEP_SIZE, 20301},              {STEP_PROPERTY, 20316},
    {STEP_PASTE, 20310},           {STEP_DELETE, 20307},            {STEP_COPY, 20357},
    {STEP_LOCK, 20319},            {STEP_LABEL_SETUP, 20309},       {STEP_CLOSE, 20340},
    {STEP_DATABASE_SETUP, 20334},  {STEP_DATABASE_DELETE, 20350},   {STEP_INPUT_PROMPT, 20317},
    {STEP_SERIAL_ADVANCE, 20318},  {STEP_CHANGE_DATA, 20349},       {STEP_TEXT_COLOR, 20347},
    {STEP_FONT, 20335},            {STEP_FONT_SIZE, 20336},         {STEP_BOLD, 20337},
    {STEP_ITALIC, 20338},          {STEP_UNDERLINE, 20339},         {STEP_REVERSE, 20348},
    {STEP_TEXT_LEFT, 20343},       {STEP_TEXT_RIGHT, 20344},        {STEP_TEXT_CENTER, 20345},
    {STEP_TEXT_FULL, 20346},       {STEP_ALIGN_TOP, 20320},         {STEP_ALIGN_LEFT, 20324},
    {STEP_ALIGN_RIGHT, 20325},     {STEP_ALIGN_BOTTOM, 20321},      {STEP_ALIGN_CENTER_HORZ, 20322},
    {STEP_ALIGN_CENTER_VERT, 20323}, {STEP_SPACE_HORZ, 20333},      {STEP_SPACE_VERT, 20332},
    {STEP_SAME_WIDTH, 20330},      {STEP_SAME_HEIGHT, 20331},       {STEP_SAME_SIZE, 20329},
    {STEP_LABEL_CENTER_HORZ, 20351}, {STEP_LABEL_CENTER_VERT, 20352}, {STEP_TO_FRONT, 20313},
    {STEP_TO_BACK, 20314},         {STEP_FORWARD, 20312},           {STEP_BACKWARD, 20311},
    {STEP_ROTATE_CCW, 20327},      {STEP_ROTATE_CW, 20328},         {STEP_ROTATE_180, 20326},
    {STEP_LABEL_NORMAL, 20354},    {STEP_LABEL_CCW, 20355},         {STEP_LABEL_CW, 20356},
    {STEP_LABEL_180, 20353},       {STEP_LABEL_LEFT, 20358},        {STEP_LABEL_TOP, 20360},
    {STEP_LABEL_RIGHT, 20359},     {STEP_LABEL_BOTTOM, 20361},      {STEP_VAR_ORDER, 20362},
};

void SetLockedTree(CDrawObj* obj, std::vector<std::pair<CDrawObj*, DWORD>>& saved)
{
    saved.emplace_back(obj, obj->m_dwFlags);
    obj->m_dwFlags &= ~DWORD(OF_LOCKED);
    if (auto* g = dynamic_cast<CDrawGroup*>(obj))
        for (CDrawObj* child : g->m_children) SetLockedTree(child, saved);
}

}  // namespace

int StepNameId(int code)
{
    for (const StepRow& row : kSteps)
        if (row.code == code) return row.nameId;
    return 0;
}

std::vector<int> StepCodes()
{
    std::vector<int> codes;
    for (const StepRow& row : kSteps) codes.push_back(row.code);
    return codes;
}

// ---- the step base ---------------------------------------------------------

CEditStep::CEditStep(int code, CKVDoc& doc, CEditingView* view)
    : m_nCode(code), m_pDocument(&doc), m_pView(view)
{
    if (const int id = StepNameId(code)) m_strName = LoadKvString(id);
    if (view) m_selection = IndexesOf(view->GetSelection());
    m_selectionAfter = m_selection;
}

CEditStep::~CEditStep() = default;

BOOL CEditStep::OnClose(BOOL)
{
    m_bMergeable = FALSE;
    return TRUE;
}

BOOL CEditStep::IsSameSelection(const CEditStep& other) const
{
    return m_selectionAfter == other.m_selection ? TRUE : FALSE;
}

BOOL CEditStep::Merge(CEditStep&) { return FALSE; }

BOOL CEditStep::CanMerge(const CEditStep& other) const
{
    return m_bMergeable && m_pDocument == other.m_pDocument && IsSameSelection(other) ? TRUE : FALSE;
}

void CEditStep::Reselect(BOOL undone)
{
    if (!m_pView) return;
    std::vector<CDrawObj*> objects;
    for (int index : undone ? m_selection : m_selectionAfter)
        if (CDrawObj* obj = ObjectAt(index)) objects.push_back(obj);
    m_pView->SelectOnly(objects);
}

BOOL CEditStep::Do() { return FALSE; }

BOOL CEditStep::Undo() { return FALSE; }

BOOL CEditStep::Redo() { return Do(); }

BOOL CEditStep::IsUndoable() const { return m_bUndoable; }

std::string CEditStep::GetName() const { return m_strName; }

void CEditStep::NoteSelectionAfter()
{
    if (m_pView) m_selectionAfter = IndexesOf(m_pView->GetSelection());
}

void CEditStep::ForgetView(const CEditingView* view)
{
    if (m_pView == view) m_pView = nullptr;
}

CDrawObj* CEditStep::ObjectAt(int index) const
{
    const auto& list = m_pDocument->m_objects;
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : nullptr;
}

std::vector<CDrawObj*> CEditStep::SelectedObjects() const
{
    std::vector<CDrawObj*> out;
    for (int index : m_selection)
        if (CDrawObj* obj = ObjectAt(index)) out.push_back(obj);
    return out;
}

std::vector<int> CEditStep::IndexesOf(const std::vector<CDrawObj*>& objects) const
{
    std::vector<int> out;
    for (const CDrawObj* obj : objects) {
        const int index = IndexInDocument(*m_pDocument, obj);
        if (index >= 0) out.push_back(index);
    }
    return out;
}

void CEditStep::RepaintAllViews(bool fit) const
{
    std::vector<CEditingView*> views;
    if (m_pView) views.push_back(m_pView);
    for (CKVView* v : m_pDocument->m_views)
        if (auto* e = dynamic_cast<CEditingView*>(v); e && std::find(views.begin(), views.end(), e) == views.end())
            views.push_back(e);
    for (CEditingView* v : views) {
        if (fit) v->FitLabel();
        v->InvalidateAll();
    }
}

// ---- list helpers ----------------------------------------------------------

int IndexInDocument(const CKVDoc& doc, const CDrawObj* obj)
{
    const auto it = std::find(doc.m_objects.begin(), doc.m_objects.end(), obj);
    return it == doc.m_objects.end() ? -1 : int(it - doc.m_objects.begin());
}

void InsertObjectAt(CKVDoc& doc, CDrawObj* obj, int index)
{
    doc.AddObject(obj);
    MoveInList(doc, int(doc.m_objects.size()) - 1, index);
}

void GiveNewIdsInside(CKVDoc& doc, CDrawObj* obj)
{
    auto* g = dynamic_cast<CDrawGroup*>(obj);
    if (!g) return;
    std::vector<CDrawObj*> inside;
    g->CollectDescendants(inside);
    for (CDrawObj* child : inside) child->m_nID = doc.TakeNextId();
}

void MoveInList(CKVDoc& doc, int from, int to)
{
    auto& list = doc.m_objects;
    const int last = int(list.size()) - 1;
    if (from < 0 || from > last) return;
    to = std::clamp(to, 0, last);
    if (from == to) return;
    CDrawObj* obj = list[size_t(from)];
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, obj);
    doc.m_bModified = true;
}

void DestroyObject(CKVDoc& doc, CDrawObj* obj)
{
    if (!obj) return;
    doc.InvalidateObject(obj);
    doc.RemoveObject(obj);
    obj->Remove();
}

void RepaintObject(CKVDoc& doc, CDrawObj* obj, CEditingView* view)
{
    if (view)
        view->InvalObj(obj);
    else
        doc.InvalidateObject(obj);
}

void PlaceObject(CDrawObj* obj, const CRect& r, CEditingView* view)
{
    std::vector<std::pair<CDrawObj*, DWORD>> saved;
    SetLockedTree(obj, saved);
    obj->MoveTo(r, view);
    for (auto& [o, flags] : saved) o->m_dwFlags = flags;
}

CRect BoundsOf(const std::vector<CDrawObj*>& objects)
{
    if (objects.empty()) return CRect();
    CRect u = objects.front()->m_position.Normalized();
    for (const CDrawObj* obj : objects) {
        const CRect r = obj->m_position.Normalized();
        u = CRect(std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right),
                  std::max(u.bottom, r.bottom));
    }
    return u;
}
