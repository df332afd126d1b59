// The editing view's scrolling area and zoom.
#include <algorithm>

#include "editor/ruler.h"
#include "editor/undo_manager.h"
#include "editor/view_label.h"
#include "editor/zoom.h"
#include "model/document.h"

namespace {

// A size in label units in pixels at 100 %.
CSize PixelsAt100(CSize units, int dpi)
{
    return CSize(MulDiv(units.cx, dpi * 100, 254020), MulDiv(units.cy, dpi * 100, 254020));
}

}  // namespace

CSize CLabelView::GetLabelSize() const
{
    if (!m_pDocument) return CSize();
    const CSize s = m_pDocument->m_format.GetLabelSize();
    return m_pDocument->GetOrientation() % 2 ? CSize(s.cy, s.cx) : s;
}

CRect CLabelView::GetLabelPixelRect() const { return DocToClient(CRect(CPoint(), GetLabelSize())); }

void CLabelView::UpdateScrollArea()
{
    // At least the least area, the window with both scroll bars, and the
    // label with a ruler's width of desk on each side, so that a label
    // larger than the least area can be scrolled out from under the rulers.
    const CSize least = DocToClient(CSize(kMinScrollUnits, kMinScrollUnits));
    const CSize label = DocToClient(GetLabelSize());
    const int bars = 2 * m_metrics.scrollBarWidth;
    m_area.cx = std::max({least.cx, m_client.cx + bars, label.cx + 2 * kRulerBand});
    m_area.cy = std::max({least.cy, m_client.cy + bars, label.cy + 2 * kRulerBand});
    m_labelOffset = CPoint((m_area.cx - label.cx) / 2, (m_area.cy - label.cy) / 2);
}

void CLabelView::NotifyScroll()
{
    if (!m_host) return;
    m_host->ScrollChanged(m_area, m_scroll);
    m_host->InvalidateAll();
}

void CLabelView::ScrollTo(CPoint position)
{
    m_scroll.x = std::clamp(position.x, 0, std::max(0, m_area.cx - m_client.cx));
    m_scroll.y = std::clamp(position.y, 0, std::max(0, m_area.cy - m_client.cy));
    NotifyScroll();
}

void CLabelView::ZoomAround(int zoom, CPoint units, CPoint client)
{
    m_nZoom = ClampZoom(zoom);
    UpdateScrollArea();
    const CPoint at = DocToClient(units);
    ScrollTo(CPoint(at.x - client.x, at.y - client.y));
}

void CLabelView::OnInitialUpdate()
{
    if (m_pDocument) CUndoManager::Of(*m_pDocument).SetCommandIds(CUndoManager::kUndoCommand, CUndoManager::kRedoCommand);
    UpdateScrollArea();
    FitInWindow();
}

void CLabelView::OnSize(CSize client)
{
    const CPoint oldCentre(m_client.cx / 2, m_client.cy / 2);
    const CPoint units = ClientToLabel(oldCentre);
    m_client = client;
    if (m_bAutoFit)
        FitInWindow();
    else
        ZoomAround(m_nZoom, units, CPoint(client.cx / 2, client.cy / 2));
}

void CLabelView::SetZoom(int zoom)
{
    m_bAutoFit = false;
    const CSize label = GetLabelSize();
    ZoomAround(zoom, CPoint(label.cx / 2, label.cy / 2), CPoint(m_client.cx / 2, m_client.cy / 2));
}

void CLabelView::ZoomIn()
{
    m_bAutoFit = false;
    const CPoint centre(m_client.cx / 2, m_client.cy / 2);
    ZoomAround(ZoomLevelAbove(m_nZoom), ClientToLabel(centre), centre);
}

void CLabelView::ZoomOut()
{
    m_bAutoFit = false;
    const CPoint centre(m_client.cx / 2, m_client.cy / 2);
    ZoomAround(ZoomLevelBelow(m_nZoom), ClientToLabel(centre), centre);
}

void CLabelView::FitInWindow()
{
    const CSize label = GetLabelSize();
    m_bAutoFit = true;
    // Centred in the part of the window the rulers leave free.
    const CPoint free(kRulerBand + (m_client.cx - kRulerBand) / 2, kRulerBand + (m_client.cy - kRulerBand) / 2);
    ZoomAround(ZoomToFit(m_client, PixelsAt100(label, GetScreenDpi()), kFitMargin),
               CPoint(label.cx / 2, label.cy / 2), free);
}

void CLabelView::ZoomToRect(const CRect& rect)
{
    m_bAutoFit = false;
    const CRect r = rect.Normalized();
    ZoomAround(ZoomToFit(m_client, PixelsAt100(r.Size(), GetScreenDpi()), 0), r.CenterPoint(),
               CPoint(m_client.cx / 2, m_client.cy / 2));
}
