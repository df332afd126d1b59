#pragma once
// What the editor's tests share: a small editing view that keeps a
// selection and counts repaints and fits, a document with objects, and a
// description of a document that shows its structure with ids set aside
// (steps that put objects back give them new ids).
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/variable.h"
#include "editor/edit_view.h"
#include "editor/undo_manager.h"
#include "model/document.h"
#include "model/drawbarcode.h"
#include "model/drawgroup.h"
#include "model/drawline.h"
#include "model/drawpicture.h"
#include "model/drawrect.h"
#include "model/drawtext.h"
#include "platform/strutil.h"

namespace edittest {

class FakeView : public CEditingView {
public:
    explicit FakeView(CKVDoc& doc) : m_doc(doc) { doc.m_views.push_back(this); }
    ~FakeView() override { std::erase(m_doc.m_views, this); }

    std::vector<CDrawObj*> GetSelection() const override { return m_selection; }
    void SelectOnly(const std::vector<CDrawObj*>& objects) override { m_selection = objects; }
    void InvalidateAll() override { ++m_repaintAll; }
    void FitLabel() override { ++m_fits; }
    void OnObjectRemoved(CDrawObj* obj) override { std::erase(m_selection, obj); }
    int GetCurrentTool() const override { return m_tool; }

    // Selects the objects at these indexes of the document's list, master first.
    void SelectIndexes(const std::vector<int>& indexes)
    {
        m_selection.clear();
        for (int i : indexes) m_selection.push_back(m_doc.m_objects[size_t(i)]);
    }
    std::vector<int> SelectedIndexes() const
    {
        std::vector<int> out;
        for (const CDrawObj* obj : m_selection) out.push_back(IndexInDocument(m_doc, obj));
        return out;
    }

    CKVDoc& m_doc;
    std::vector<CDrawObj*> m_selection;
    int m_tool = TOOL_SELECT;
    int m_repaintAll = 0;
    int m_fits = 0;
};

inline CDrawRect* AddRect(CKVDoc& doc, CRect r)
{
    auto* obj = new CDrawRect(r);
    doc.AddObject(obj);
    return obj;
}

inline CVariable* AddVariable(CKVDoc& doc, const std::string& name, const std::string& data)
{
    auto* v = new CVariable(VK_FIXED);
    v->m_strName = name;
    v->m_strData = data;
    doc.AddVariable(v);
    return v;
}

inline CDrawText* AddText(CKVDoc& doc, CRect r, std::vector<CVariable*> variables)
{
    auto* t = new CDrawText(r);
    doc.AddObject(t);
    for (CVariable* v : variables) t->AddVariable(v);
    t->RecalcSize();
    return t;
}

inline CDrawLine* AddLine(CKVDoc& doc, CRect r, int direction)
{
    auto* line = new CDrawLine(r);
    line->m_nDirection = direction;
    doc.AddObject(line);
    return line;
}

inline std::string RectText(const CRect& r) { return StrFormat("(%d,%d,%d,%d)", r.left, r.top, r.right, r.bottom); }

inline void DescribeObject(const CKVDoc& doc, const CDrawObj* obj, int depth, std::string& out)
{
    out += std::string(size_t(depth) * 2, ' ');
    out += obj->GetRuntimeClass()->m_name;
    out += " " + RectText(obj->m_position);
    out += StrFormat(" rot=%d flags=%u", obj->m_nRotation, unsigned(obj->m_dwFlags));
    if (!obj->m_strComment.empty()) out += " comment=" + obj->m_strComment;
    if (const auto* line = dynamic_cast<const CDrawLine*>(obj)) out += StrFormat(" dir=%d", line->m_nDirection);
    if (const auto* text = dynamic_cast<const CDrawText*>(obj))
        out += StrFormat(" font=%s/%d style=%d underline=%d colour=%06X align=%d", text->m_strFontName.c_str(),
                         text->m_nFontHeight, text->m_nStyle, text->m_bUnderline, unsigned(text->m_crText),
                         text->m_nAlign);
    if (!obj->m_variables.empty()) {
        out += " vars=";
        for (const CVariable* v : obj->m_variables) {
            const auto it = std::find(doc.m_variables.begin(), doc.m_variables.end(), v);
            out += StrFormat("[%d]", it == doc.m_variables.end() ? -1 : int(it - doc.m_variables.begin()));
        }
    }
    if (obj->m_pParent && depth == 0) out += " PARENT-SET";
    out += "\n";
    if (const auto* g = dynamic_cast<const CDrawGroup*>(obj)) {
        for (const CDrawObj* child : g->m_children) {
            if (child->m_pParent != g) out += "  (child without its parent)\n";
            DescribeObject(doc, child, depth + 1, out);
        }
    }
}

// The document's variables and objects in order, with every field the
// steps touch; variables are named by their place in the document's list.
inline std::string Describe(const CKVDoc& doc)
{
    std::string out = StrFormat("orientation=%d label=%dx%d\n", doc.GetOrientation(), doc.m_format.m_nLabelWidth,
                                doc.m_format.m_nLabelHeight);
    for (size_t i = 0; i < doc.m_variables.size(); ++i) {
        const CVariable* v = doc.m_variables[i];
        out += StrFormat("var[%d] kind=%d name=%s data=%s users=%d\n", int(i), v->m_nKind, v->m_strName.c_str(),
                         v->m_strData.c_str(), int(v->m_users.size()));
    }
    for (const CDrawObj* obj : doc.m_objects) DescribeObject(doc, obj, 0, out);
    return out;
}

inline CUndoManager& History(CKVDoc& doc) { return CUndoManager::Of(doc); }

// Ids in use, each once: objects at every depth and variables.
inline bool IdsAreUnique(const CKVDoc& doc)
{
    std::vector<int> ids;
    std::vector<CDrawObj*> all(doc.m_objects.begin(), doc.m_objects.end());
    for (CDrawObj* obj : doc.m_objects)
        if (auto* g = dynamic_cast<CDrawGroup*>(obj)) g->CollectDescendants(all);
    for (const CDrawObj* obj : all) ids.push_back(obj->m_nID);
    for (const CVariable* v : doc.m_variables) ids.push_back(v->m_nID);
    std::sort(ids.begin(), ids.end());
    if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) return false;
    return ids.empty() || ids.back() < doc.m_format.m_nNextID;
}

}  // namespace edittest
