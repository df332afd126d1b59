// The editing view's pointer and keys: the select tool's clicks and drags,
// the tools that make objects, the zoom and data tools, the right button
// and the keys that edit the selection.
#include <memory>

#include "editor/steps_drag.h"
#include "editor/steps_objects.h"
#include "editor/steps_state.h"
#include "editor/undo_manager.h"
#include "editor/view_commands.h"
#include "editor/view_label.h"
#include "editor/view_tools.h"
#include "model/document.h"
#include "model/drawobj.h"
#include "model/drawpicture.h"

namespace {

ViewCursor CursorOfHandle(int handleCursor)
{
    switch (handleCursor) {
    case CURSOR_SIZENS: return ViewCursor::sizeNS;
    case CURSOR_SIZENESW: return ViewCursor::sizeNESW;
    case CURSOR_SIZEWE: return ViewCursor::sizeWE;
    default: return ViewCursor::sizeNWSE;
    }
}

// Objects whose data the data tool edits.
bool HasEditableData(const CDrawObj* obj)
{
    if (obj->m_nType == OBJ_BARCODE || obj->m_nType == OBJ_TEXT) return true;
    const auto* picture = dynamic_cast<const CDrawPicture*>(obj);
    return picture && picture->m_nSource == PIC_DATA_SOURCE;
}

}  // namespace

bool CLabelView::Track(std::unique_ptr<CEditStep> step)
{
    return m_pDocument && CUndoManager::Of(*m_pDocument).ExecuteTracked(std::move(step));
}

bool CLabelView::Execute(std::unique_ptr<CEditStep> step)
{
    return m_pDocument && CUndoManager::Of(*m_pDocument).Execute(std::move(step));
}

int CLabelView::EffectiveTool() const
{
    const int tool = m_state->tool;
    if (m_settings.printOnly && tool != TOOL_ZOOM_IN && tool != TOOL_ZOOM_OUT) return TOOL_DATA;
    return tool;
}

CDrawObj* CLabelView::ObjectUnder(CPoint units) const
{
    if (!m_pDocument) return nullptr;
    // The topmost first; objects the settings keep out of the selection
    // are not there for the pointer either.
    const CRect probe(units.x, units.y, units.x + 1, units.y + 1);
    const auto& list = m_pDocument->m_objects;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        CDrawObj* obj = *it;
        if (m_settings.dontSelectNoprint && obj->IsNonPrinting()) continue;
        if (obj->Intersects(probe)) return obj;
    }
    return nullptr;
}

void CLabelView::SetCursor(ViewCursor cursor)
{
    if (m_bCursorSet && cursor == m_cursor) return;
    m_cursor = cursor;
    m_bCursorSet = true;
    if (m_host) m_host->SetCursor(cursor);
}

ViewCursor CLabelView::IdleCursor(CPoint units)
{
    const int tool = EffectiveTool();
    if (tool == TOOL_SELECT && m_selection.size() == 1) {
        CDrawObj* only = m_selection.front();
        if (const int handle = only->HitTest(units, this, TRUE); handle > 0)
            return CursorOfHandle(only->GetHandleCursor(handle));
    }
    const CToolInfo* info = FindTool(tool);
    return info ? info->cursor : ViewCursor::arrow;
}

void CLabelView::ShowFocusRect(CPoint units)
{
    if (!m_host) return;
    m_host->ShowFocusRect(CRect(LabelToClient(m_state->down), LabelToClient(units)).Normalized());
    m_bFocusRect = true;
}

void CLabelView::ReleaseCapture()
{
    if (!m_bCaptured) return;
    m_bCaptured = false;
    if (m_host) m_host->CaptureMouse(false);
}

// ---- press ------------------------------------------------------------------

void CLabelView::OnLButtonDown(unsigned keyFlags, CPoint client)
{
    if (!m_bActive || !m_pDocument || m_bPressed) return;
    if (OnRulerPress(client)) return;
    const CPoint units = ClientToLabel(client);
    // A gesture starts: the arrow keys' moves before it are one entry of
    // their own, never merged with this drag.
    Track(std::make_unique<CCloseStep>(*m_pDocument, FALSE));
    CEditorState& s = *m_state;
    s.down = s.last = units;
    s.dragMode = DRAG_NONE;
    m_bPressed = true;
    m_nPressTool = EffectiveTool();
    switch (m_nPressTool) {
    case TOOL_SELECT:
        SelectToolDown(keyFlags, units);
        break;
    case TOOL_ZOOM_IN:
        s.dragMode = DRAG_NET;
        ShowFocusRect(units);
        break;
    case TOOL_ZOOM_OUT:
        ZoomOut();
        break;
    case TOOL_DATA:
        DataToolDown(units);
        break;
    default:
        CreationToolDown(m_nPressTool, units);
        break;
    }
    if (s.dragMode != DRAG_NONE && !m_bCaptured) {
        m_bCaptured = true;
        if (m_host) m_host->CaptureMouse(true);
    }
}

void CLabelView::SelectToolDown(unsigned keyFlags, CPoint units)
{
    CEditorState& s = *m_state;
    const bool shift = (keyFlags & MK_SHIFT) != 0, ctrl = (keyFlags & MK_CONTROL) != 0;
    if (m_selection.size() == 1) {
        CDrawObj* only = m_selection.front();
        if (const int handle = only->HitTest(units, this, TRUE); handle > 0) {
            s.dragMode = DRAG_SIZE;
            s.dragHandle = handle;
            SetCursor(CursorOfHandle(only->GetHandleCursor(handle)));
            return;
        }
    }
    if (CDrawObj* obj = ObjectUnder(units)) {
        if (IsSelected(obj)) {
            // Shift takes a selected object out, and that is all.
            if (shift) {
                Deselect(obj);
                return;
            }
        } else {
            Select(obj, shift || ctrl, true);
        }
        s.dragMode = DRAG_MOVE;
        SetCursor(obj->IsLocked() ? ViewCursor::locked : ViewCursor::move);
        // The copies become the selection, and the drag moves them.
        if (ctrl) Track(std::make_unique<CCopyStep>(*m_pDocument, this));
        return;
    }
    if (!shift) Select(nullptr);
    s.dragMode = DRAG_NET;
    ShowFocusRect(units);
}

void CLabelView::CreationToolDown(int tool, CPoint units)
{
    const CToolInfo* info = FindTool(tool);
    if (!info || !info->addStep) return;
    if (!Track(std::make_unique<CAddStep>(info->addStep, *m_pDocument, this, units))) return;
    // The drag draws the new object out; its size steps merge into the
    // creation.
    m_state->dragMode = DRAG_SIZE;
    m_state->dragHandle = info->dragHandle;
}

void CLabelView::DataToolDown(CPoint units)
{
    CDrawObj* obj = ObjectUnder(units);
    Select(obj);
    if (obj && IsSelected(obj) && HasEditableData(obj)) ChangeData(obj);
}

void CLabelView::ChangeData(CDrawObj* obj)
{
    if (!m_host || !obj) return;
    IViewHost* host = m_host;
    Track(MakeChangeDataStep(*m_pDocument, this, [host](CKVDoc& doc, const std::vector<CDrawObj*>& objects) {
        return !objects.empty() && host->EditObjectData(doc, objects.front());
    }));
}

// ---- double-click -------------------------------------------------------------

void CLabelView::OnLButtonDblClk(unsigned keyFlags, CPoint client)
{
    if (!m_bActive || !m_pDocument || m_bPressed) return;
    // The second click of a double-click on the corner turns the label again.
    if (OnRulerPress(client)) return;
    const CPoint units = ClientToLabel(client);
    // The tool of the click before: a zoom tool zooms once more, a tool that
    // made an object has done its work with that click.
    switch (m_nPressTool) {
    case TOOL_SELECT:
        break;
    case TOOL_DATA:
        DataToolDown(units);
        return;
    case TOOL_ZOOM_IN:
        ZoomIn();
        return;
    case TOOL_ZOOM_OUT:
        ZoomOut();
        return;
    default:
        return;
    }
    if (EffectiveTool() == TOOL_DATA) {
        DataToolDown(units);
        return;
    }
    if (keyFlags & MK_SHIFT) {
        Deselect(ObjectUnder(units));
        return;
    }
    if (m_selection.empty()) {
        if (!m_host) return;
        IViewHost* host = m_host;
        Track(std::make_unique<CLabelSetupStep>(*m_pDocument, this,
                                                [host](CLabelFormat& format) { return host->EditLabelSetup(format); }));
        return;
    }
    m_selection.front()->OnOpen(this);
}

// ---- move -----------------------------------------------------------------------

void CLabelView::OnMouseMove(unsigned keyFlags, CPoint client)
{
    if (!m_pDocument) return;
    if (!m_bPressed) {
        if (!m_bActive) return;
        UpdateStatus(client);
        SetCursor(RulerAt(client) != RULER_NONE ? ViewCursor::arrow : IdleCursor(ClientToLabel(client)));
        return;
    }
    CEditorState& s = *m_state;
    const CPoint units = ClientToLabel(client);
    if (units == s.last) return;
    switch (s.dragMode) {
    case DRAG_NET:
        ShowFocusRect(units);
        break;
    case DRAG_MOVE:
        Track(std::make_unique<CMoveStep>(*m_pDocument, this, units - s.last));
        break;
    case DRAG_SIZE:
        Track(std::make_unique<CSizeStep>(*m_pDocument, this, s.dragHandle, units, keyFlags));
        if (!m_selection.empty()) SetCursor(CursorOfHandle(m_selection.front()->GetHandleCursor(s.dragHandle)));
        break;
    default:
        break;
    }
    s.last = units;
    UpdateStatus(client);
}

// ---- release ----------------------------------------------------------------------

void CLabelView::OnLButtonUp(unsigned, CPoint client)
{
    if (!m_bPressed) return;
    const CPoint units = ClientToLabel(client);
    EndDrag(units);
    // The tool may have changed: the shape says what a press would do now.
    SetCursor(RulerAt(client) != RULER_NONE ? ViewCursor::arrow : IdleCursor(units));
}

void CLabelView::OnCaptureLost()
{
    if (!m_bPressed) return;
    m_bCaptured = false;
    EndDrag(m_state->last);
}

void CLabelView::EndDrag(CPoint units)
{
    CEditorState& s = *m_state;
    const int mode = s.dragMode;
    const int tool = m_nPressTool;
    const bool notMoved = units == s.down;
    s.dragMode = DRAG_NONE;
    m_bPressed = false;
    if (m_bFocusRect) {
        m_bFocusRect = false;
        if (m_host) m_host->HideFocusRect();
    }
    ReleaseCapture();
    const CToolInfo* info = FindTool(tool);
    if (info && info->addStep) {
        if (mode == DRAG_SIZE) FinishCreation(tool, notMoved);
        s.tool = TOOL_SELECT;
        return;
    }
    if (mode == DRAG_NET) {
        const CRect rect = CRect(s.down, units).Normalized();
        if (tool != TOOL_ZOOM_IN) {
            SelectWithinRect(rect, true);
        } else if (notMoved) {
            ZoomIn();
        } else {
            ZoomToRect(rect);
            s.tool = TOOL_SELECT;
        }
    } else if (mode == DRAG_MOVE || mode == DRAG_SIZE) {
        Track(std::make_unique<CCloseStep>(*m_pDocument, notMoved ? TRUE : FALSE));
    }
    if (notMoved) s.tool = TOOL_SELECT;
}

void CLabelView::FinishCreation(int tool, bool notMoved)
{
    const CToolInfo& info = *FindTool(tool);
    // The creation step selected the new object alone.
    CDrawObj* obj = m_selection.size() == 1 ? m_selection.front() : nullptr;
    if (obj) {
        if (info.clickPixels.cx > 0) {
            if (notMoved) {
                const CPoint to = m_state->down + CSize(PixelsToUnits(info.clickPixels.cx),
                                                        PixelsToUnits(info.clickPixels.cy));
                Track(std::make_unique<CSizeStep>(*m_pDocument, this, info.dragHandle, to, 0));
            }
        } else {
            obj->Refresh();
        }
    }
    Track(std::make_unique<CCloseStep>(*m_pDocument, notMoved ? TRUE : FALSE));
    m_state->tool = TOOL_SELECT;
    if (obj && info.opensSheet && IsSelected(obj)) obj->OnOpen(this);
}

// ---- right button -------------------------------------------------------------------

void CLabelView::OnContextMenu(CPoint client)
{
    if (!m_bActive || !m_host || m_bPressed || RulerAt(client) != RULER_NONE) return;
    const std::vector<CMenuItem> items = ContextMenuItems();
    if (!items.empty()) m_host->ShowContextMenu(client, items);
}

// ---- keys ------------------------------------------------------------------------------

bool CLabelView::OnKeyDown(int key)
{
    if (!m_bActive || !m_pDocument) return false;
    if (key == KEY_ESCAPE) {
        if (m_bPressed) {
            // The drag is given up: what it did so far is taken back.
            const int mode = m_state->dragMode;
            m_state->dragMode = DRAG_NONE;
            m_bPressed = false;
            if (m_bFocusRect) {
                m_bFocusRect = false;
                if (m_host) m_host->HideFocusRect();
            }
            ReleaseCapture();
            if (mode == DRAG_MOVE || mode == DRAG_SIZE) Track(std::make_unique<CCancelStep>(*m_pDocument));
            m_state->tool = TOOL_SELECT;
            return true;
        }
        if (m_state->tool == TOOL_SELECT) return false;
        m_state->tool = TOOL_SELECT;
        return true;
    }
    if (m_bPressed) return false;
    if (key == KEY_DELETE) return OnCommand(ID_EDIT_CLEAR);
    int dx = 0, dy = 0;
    switch (key) {
    case KEY_LEFT: dx = -1; break;
    case KEY_RIGHT: dx = 1; break;
    case KEY_UP: dy = -1; break;
    case KEY_DOWN: dy = 1; break;
    default: return false;
    }
    if (m_settings.printOnly || m_selection.empty()) return false;
    const int step = PixelsToUnits(2);
    Track(std::make_unique<CMoveStep>(*m_pDocument, this, CSize(dx * step, dy * step)));
    return true;
}
