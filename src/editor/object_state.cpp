#include "editor/object_state.h"

#include <algorithm>

#include "data/variable.h"
#include "model/document.h"
#include "model/drawbarcode.h"
#include "model/drawgroup.h"
#include "model/drawobj.h"
#include "model/view.h"

namespace {

// The ids of an object and of the tree below it, depth first.
void CollectIds(const CDrawObj* obj, std::vector<int>& ids)
{
    ids.push_back(obj->m_nID);
    if (const auto* g = dynamic_cast<const CDrawGroup*>(obj))
        for (const CDrawObj* child : g->m_children) CollectIds(child, ids);
}

void ApplyIds(CDrawObj* obj, const std::vector<int>& ids, size_t& next)
{
    if (next < ids.size()) obj->m_nID = ids[next];
    ++next;
    if (auto* g = dynamic_cast<CDrawGroup*>(obj))
        for (CDrawObj* child : g->m_children) ApplyIds(child, ids, next);
}

// Caches that copying fields does not carry: a barcode's symbol.
void RefreshCaches(CDrawObj* obj, const CDrawObj& from)
{
    if (auto* b = dynamic_cast<CDrawBarcode*>(obj)) {
        b->RebuildBitmap();
        if (const auto* f = dynamic_cast<const CDrawBarcode*>(&from)) b->m_nBarOffset = f->m_nBarOffset;
    }
    auto* g = dynamic_cast<CDrawGroup*>(obj);
    const auto* fg = dynamic_cast<const CDrawGroup*>(&from);
    if (g && fg && g->m_children.size() == fg->m_children.size())
        for (size_t i = 0; i < g->m_children.size(); ++i) RefreshCaches(g->m_children[i], *fg->m_children[i]);
}

}  // namespace

bool SameObjectFields(const CDrawObj& a, const CDrawObj& b)
{
    const auto* ga = dynamic_cast<const CDrawGroup*>(&a);
    const auto* gb = dynamic_cast<const CDrawGroup*>(&b);
    if (!ga || !gb) return a.IsEqual(&b) != FALSE;
    // A group's own comparison takes its children by identity.
    if (!a.CDrawObj::IsEqual(&b) || ga->m_children.size() != gb->m_children.size()) return false;
    for (size_t i = 0; i < ga->m_children.size(); ++i)
        if (!SameObjectFields(*ga->m_children[i], *gb->m_children[i])) return false;
    return true;
}

CObjectState::CObjectState(const CKVDoc& doc, const CDrawObj* obj, bool withVariables)
    : m_object(const_cast<CDrawObj*>(obj)->Clone(nullptr)), m_bWithVariables(withVariables)
{
    if (!withVariables) return;
    for (const CVariable* v : obj->m_variables) {
        const auto it = std::find(doc.m_variables.begin(), doc.m_variables.end(), v);
        const int index = it == doc.m_variables.end() ? int(doc.m_variables.size()) : int(it - doc.m_variables.begin());
        m_variables.push_back(Variable{index, std::unique_ptr<CVariable>(v->Clone(nullptr))});
    }
}

CObjectState::~CObjectState() = default;

void CObjectState::RestoreInto(CKVDoc& doc, CDrawObj* obj, CKVView* view) const
{
    if (!obj) return;
    if (view)
        view->InvalObj(obj);
    else
        doc.InvalidateObject(obj);

    std::vector<CVariable*> restored;
    if (m_bWithVariables) {
        // A variable the document no longer holds is made again from its
        // copy; it joins the list only once the object has let go of what
        // it holds now, since its recorded place counts in that list.
        std::vector<std::pair<int, CVariable*>> returning;
        for (const Variable& v : m_variables) {
            CVariable* live = doc.FindVariableById(v.copy->m_nID);
            if (!live) {
                for (const auto& [place, back] : returning)
                    if (back->m_nID == v.copy->m_nID) live = back;  // listed twice by the object
            }
            if (!live) {
                live = v.copy->Clone(nullptr);
                live->m_pDocument = &doc;
                returning.emplace_back(v.index, live);
            }
            live->CopyFrom(*v.copy);
            restored.push_back(live);
        }
        // The new list is attached before the old one is let go, so that a
        // variable in both is never left without a user.
        for (CVariable* v : restored) v->AttachUser(obj);
        const std::vector<CVariable*> old = obj->m_variables;
        obj->m_variables = restored;
        for (CVariable* v : old)
            if (std::find(restored.begin(), restored.end(), v) == restored.end()) v->DetachUser(obj);
        std::stable_sort(returning.begin(), returning.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [place, v] : returning) {
            const size_t at = std::min(size_t(std::max(place, 0)), doc.m_variables.size());
            doc.m_variables.insert(doc.m_variables.begin() + std::ptrdiff_t(at), v);
        }
    }

    std::vector<int> ids;
    CollectIds(obj, ids);
    obj->CopyFrom(m_object.get());
    size_t next = 0;
    ApplyIds(obj, ids, next);
    RefreshCaches(obj, *m_object);

    // The other objects of a restored variable show its content again; the
    // object itself keeps exactly the position it had.
    std::vector<CVariable*> notified;
    for (CVariable* v : restored) {
        if (std::find(notified.begin(), notified.end(), v) != notified.end()) continue;
        notified.push_back(v);
        v->NotifyUsers();
    }
    obj->m_position = m_object->m_position;
    if (!restored.empty()) doc.m_bModified = true;

    if (view)
        view->InvalObj(obj);
    else
        doc.InvalidateObject(obj);
}

bool CObjectState::SameAs(const CObjectState& other) const
{
    if (!SameObjectFields(*m_object, *other.m_object)) return false;
    if (m_variables.size() != other.m_variables.size()) return false;
    for (size_t i = 0; i < m_variables.size(); ++i)
        if (!m_variables[i].copy->IsEqual(*other.m_variables[i].copy)) return false;
    return true;
}

CVariableContents::CVariableContents(const CKVDoc& doc)
{
    for (const CVariable* v : doc.m_variables) m_copies.emplace_back(v->Clone(nullptr));
}

CVariableContents::~CVariableContents() = default;

void CVariableContents::RestoreInto(CKVDoc& doc) const
{
    for (const auto& copy : m_copies) {
        CVariable* live = doc.FindVariableById(copy->m_nID);
        if (!live) continue;
        CVariable now;
        now.CopyFrom(*live);
        if (now.IsEqual(*copy)) continue;
        live->CopyFrom(*copy);
        live->NotifyUsers();
        doc.m_bModified = true;
    }
}

bool CVariableContents::SameAs(const CVariableContents& other) const
{
    if (m_copies.size() != other.m_copies.size()) return false;
    for (size_t i = 0; i < m_copies.size(); ++i)
        if (!m_copies[i]->IsEqual(*other.m_copies[i])) return false;
    return true;
}
