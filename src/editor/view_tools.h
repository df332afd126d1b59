#pragma once
// What each drawing tool does with the pointer: the step a press makes, the
// handle its drag moves, the size a click without a drag gives, whether the
// new object opens its property sheet, and the pointer's shape.
#include "editor/view_state.h"
#include "platform/geometry.h"

struct CToolInfo {
    int tool;
    int addStep;        // the creation step of a press; 0 for the other tools
    int dragHandle;     // moved by the drag that follows the press
    CSize clickPixels;  // the size of a click without a drag; (0, 0): sized by its content
    bool opensSheet;    // the new object's property sheet opens at once
    ViewCursor cursor;  // over the label when nothing is dragged
};

// The row of a tool; null for a number that is no tool.
const CToolInfo* FindTool(int tool);
