// The editing view's selection, repaint requests, rulers' clicks and
// status texts.
#include "editor/view_label.h"

#include <algorithm>

#include "editor/ruler.h"
#include "editor/steps_state.h"
#include "editor/undo_manager.h"
#include "model/document.h"
#include "model/drawobj.h"
#include "platform/strutil.h"
#include "resources/strings.h"

CLabelView::CLabelView(CKVDoc* doc, CEditorState* state, IViewHost* host, CViewMetrics metrics,
                       CViewSettings settings)
    : m_pDocument(doc), m_state(state), m_host(host), m_metrics(metrics), m_settings(settings)
{
    if (m_pDocument) m_pDocument->m_views.push_back(this);
}

CLabelView::~CLabelView()
{
    if (!m_pDocument) return;
    // Steps of the history must not reach a view that is gone.
    if (auto* history = dynamic_cast<CUndoManager*>(m_pDocument->m_pEditorState.get())) history->ForgetView(this);
    auto& views = m_pDocument->m_views;
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

void CLabelView::SetSettings(const CViewSettings& settings)
{
    m_settings = settings;
    if (m_host) m_host->InvalidateAll();
}

void CLabelView::SetActive(bool active)
{
    if (active == m_bActive) return;
    // Repainted while selected in the active view, so that the handles'
    // margin is covered whichever way the change goes.
    if (active) m_bActive = true;
    InvalidateSelection();
    m_bActive = active;
}

// ---- selection ----

bool CLabelView::IsSelected(const CDrawObj* obj) const
{
    return obj && std::find(m_selection.begin(), m_selection.end(), obj) != m_selection.end();
}

const CDrawObj* CLabelView::GetMasterObject() const { return m_selection.empty() ? nullptr : m_selection.front(); }

void CLabelView::Select(CDrawObj* obj, bool add, bool master)
{
    if (!add) {
        InvalidateSelection();
        m_selection.clear();
    }
    if (!obj) return;
    if (m_settings.dontSelectNoprint && obj->IsNonPrinting()) return;
    if (IsSelected(obj)) return;
    if (master) {
        CDrawObj* former = m_selection.empty() ? nullptr : m_selection.front();
        m_selection.insert(m_selection.begin(), obj);
        if (former) InvalidateObject(former);
    } else {
        m_selection.push_back(obj);
    }
    InvalidateObject(obj);
}

void CLabelView::SelectOnly(const std::vector<CDrawObj*>& objects)
{
    Select(nullptr);
    for (CDrawObj* obj : objects) Select(obj, true, false);
}

void CLabelView::InvalidateAll()
{
    if (m_host) m_host->InvalidateAll();
}

void CLabelView::Deselect(CDrawObj* obj)
{
    const auto it = std::find(m_selection.begin(), m_selection.end(), obj);
    if (it == m_selection.end()) return;
    InvalidateObject(obj);
    m_selection.erase(it);
    // The next one becomes the master and shows it.
    if (it == m_selection.begin() && !m_selection.empty()) InvalidateObject(m_selection.front());
}

void CLabelView::SelectWithinRect(const CRect& rect, bool add)
{
    if (!add) Select(nullptr);
    if (!m_pDocument) return;
    for (CDrawObj* obj : m_pDocument->m_objects)
        if (obj->IsInside(rect)) Select(obj, true, false);
}

void CLabelView::SelectAll()
{
    if (!m_pDocument) return;
    for (CDrawObj* obj : m_pDocument->m_objects) Select(obj, true, false);
}

void CLabelView::OnObjectRemoved(CDrawObj* obj)
{
    const auto it = std::find(m_selection.begin(), m_selection.end(), obj);
    if (it == m_selection.end()) return;
    const bool wasMaster = it == m_selection.begin();
    m_selection.erase(it);
    if (wasMaster && !m_selection.empty()) InvalidateObject(m_selection.front());
}

void CLabelView::InvalidateObject(CDrawObj* obj)
{
    if (!obj) return;
    CRect r = DocToClient(obj->GetDrawRect());
    if (m_bActive && IsSelected(obj)) r.InflateRect(8, 8);
    r.InflateRect(1, 1);
    Repaint(r);
}

void CLabelView::InvalidateSelection()
{
    for (CDrawObj* obj : m_selection) InvalidateObject(obj);
}

void CLabelView::InvalidateLabelRect(const CRect& labelRect)
{
    CRect r = DocToClient(labelRect);
    r.InflateRect(1, 1);
    Repaint(r);
}

void CLabelView::Repaint(const CRect& areaRect)
{
    if (!m_host) return;
    CRect r = areaRect;
    r.OffsetRect(-m_scroll.x, -m_scroll.y);
    m_host->InvalidateRect(r);
}

void CLabelView::OpenProperties(CDrawObj* obj)
{
    if (!m_host || !m_pDocument) return;
    const int index = IndexInDocument(*m_pDocument, obj);
    if (index < 0) return;
    // What the sheet applies becomes one "Modify property" step; a sheet
    // cancelled or applied without a change records nothing.
    IViewHost* host = m_host;
    Execute(std::make_unique<CObjectEditStep>(
        STEP_PROPERTY, *m_pDocument, this, std::vector<int>{index},
        [host](CKVDoc& doc, const std::vector<CDrawObj*>& objects) {
            return !objects.empty() && host->EditProperties(doc, objects.front());
        }));
}

CRect CLabelView::GetSelectionBounds() const
{
    // Lines have no area, so the union is taken edge by edge.
    CRect u;
    bool first = true;
    for (const CDrawObj* obj : m_selection) {
        const CRect p = obj->m_position.Normalized();
        if (first) {
            u = p;
            first = false;
            continue;
        }
        u.left = std::min(u.left, p.left);
        u.top = std::min(u.top, p.top);
        u.right = std::max(u.right, p.right);
        u.bottom = std::max(u.bottom, p.bottom);
    }
    return u;
}

// ---- rulers ----

CLabelView::RulerPart CLabelView::RulerAt(CPoint client) const
{
    if (client.x < 0 || client.y < 0 || client.x >= m_client.cx || client.y >= m_client.cy) return RULER_NONE;
    const bool top = client.y < kRulerBand, left = client.x < kRulerBand;
    if (top && left) return RULER_CORNER;
    if (top) return RULER_TOP;
    if (left) return RULER_LEFT;
    return RULER_NONE;
}

bool CLabelView::OnRulerPress(CPoint client)
{
    const RulerPart part = RulerAt(client);
    if (part == RULER_NONE) return false;
    if (part == RULER_CORNER && m_host && m_pDocument)
        m_host->PostCommand(CornerClickCommand(m_pDocument->GetOrientation()).commandId);
    return true;
}

// ---- status ----

std::string CLabelView::PointerStatusText(CPoint units) const
{
    return StrFormat(LoadKvString(IDS_STATUS_POINTER).c_str(), FormatMeasure(units.x, m_settings.unit).c_str(),
                     FormatMeasure(units.y, m_settings.unit).c_str(), UnitName(m_settings.unit).c_str());
}

std::string CLabelView::SelectionStatusText() const
{
    if (m_selection.empty()) return std::string();
    const CRect u = GetSelectionBounds();
    const int unit = m_settings.unit;
    return StrFormat(LoadKvString(IDS_STATUS_SELECTION).c_str(), FormatMeasure(u.left, unit).c_str(),
                     FormatMeasure(u.top, unit).c_str(), FormatMeasure(u.Width(), unit).c_str(),
                     FormatMeasure(u.Height(), unit).c_str(), UnitName(unit).c_str());
}

void CLabelView::UpdateStatus(CPoint client)
{
    // Moves over the rulers are not the label's.
    if (!m_host || RulerAt(client) != RULER_NONE) return;
    m_host->SetStatusText(PANE_POINTER, PointerStatusText(ClientToLabel(client)));
    m_host->SetStatusText(PANE_SELECTION, SelectionStatusText());
}
