#pragma once
// Steps that delete, copy, paste, group and ungroup objects.
#include <cstdint>
#include <memory>
#include <vector>

#include "editor/edit_step.h"

class CObjectClipboard;

// "Delete": the selected objects, with the variables they use and their
// links, are kept in memory in the editor's object format, then removed.
// Undo reads them back, each to its former place.
class CDeleteStep : public CEditStep {
public:
    CDeleteStep(CKVDoc& doc, CEditingView* view);
    BOOL Do() override;
    BOOL Undo() override;

    std::vector<int> m_indexes;          // document order
    std::vector<int> m_variablePlaces;   // of the kept variables, in their order
    std::vector<std::uint8_t> m_bytes;
};

// "Copy" (pressing on an object with Ctrl): the selection is copied through
// memory in the editor's object format and the copies, added to the
// document, become the selection, so that the drag moves them. The moves
// of that drag merge into the step.
class CCopyStep : public CEditStep {
public:
    CCopyStep(CKVDoc& doc, CEditingView* view);
    // A press released where it went down made no copy: the copies go
    // (the press only added its object to the selection).
    BOOL OnClose(BOOL notMoved) override;
    BOOL CanMerge(const CEditStep& other) const override;
    BOOL Merge(CEditStep& other) override;
    BOOL Do() override;
    BOOL Undo() override;

    std::vector<std::uint8_t> m_bytes;
    std::vector<int> m_indexes;   // of the copies, in selection order
    std::vector<CRect> m_final;   // where the merged moves left each copy
};

// "Paste": the clipboard's objects join the document 100 units right of and
// below where they were copied, become the selection, and are copied to the
// clipboard again, so that repeated pastes fall in steps of 100 units.
class CPasteStep : public CEditStep {
public:
    CPasteStep(CKVDoc& doc, CEditingView* view, CObjectClipboard* clipboard);
    // Objects dropped on the view: read from source like a paste, placed
    // with the top-left corner of their union at dropAt (locked or not),
    // and nothing written back to source.
    CPasteStep(CKVDoc& doc, CEditingView* view, CObjectClipboard* source, CPoint dropAt);
    BOOL Do() override;
    BOOL Undo() override;

    static constexpr int kOffset = 100;
    CObjectClipboard* m_pClipboard;   // until the first Do
    std::vector<std::uint8_t> m_bytes;  // what the first Do read
    std::vector<int> m_indexes;
    bool m_bDropped = false;
    CPoint m_dropAt;
};

// "Group": the selected objects become the children of a new group that
// takes the place of the topmost of them.
class CGroupStep : public CEditStep {
public:
    CGroupStep(CKVDoc& doc, CEditingView* view);
    BOOL Do() override;
    BOOL Undo() override;

    struct Item {
        int index;
        DWORD flags;
    };
    std::vector<Item> m_items;  // from the last object of the list to the first
    int m_nGroupIndex = -1;
};

// "Ungroup": the children of each selected group take its place in the
// document's list, in their order, and join the selection.
class CUngroupStep : public CEditStep {
public:
    CUngroupStep(CKVDoc& doc, CEditingView* view);
    ~CUngroupStep() override;
    BOOL Do() override;
    BOOL Undo() override;

    struct Item {
        int index;
        DWORD flags;
        int children = 0;  // groups only
        std::unique_ptr<CDrawObj> fields;  // a group's own fields (no children)
    };
    std::vector<Item> m_items;  // from the last object of the list to the first
};
