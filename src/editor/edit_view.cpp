#include "editor/edit_view.h"

#include <algorithm>

bool CEditingView::IsSelected(const CDrawObj* obj) const
{
    const std::vector<CDrawObj*> selection = GetSelection();
    return std::find(selection.begin(), selection.end(), obj) != selection.end();
}

const CDrawObj* CEditingView::GetMasterObject() const
{
    const std::vector<CDrawObj*> selection = GetSelection();
    return selection.empty() ? nullptr : selection.front();
}
