#include "model/load_report.h"

#include "data/variable.h"
#include "encoders/symbology.h"
#include "model/drawbarcode.h"
#include "model/drawgroup.h"
#include "model/drawline.h"
#include "model/drawpicture.h"
#include "model/drawrect.h"
#include "model/drawtext.h"
#include "platform/strutil.h"

namespace {

// One value of an object and the values it may take.
struct Known {
    const char* what;
    int value;
    int low, high;
};

std::vector<Known> KnownValuesOf(const CDrawObj* obj)
{
    std::vector<Known> v = {{"rotation", obj->m_nRotation, 0, 3}};
    if (const auto* t = dynamic_cast<const CDrawText*>(obj)) {
        v.push_back({"layout", t->m_nLayout, TEXT_MULTI_LINE, TEXT_ARC});
        v.push_back({"alignment", t->m_nAlign, TEXT_ALIGN_LEFT, TEXT_ALIGN_FULL});
    } else if (const auto* l = dynamic_cast<const CDrawLine*>(obj)) {
        v.push_back({"direction", l->m_nDirection, LINE_VERTICAL, LINE_DIAG_UP});
    } else if (const auto* r = dynamic_cast<const CDrawRect*>(obj)) {
        v.push_back({"shape", r->m_nShape, SHAPE_RECTANGLE, SHAPE_ELLIPSE});
    } else if (const auto* p = dynamic_cast<const CDrawPicture*>(obj)) {
        v.push_back({"picture source", p->m_nSource, PIC_EMBEDDED, PIC_DATA_SOURCE});
    }
    return v;
}

void CheckObjects(const std::vector<CDrawObj*>& list, std::vector<std::string>& out)
{
    for (const CDrawObj* obj : list) {
        const char* cls = obj->GetRuntimeClass()->m_name;
        for (const Known& k : KnownValuesOf(obj))
            if (k.value < k.low || k.value > k.high)
                out.push_back(StrFormat("object #%d (%s): %s %d is not one this program knows", obj->m_nID, cls, k.what,
                                        k.value));
        if (const auto* b = dynamic_cast<const CDrawBarcode*>(obj); b && !IsStoredSymbology(b->m_nSymbology))
            out.push_back(StrFormat("object #%d (%s): symbology %d is not one this program knows; no symbol is drawn",
                                    obj->m_nID, cls, b->m_nSymbology));
        if (const auto* g = dynamic_cast<const CDrawGroup*>(obj)) CheckObjects(g->m_children, out);
    }
}

}  // namespace

std::vector<std::string> UnknownValues(const std::vector<CDrawObj*>& objects, const std::vector<CVariable*>& variables)
{
    std::vector<std::string> out;
    for (const CVariable* v : variables)
        if (v->m_nKind < VK_FIXED || v->m_nKind > VK_SCRIPT)
            out.push_back(StrFormat("variable #%d \"%s\": kind %d is not one this program knows; its stored text is used",
                                    v->m_nID, v->m_strName.c_str(), v->m_nKind));
    CheckObjects(objects, out);
    return out;
}
