#include "editor/view_tools.h"

#include "editor/edit_step.h"

namespace {

// A line's end handle is 2; the other shapes are drawn out by their
// bottom-right corner (5).
const CToolInfo kTools[] = {
    {TOOL_SELECT, 0, 0, {}, false, ViewCursor::arrow},
    {TOOL_LINE, STEP_ADD_LINE, 2, {100, 10}, false, ViewCursor::cross},
    {TOOL_RECT, STEP_ADD_RECT, 5, {100, 100}, false, ViewCursor::cross},
    {TOOL_BARCODE, STEP_ADD_BARCODE, 5, {}, true, ViewCursor::cross},
    {TOOL_PICTURE, STEP_ADD_PICTURE, 5, {100, 100}, true, ViewCursor::cross},
    {TOOL_TEXT, STEP_ADD_TEXT, 5, {}, true, ViewCursor::cross},
    {TOOL_ZOOM_IN, 0, 0, {}, false, ViewCursor::zoomIn},
    {TOOL_ZOOM_OUT, 0, 0, {}, false, ViewCursor::zoomOut},
    {TOOL_DATA, 0, 0, {}, false, ViewCursor::data},
    {TOOL_OBLIQUE_LINE, STEP_ADD_DIAGONAL, 2, {100, 10}, false, ViewCursor::cross},
};

}  // namespace

const CToolInfo* FindTool(int tool)
{
    for (const CToolInfo& row : kTools)
        if (row.tool == tool) return &row;
    return nullptr;
}
