#include "editor/steps_drag.h"

#include <algorithm>
#include <cstdlib>

#include "data/variable.h"
#include "editor/edit_view.h"
#include "editor/object_state.h"
#include "model/document.h"
#include "model/drawbarcode.h"
#include "model/drawline.h"
#include "model/drawpicture.h"
#include "model/drawrect.h"
#include "model/drawtext.h"
#include "resources/strings.h"

namespace {

constexpr int kBarcodeSizeName = 20342;  // "Change Barcode Size"

bool IsStraight(const CDrawLine& line)
{
    return line.m_nDirection == LINE_HORIZONTAL || line.m_nDirection == LINE_VERTICAL;
}

// A new straight line being drawn out from its start (the position's
// top-left corner): vertical when the pointer has gone less across than
// down, else horizontal, the thickness kept across it.
void DrawOutStraightLine(CDrawLine* line, CPoint pt, CEditingView* view)
{
    const CPoint start(line->m_position.left, line->m_position.top);
    const int t = line->m_nThickness;
    const bool vertical = std::abs(pt.x - start.x) < std::abs(pt.y - start.y);
    const CRect r = vertical ? CRect(start.x, start.y, start.x + t, pt.y) : CRect(start.x, start.y, pt.x, start.y + t);
    const int direction = vertical ? LINE_VERTICAL : LINE_HORIZONTAL;
    if (direction != line->m_nDirection) {
        line->m_nDirection = direction;
        if (view)
            view->InvalObj(line);
        else if (line->m_pDocument)
            line->m_pDocument->InvalidateObject(line);
    }
    line->MoveTo(r, view);
}

// The dragged end of a diagonal line put at 45 degrees from the other end:
// as far along each axis as the pointer went along the farther one.
CPoint SquareFromOtherEnd(const CDrawLine& line, int handle, CPoint pt)
{
    const CPoint other = line.GetHandle(handle == 1 ? 2 : 1, 0, 0);
    const int dx = pt.x - other.x, dy = pt.y - other.y;
    const int m = std::max(std::abs(dx), std::abs(dy));
    return CPoint(other.x + (dx < 0 ? -m : m), other.y + (dy < 0 ? -m : m));
}

void DragHandle(CDrawObj* obj, int handle, CPoint pt, unsigned keyFlags, CEditingView* view)
{
    if (auto* line = dynamic_cast<CDrawLine*>(obj); line && !line->IsLocked()) {
        if (IsStraight(*line)) {
            if (view && view->GetCurrentTool() == TOOL_LINE && handle == 2) {
                DrawOutStraightLine(line, pt, view);
                return;
            }
        } else if (keyFlags & MK_SHIFT) {
            pt = SquareFromOtherEnd(*line, handle, pt);
        }
    }
    obj->MoveHandleTo(handle, pt, view);
}

}  // namespace

void FinishResize(CDrawObj* obj, CEditingView* view)
{
    if (!obj || !obj->m_pDocument) return;
    CKVDoc& doc = *obj->m_pDocument;
    if (auto* barcode = dynamic_cast<CDrawBarcode*>(obj)) {
        RepaintObject(doc, obj, view);
        barcode->RecalcSize();
    }
    if (auto* line = dynamic_cast<CDrawLine*>(obj); line && !IsStraight(*line)) {
        // Dragged across the other end along one axis only: the line now
        // runs along the other diagonal of its normalised rectangle.
        const bool acrossX = line->m_position.left > line->m_position.right;
        const bool acrossY = line->m_position.top > line->m_position.bottom;
        if (acrossX != acrossY)
            line->m_nDirection = line->m_nDirection == LINE_DIAG_DOWN ? LINE_DIAG_UP : LINE_DIAG_DOWN;
    }
    const CRect normal = obj->m_position.Normalized();
    if (normal != obj->m_position) {
        RepaintObject(doc, obj, view);
        obj->m_position = normal;
    }
    RepaintObject(doc, obj, view);
}

// ---- move ------------------------------------------------------------------

CMoveStep::CMoveStep(CKVDoc& doc, CEditingView* view, CSize delta) : CEditStep(STEP_MOVE, doc, view), m_delta(delta)
{
    m_bMergeable = TRUE;
    for (int index : m_selection)
        if (const CDrawObj* obj = ObjectAt(index)) m_items.push_back(Item{index, obj->m_position, obj->m_position});
}

BOOL CMoveStep::OnClose(BOOL)
{
    m_bMergeable = FALSE;
    for (const Item& item : m_items)
        if (item.after != item.before) return TRUE;
    return FALSE;
}

BOOL CMoveStep::CanMerge(const CEditStep& other) const
{
    return other.m_nCode == STEP_MOVE && CEditStep::CanMerge(other) ? TRUE : FALSE;
}

BOOL CMoveStep::Merge(CEditStep& other)
{
    const auto* move = dynamic_cast<const CMoveStep*>(&other);
    if (!move) return FALSE;
    for (const Item& theirs : move->m_items)
        for (Item& mine : m_items)
            if (mine.index == theirs.index) mine.after = theirs.after;
    return TRUE;
}

BOOL CMoveStep::Do()
{
    if (m_delta.cx == 0 && m_delta.cy == 0) return FALSE;
    bool moved = false;
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        CDrawObj* obj = ObjectAt(it->index);
        if (!obj) continue;
        const CRect was = obj->m_position;
        CRect r = was;
        r.OffsetRect(m_delta.cx, m_delta.cy);
        obj->MoveTo(r, m_pView);
        it->after = obj->m_position;
        moved = moved || it->after != was;
    }
    return moved ? TRUE : FALSE;
}

BOOL CMoveStep::Undo()
{
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        if (CDrawObj* obj = ObjectAt(it->index)) obj->MoveTo(it->before, m_pView);
    return TRUE;
}

BOOL CMoveStep::Redo()
{
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        if (CDrawObj* obj = ObjectAt(it->index)) obj->MoveTo(it->after, m_pView);
    return TRUE;
}

// ---- size ------------------------------------------------------------------

CResizeState::CResizeState(const CKVDoc& doc, const CDrawObj* obj) : m_position(obj->m_position)
{
    if (const auto* line = dynamic_cast<const CDrawLine*>(obj)) m_nDirection = line->m_nDirection;
    if (obj->m_nType == OBJ_TEXT || obj->m_nType == OBJ_BARCODE)
        m_fields = std::make_unique<CObjectState>(doc, obj, false);
}

CResizeState::~CResizeState() = default;

void CResizeState::RestoreInto(CKVDoc& doc, CDrawObj* obj, CEditingView* view) const
{
    if (m_fields) {
        m_fields->RestoreInto(doc, obj, view);
        return;
    }
    if (auto* line = dynamic_cast<CDrawLine*>(obj); line && m_nDirection >= 0 && line->m_nDirection != m_nDirection) {
        RepaintObject(doc, obj, view);
        line->m_nDirection = m_nDirection;
    }
    PlaceObject(obj, m_position, view);
    RepaintObject(doc, obj, view);
}

bool CResizeState::SameAs(const CResizeState& other) const
{
    if (m_position != other.m_position || m_nDirection != other.m_nDirection) return false;
    if (!m_fields || !other.m_fields) return !m_fields && !other.m_fields;
    return m_fields->SameAs(*other.m_fields);
}

CSizeStep::CSizeStep(CKVDoc& doc, CEditingView* view, int handle, CPoint point, unsigned keyFlags)
    : CEditStep(STEP_SIZE, doc, view), m_nHandle(handle), m_point(point), m_nKeyFlags(keyFlags)
{
    m_bMergeable = TRUE;
    if (!m_selection.empty()) m_nMaster = m_selection.front();
    if (const CDrawObj* obj = ObjectAt(m_nMaster)) {
        if (obj->m_nType == OBJ_BARCODE) m_strName = LoadKvString(kBarcodeSizeName);
        m_handlePos = obj->GetHandle(handle, 0, 0);
        m_before = std::make_unique<CResizeState>(doc, obj);
    }
}

CSizeStep::~CSizeStep() = default;

BOOL CSizeStep::Do()
{
    CDrawObj* obj = ObjectAt(m_nMaster);
    if (!obj || !m_before) return FALSE;
    // The handle standing where the dragged one stood: the same one unless
    // the object turned its corners round since.
    int handle = m_nHandle;
    if (obj->GetHandle(handle, 0, 0) != m_handlePos) {
        for (int h = 1; h <= obj->GetHandleCount(); ++h) {
            if (obj->GetHandle(h, 0, 0) == m_handlePos) {
                handle = h;
                break;
            }
        }
    }
    DragHandle(obj, handle, m_point, m_nKeyFlags, m_pView);
    m_after = std::make_unique<CResizeState>(*m_pDocument, obj);
    return m_after->SameAs(*m_before) ? FALSE : TRUE;
}

BOOL CSizeStep::OnClose(BOOL)
{
    m_bMergeable = FALSE;
    if (!m_after || !m_before || m_after->SameAs(*m_before)) return FALSE;
    if (CDrawObj* obj = ObjectAt(m_nMaster)) {
        FinishResize(obj, m_pView);
        m_after = std::make_unique<CResizeState>(*m_pDocument, obj);
    }
    return TRUE;
}

BOOL CSizeStep::CanMerge(const CEditStep& other) const
{
    return other.m_nCode == STEP_SIZE && CEditStep::CanMerge(other) ? TRUE : FALSE;
}

BOOL CSizeStep::Merge(CEditStep& other)
{
    auto* size = dynamic_cast<CSizeStep*>(&other);
    if (!size || !size->m_after) return FALSE;
    m_after = std::move(size->m_after);
    m_point = size->m_point;
    return TRUE;
}

BOOL CSizeStep::Undo()
{
    CDrawObj* obj = ObjectAt(m_nMaster);
    if (!obj || !m_before) return FALSE;
    m_before->RestoreInto(*m_pDocument, obj, m_pView);
    return TRUE;
}

BOOL CSizeStep::Redo()
{
    CDrawObj* obj = ObjectAt(m_nMaster);
    if (!obj || !m_after) return FALSE;
    m_after->RestoreInto(*m_pDocument, obj, m_pView);
    return TRUE;
}

// ---- add -------------------------------------------------------------------

CAddStep::CAddStep(int code, CKVDoc& doc, CEditingView* view, CPoint point)
    : CEditStep(code, doc, view), m_point(point), m_final(point, point),
      m_nDirection(code == STEP_ADD_DIAGONAL ? LINE_DIAG_DOWN : LINE_HORIZONTAL)
{
    m_bMergeable = TRUE;
}

CDrawObj* CAddStep::Create(const CRect& position)
{
    CKVDoc& doc = *m_pDocument;
    CDrawObj* obj = nullptr;
    CVariable* var = nullptr;
    switch (m_nCode) {
    case STEP_ADD_BARCODE:
        obj = new CDrawBarcode(position);
        var = new CVariable(VK_FIXED);
        break;
    case STEP_ADD_TEXT:
        obj = new CDrawText(position);
        var = new CVariable(VK_FIXED);
        break;
    case STEP_ADD_PICTURE:
        obj = new CDrawPicture(position);
        var = new CVariable(VK_FIXED);
        var->m_strData.clear();
        break;
    case STEP_ADD_LINE:
    case STEP_ADD_DIAGONAL: {
        auto* line = new CDrawLine(position);
        line->m_nDirection = m_nDirection;
        obj = line;
        break;
    }
    case STEP_ADD_RECT:
        obj = new CDrawRect(position);
        break;
    default:
        return nullptr;
    }
    InsertObjectAt(doc, obj, m_nIndex < 0 ? int(doc.m_objects.size()) : m_nIndex);
    if (auto* barcode = dynamic_cast<CDrawBarcode*>(obj)) barcode->ApplyPrinterDefaults(&doc);
    if (var) {
        doc.AddVariable(var);
        obj->AddVariable(var);
    }
    return obj;
}

BOOL CAddStep::Do()
{
    CDrawObj* obj = Create(m_final);
    if (!obj) return FALSE;
    m_nIndex = IndexInDocument(*m_pDocument, obj);
    m_final = obj->m_position;
    if (m_pView) m_pView->SelectOnly({obj});
    RepaintObject(*m_pDocument, obj, m_pView);
    return TRUE;
}

BOOL CAddStep::Redo()
{
    CDrawObj* obj = Create(m_final);
    if (!obj) return FALSE;
    obj->Refresh();
    if (m_pView) m_pView->SelectOnly({obj});
    RepaintObject(*m_pDocument, obj, m_pView);
    return TRUE;
}

BOOL CAddStep::Undo()
{
    CDrawObj* obj = ObjectAt(m_nIndex);
    if (!obj) return FALSE;
    DestroyObject(*m_pDocument, obj);
    return TRUE;
}

BOOL CAddStep::CanMerge(const CEditStep& other) const
{
    return m_bMergeable && other.m_nCode == STEP_SIZE && other.m_pDocument == m_pDocument &&
                   other.m_selection == std::vector<int>{m_nIndex}
               ? TRUE
               : FALSE;
}

BOOL CAddStep::Merge(CEditStep& other)
{
    const auto* size = dynamic_cast<const CSizeStep*>(&other);
    if (!size || !size->m_after) return FALSE;
    m_final = size->m_after->Position();
    if (size->m_after->Direction() >= 0) m_nDirection = size->m_after->Direction();
    return TRUE;
}

BOOL CAddStep::OnClose(BOOL)
{
    m_bMergeable = FALSE;
    if (CDrawObj* obj = ObjectAt(m_nIndex)) {
        FinishResize(obj, m_pView);
        m_final = obj->m_position;
        if (const auto* line = dynamic_cast<const CDrawLine*>(obj)) m_nDirection = line->m_nDirection;
    }
    return TRUE;
}

