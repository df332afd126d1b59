#include "editor/ruler.h"

#include <climits>

#include "editor/view_state.h"
#include "model/view.h"
#include "platform/dc.h"
#include "platform/font.h"
#include "platform/strutil.h"

const RulerScale kRulerScales[] = {
    // Millimetres: every tenth tick long and numbered, every fifth of middle
    // length; at the 5 mm step every fourth tick is numbered.
    {UNIT_MM, 50, 1000, 10, 5, 10, 100},
    {UNIT_MM, 67, 500, 10, 5, 4, 100},
    {UNIT_MM, 200, 200, 10, 5, 10, 100},
    {UNIT_MM, INT_MAX, 100, 10, 5, 10, 100},
    // Inches: whole inches long and numbered, half inches of middle length
    // where a tick falls on one.
    {UNIT_INCH, 50, 2540, 1, 0, 1, 2540},
    {UNIT_INCH, 67, 1270, 2, 1, 2, 2540},
    {UNIT_INCH, 200, 508, 5, 0, 5, 2540},
    {UNIT_INCH, 400, 254, 10, 5, 10, 2540},
    {UNIT_INCH, INT_MAX, 127, 20, 10, 20, 2540},
};

const RulerScale& GetRulerScale(int unit, int zoom)
{
    const int wanted = unit == UNIT_INCH ? UNIT_INCH : UNIT_MM;
    const RulerScale* found = nullptr;
    for (const RulerScale& s : kRulerScales) {
        if (s.unit != wanted) continue;
        found = &s;
        if (zoom < s.belowZoom) break;
    }
    return *found;
}

namespace {

// Rounds a / b toward minus infinity (b > 0).
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

bool Every(int index, int period) { return period > 0 && index % period == 0; }

// The face of the interface at the rulers' height.
CFont RulerFont()
{
    LOGFONT lf;
    lf.lfFaceName = "MS Shell Dlg";
    lf.lfHeight = -kRulerFontHeight;
    return CFont(lf);
}

constexpr COLORREF kBandColour = 0xFFFFFF;
constexpr COLORREF kInkColour = 0x000000;

}  // namespace

std::vector<RulerTick> RulerTicks(const RulerScale& scale, int first, int last)
{
    std::vector<RulerTick> ticks;
    for (int k = FloorDiv(first + scale.step - 1, scale.step); k <= FloorDiv(last, scale.step); ++k) {
        RulerTick t;
        t.position = k * scale.step;
        t.length = Every(k, scale.longEvery)     ? TickLength::Long
                   : Every(k, scale.middleEvery) ? TickLength::Middle
                                                 : TickLength::Short;
        if (Every(k, scale.numberEvery)) t.number = std::to_string(t.position / scale.divisor);
        ticks.push_back(t);
    }
    return ticks;
}

int TickPixels(TickLength length)
{
    switch (length) {
    case TickLength::Long: return kLongTick;
    case TickLength::Middle: return kMiddleTick;
    default: return kShortTick;
    }
}

const OrientationCommand kOrientationCommands[4] = {
    {3, 32926, "90 Degrees Clockwise"},
    {0, 32924, "Normal"},
    {1, 32925, "90 Degrees Counter Clockwise"},
    {2, 32927, "180 Degrees"},
};

const OrientationCommand& CornerClickCommand(int orientation)
{
    // A quarter turn clockwise is three counter-clockwise.
    const int next = ((orientation % 4 + 4) % 4 + 3) % 4;
    for (const OrientationCommand& c : kOrientationCommands)
        if (c.orientation == next) return c;
    return kOrientationCommands[0];
}

void DrawOrientationPicture(CDC* dc, int orientation)
{
    // A label of 8 x 8 pixels inside the corner with a thick bar along the
    // edge that is its top as the label is shown.
    const CRect frame(3, 3, 11, 11);
    const int saved = dc->SaveDC();
    dc->SelectPen(CPen(PS_SOLID, 1, kInkColour));
    dc->SelectBrush(CBrush::Hollow());
    dc->Rectangle(frame);
    CRect bar;
    switch ((orientation % 4 + 4) % 4) {
    case 1: bar = CRect(frame.left, frame.top, frame.left + 3, frame.bottom); break;
    case 2: bar = CRect(frame.left, frame.bottom - 3, frame.right, frame.bottom); break;
    case 3: bar = CRect(frame.right - 3, frame.top, frame.right, frame.bottom); break;
    default: bar = CRect(frame.left, frame.top, frame.right, frame.top + 3); break;
    }
    dc->FillSolidRect(bar, kInkColour);
    dc->RestoreDC(saved);
}

void DrawRulers(CDC* dc, const CKVView& view, CPoint scroll, CSize client, int unit, int orientation)
{
    if (!dc) return;
    const int saved = dc->SaveDC();
    dc->FillSolidRect(CRect(0, 0, client.cx, kRulerBand), kBandColour);
    dc->FillSolidRect(CRect(0, 0, kRulerBand, client.cy), kBandColour);
    const RulerScale& scale = GetRulerScale(unit, view.GetZoom());
    dc->SelectFont(RulerFont());
    dc->SetTextColor(kInkColour);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextAlign(TA_LEFT | TA_TOP);
    const TEXTMETRIC tm = dc->GetTextMetrics();
    const int charStep = tm.tmHeight - tm.tmInternalLeading;

    // The label units the bands cover, a tick's width beyond each end.
    const CPoint from = view.ClientToDoc(CPoint(scroll.x + kRulerBand, scroll.y + kRulerBand));
    const CPoint to = view.ClientToDoc(CPoint(scroll.x + client.cx, scroll.y + client.cy));

    // Top band.
    int band = dc->SaveDC();
    dc->IntersectClipRect(CRect(kRulerBand, 0, client.cx, kRulerBand));
    for (const RulerTick& t : RulerTicks(scale, from.x - scale.step, to.x + scale.step)) {
        const int x = view.DocToClient(CPoint(t.position, 0)).x - scroll.x;
        if (x < kRulerBand || x >= client.cx) continue;
        dc->FillSolidRect(CRect(x, kRulerBand - TickPixels(t.length), x + 1, kRulerBand), kInkColour);
        if (!t.number.empty()) dc->TextOut(x + 2, 0, t.number);
    }
    dc->RestoreDC(band);

    // Left band: numbers one character under the other.
    band = dc->SaveDC();
    dc->IntersectClipRect(CRect(0, kRulerBand, kRulerBand, client.cy));
    for (const RulerTick& t : RulerTicks(scale, from.y - scale.step, to.y + scale.step)) {
        const int y = view.DocToClient(CPoint(0, t.position)).y - scroll.y;
        if (y < kRulerBand || y >= client.cy) continue;
        dc->FillSolidRect(CRect(kRulerBand - TickPixels(t.length), y, kRulerBand, y + 1), kInkColour);
        int line = y + 1;
        for (char c : t.number) {
            const std::string one(1, c);
            dc->TextOut(1, line, one);
            line += charStep;
        }
    }
    dc->RestoreDC(band);

    DrawOrientationPicture(dc, orientation);
    dc->RestoreDC(saved);
}
