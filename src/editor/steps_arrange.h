#pragma once
// Steps that arrange the selection without changing what the objects are:
// alignment to the master object and on the label, even spacing, same
// size, stacking order, lock, turning the selection and turning the label.
#include <string>
#include <vector>

#include "editor/edit_step.h"

// The objects a step moves, each with the position it had when the step
// was made: what every arranging undo puts back.
struct CPlacedObject {
    int index;
    CRect before;
};

// "Align Top", "Align Left", "Align Right", "Align Bottom", "Align Center
// Horz." and "Align Center Vert." (60 to 65): the selection aligned to the
// master object's position. Locked objects stay.
class CAlignStep : public CEditStep {
public:
    CAlignStep(int code, CKVDoc& doc, CEditingView* view);
    BOOL Do() override;
    BOOL Undo() override;

    std::vector<CPlacedObject> m_items;  // selection order, master first
};

// "Align Horiz. Center", "Align Vert. Center" and the four label edge
// steps (75, 76, 101 to 104): the unlocked selected objects moved together
// so that their union is centred on the label or touches one of its edges.
// A selection already there records nothing.
class CLabelAlignStep : public CEditStep {
public:
    CLabelAlignStep(int code, CKVDoc& doc, CEditingView* view);
    BOOL Do() override;
    BOOL Undo() override;

    std::vector<CPlacedObject> m_items;  // unlocked objects, selection order
};

// "Horz. Sapce" and "Vert. Space" (67, 68): the unlocked selected objects,
// at least three, spread evenly between the outer edges they span.
class CSpaceStep : public CEditStep {
public:
    CSpaceStep(int code, CKVDoc& doc, CEditingView* view);
    BOOL Do() override;
    BOOL Undo() override;

    std::vector<CPlacedObject> m_items;  // by their left (top) edge
};

// "Same Horz.", "Same Vert." and "Both Size" (71 to 73): rectangles, lines
// and freely sized pictures take the master's width and/or height.
class CSameSizeStep : public CEditStep {
public:
    CSameSizeStep(int code, CKVDoc& doc, CEditingView* view);
    BOOL Do() override;
    BOOL Undo() override;

    std::vector<CPlacedObject> m_items;  // selection order, master first
};

// "Move to Forward", "Move to Back", "Move Forward" and "Move Back" (80 to
// 83): the master object's place in the stacking order.
class COrderStep : public CEditStep {
public:
    COrderStep(int code, CKVDoc& doc, CEditingView* view);
    BOOL Do() override;
    BOOL Undo() override;

    int m_nIndex = -1;     // when made
    int m_nNewIndex = -1;  // after Do
};

// "Lock Position" (20): locks the selection, or unlocks it when all of it is locked.
class CLockStep : public CEditStep {
public:
    CLockStep(CKVDoc& doc, CEditingView* view);
    BOOL Do() override;
    BOOL Undo() override;

    struct Item {
        int index;
        DWORD flags;
    };
    std::vector<Item> m_items;
};

// "Rotate 90 Degrees Counter Clockwise", "... Clockwise" and "Rotate 180
// Degrees" (90 to 92): the selection turned about the centre of its union.
// Locked objects turn too.
class CRotateStep : public CEditStep {
public:
    CRotateStep(int code, CKVDoc& doc, CEditingView* view);
    BOOL Do() override;
    BOOL Undo() override;

    int m_nQuarterTurns;  // counter-clockwise
    CPoint m_center;      // of the union when Do turned it
    std::vector<CPlacedObject> m_items;
};

// "Normal", "90 Degrees Counter Clockwise", "90 Degrees Clockwise" and "180
// Degrees" (95 to 98): the whole label turned to an orientation.
class CLabelOrientationStep : public CEditStep {
public:
    CLabelOrientationStep(int code, CKVDoc& doc, CEditingView* view);
    BOOL Do() override;
    BOOL Undo() override;

    // The orientation a code turns the label to (quarter turns 0..3).
    static int OrientationOf(int code);

    int m_nOld;
    int m_nNew;
    std::string m_strOldValue;  // the stored orientation text when made

private:
    void Turn(int from, int to, const std::string& value);
};
