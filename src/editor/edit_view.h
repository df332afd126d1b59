#pragma once
// What editing steps need from the view that makes them: its ordered
// selection (the first object is the master, the reference of alignment
// and size commands), selecting a given set, repainting and fitting the
// label. The editing view implements it; as a CKVView it also gives the
// zoom that handle moves are measured with.
#include <vector>

#include "editor/view_state.h"
#include "model/view.h"

class CKVDoc;

// Key flags of a pointer event, as the view passes them to a size step.
inline constexpr unsigned MK_SHIFT = 0x0004;
inline constexpr unsigned MK_CONTROL = 0x0008;

class CEditingView : public CKVView {
public:
    // The selected objects of the document's object list, master first.
    virtual std::vector<CDrawObj*> GetSelection() const = 0;
    // Empties the selection and selects these objects in this order (the
    // first becomes the master), repainting what changed.
    virtual void SelectOnly(const std::vector<CDrawObj*>& objects) = 0;
    // Repaints the whole view.
    virtual void InvalidateAll() = 0;
    // Fits the label in the window (the label changed its size or turned).
    virtual void FitLabel() = 0;

    bool IsSelected(const CDrawObj* obj) const override;
    const CDrawObj* GetMasterObject() const override;
};
