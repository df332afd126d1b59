#include "editor/steps_objects.h"

#include <algorithm>

#include "data/variable.h"
#include "editor/edit_view.h"
#include "editor/object_transfer.h"
#include "editor/steps_drag.h"
#include "model/document.h"
#include "model/drawgroup.h"

namespace {

std::vector<int> SortedUnique(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

void DestroyAt(CKVDoc& doc, const std::vector<int>& indexes)
{
    std::vector<CDrawObj*> objects;
    for (int index : indexes)
        if (index >= 0 && size_t(index) < doc.m_objects.size()) objects.push_back(doc.m_objects[size_t(index)]);
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) DestroyObject(doc, *it);
}

}  // namespace

// ---- delete ----------------------------------------------------------------

CDeleteStep::CDeleteStep(CKVDoc& doc, CEditingView* view) : CEditStep(STEP_DELETE, doc, view)
{
    m_indexes = SortedUnique(m_selection);
    std::vector<CDrawObj*> objects;
    for (int index : m_indexes) objects.push_back(ObjectAt(index));
    for (const CVariable* v : VariablesUsedBy(objects)) {
        const auto it = std::find(doc.m_variables.begin(), doc.m_variables.end(), v);
        m_variablePlaces.push_back(int(it - doc.m_variables.begin()));
    }
    m_bytes = WriteObjects(doc, objects);
}

BOOL CDeleteStep::Do()
{
    if (m_indexes.empty()) return FALSE;
    DestroyAt(*m_pDocument, m_indexes);
    return TRUE;
}

BOOL CDeleteStep::Undo()
{
    std::vector<CDrawObj*> objects;
    if (!ReadObjects(*m_pDocument, m_bytes, VariableMatch::byId, m_variablePlaces, objects, nullptr)) return FALSE;
    for (size_t k = 0; k < objects.size(); ++k) {
        CDrawObj* obj = objects[k];
        InsertObjectAt(*m_pDocument, obj, k < m_indexes.size() ? m_indexes[k] : int(m_pDocument->m_objects.size()));
        obj->RecalcSize();
        RepaintObject(*m_pDocument, obj, m_pView);
    }
    return TRUE;
}

// ---- copy with Ctrl ----------------------------------------------------------

CCopyStep::CCopyStep(CKVDoc& doc, CEditingView* view) : CEditStep(STEP_COPY, doc, view)
{
    m_bMergeable = TRUE;
    m_bytes = WriteObjects(doc, SelectedObjects());
}

BOOL CCopyStep::Do()
{
    std::vector<CDrawObj*> copies;
    if (!ReadObjects(*m_pDocument, m_bytes, VariableMatch::byName, {}, copies, nullptr)) return FALSE;
    if (copies.empty()) return FALSE;
    const bool first = m_final.size() != copies.size();
    m_indexes.clear();
    for (size_t k = 0; k < copies.size(); ++k) {
        CDrawObj* copy = copies[k];
        m_pDocument->AddObject(copy);
        GiveNewIdsInside(*m_pDocument, copy);
        copy->RecalcSize();
        if (first)
            m_final.push_back(copy->m_position);
        else
            copy->MoveTo(m_final[k], m_pView);
        m_indexes.push_back(IndexInDocument(*m_pDocument, copy));
        RepaintObject(*m_pDocument, copy, m_pView);
    }
    if (m_pView) m_pView->SelectOnly(copies);
    return TRUE;
}

BOOL CCopyStep::Undo()
{
    DestroyAt(*m_pDocument, SortedUnique(m_indexes));
    return TRUE;
}

BOOL CCopyStep::OnClose(BOOL notMoved)
{
    m_bMergeable = FALSE;
    return notMoved ? FALSE : TRUE;
}

BOOL CCopyStep::CanMerge(const CEditStep& other) const
{
    return other.m_nCode == STEP_MOVE && CEditStep::CanMerge(other) ? TRUE : FALSE;
}

BOOL CCopyStep::Merge(CEditStep& other)
{
    const auto* move = dynamic_cast<const CMoveStep*>(&other);
    if (!move) return FALSE;
    for (const CMoveStep::Item& item : move->m_items) {
        const auto it = std::find(m_indexes.begin(), m_indexes.end(), item.index);
        if (it != m_indexes.end() && size_t(it - m_indexes.begin()) < m_final.size())
            m_final[size_t(it - m_indexes.begin())] = item.after;
    }
    return TRUE;
}

// ---- paste -------------------------------------------------------------------

CPasteStep::CPasteStep(CKVDoc& doc, CEditingView* view, CObjectClipboard* clipboard)
    : CEditStep(STEP_PASTE, doc, view), m_pClipboard(clipboard)
{
}

CPasteStep::CPasteStep(CKVDoc& doc, CEditingView* view, CObjectClipboard* source, CPoint dropAt)
    : CEditStep(STEP_PASTE, doc, view), m_pClipboard(source), m_bDropped(true), m_dropAt(dropAt)
{
}

BOOL CPasteStep::Do()
{
    // The first Do reads the clipboard; a redo pastes what that one read,
    // whatever the clipboard holds by then.
    CObjectClipboard* clipboard = m_pClipboard;
    m_pClipboard = nullptr;
    if (clipboard && !clipboard->GetObjectData(m_bytes)) m_bytes.clear();
    if (m_bytes.empty()) return FALSE;

    std::vector<CDrawObj*> pasted;
    if (!ReadObjects(*m_pDocument, m_bytes, VariableMatch::byName, {}, pasted, nullptr) || pasted.empty()) {
        if (clipboard) m_bytes.clear();
        return FALSE;
    }
    if (m_pView) m_pView->SelectOnly({});
    m_indexes.clear();
    for (CDrawObj* obj : pasted) {
        m_pDocument->AddObject(obj);
        GiveNewIdsInside(*m_pDocument, obj);
        obj->RecalcSize();
    }
    CSize offset(kOffset, kOffset);
    if (m_bDropped) offset = m_dropAt - BoundsOf(pasted).TopLeft();
    for (CDrawObj* obj : pasted) {
        CRect r = obj->m_position;
        r.OffsetRect(offset.cx, offset.cy);
        if (m_bDropped)
            PlaceObject(obj, r, m_pView);
        else
            obj->MoveTo(r, m_pView);
        m_indexes.push_back(IndexInDocument(*m_pDocument, obj));
        RepaintObject(*m_pDocument, obj, m_pView);
    }
    if (m_pView) m_pView->SelectOnly(pasted);
    if (clipboard && !m_bDropped) clipboard->SetObjectData(WriteObjects(*m_pDocument, pasted));
    return TRUE;
}

BOOL CPasteStep::Undo()
{
    DestroyAt(*m_pDocument, SortedUnique(m_indexes));
    return TRUE;
}

// ---- group -------------------------------------------------------------------

CGroupStep::CGroupStep(CKVDoc& doc, CEditingView* view) : CEditStep(STEP_GROUP, doc, view)
{
    const std::vector<int> selected = SortedUnique(m_selection);
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        m_items.push_back(Item{*it, ObjectAt(*it)->m_dwFlags});
}

BOOL CGroupStep::Do()
{
    if (m_items.size() < 2) return FALSE;
    CKVDoc& doc = *m_pDocument;
    std::vector<CDrawObj*> members;
    for (const Item& item : m_items) {
        CDrawObj* obj = ObjectAt(item.index);
        if (!obj) return FALSE;
        members.push_back(obj);
    }
    CDrawObj* next = ObjectAt(m_items.front().index + 1);
    auto* group = new CDrawGroup;
    // From the topmost down, each goes to the head of the children, so
    // they keep their stacking order.
    for (CDrawObj* obj : members) {
        RepaintObject(doc, obj, m_pView);
        doc.RemoveObject(obj);
        obj->m_dwFlags &= ~DWORD(OF_LOCKED);
        obj->m_pParent = group;
        group->m_children.insert(group->m_children.begin(), obj);
    }
    group->UnionChildren();
    doc.AddObject(group);
    if (next) MoveInList(doc, int(doc.m_objects.size()) - 1, IndexInDocument(doc, next));
    m_nGroupIndex = IndexInDocument(doc, group);
    if (m_pView) m_pView->SelectOnly({group});
    RepaintObject(doc, group, m_pView);
    return TRUE;
}

BOOL CGroupStep::Undo()
{
    CKVDoc& doc = *m_pDocument;
    auto* group = dynamic_cast<CDrawGroup*>(ObjectAt(m_nGroupIndex));
    if (!group) return FALSE;
    RepaintObject(doc, group, m_pView);
    doc.RemoveObject(group);
    std::vector<CDrawObj*> children;
    children.swap(group->m_children);
    // The children stand in the order of their former places, lowest first.
    for (size_t k = 0; k < children.size(); ++k) {
        CDrawObj* child = children[k];
        const Item* item = k < m_items.size() ? &m_items[m_items.size() - 1 - k] : nullptr;
        child->m_pParent = nullptr;
        if (item) child->m_dwFlags = item->flags;
        InsertObjectAt(doc, child, item ? item->index : int(doc.m_objects.size()));
        RepaintObject(doc, child, m_pView);
    }
    group->Remove();
    return TRUE;
}

// ---- ungroup -----------------------------------------------------------------

CUngroupStep::CUngroupStep(CKVDoc& doc, CEditingView* view) : CEditStep(STEP_UNGROUP, doc, view)
{
    const std::vector<int> selected = SortedUnique(m_selection);
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const CDrawObj* obj = ObjectAt(*it);
        Item item{*it, obj->m_dwFlags, 0, nullptr};
        if (const auto* g = dynamic_cast<const CDrawGroup*>(obj)) {
            item.children = int(g->m_children.size());
            // The group's own fields: flags, rotation, comment and the rest,
            // so that the group made again is the one dissolved.
            auto* fields = new CDrawGroup;
            fields->CDrawObj::CopyFrom(g);
            item.fields.reset(fields);
        }
        m_items.push_back(std::move(item));
    }
}

CUngroupStep::~CUngroupStep() = default;

BOOL CUngroupStep::Do()
{
    CKVDoc& doc = *m_pDocument;
    std::vector<CDrawObj*> freed;
    bool any = false;
    for (const Item& item : m_items) {
        auto* group = item.fields ? dynamic_cast<CDrawGroup*>(ObjectAt(item.index)) : nullptr;
        if (!group) continue;
        any = true;
        std::vector<CDrawObj*> children;
        children.swap(group->m_children);
        RepaintObject(doc, group, m_pView);
        doc.RemoveObject(group);
        for (size_t k = 0; k < children.size(); ++k) {
            children[k]->m_pParent = nullptr;
            InsertObjectAt(doc, children[k], item.index + int(k));
            freed.push_back(children[k]);
            RepaintObject(doc, children[k], m_pView);
        }
        group->Remove();
    }
    if (!any) return FALSE;
    if (m_pView) {
        std::vector<CDrawObj*> selection = m_pView->GetSelection();
        selection.insert(selection.end(), freed.begin(), freed.end());
        m_pView->SelectOnly(selection);
    }
    return TRUE;
}

BOOL CUngroupStep::Undo()
{
    CKVDoc& doc = *m_pDocument;
    // Lowest first: each group's children then start at its former place.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        if (!it->fields) continue;
        std::vector<CDrawObj*> children;
        for (int k = 0; k < it->children; ++k)
            if (CDrawObj* obj = ObjectAt(it->index + k)) children.push_back(obj);
        if (children.empty()) continue;
        auto* group = new CDrawGroup;
        group->CDrawObj::CopyFrom(it->fields.get());
        for (CDrawObj* child : children) {
            RepaintObject(doc, child, m_pView);
            doc.RemoveObject(child);
            child->m_pParent = group;
            group->m_children.push_back(child);
        }
        group->UnionChildren();
        InsertObjectAt(doc, group, it->index);
        RepaintObject(doc, group, m_pView);
    }
    return TRUE;
}
