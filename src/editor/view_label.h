#pragma once
// The editing view of a label, without its window: one view of a document
// at a zoom on a coloured desk, with its own selection, the scrolling area
// the label is centred in, the rulers, and the status texts. It turns the
// pointer, the keys and the menu commands into editing steps for the
// document's undo history, and it is the view those steps work on
// (CEditingView). It asks its window (IViewHost) for repaints, scrolling,
// the pointer's capture and shape, menus and dialogs. Several views may
// show one document; each keeps its own selection.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/edit_view.h"
#include "editor/view_state.h"
#include "editor/zoom.h"
#include "platform/types.h"

class CDC;
class CKVDoc;
class CDrawObj;
class CEditStep;
struct CViewCommand;

inline constexpr COLORREF kDeskColour = 0xB46300;
// The least scrolling area on each axis, in label units.
inline constexpr int kMinScrollUnits = 35000;
// Percent a fitted label stays smaller than the window.
inline constexpr int kFitMargin = 4;
// Corner of a round-rectangle label, label units.
inline constexpr int kLabelCornerUnits = 200;

class CLabelView : public CEditingView {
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

    // ---- what the editing steps ask ----
    std::vector<CDrawObj*> GetSelection() const override { return m_selection; }
    void SelectOnly(const std::vector<CDrawObj*>& objects) override;
    void InvalidateAll() override;
    void FitLabel() override { FitInWindow(); }

    // ---- state ----
    CKVDoc* GetDocument() const { return m_pDocument; }
    CEditorState& EditorState() const { return *m_state; }
    const CViewSettings& Settings() const { return m_settings; }
    // After the options changed: the rulers and status follow the unit.
    void SetSettings(const CViewSettings& settings);
    // The active view shows its handles; the change repaints the selection.
    void SetActive(bool active);
    bool IsAutoFit() const { return m_bAutoFit; }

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

    // ---- the pointer (view_mouse.cpp) ----
    // Window pixels and the key flags (MK_SHIFT, MK_CONTROL) of the event.
    // Only the active view takes the pointer. Presses on the rulers are
    // theirs; a drag that has the pointer captured follows it anywhere.
    void OnLButtonDown(unsigned keyFlags, CPoint client);
    void OnLButtonDblClk(unsigned keyFlags, CPoint client);
    void OnMouseMove(unsigned keyFlags, CPoint client);
    void OnLButtonUp(unsigned keyFlags, CPoint client);
    // The window lost the capture in the middle of a drag: the drag ends
    // where the pointer last was.
    void OnCaptureLost();
    // The right button: the pop-up menu of the commands that apply.
    void OnContextMenu(CPoint client);
    // The pop-up menu as it would be shown now (entries that cannot apply
    // left out, empty sub-menus too).
    std::vector<CMenuItem> ContextMenuItems() const;
    bool IsCapturing() const { return m_bCaptured; }

    // ---- keys ----
    // Arrow keys move the selection by 2 pixels, Delete deletes it, Escape
    // gives up a drag or returns to the select tool. False for a key the
    // view leaves to the window.
    bool OnKeyDown(int key);

    // ---- commands (view_commands.cpp) ----
    struct CommandState {
        bool enabled = false;
        bool checked = false;
        std::string text;  // the menu text as it reads now
        bool operator==(const CommandState&) const = default;
    };
    // Whether a command is enabled, checked, and its text; a command the
    // view does not know is disabled.
    CommandState GetCommandState(int commandId) const;
    // Carries a command out when it is enabled; false when it is not (or
    // unknown).
    bool OnCommand(int commandId);
    // The format bar's font name and size (hundredths of a point) for the
    // selected texts.
    bool SetTextFont(const std::string& face);
    bool SetTextFontSize(int size);

    // ---- clipboard and drag and drop ----
    // Copy: the selection on the clipboard in the editor's object format.
    bool CopySelection();
    // A drag over the view: whether a drop of data holding the editor's
    // object format would be taken (as a copy).
    bool CanDrop(bool hasObjectFormat) const;
    // Objects dropped at a window point: added with the top-left corner of
    // their union there and selected, as one "Paste" step. False when
    // nothing was taken.
    bool OnDrop(const std::vector<std::uint8_t>& objectData, CPoint client);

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
    friend struct ViewCommandRunner;
    static CSize ToSize(CPoint p) { return CSize(p.x, p.y); }
    // The tool the pointer works with: in print-only mode every tool but
    // the zoom tools is the data tool.
    int EffectiveTool() const;
    // The topmost object under a label point that may be selected.
    CDrawObj* ObjectUnder(CPoint units) const;
    // The press of each kind of tool, in label units.
    void SelectToolDown(unsigned keyFlags, CPoint units);
    void CreationToolDown(int tool, CPoint units);
    void DataToolDown(CPoint units);
    // Ends the press at a label point: what the release of each tool does.
    void EndDrag(CPoint units);
    // The release of a tool that made an object: its size, the end of the
    // step, the property sheet.
    void FinishCreation(int tool, bool notMoved);
    void ReleaseCapture();
    void SetCursor(ViewCursor cursor);
    // The pointer's shape over a label point when nothing is dragged.
    ViewCursor IdleCursor(CPoint units);
    void ShowFocusRect(CPoint units);
    // Hands a step made by the pointer or the keys to the undo history.
    bool Track(std::unique_ptr<CEditStep> step);
    // Hands a step of a menu command to the undo history.
    bool Execute(std::unique_ptr<CEditStep> step);
    bool IsEnabled(const CViewCommand& command) const;
    // Asks the window for the data of an object and records the change.
    void ChangeData(CDrawObj* obj);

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
    bool m_bPressed = false;  // the button went down on the label's area and is not up yet
    int m_nPressTool = TOOL_SELECT;  // the tool the last press worked with
    bool m_bCaptured = false;
    bool m_bFocusRect = false;
    ViewCursor m_cursor = ViewCursor::arrow;
    bool m_bCursorSet = false;
};
