#pragma once
// The editing step: one change the editor makes to a label, which knows how
// to perform it, take it back and perform it again. Steps find their
// objects by their place in the document's object list, never by pointer,
// so that a step still finds an object that an undo deleted and made again
// at the same place.
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/types.h"

class CDrawObj;
class CEditingView;
class CKVDoc;

// The kinds of step. A code is what the undo history and the merging rules
// look at; the step table (edit_step.cpp) gives each its name.
enum EditStepCode : int {
    STEP_ADD_BARCODE = 1,
    STEP_ADD_TEXT = 2,
    STEP_ADD_LINE = 3,
    STEP_ADD_RECT = 4,
    STEP_ADD_PICTURE = 5,
    STEP_ADD_DIAGONAL = 6,
    STEP_CANCEL = 9,  // a drag given up: its open step is taken back
    STEP_GROUP = 10,
    STEP_UNGROUP = 11,
    STEP_MOVE = 12,
    STEP_SIZE = 13,
    STEP_PROPERTY = 14,
    STEP_PASTE = 17,
    STEP_DELETE = 18,
    STEP_COPY = 19,
    STEP_LOCK = 20,
    STEP_LABEL_SETUP = 21,
    STEP_CLOSE = 22,  // end of a drag
    STEP_DATABASE_SETUP = 25,
    STEP_DATABASE_DELETE = 26,
    STEP_INPUT_PROMPT = 30,
    STEP_SERIAL_ADVANCE = 32,
    STEP_CHANGE_DATA = 33,
    STEP_TEXT_COLOR = 35,
    STEP_FONT = 40,
    STEP_FONT_SIZE = 41,
    STEP_BOLD = 42,
    STEP_ITALIC = 43,
    STEP_UNDERLINE = 44,
    STEP_REVERSE = 45,
    STEP_TEXT_LEFT = 50,
    STEP_TEXT_RIGHT = 51,
    STEP_TEXT_CENTER = 52,
    STEP_TEXT_FULL = 53,
    STEP_ALIGN_TOP = 60,
    STEP_ALIGN_LEFT = 61,
    STEP_ALIGN_RIGHT = 62,
    STEP_ALIGN_BOTTOM = 63,
    STEP_ALIGN_CENTER_HORZ = 64,  // vertical centres on one horizontal line
    STEP_ALIGN_CENTER_VERT = 65,  // horizontal centres on one vertical line
    STEP_SPACE_HORZ = 67,
    STEP_SPACE_VERT = 68,
    STEP_SAME_WIDTH = 71,
    STEP_SAME_HEIGHT = 72,
    STEP_SAME_SIZE = 73,
    STEP_LABEL_CENTER_HORZ = 75,
    STEP_LABEL_CENTER_VERT = 76,
    STEP_TO_FRONT = 80,
    STEP_TO_BACK = 81,
    STEP_FORWARD = 82,
    STEP_BACKWARD = 83,
    STEP_ROTATE_CCW = 90,
    STEP_ROTATE_CW = 91,
    STEP_ROTATE_180 = 92,
    STEP_LABEL_NORMAL = 95,
    STEP_LABEL_CCW = 96,
    STEP_LABEL_CW = 97,
    STEP_LABEL_180 = 98,
    STEP_LABEL_LEFT = 101,
    STEP_LABEL_TOP = 102,
    STEP_LABEL_RIGHT = 103,
    STEP_LABEL_BOTTOM = 104,
    STEP_VAR_ORDER = 111,
};

// The string id of a step's name; 0 for a code without a name.
int StepNameId(int code);
// Every code of the step table, in table order.
std::vector<int> StepCodes();

class CEditStep {
public:
    // Records the view's selection as indexes in the document's object
    // list, master first. view may be null (steps made by printing or by
    // the document's own commands).
    CEditStep(int code, CKVDoc& doc, CEditingView* view);
    virtual ~CEditStep();
    CEditStep(const CEditStep&) = delete;
    CEditStep& operator=(const CEditStep&) = delete;

    // ---- virtual operations, in their fixed order ----
    // The drag that made the step ended; false asks the history to take the
    // step back and drop it. Ends merging.
    virtual BOOL OnClose(BOOL notMoved);
    // other works on the selection this step left.
    virtual BOOL IsSameSelection(const CEditStep& other) const;
    // Takes over what other (already performed) did; other is then dropped.
    virtual BOOL Merge(CEditStep& other);
    virtual BOOL CanMerge(const CEditStep& other) const;
    // Selects in the view what the step worked on: the selection it was
    // made with after an undo, the one it left after a redo.
    virtual void Reselect(BOOL undone);
    // Performs the step; false when it changed nothing (it is then dropped).
    virtual BOOL Do();
    virtual BOOL Undo();
    virtual BOOL Redo();
    virtual BOOL IsUndoable() const;
    virtual std::string GetName() const;

    // Notes the view's selection after the first Do (what a redo reselects
    // and what a following drag step must work on to be merged).
    void NoteSelectionAfter();
    // The view has closed: the step keeps working without it.
    void ForgetView(const CEditingView* view);

    int m_nCode;
    std::string m_strName;
    CKVDoc* m_pDocument;
    CEditingView* m_pView;
    BOOL m_bUndoable = TRUE;
    BOOL m_bMergeable = FALSE;
    std::vector<int> m_selection;       // when made, master first
    std::vector<int> m_selectionAfter;  // after the first Do

protected:
    // The object at an index of the document's list, null when out of range.
    CDrawObj* ObjectAt(int index) const;
    // The objects at the recorded selection, master first (skipping those
    // no longer there).
    std::vector<CDrawObj*> SelectedObjects() const;
    // Indexes of the objects in the document's list, in the given order.
    std::vector<int> IndexesOf(const std::vector<CDrawObj*>& objects) const;
    // Marks the view for a repaint of everything, and every other view of
    // the document that edits; fits the label as well when fit.
    void RepaintAllViews(bool fit) const;
};

// ---- list helpers shared by the steps ----

// Index of obj in the document's object list, -1 when it is not there.
int IndexInDocument(const CKVDoc& doc, const CDrawObj* obj);
// Adds obj to the document (a new id) and puts it at index (at the end when
// the list is shorter).
void InsertObjectAt(CKVDoc& doc, CDrawObj* obj, int index);
// New ids for the objects inside a group (at every depth) that joins the
// document as a copy: its children must not keep the ids of the originals.
void GiveNewIdsInside(CKVDoc& doc, CDrawObj* obj);
// Moves the object at from to index to within the document's list.
void MoveInList(CKVDoc& doc, int from, int to);
// Takes the object out of the document and destroys it (the variables it
// was the last user of go with it).
void DestroyObject(CKVDoc& doc, CDrawObj* obj);
// Repaints obj in view, or in every view of the document when view is null.
void RepaintObject(CKVDoc& doc, CDrawObj* obj, CEditingView* view);
// Moves obj to r whether or not it (or anything in it) is locked: what an
// undo uses to put back a position that a change of its own made.
void PlaceObject(CDrawObj* obj, const CRect& r, CEditingView* view);
// The smallest rectangle holding the normalised positions (zero-size ones
// included); empty for no objects.
CRect BoundsOf(const std::vector<CDrawObj*>& objects);

// The end of a drag, handed to CUndoManager::ExecuteTracked: never performed,
// it closes the drag's open step. notMoved: released where it was pressed.
class CCloseStep : public CEditStep {
public:
    CCloseStep(CKVDoc& doc, BOOL notMoved) : CEditStep(STEP_CLOSE, doc, nullptr), m_bNotMoved(notMoved) {}
    BOOL m_bNotMoved;
};

// A drag given up (handed to CUndoManager::ExecuteTracked): the drag's open
// step is taken back and dropped.
class CCancelStep : public CEditStep {
public:
    explicit CCancelStep(CKVDoc& doc) : CEditStep(STEP_CANCEL, doc, nullptr) {}
};
