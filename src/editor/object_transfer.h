#pragma once
// The editor's own object format: what Copy puts on the clipboard as
// "Korvane Object", what Paste reads, and what the delete and copy steps
// keep in memory. Through an archive: the variables the objects use (each
// once, in the order met, groups searched through) as an object list, the
// objects in full as an object list, then their link string.
#include <cstdint>
#include <string>
#include <vector>

class CDrawObj;
class CKVDoc;
class CVariable;

inline constexpr const char kObjectClipboardFormat[] = "Korvane Object";

// Where pasted objects come from and where the pasted ones are copied to
// again: the clipboard's data in the editor's object format. The view
// plugs the system clipboard in.
class CObjectClipboard {
public:
    virtual ~CObjectClipboard() = default;
    // The bytes of the editor's format; false when the clipboard holds none.
    virtual bool GetObjectData(std::vector<std::uint8_t>& bytes) = 0;
    virtual void SetObjectData(const std::vector<std::uint8_t>& bytes) = 0;
    // Whether a paste would find the editor's format (what enables Paste);
    // a clipboard that can tell without reading the data says so here.
    virtual bool HasObjectData()
    {
        std::vector<std::uint8_t> bytes;
        return GetObjectData(bytes);
    }
};

// The variables used by the objects and the trees below them, each once, in
// the order met.
std::vector<CVariable*> VariablesUsedBy(const std::vector<CDrawObj*>& objects);

// The objects (in the given order) in the editor's object format.
std::vector<std::uint8_t> WriteObjects(CKVDoc& doc, const std::vector<CDrawObj*>& objects);

// How the variables read with objects find their place in the document.
enum class VariableMatch {
    // Paste and copy: a named variable for whose name the document has a
    // variable takes that one; any other joins the document with a new id.
    // An unnamed variable is never shared, so it is always a new one.
    byName,
    // Taking a delete back: the very variable when the document still
    // holds it (same id), else the copy goes back into the document's list
    // at its former place (placesOf, one per variable of the bytes) with
    // its former id.
    byId,
};

// Reads objects written by WriteObjects with the document as the archive's
// document, links them to their variables and brings those into the
// document as match says. The objects are not added to the document.
// False with a reason for bytes that are not a whole object list; nothing
// of them is then kept.
bool ReadObjects(CKVDoc& doc, const std::vector<std::uint8_t>& bytes, VariableMatch match,
                 const std::vector<int>& placesOf, std::vector<CDrawObj*>& objects, std::string* error);
