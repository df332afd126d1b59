#include "editor/steps_arrange.h"

#include <algorithm>

#include "editor/edit_view.h"
#include "model/document.h"
#include "model/drawline.h"
#include "model/drawpicture.h"
#include "model/drawrect.h"
#include "platform/strutil.h"

namespace {

// How far an object's rectangle r moves to meet a reference rectangle ref
// (the master object's position, or the label): one row per alignment
// step. Label steps take the selection's union as r.
struct ShiftRow {
    int code;
    CSize (*shift)(const CRect& ref, const CRect& r);
};

int MidX(const CRect& r) { return (r.left + r.right) / 2; }
int MidY(const CRect& r) { return (r.top + r.bottom) / 2; }

const ShiftRow kShifts[] = {
    {STEP_ALIGN_TOP, [](const CRect& ref, const CRect& r) { return CSize(0, ref.top - r.top); }},
    {STEP_ALIGN_LEFT, [](const CRect& ref, const CRect& r) { return CSize(ref.left - r.left, 0); }},
    {STEP_ALIGN_RIGHT, [](const CRect& ref, const CRect& r) { return CSize(ref.right - r.right, 0); }},
    {STEP_ALIGN_BOTTOM, [](const CRect& ref, const CRect& r) { return CSize(0, ref.bottom - r.bottom); }},
    {STEP_ALIGN_CENTER_HORZ, [](const CRect& ref, const CRect& r) { return CSize(0, MidY(ref) - MidY(r)); }},
    {STEP_ALIGN_CENTER_VERT, [](const CRect& ref, const CRect& r) { return CSize(MidX(ref) - MidX(r), 0); }},
    {STEP_LABEL_CENTER_HORZ, [](const CRect& ref, const CRect& r) { return CSize(MidX(ref) - MidX(r), 0); }},
    {STEP_LABEL_CENTER_VERT, [](const CRect& ref, const CRect& r) { return CSize(0, MidY(ref) - MidY(r)); }},
    {STEP_LABEL_LEFT, [](const CRect& ref, const CRect& r) { return CSize(ref.left - r.left, 0); }},
    {STEP_LABEL_TOP, [](const CRect& ref, const CRect& r) { return CSize(0, ref.top - r.top); }},
    {STEP_LABEL_RIGHT, [](const CRect& ref, const CRect& r) { return CSize(ref.right - r.right, 0); }},
    {STEP_LABEL_BOTTOM, [](const CRect& ref, const CRect& r) { return CSize(0, ref.bottom - r.bottom); }},
};

CSize ShiftFor(int code, const CRect& ref, const CRect& r)
{
    for (const ShiftRow& row : kShifts)
        if (row.code == code) return row.shift(ref, r);
    return CSize();
}

// Moves obj by (dx, dy) through MoveTo (a locked object stays); true when it moved.
bool MoveBy(CDrawObj* obj, CSize d, CEditingView* view)
{
    if (d.cx == 0 && d.cy == 0) return false;
    const CRect was = obj->m_position;
    CRect r = was.Normalized();
    r.OffsetRect(d.cx, d.cy);
    obj->MoveTo(r, view);
    return obj->m_position != was;
}

bool MoveTo(CDrawObj* obj, const CRect& r, CEditingView* view)
{
    const CRect was = obj->m_position;
    obj->MoveTo(r, view);
    return obj->m_position != was;
}

// Puts every recorded object back where it was, from the last to the first.
void PutBack(const std::vector<CPlacedObject>& items, CKVDoc& doc, CEditingView* view)
{
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->index < 0 || size_t(it->index) >= doc.m_objects.size()) continue;
        doc.m_objects[size_t(it->index)]->MoveTo(it->before, view);
    }
}

}  // namespace

// ---- alignment to the master -------------------------------------------------

CAlignStep::CAlignStep(int code, CKVDoc& doc, CEditingView* view) : CEditStep(code, doc, view)
{
    for (int index : m_selection) m_items.push_back(CPlacedObject{index, ObjectAt(index)->m_position});
}

BOOL CAlignStep::Do()
{
    if (m_items.size() < 2) return FALSE;
    const CRect master = m_items.front().before.Normalized();
    bool moved = false;
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        CDrawObj* obj = ObjectAt(it->index);
        if (!obj) continue;
        moved = MoveBy(obj, ShiftFor(m_nCode, master, obj->m_position.Normalized()), m_pView) || moved;
    }
    return moved ? TRUE : FALSE;
}

BOOL CAlignStep::Undo()
{
    PutBack(m_items, *m_pDocument, m_pView);
    return TRUE;
}

// ---- alignment on the label ------------------------------------------------

CLabelAlignStep::CLabelAlignStep(int code, CKVDoc& doc, CEditingView* view) : CEditStep(code, doc, view)
{
    for (int index : m_selection) {
        const CDrawObj* obj = ObjectAt(index);
        if (!obj->IsLocked()) m_items.push_back(CPlacedObject{index, obj->m_position});
    }
}

BOOL CLabelAlignStep::Do()
{
    std::vector<CDrawObj*> objects;
    for (const CPlacedObject& item : m_items)
        if (CDrawObj* obj = ObjectAt(item.index)) objects.push_back(obj);
    if (objects.empty()) return FALSE;
    const CLabelFormat& f = m_pDocument->m_format;
    const CRect label = m_pDocument->GetOrientation() % 2 == 0 ? CRect(0, 0, f.m_nLabelWidth, f.m_nLabelHeight)
                                                               : CRect(0, 0, f.m_nLabelHeight, f.m_nLabelWidth);
    // Only the component the step moves along counts: a selection centred
    // across but not along is already where "Label Horiz. Center" puts it.
    const CSize shift = ShiftFor(m_nCode, label, BoundsOf(objects));
    if (shift.cx == 0 && shift.cy == 0) return FALSE;
    bool moved = false;
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) moved = MoveBy(*it, shift, m_pView) || moved;
    return moved ? TRUE : FALSE;
}

BOOL CLabelAlignStep::Undo()
{
    PutBack(m_items, *m_pDocument, m_pView);
    return TRUE;
}

// ---- even spacing --------------------------------------------------------------

CSpaceStep::CSpaceStep(int code, CKVDoc& doc, CEditingView* view) : CEditStep(code, doc, view)
{
    const bool horizontal = code == STEP_SPACE_HORZ;
    for (int index : m_selection) {
        const CDrawObj* obj = ObjectAt(index);
        if (!obj->IsLocked()) m_items.push_back(CPlacedObject{index, obj->m_position});
    }
    // Equal edges keep the selection order.
    std::stable_sort(m_items.begin(), m_items.end(), [horizontal](const CPlacedObject& a, const CPlacedObject& b) {
        const CRect ra = a.before.Normalized(), rb = b.before.Normalized();
        return horizontal ? ra.left < rb.left : ra.top < rb.top;
    });
}

BOOL CSpaceStep::Do()
{
    const int n = int(m_items.size());
    if (n < 3) return FALSE;
    const bool horizontal = m_nCode == STEP_SPACE_HORZ;
    auto nearEdge = [horizontal](const CRect& r) { return horizontal ? r.left : r.top; };
    auto farEdge = [horizontal](const CRect& r) { return horizontal ? r.right : r.bottom; };
    // The span is that of the objects that move: a locked master outside it
    // would push the last object past the others' far edge.
    std::vector<CRect> rects;
    for (const CPlacedObject& item : m_items) {
        const CDrawObj* obj = ObjectAt(item.index);
        if (!obj) return FALSE;
        rects.push_back(obj->m_position.Normalized());
    }
    int low = nearEdge(rects.front()), high = farEdge(rects.front()), sizes = 0;
    for (const CRect& r : rects) {
        low = std::min(low, nearEdge(r));
        high = std::max(high, farEdge(r));
        sizes += farEdge(r) - nearEdge(r);
    }
    bool moved = false;
    int before = farEdge(rects.front()) - nearEdge(rects.front());
    for (int k = 1; k < n; ++k) {
        const int edge = low + before + MulDiv(high - low - sizes, k, n - 1);
        const int d = edge - nearEdge(rects[size_t(k)]);
        moved = MoveBy(ObjectAt(m_items[size_t(k)].index), horizontal ? CSize(d, 0) : CSize(0, d), m_pView) || moved;
        before += farEdge(rects[size_t(k)]) - nearEdge(rects[size_t(k)]);
    }
    return moved ? TRUE : FALSE;
}

BOOL CSpaceStep::Undo()
{
    PutBack(m_items, *m_pDocument, m_pView);
    return TRUE;
}

// ---- same size -------------------------------------------------------------------

CSameSizeStep::CSameSizeStep(int code, CKVDoc& doc, CEditingView* view) : CEditStep(code, doc, view)
{
    for (int index : m_selection) m_items.push_back(CPlacedObject{index, ObjectAt(index)->m_position});
}

BOOL CSameSizeStep::Do()
{
    if (m_items.size() < 2) return FALSE;
    const CDrawObj* master = ObjectAt(m_items.front().index);
    if (!master) return FALSE;
    const CRect m = m_items.front().before.Normalized();
    bool width = m_nCode != STEP_SAME_HEIGHT;
    bool height = m_nCode != STEP_SAME_WIDTH;
    if (const auto* line = dynamic_cast<const CDrawLine*>(master)) {
        const bool horizontal = line->m_nDirection == LINE_HORIZONTAL;
        const bool vertical = line->m_nDirection == LINE_VERTICAL;
        // A line gives only the size it has along itself.
        if (m_nCode == STEP_SAME_WIDTH && !horizontal) return FALSE;
        if (m_nCode == STEP_SAME_HEIGHT && !vertical) return FALSE;
        if (horizontal) height = false;
        if (vertical) width = false;
    }
    bool changed = false;
    for (size_t i = m_items.size(); i-- > 1;) {
        CDrawObj* obj = ObjectAt(m_items[i].index);
        if (!obj) continue;
        bool takeWidth = width, takeHeight = height;
        if (const auto* line = dynamic_cast<const CDrawLine*>(obj)) {
            if (line->m_nDirection == LINE_VERTICAL) takeWidth = false;
            if (line->m_nDirection == LINE_HORIZONTAL) takeHeight = false;
        } else if (const auto* picture = dynamic_cast<const CDrawPicture*>(obj)) {
            if (picture->m_nSizeMode == PIC_ORIGINAL_SIZE || picture->m_bKeepRatio) continue;
        } else if (!dynamic_cast<const CDrawRect*>(obj)) {
            continue;  // text, barcode and group keep their size
        }
        CRect r = obj->m_position.Normalized();
        if (takeWidth) r.right = r.left + m.Width();
        if (takeHeight) r.bottom = r.top + m.Height();
        changed = MoveTo(obj, r, m_pView) || changed;
    }
    return changed ? TRUE : FALSE;
}

BOOL CSameSizeStep::Undo()
{
    PutBack(m_items, *m_pDocument, m_pView);
    return TRUE;
}

// ---- stacking order ----------------------------------------------------------------

COrderStep::COrderStep(int code, CKVDoc& doc, CEditingView* view) : CEditStep(code, doc, view)
{
    if (!m_selection.empty()) m_nIndex = m_selection.front();
}

BOOL COrderStep::Do()
{
    CDrawObj* obj = ObjectAt(m_nIndex);
    if (!obj) return FALSE;
    const int last = int(m_pDocument->m_objects.size()) - 1;
    int to = m_nIndex;
    switch (m_nCode) {
    case STEP_TO_FRONT: to = last; break;
    case STEP_TO_BACK: to = 0; break;
    case STEP_FORWARD: to = std::min(m_nIndex + 1, last); break;
    case STEP_BACKWARD: to = std::max(m_nIndex - 1, 0); break;
    default: break;
    }
    if (to == m_nIndex) return FALSE;
    MoveInList(*m_pDocument, m_nIndex, to);
    m_nNewIndex = to;
    m_pDocument->InvalidateObject(obj);
    return TRUE;
}

BOOL COrderStep::Undo()
{
    CDrawObj* obj = ObjectAt(m_nNewIndex);
    if (!obj) return FALSE;
    MoveInList(*m_pDocument, m_nNewIndex, m_nIndex);
    m_pDocument->InvalidateObject(obj);
    return TRUE;
}

// ---- lock ----------------------------------------------------------------------------

CLockStep::CLockStep(CKVDoc& doc, CEditingView* view) : CEditStep(STEP_LOCK, doc, view)
{
    for (int index : m_selection) m_items.push_back(Item{index, ObjectAt(index)->m_dwFlags});
}

BOOL CLockStep::Do()
{
    if (m_items.empty()) return FALSE;
    const bool allLocked =
        std::all_of(m_items.begin(), m_items.end(), [](const Item& item) { return (item.flags & OF_LOCKED) != 0; });
    for (const Item& item : m_items) {
        CDrawObj* obj = ObjectAt(item.index);
        if (!obj) continue;
        if (allLocked)
            obj->m_dwFlags &= ~DWORD(OF_LOCKED);
        else
            obj->m_dwFlags |= OF_LOCKED;
        m_pDocument->InvalidateObject(obj);
    }
    return TRUE;
}

BOOL CLockStep::Undo()
{
    for (const Item& item : m_items) {
        CDrawObj* obj = ObjectAt(item.index);
        if (!obj) continue;
        obj->m_dwFlags = item.flags;
        m_pDocument->InvalidateObject(obj);
    }
    return TRUE;
}

// ---- turning the selection -------------------------------------------------------------

CRotateStep::CRotateStep(int code, CKVDoc& doc, CEditingView* view)
    : CEditStep(code, doc, view), m_nQuarterTurns(code == STEP_ROTATE_CCW ? 1 : code == STEP_ROTATE_CW ? 3 : 2)
{
    for (int index : m_selection) m_items.push_back(CPlacedObject{index, ObjectAt(index)->m_position});
}

BOOL CRotateStep::Do()
{
    std::vector<CDrawObj*> objects;
    for (const CPlacedObject& item : m_items)
        if (CDrawObj* obj = ObjectAt(item.index)) objects.push_back(obj);
    if (objects.empty()) return FALSE;
    const CRect u = BoundsOf(objects);
    m_center = CPoint((u.left + u.right) / 2, (u.top + u.bottom) / 2);
    for (CDrawObj* obj : objects) {
        m_pDocument->InvalidateObject(obj);
        obj->Rotate(m_nQuarterTurns, m_center.x, m_center.y, nullptr);
        m_pDocument->InvalidateObject(obj);
    }
    return TRUE;
}

BOOL CRotateStep::Undo()
{
    // About the centre Do turned about: the union's centre after the turn
    // may lie half a unit off, and turning about it would not come back.
    for (const CPlacedObject& item : m_items) {
        CDrawObj* obj = ObjectAt(item.index);
        if (!obj) continue;
        m_pDocument->InvalidateObject(obj);
        obj->Rotate(4 - m_nQuarterTurns, m_center.x, m_center.y, nullptr);
        // An object that measures itself again after a turn (a barcode)
        // may land beside where it was.
        if (obj->m_position != item.before) PlaceObject(obj, item.before, m_pView);
        m_pDocument->InvalidateObject(obj);
    }
    return TRUE;
}

// ---- turning the label -------------------------------------------------------------------

int CLabelOrientationStep::OrientationOf(int code)
{
    switch (code) {
    case STEP_LABEL_CCW: return 1;
    case STEP_LABEL_CW: return 3;
    case STEP_LABEL_180: return 2;
    default: return 0;
    }
}

CLabelOrientationStep::CLabelOrientationStep(int code, CKVDoc& doc, CEditingView* view)
    : CEditStep(code, doc, view), m_nOld(doc.GetOrientation()), m_nNew(OrientationOf(code)),
      m_strOldValue(doc.m_format.GetProperty(LFP_ORIENTATION))
{
}

BOOL CLabelOrientationStep::Do()
{
    if (m_nNew == m_nOld) return FALSE;
    Turn(m_nOld, m_nNew, StrFormat("%d", m_nNew));
    return TRUE;
}

BOOL CLabelOrientationStep::Undo()
{
    // The stored text as it was (a label that never turned has none).
    Turn(m_nNew, m_nOld, m_strOldValue);
    return TRUE;
}

void CLabelOrientationStep::Turn(int from, int to, const std::string& value)
{
    CKVDoc& doc = *m_pDocument;
    doc.RotateAll(doc.m_objects, to, from);
    // The label stock's own shapes turn with the label.
    doc.RotateAll(doc.m_templates, to, from);
    doc.m_format.SetProperty(LFP_ORIENTATION, value);
    doc.m_bModified = true;
    RepaintAllViews(true);
}
