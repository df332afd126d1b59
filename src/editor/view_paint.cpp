// Painting the editing view: the desk, the label with its shape and punched
// hole, the document's objects with their trackers, and the rulers.
#include "editor/ruler.h"
#include "editor/view_label.h"
#include "model/document.h"
#include "platform/dc.h"

CRect CLabelView::GetHoleRect() const
{
    if (!m_pDocument) return CRect();
    const CLabelFormat& f = m_pDocument->m_format;
    const int size = f.m_nHoleSize;
    if ((f.m_nHoleType != 1 && f.m_nHoleType != 2) || size <= 0 || size >= f.m_nLabelWidth ||
        size >= f.m_nLabelHeight)
        return CRect();
    // The hole sits on the label's centre line, half its size below the
    // top edge of the label stock, and turns with the label.
    const int w = f.m_nLabelWidth, h = f.m_nLabelHeight;
    const int x = w / 2, y = size;
    CPoint c;
    switch (m_pDocument->GetOrientation()) {
    case 1: c = CPoint(y, w - x); break;
    case 2: c = CPoint(w - x, h - y); break;
    case 3: c = CPoint(h - y, x); break;
    default: c = CPoint(x, y); break;
    }
    return CRect(c.x - size / 2, c.y - size / 2, c.x - size / 2 + size, c.y - size / 2 + size);
}

void CLabelView::OnDraw(CDC* dc)
{
    if (!dc) return;
    dc->FillSolidRect(dc->GetClipBox(), kDeskColour);
    if (!m_pDocument) return;
    const CLabelFormat& f = m_pDocument->m_format;
    const int saved = dc->SaveDC();
    const CRect label = GetLabelPixelRect();
    dc->SelectPen(CPen(PS_SOLID, 1, 0));
    dc->SelectBrush(CBrush(f.m_crLabel));
    switch (f.m_nLabelShape) {
    case 1: dc->RoundRect(label, DocToClient(CSize(kLabelCornerUnits, kLabelCornerUnits))); break;
    case 2: dc->Ellipse(label); break;
    default: dc->Rectangle(label); break;
    }
    const CRect hole = GetHoleRect();
    if (!hole.IsRectEmpty()) {
        dc->SelectBrush(CBrush(kDeskColour));
        if (f.m_nHoleType == 1)
            dc->Ellipse(DocToClient(hole));
        else
            dc->Rectangle(DocToClient(hole));
    }
    dc->RestoreDC(saved);
    m_pDocument->Draw(dc, this);
}

std::unique_ptr<CDC> CLabelView::Paint(const CRect& client)
{
    const CRect r = client.Normalized();
    auto dc = CDC::CreateView(std::max(1, r.Width()), std::max(1, r.Height()), GetScreenDpi(), m_nZoom);
    dc->SetViewportOrg(CPoint(-(m_scroll.x + r.left), -(m_scroll.y + r.top)));
    OnDraw(dc.get());
    dc->SetViewportOrg(CPoint(-r.left, -r.top));
    DrawRulers(dc.get(), *this, m_scroll, m_client, m_settings.unit, m_pDocument ? m_pDocument->GetOrientation() : 0);
    return dc;
}
