#pragma once
// The undo history of one document: performs the steps the editor hands
// over and keeps the undoable ones, at most 100, oldest first. Steps made by
// the pointer tools and the arrow keys go through ExecuteTracked, which
// merges the steps of one drag into one history entry and handles the end
// of a drag.
#include <memory>
#include <string>
#include <vector>

#include "editor/edit_step.h"
#include "model/document.h"
#include "platform/types.h"

class CEditingView;

class CUndoManager : public CDocumentEditorState {
public:
    static constexpr int kLimit = 100;
    // Command ids of the Undo and Redo menu items.
    static constexpr int kUndoCommand = 57643;
    static constexpr int kRedoCommand = 57644;

    explicit CUndoManager(CKVDoc& doc);
    ~CUndoManager() override;

    // The history of doc, made (and given to the document to own) on first use.
    static CUndoManager& Of(CKVDoc& doc);

    // Performs a step of a menu or tool-bar command. A step whose Do
    // changes nothing is dropped (false). A step that cannot be undone
    // clears the history. Otherwise, when record, it is appended after the
    // current step (the undone steps after it are discarded), the oldest
    // step making room when the history is full.
    BOOL Execute(std::unique_ptr<CEditStep> step, BOOL record = TRUE);
    // The same for the pointer tools and the arrow keys: a step that the
    // last step can merge is merged into it; the end of a drag (STEP_CLOSE)
    // closes the open step, which is taken back and dropped when it asks
    // so; STEP_CANCEL takes the open step back and drops it. Neither of the
    // last two is performed or kept.
    BOOL ExecuteTracked(std::unique_ptr<CEditStep> step, BOOL record = TRUE);

    BOOL Undo();
    BOOL Redo();
    BOOL CanUndo() const;
    BOOL CanRedo() const;
    void Clear();

    // Texts of the Undo and Redo menu items and of their tool-bar tips.
    std::string GetUndoText() const;
    std::string GetRedoText() const;
    std::string GetUndoTip() const;
    std::string GetRedoTip() const;

    // Given by the view when it is first shown.
    void SetCommandIds(int undoId, int redoId);
    int GetUndoCommandId() const { return m_nUndoId; }
    int GetRedoCommandId() const { return m_nRedoId; }

    // A view is closing: no step may reach it any more.
    void ForgetView(const CEditingView* view);

    // The history, oldest first; the current step's index (-1 before the first).
    int GetCount() const { return int(m_history.size()); }
    const CEditStep* GetStep(int index) const;
    int GetCurrentIndex() const { return m_nCurrent; }

    void OnContentsReplaced() override { Clear(); }

private:
    // Performs a step and records it, merging it into the last one when
    // mayMerge and the last one takes it.
    BOOL Perform(std::unique_ptr<CEditStep> step, BOOL record, bool mayMerge);
    // The last step when it is current and its drag is still open, else null.
    CEditStep* OpenDragStep() const;
    // Takes the last step back and drops it.
    void DropLastStep();
    // The step a redo would perform, null when none.
    const CEditStep* NextStep() const;
    std::string UndoTextWith(int stepId, int cantId, int noneId) const;
    std::string RedoTextWith(int stepId, int noneId) const;

    CKVDoc& m_doc;
    std::vector<std::unique_ptr<CEditStep>> m_history;
    int m_nCurrent = -1;
    int m_nUndoId = kUndoCommand;
    int m_nRedoId = kRedoCommand;
};
