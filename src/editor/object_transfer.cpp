#include "editor/object_transfer.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "data/variable.h"
#include "model/document.h"
#include "model/drawgroup.h"
#include "model/drawobj.h"
#include "platform/archive.h"
#include "platform/strutil.h"

namespace {

void CollectVariables(const CDrawObj* obj, std::vector<CVariable*>& out)
{
    for (CVariable* v : obj->m_variables)
        if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
    if (const auto* g = dynamic_cast<const CDrawGroup*>(obj))
        for (const CDrawObj* child : g->m_children) CollectVariables(child, out);
}

}  // namespace

std::vector<CVariable*> VariablesUsedBy(const std::vector<CDrawObj*>& objects)
{
    std::vector<CVariable*> out;
    for (const CDrawObj* obj : objects) CollectVariables(obj, out);
    return out;
}

std::vector<std::uint8_t> WriteObjects(CKVDoc& doc, const std::vector<CDrawObj*>& objects)
{
    std::vector<std::uint8_t> bytes;
    CArchive ar(&bytes);
    ar.m_pDocument = &doc;
    ar.WriteObjectList(VariablesUsedBy(objects));
    ar.WriteObjectList(objects);
    ar.WriteString(CKVDoc::BuildLinkString(objects));
    return bytes;
}

bool ReadObjects(CKVDoc& doc, const std::vector<std::uint8_t>& bytes, VariableMatch match,
                 const std::vector<int>& placesOf, std::vector<CDrawObj*>& objects, std::string* error)
{
    std::vector<CVariable*> variables;
    std::vector<CDrawObj*> read;
    std::string links;
    try {
        CArchive ar(bytes.data(), bytes.size());
        ar.m_pDocument = &doc;
        ar.ReadObjectList(variables, KV_RUNTIME_CLASS(CVariable));
        ar.ReadObjectList(read, KV_RUNTIME_CLASS(CDrawObj));
        links = ar.ReadString();
    } catch (const CArchiveException& e) {
        for (CVariable* v : variables) delete v;
        for (CDrawObj* obj : read) delete obj;
        if (error) *error = e.what();
        return false;
    }

    // Each copy read is matched by its stored id, which the link string names.
    std::unordered_map<int, CVariable*> byStoredId;
    std::vector<CVariable*> joining;                     // byName: new to the document
    std::vector<std::pair<int, CVariable*>> returning;  // byId: back to their places
    for (size_t i = 0; i < variables.size(); ++i) {
        CVariable* copy = variables[i];
        CVariable* existing = nullptr;
        if (match == VariableMatch::byName)
            existing = copy->m_strName.empty() ? nullptr : doc.FindVariable(copy->m_strName);
        else
            existing = doc.FindVariableById(copy->m_nID);
        if (byStoredId.count(copy->m_nID)) {
            // Two variables under one id (damaged data): the first one counts.
            delete copy;
            continue;
        }
        if (existing) {
            byStoredId.emplace(copy->m_nID, existing);
            delete copy;
            continue;
        }
        byStoredId.emplace(copy->m_nID, copy);
        if (match == VariableMatch::byName)
            joining.push_back(copy);
        else
            returning.emplace_back(i < placesOf.size() ? placesOf[i] : int(doc.m_variables.size()), copy);
    }
    if (StartsWith(links, ":")) CKVDoc::ParseLinkString(links, read, byStoredId);
    // A copy that no object links to (damaged data) does not join the document.
    auto unused = [](CVariable* v) {
        if (!v->m_users.empty()) return false;
        delete v;
        return true;
    };
    std::erase_if(joining, unused);
    std::erase_if(returning, [&](const auto& entry) { return unused(entry.second); });

    for (CVariable* v : joining) doc.AddVariable(v);
    std::stable_sort(returning.begin(), returning.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [place, v] : returning) {
        v->m_pDocument = &doc;
        const size_t at = std::min(size_t(std::max(place, 0)), doc.m_variables.size());
        doc.m_variables.insert(doc.m_variables.begin() + std::ptrdiff_t(at), v);
        doc.m_bModified = true;
    }
    objects = std::move(read);
    return true;
}
