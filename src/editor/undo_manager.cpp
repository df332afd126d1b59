#include "editor/undo_manager.h"

#include "platform/strutil.h"
#include "resources/strings.h"

CUndoManager::CUndoManager(CKVDoc& doc) : m_doc(doc) {}

CUndoManager::~CUndoManager() = default;

CUndoManager& CUndoManager::Of(CKVDoc& doc)
{
    if (auto* manager = dynamic_cast<CUndoManager*>(doc.m_pEditorState.get())) return *manager;
    auto manager = std::make_unique<CUndoManager>(doc);
    CUndoManager& ref = *manager;
    doc.m_pEditorState = std::move(manager);
    return ref;
}

BOOL CUndoManager::Execute(std::unique_ptr<CEditStep> step, BOOL record)
{
    return Perform(std::move(step), record, false);
}

BOOL CUndoManager::Perform(std::unique_ptr<CEditStep> step, BOOL record, bool mayMerge)
{
    if (!step || !step->Do()) return FALSE;
    step->NoteSelectionAfter();
    m_doc.m_bModified = true;
    if (!step->IsUndoable()) {
        Clear();
        return TRUE;
    }
    if (!record) return TRUE;
    // The undone steps go first, so that a full history of which some
    // steps were undone keeps its oldest step, and a merge never reaches
    // an undone step.
    m_history.erase(m_history.begin() + (m_nCurrent + 1), m_history.end());
    if (mayMerge && !m_history.empty() && m_history.back()->CanMerge(*step)) {
        m_history.back()->Merge(*step);
        m_nCurrent = int(m_history.size()) - 1;
        return TRUE;
    }
    if (int(m_history.size()) >= kLimit) m_history.erase(m_history.begin());
    m_history.push_back(std::move(step));
    m_nCurrent = int(m_history.size()) - 1;
    return TRUE;
}

BOOL CUndoManager::ExecuteTracked(std::unique_ptr<CEditStep> step, BOOL record)
{
    if (!step) return FALSE;
    // Only a drag that is still open is closed or cancelled: an older step,
    // or one already undone, stays as it is.
    if (step->m_nCode == STEP_CLOSE) {
        const auto* close = dynamic_cast<const CCloseStep*>(step.get());
        if (CEditStep* open = OpenDragStep(); open && !open->OnClose(close ? close->m_bNotMoved : FALSE))
            DropLastStep();
        return TRUE;
    }
    if (step->m_nCode == STEP_CANCEL) {
        if (OpenDragStep()) DropLastStep();
        return TRUE;
    }
    return Perform(std::move(step), record, true);
}

CEditStep* CUndoManager::OpenDragStep() const
{
    if (m_history.empty() || m_nCurrent != int(m_history.size()) - 1) return nullptr;
    CEditStep* last = m_history.back().get();
    return last->m_bMergeable ? last : nullptr;
}

void CUndoManager::DropLastStep()
{
    if (m_history.empty()) return;
    CEditStep* last = m_history.back().get();
    if (m_nCurrent == int(m_history.size()) - 1) {
        last->Undo();
        last->Reselect(TRUE);
    }
    m_history.pop_back();
    m_nCurrent = int(m_history.size()) - 1;
}

BOOL CUndoManager::Undo()
{
    if (m_nCurrent < 0) return FALSE;
    CEditStep* step = m_history[size_t(m_nCurrent)].get();
    if (!step->IsUndoable() || !step->Undo()) return FALSE;
    // An undone drag is over: nothing merges into it any more.
    step->m_bMergeable = FALSE;
    step->Reselect(TRUE);
    --m_nCurrent;
    m_doc.m_bModified = true;
    return TRUE;
}

BOOL CUndoManager::Redo()
{
    const int next = m_nCurrent + 1;
    if (next >= int(m_history.size())) return FALSE;
    CEditStep* step = m_history[size_t(next)].get();
    if (!step->Redo()) return FALSE;
    step->Reselect(FALSE);
    m_nCurrent = next;
    m_doc.m_bModified = true;
    return TRUE;
}

BOOL CUndoManager::CanUndo() const
{
    return m_nCurrent >= 0 && m_history[size_t(m_nCurrent)]->IsUndoable() ? TRUE : FALSE;
}

BOOL CUndoManager::CanRedo() const { return NextStep() ? TRUE : FALSE; }

void CUndoManager::Clear()
{
    m_history.clear();
    m_nCurrent = -1;
}

const CEditStep* CUndoManager::NextStep() const
{
    const int next = m_nCurrent + 1;
    return next < int(m_history.size()) ? m_history[size_t(next)].get() : nullptr;
}

std::string CUndoManager::UndoTextWith(int stepId, int cantId, int noneId) const
{
    if (m_nCurrent < 0) return LoadKvString(noneId);
    const CEditStep* step = m_history[size_t(m_nCurrent)].get();
    return StrFormat(LoadKvString(step->IsUndoable() ? stepId : cantId).c_str(), step->GetName().c_str());
}

std::string CUndoManager::RedoTextWith(int stepId, int noneId) const
{
    const CEditStep* step = NextStep();
    if (!step || step->GetName().empty()) return LoadKvString(noneId);
    return StrFormat(LoadKvString(stepId).c_str(), step->GetName().c_str());
}

std::string CUndoManager::GetUndoText() const { return UndoTextWith(IDS_UNDO_STEP, IDS_CANT_UNDO_STEP, IDS_UNDO); }

std::string CUndoManager::GetRedoText() const { return RedoTextWith(IDS_REDO_STEP, IDS_REDO); }

std::string CUndoManager::GetUndoTip() const
{
    return UndoTextWith(IDS_TIP_UNDO_STEP, IDS_TIP_CANT_UNDO_STEP, IDS_TIP_UNDO);
}

std::string CUndoManager::GetRedoTip() const { return RedoTextWith(IDS_TIP_REDO_STEP, IDS_TIP_REDO); }

void CUndoManager::SetCommandIds(int undoId, int redoId)
{
    m_nUndoId = undoId;
    m_nRedoId = redoId;
}

void CUndoManager::ForgetView(const CEditingView* view)
{
    for (auto& step : m_history) step->ForgetView(view);
}

const CEditStep* CUndoManager::GetStep(int index) const
{
    return index >= 0 && index < int(m_history.size()) ? m_history[size_t(index)].get() : nullptr;
}
