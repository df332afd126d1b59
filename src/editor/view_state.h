#pragma once
// What the editing views share and what they ask of the window that shows
// them: the application's editor state (tool, dragging), the settings the
// views read, and the host interface through which a view asks for
// repaints, scrolling, commands and status texts. No toolkit here: the
// designer's window implements the host.
#include <string>

#include "platform/geometry.h"

class CDrawObj;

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

// The window of a view. Rectangles and points are client pixels of the
// window (the scrolling area less the scroll position).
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
    // Opens the object's property sheet.
    virtual void OpenProperties(CDrawObj* obj) { (void)obj; }
};
