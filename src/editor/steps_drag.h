#pragma once
// Steps made by the pointer tools and the arrow keys: making an object,
// moving the selection and dragging a handle. The steps of one drag merge
// into one history entry.
#include <memory>
#include <vector>

#include "editor/edit_step.h"

class CObjectState;

// "Move Object": moves the selection by (dx, dy). Locked objects stay. A
// drag's moves merge into one step.
class CMoveStep : public CEditStep {
public:
    CMoveStep(CKVDoc& doc, CEditingView* view, CSize delta);
    // A drag (or run of arrow keys) that ends where it began is dropped.
    BOOL OnClose(BOOL notMoved) override;
    BOOL CanMerge(const CEditStep& other) const override;
    BOOL Merge(CEditStep& other) override;
    BOOL Do() override;
    BOOL Undo() override;
    BOOL Redo() override;

    struct Item {
        int index;
        CRect before;  // when the first move of the drag was made
        CRect after;   // after the latest move
    };
    CSize m_delta;
    std::vector<Item> m_items;  // selection order
};

// What a resize may change: the position, a line's direction, and the
// fields that follow the size of a text or a barcode (a copy of those
// objects; a picture's pixels are not copied at every pointer move).
class CResizeState {
public:
    CResizeState(const CKVDoc& doc, const CDrawObj* obj);
    ~CResizeState();
    void RestoreInto(CKVDoc& doc, CDrawObj* obj, CEditingView* view) const;
    bool SameAs(const CResizeState& other) const;
    const CRect& Position() const { return m_position; }
    int Direction() const { return m_nDirection; }  // -1 for objects other than lines

private:
    CRect m_position;
    int m_nDirection = -1;
    std::unique_ptr<CObjectState> m_fields;
};

// "Change Size" ("Change Barcode Size" for a barcode): moves one handle of
// the master object to the pointer. A drag's size steps merge into one.
class CSizeStep : public CEditStep {
public:
    // handle: the dragged handle (1..8, a line's 1 start or 2 end); point:
    // the pointer in label units; keyFlags: MK_SHIFT, MK_CONTROL.
    CSizeStep(CKVDoc& doc, CEditingView* view, int handle, CPoint point, unsigned keyFlags);
    ~CSizeStep() override;
    BOOL OnClose(BOOL notMoved) override;
    BOOL CanMerge(const CEditStep& other) const override;
    BOOL Merge(CEditStep& other) override;
    BOOL Do() override;
    BOOL Undo() override;
    BOOL Redo() override;

    int m_nMaster = -1;
    int m_nHandle;
    CPoint m_point;
    unsigned m_nKeyFlags;
    CPoint m_handlePos;  // where the dragged handle stood when the step was made
    std::unique_ptr<CResizeState> m_before;
    std::unique_ptr<CResizeState> m_after;
};

// "Add Barcode", "Add Text", "Add Line", "Add Rectangle", "Add Picture" and
// the diagonal "Add Line": makes the object of the code at the pointer and
// selects it alone. The size steps of the drag that draws it out merge
// into it, so that making and sizing an object is one step.
class CAddStep : public CEditStep {
public:
    CAddStep(int code, CKVDoc& doc, CEditingView* view, CPoint point);
    BOOL OnClose(BOOL notMoved) override;
    BOOL CanMerge(const CEditStep& other) const override;
    BOOL Merge(CEditStep& other) override;
    BOOL Do() override;
    BOOL Undo() override;
    BOOL Redo() override;

    CPoint m_point;
    int m_nIndex = -1;
    CRect m_final;         // the position the drag left
    int m_nDirection = 0;  // of a line, as the drag left it

private:
    // The new object with its variable, in the document at the end of the list.
    CDrawObj* Create(const CRect& position);
};

// Ends a resize: a barcode is recalculated, a diagonal line dragged across
// its other end changes between its two directions, and the position is
// normalised.
void FinishResize(CDrawObj* obj, CEditingView* view);
