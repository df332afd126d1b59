#pragma once
// A copy of what an object is at one moment, kept by the steps whose
// change is easier to put back than to compute back: a resize, a property
// sheet, the data of an object, the format bar's text attributes.
#include <memory>
#include <vector>

class CDrawObj;
class CKVDoc;
class CKVView;
class CVariable;

class CObjectState {
public:
    // Copies obj's fields (a group with its whole tree). withVariables also
    // keeps its variable list: a copy of each variable with its place in
    // the document's list.
    CObjectState(const CKVDoc& doc, const CDrawObj* obj, bool withVariables);
    ~CObjectState();
    CObjectState(const CObjectState&) = delete;
    CObjectState& operator=(const CObjectState&) = delete;

    // Makes obj what it was: its fields (its id and those of its children
    // stay), and with the variables its variable list and each variable's
    // content. A variable the document lost meanwhile (its last user let
    // it go) comes back at its former place with its former id; a variable
    // obj holds now but did not then is let go (and leaves the document
    // when obj was its last user). Every other object of a restored
    // variable is updated.
    void RestoreInto(CKVDoc& doc, CDrawObj* obj, CKVView* view) const;

    // Both states hold the same fields and variables.
    bool SameAs(const CObjectState& other) const;

    // The copy of the object (outside the document).
    const CDrawObj& Object() const { return *m_object; }

private:
    struct Variable {
        int index;  // in the document's variable list
        std::unique_ptr<CVariable> copy;
    };
    std::unique_ptr<CDrawObj> m_object;
    std::vector<Variable> m_variables;  // in the object's list order
    bool m_bWithVariables;
};

// Field by field equality of two objects; groups compare their children the
// same way (not by identity).
bool SameObjectFields(const CDrawObj& a, const CDrawObj& b);

// Copies of every variable of a document: what a change made through a
// dialog may have written into variables of other objects too.
class CVariableContents {
public:
    explicit CVariableContents(const CKVDoc& doc);
    ~CVariableContents();
    // Writes each copy back into the document's variable of its id (those
    // still there), updating the objects of each one that changed.
    void RestoreInto(CKVDoc& doc) const;
    bool SameAs(const CVariableContents& other) const;

private:
    std::vector<std::unique_ptr<CVariable>> m_copies;
};
