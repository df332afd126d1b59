#pragma once
// What the editing views share and what they ask of the window that shows
// them: the application's editor state (tool, dragging), the settings the
// views read, and the host interface through which a view asks for
// repaints, scrolling, commands and status texts. No toolkit here: the
// designer's window implements the host.
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/types.h"

class CDrawObj;
class CKVDoc;
class CLabelFormat;
class CObjectClipboard;
class CVariable;
struct CDataSourceSettings;

// The drawing tools.
enum EditorTool : int {
    TOOL_SELECT = 0,
    TOOL_LINE = 1,
    TOOL_RECT = 2,
    TOOL_BARCODE = 3,
    TOOL_PICTURE = 4,
    TOOL_TEXT = 5,
    TOOL_ZOOM_IN = 6,
    TOOL_ZOOM_OUT = 7,
    TOOL_DATA = 8,
    TOOL_OBLIQUE_LINE = 9,
};

// What a drag with the mouse is doing.
enum DragMode : int {
    DRAG_NONE = 0,
    DRAG_NET = 1,     // a net (focus rectangle) selecting what it encloses
    DRAG_MOVE = 2,    // moving the selection
    DRAG_SIZE = 3,    // moving one handle of an object
};

// One for the application: every view of every document works with the same
// tool and the same drag.
struct CEditorState {
    int tool = TOOL_SELECT;
    int dragMode = DRAG_NONE;
    int dragHandle = 0;  // the handle (1..8) moved in DRAG_SIZE
    CPoint down;         // label units at the button press
    CPoint last;         // label units at the last mouse move
    bool operator==(const CEditorState&) const = default;
};

// Display units of the setting "Unit".
enum DisplayUnit : int { UNIT_MM = 0, UNIT_INCH = 1 };

// The settings the views follow.
struct CViewSettings {
    int unit = UNIT_MM;              // "Unit"
    bool dontSelectNoprint = false;  // "DontSelectNoprintObject"
    // "PrintOnly": the design cannot be changed; every tool but the zoom
    // tools edits data only, and the editing commands are off.
    bool printOnly = false;
    // The values of the "Settings" section (defaults when absent).
    static CViewSettings Read();
    bool operator==(const CViewSettings&) const = default;
};

// A length in label units shown in the display unit with two decimals.
std::string FormatMeasure(int units, int unit);
// The name of the display unit shown after measurements.
std::string UnitName(int unit);

// The status-bar panes a view writes.
enum StatusPane : int {
    PANE_POINTER = 1,    // the pointer position
    PANE_SELECTION = 2,  // the union of the selected objects
};

// Screen metrics a view is made with.
struct CViewMetrics {
    int logPixels = 96;       // the screen's logical resolution, both axes
    int scrollBarWidth = 17;  // pixels of one scroll bar
};

// The pointer shapes a view asks its window for.
enum class ViewCursor : int {
    arrow,     // the select tool, the rulers, a net selection
    cross,     // the tools that make objects
    move,      // moving objects that can move
    locked,    // pressing on a locked object
    sizeNWSE,  // handles 1 and 5
    sizeNS,    // handles 2 and 6
    sizeNESW,  // handles 3 and 7
    sizeWE,    // handles 4 and 8
    zoomIn,
    zoomOut,
    data,      // the data tool
};

// Keys the view acts on (the platform's virtual-key codes).
enum ViewKey : int {
    KEY_ESCAPE = 0x1B,
    KEY_LEFT = 0x25,
    KEY_UP = 0x26,
    KEY_RIGHT = 0x27,
    KEY_DOWN = 0x28,
    KEY_DELETE = 0x2E,
};

// One entry of a pop-up menu: a command, or a sub-menu (commandId 0, items).
struct CMenuItem {
    int commandId = 0;
    std::string text;
    bool checked = false;
    std::vector<CMenuItem> items;
    bool operator==(const CMenuItem&) const = default;
};

// The window of a view. Rectangles and points are client pixels of the
// window (the scrolling area less the scroll position). The dialogs the
// view needs are the window's: each gets what it edits and returns false
// when the user cancels.
class IViewHost {
public:
    virtual ~IViewHost() = default;
    virtual void InvalidateRect(const CRect& client) = 0;
    // The whole window (after a zoom or a scroll).
    virtual void InvalidateAll() = 0;
    // The scrolling area or the position in it changed.
    virtual void ScrollChanged(CSize area, CPoint position) { (void)area; (void)position; }
    // A menu command to carry out as though the user had chosen it.
    virtual void PostCommand(int commandId) { (void)commandId; }
    virtual void SetStatusText(int pane, const std::string& text) { (void)pane; (void)text; }

    // ---- the pointer ----
    // Every pointer event goes to the view until it releases the capture.
    virtual void CaptureMouse(bool capture) { (void)capture; }
    virtual void SetCursor(ViewCursor cursor) { (void)cursor; }
    // The dotted rectangle of a net selection or a zoom drag; HideFocusRect
    // takes it away.
    virtual void ShowFocusRect(const CRect& client) { (void)client; }
    virtual void HideFocusRect() {}
    // Shows a pop-up menu at a window point; the chosen command comes back
    // through CLabelView::OnCommand.
    virtual void ShowContextMenu(CPoint client, const std::vector<CMenuItem>& items)
    {
        (void)client;
        (void)items;
    }

    // The system clipboard in the editor's object format; null when there
    // is none.
    virtual CObjectClipboard* GetClipboard() { return nullptr; }

    // ---- dialogs ----
    // The object's property sheet: true when applied (and obj changed).
    virtual bool EditProperties(CKVDoc& doc, CDrawObj* obj) { (void)doc; (void)obj; return false; }
    // The data of a barcode, text or data-source picture.
    virtual bool EditObjectData(CKVDoc& doc, CDrawObj* obj) { (void)doc; (void)obj; return false; }
    // The label setup dialog on a copy of the label format.
    virtual bool EditLabelSetup(CLabelFormat& format) { (void)format; return false; }
    // The database setup dialog.
    virtual bool EditDatabaseSetup(CDataSourceSettings& settings) { (void)settings; return false; }
    // The order in which the print-time prompts ask their variables: order
    // holds them as they are asked now and is rearranged.
    virtual bool EditPromptOrder(std::vector<CVariable*>& order) { (void)order; return false; }
    // The colour dialog for the text colour, starting at colour.
    virtual bool ChooseColour(COLORREF& colour) { (void)colour; return false; }
};
