#pragma once
// The editing view's menu and tool-bar commands: one row per command with
// its id, its menu text, the step it hands to the undo history, the rule
// that enables (and checks) it, and how it is carried out. The designer's
// menus, tool bars and pop-up menu are built from these rows.
#include <memory>
#include <span>

class CEditStep;
class CLabelView;

enum ViewCommandId : int {
    ID_PROPERTY = 32769,
    ID_LABEL_SETUP = 32770,
    ID_TOOL_SELECT = 32800,
    ID_TOOL_BARCODE = 32801,
    ID_TOOL_TEXT = 32802,
    ID_TOOL_LINE = 32803,
    ID_TOOL_RECT = 32804,
    ID_TOOL_PICTURE = 32805,
    ID_TOOL_DATA = 32806,
    ID_TOOL_OBLIQUE_LINE = 32807,
    ID_TOOL_ZOOM_IN = 32810,
    ID_ZOOM_OUT = 32811,
    ID_FIT_IN_WINDOW = 32812,
    ID_ZOOM_IN = 32813,
    ID_GROUP = 32830,
    ID_UNGROUP = 32831,
    ID_MOVE_BACK = 32832,
    ID_MOVE_FORWARD = 32833,
    ID_MOVE_TO_FRONT = 32834,
    ID_MOVE_TO_BACK = 32835,
    ID_ALIGN_LEFT = 32836,
    ID_ALIGN_RIGHT = 32837,
    ID_ALIGN_TOP = 32838,
    ID_ALIGN_BOTTOM = 32839,
    ID_SPACE_HORZ = 32840,
    ID_SPACE_VERT = 32841,
    ID_SAME_WIDTH = 32842,
    ID_SAME_HEIGHT = 32843,
    ID_SAME_SIZE = 32844,
    ID_ALIGN_HORZ_CENTER = 32845,
    ID_ALIGN_VERT_CENTER = 32846,
    ID_ROTATE_CCW = 32847,
    ID_ROTATE_180 = 32848,
    ID_ROTATE_CW = 32849,
    ID_LOCK = 32850,
    ID_LABEL_HORZ_CENTER = 32852,
    ID_LABEL_VERT_CENTER = 32853,
    ID_DATABASE_SETUP = 32861,
    ID_TEXT_BOLD = 32870,
    ID_TEXT_ITALIC = 32871,
    ID_TEXT_UNDERLINE = 32872,
    ID_TEXT_COLOR = 32873,
    ID_TEXT_LEFT = 32874,
    ID_TEXT_CENTER = 32875,
    ID_TEXT_RIGHT = 32876,
    ID_TEXT_FULL = 32877,
    ID_TEXT_REVERSE = 32878,
    ID_DATABASE_DELETE = 32907,
    ID_LABEL_NORMAL = 32924,
    ID_LABEL_CCW = 32925,
    ID_LABEL_CW = 32926,
    ID_LABEL_180 = 32927,
    ID_LABEL_TOP = 32930,
    ID_LABEL_LEFT = 32931,
    ID_LABEL_RIGHT = 32932,
    ID_LABEL_BOTTOM = 32933,
    ID_VAR_ORDER = 32938,
    ID_EDIT_CLEAR = 57632,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_SELECT_ALL = 57642,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
};

// When a command is enabled (and when it is checked).
enum class CommandRule : int {
    always,
    editing,              // not in print-only mode
    anySelected,
    twoSelected,          // more than one
    threeSelected,        // more than two
    oneNotLast,           // exactly one, not the last of the document's list
    oneNotFirst,          // exactly one, not the first
    groupSelected,
    clipboardHasObjects,  // the clipboard holds the editor's object format
    documentHasObjects,
    dataSourceOpen,
    twoPrompts,           // at least two variables are asked at print time
    textSelected,         // checked when the first selected text has the attribute
    orientation,          // checked when it is the label's orientation
    tool,                 // checked when it is the current tool
    canUndo,
    canRedo,
};

struct CViewCommand {
    int id;
    const char* text;  // the menu text
    int step;          // the code of the step it makes, 0 for none
    CommandRule rule;
    // Keeps its rule in print-only mode; every other command is disabled there.
    bool inPrintOnly;
    // Makes the command's step; null when run carries the command out.
    std::unique_ptr<CEditStep> (*make)(CLabelView& view, int step);
    void (*run)(CLabelView& view, const CViewCommand& command);
    int tool;  // of a tool command
};

std::span<const CViewCommand> ViewCommands();
// The row of a command id; null for an id the view does not know.
const CViewCommand* FindViewCommand(int id);
