#pragma once
// The editing view of a label, without its window: one view of a document
// at a zoom on a coloured desk, with its own selection, the scrolling area
// the label is centred in, the rulers, and the status texts. It implements
// what label objects and the document ask of a view (CKVView) and asks its
// window (IViewHost) for repaints, scrolling and commands. Several views
// may show one document; each keeps its own selection.
#include <memory>
#include <string>
#include <vector>

#include "editor/view_state.h"
#include "editor/zoom.h"
#include "model/view.h"
#include "platform/types.h"

class CDC;
class CKVDoc;
class CDrawObj;

inline constexpr COLORREF kDeskColour = 0xB46300;
// The least scrolling area on each axis, in label units.
inline constexpr int kMinScrollUnits = 35000;
// Percent a fitted label stays smaller than the window.
inline constexpr int kFitMargin = 4;
// Corner of a round-rectangle label, label units.
inline constexpr int kLabelCornerUnits = 200;

class CLabelView : public CKVView {
public:
    // Joins doc's views; leaves them when destroyed. state is the
    // application's editor state, host the window (both may outlive the
    // view; host may be null).
    CLabelView(CKVDoc* doc, CEditorState* state, IViewHost* host = nullptr, CViewMetrics metrics = CViewMetrics(),
               CViewSettings settings = CViewSettings::Read());
    ~CLabelView() override;
    CLabelView(const CLabelView&) = delete;
    CLabelView& operator=(const CLabelView&) = delete;

    // ---- what objects and the document ask ----
    void InvalidateLabelRect(const CRect& labelRect) override;
    void InvalObj(CDrawObj* obj) override { InvalidateObject(obj); }
    void OnObjectRemoved(CDrawObj* obj) override;
    bool IsSelected(const CDrawObj* obj) const override;
    bool IsActive() const override { return m_bActive; }
    const CDrawObj* GetMasterObject() const override;
    void OpenProperties(CDrawObj* obj) override;
    int GetCurrentTool() const override { return m_state->tool; }
    int GetZoom() const override { return m_nZoom; }
    int GetScreenDpi() const override { return m_metrics.logPixels; }
    CPoint GetLabelOffset() const override { return m_labelOffset; }

    // ---- state ----
    CKVDoc* GetDocument() const { return m_pDocument; }
    CEditorState& EditorState() const { return *m_state; }
    const CViewSettings& Settings() const { return m_settings; }
    // After the options changed: the rulers and status follow the unit.
    void SetSettings(const CViewSettings& settings);
    // The active view shows its handles; the change repaints the selection.
    void SetActive(bool active);
    bool IsAutoFit() const { return m_bAutoFit; }
    const std::vector<CDrawObj*>& GetSelection() const { return m_selection; }

    // ---- selection ----
    // Unless add, the whole selection is repainted and emptied first. An
    // object already selected keeps its place; master puts a new one at the
    // head (the former master is repainted), else it goes to the end. A
    // non-printing object is not selected when the settings say so.
    void Select(CDrawObj* obj, bool add = false, bool master = false);
    void Deselect(CDrawObj* obj);
    // Adds, in document order, every object lying wholly inside rect (label
    // units); unless add the selection is emptied first.
    void SelectWithinRect(const CRect& rect, bool add);
    void SelectAll();
    // Repaints an object's drawing rectangle: grown by 8 pixels when it is
    // selected in the active view (its handles), and 1 more.
    void InvalidateObject(CDrawObj* obj);
    void InvalidateSelection();
    // The union of the selected objects' positions (label units); empty when
    // nothing is selected.
    CRect GetSelectionBounds() const;

    // ---- window, scrolling and zoom ----
    // The label as turned by its orientation, in units and in the scrolling
    // area's pixels.
    CSize GetLabelSize() const;
    CRect GetLabelPixelRect() const;
    CSize GetClientSize() const { return m_client; }
    CSize GetScrollArea() const { return m_area; }
    CPoint GetScrollPosition() const { return m_scroll; }
    // Window pixels to label units and back.
    CPoint ClientToLabel(CPoint client) const { return ClientToDoc(client + ToSize(m_scroll)); }
    CPoint LabelToClient(CPoint units) const { return DocToClient(units) - ToSize(m_scroll); }
    // The window is shown the first time: the scrolling area is made and the
    // label fitted in the window, auto fit on.
    void OnInitialUpdate();
    // The window's new size; refits when auto fit is on.
    void OnSize(CSize client);
    // Scrolls, kept inside the scrolling area.
    void ScrollTo(CPoint position);
    // Zooms to zoom percent (kept between the limits) with the label in the
    // middle of the window; auto fit off.
    void SetZoom(int zoom);
    // The next zoom level up or down; the label point at the window's centre
    // stays there. Auto fit off.
    void ZoomIn();
    void ZoomOut();
    // "Fit in window": the whole label, centred beside the rulers; auto fit on.
    void FitInWindow();
    // Fits a rectangle of label units into the window, its centre at the
    // window's centre (the zoom-in tool's drag). Auto fit off.
    void ZoomToRect(const CRect& rect);

    // ---- rulers ----
    enum RulerPart { RULER_NONE = 0, RULER_CORNER, RULER_TOP, RULER_LEFT };
    RulerPart RulerAt(CPoint client) const;
    // A press at a window point: true when it falls on the rulers, which
    // take it (the corner asks for the orientation command a quarter turn
    // clockwise; the bands ignore it), false when it is the tools' to handle.
    bool OnRulerPress(CPoint client);

    // ---- status ----
    // "%s,%s %s": a label point in the display unit.
    std::string PointerStatusText(CPoint units) const;
    // "X:%s  Y:%s  W:%s  H:%s  %s" of the selection's union; empty when
    // nothing is selected.
    std::string SelectionStatusText() const;
    // The pointer moved over the window: both panes are written (nothing
    // over the rulers).
    void UpdateStatus(CPoint client);

    // ---- painting ----
    // Desk, label, hole and the document's objects with their trackers,
    // in the scrolling area's pixels (dc's viewport origin set by the caller).
    void OnDraw(CDC* dc);
    // A window rectangle painted off-screen: the drawing above moved by the
    // scroll position, then the rulers. The picture goes to the window at
    // the rectangle's top-left corner.
    std::unique_ptr<CDC> Paint(const CRect& client);
    // The punched hole of the label as it is shown (label units); empty when
    // the label has none.
    CRect GetHoleRect() const;

private:
    static CSize ToSize(CPoint p) { return CSize(p.x, p.y); }
    // Makes the scrolling area for the zoom and centres the label in it.
    void UpdateScrollArea();
    // Zooms, then scrolls so that the label point lands at the window point.
    void ZoomAround(int zoom, CPoint units, CPoint client);
    void NotifyScroll();
    void Repaint(const CRect& areaRect);

    CKVDoc* m_pDocument;
    CEditorState* m_state;
    IViewHost* m_host;
    CViewMetrics m_metrics;
    CViewSettings m_settings;
    int m_nZoom = kInitialZoom;
    bool m_bAutoFit = false;
    bool m_bActive = false;
    CPoint m_labelOffset;
    std::vector<CDrawObj*> m_selection;  // the first is the master object
    CSize m_client;
    CSize m_area;
    CPoint m_scroll;
};
