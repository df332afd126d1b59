#pragma once
// Steps whose change a dialog, the format bar or printing decides: they
// keep the state before and after the change and put one or the other
// back. The dialogs themselves belong to the designer: a step is handed a
// function that makes the change (running the dialog and applying what it
// gives), and takes the "after" state from what that function leaves.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/data_source.h"
#include "editor/edit_step.h"
#include "model/document.h"
#include "model/labelformat.h"

class CObjectState;
class CVariable;
class CVariableContents;

// Changes objects of the document (a property sheet applied, an object's
// data edited, a text attribute set); false when cancelled or when nothing
// changed.
using ObjectEdit = std::function<bool(CKVDoc& doc, const std::vector<CDrawObj*>& objects)>;

// A change of some objects (their fields, their variables and the
// variables' content), kept as copies of the objects before and after.
class CObjectEditStep : public CEditStep {
public:
    // targets: indexes in the document's object list.
    CObjectEditStep(int code, CKVDoc& doc, CEditingView* view, std::vector<int> targets, ObjectEdit edit);
    ~CObjectEditStep() override;
    BOOL Do() override;
    BOOL Undo() override;
    BOOL Redo() override;

    std::vector<int> m_targets;
    ObjectEdit m_edit;
    std::vector<std::unique_ptr<CObjectState>> m_before;
    std::vector<std::unique_ptr<CObjectState>> m_after;
    std::unique_ptr<CVariableContents> m_variablesBefore;
    std::unique_ptr<CVariableContents> m_variablesAfter;

private:
    void Restore(const std::vector<std::unique_ptr<CObjectState>>& states, const CVariableContents* variables);
};

// "Modify property": the master object's property sheet, applied by edit.
std::unique_ptr<CEditStep> MakePropertyStep(CKVDoc& doc, CEditingView* view, ObjectEdit edit);
// "Change Data": the master object's data, edited by edit.
std::unique_ptr<CEditStep> MakeChangeDataStep(CKVDoc& doc, CEditingView* view, ObjectEdit edit);

// A text attribute of the format bar: a colour, a font name (face), a
// font size in hundredths of a point, a style switch (1 on, 0 off,
// kToggle: the opposite of the master text's), or nothing for the
// alignments, which their codes give.
struct CTextAttribute {
    static constexpr int kToggle = -1;
    int value = 0;
    std::string face;
};
// "Change Color", "Change Font", "Change Font Size", "Bold", "Italic",
// "Underline", "Reverse", "Text Left", "Text Right", "Text Center" and
// "Text Full" (35, 40 to 45, 50 to 53) for the selected text objects.
std::unique_ptr<CEditStep> MakeTextAttributeStep(int code, CKVDoc& doc, CEditingView* view,
                                                 const CTextAttribute& attribute);

// "Change Label Setup": the label format as the label setup dialog leaves
// it. edit gets a copy of the document's format; false when cancelled.
using FormatEdit = std::function<bool(CLabelFormat& format)>;
class CLabelSetupStep : public CEditStep {
public:
    CLabelSetupStep(CKVDoc& doc, CEditingView* view, FormatEdit edit);
    ~CLabelSetupStep() override;
    BOOL Do() override;
    BOOL Undo() override;
    BOOL Redo() override;

    FormatEdit m_edit;
    std::unique_ptr<CLabelFormat> m_before;
    std::unique_ptr<CLabelFormat> m_after;

private:
    void Apply(const CLabelFormat& format);
};

// "Change Database Setup" (edit gets the current settings; false when
// cancelled) and "Delete Database" (the settings of no source).
using DatabaseEdit = std::function<bool(CDataSourceSettings& settings)>;
class CDatabaseStep : public CEditStep {
public:
    CDatabaseStep(int code, CKVDoc& doc, CEditingView* view, DatabaseEdit edit);
    BOOL Do() override;
    BOOL Undo() override;
    BOOL Redo() override;

    DatabaseEdit m_edit;
    CDataSourceSettings m_before;
    CDataSourceSettings m_after;
};
std::unique_ptr<CEditStep> MakeDeleteDatabaseStep(CKVDoc& doc, CEditingView* view);

// "Input Prompt Variable": the values typed at the print prompt.
class CInputPromptStep : public CEditStep {
public:
    CInputPromptStep(CKVDoc& doc, CEditingView* view, const std::vector<std::pair<CVariable*, std::string>>& values);
    BOOL Do() override;
    BOOL Undo() override;
    BOOL Redo() override;

    struct Value {
        int id;
        std::string before;
        std::string after;
    };
    std::vector<Value> m_values;

private:
    bool Set(bool after);
};

// "Auto Change Serial No After Printing": the serial values and the first
// record moved on after a job of labels distinct labels and total printed.
class CSerialAdvanceStep : public CEditStep {
public:
    CSerialAdvanceStep(CKVDoc& doc, CEditingView* view, int labels, int total);
    BOOL Do() override;
    BOOL Undo() override;
    BOOL Redo() override;

    int m_nLabels;
    int m_nTotal;
    CKVDoc::SerialAdvance m_advance;
};

// "Adjust Var Order": the order in which the print-time prompts ask their
// variables. order holds the prompted variables (those the document asks
// before a job) in their new order; they take it among the places they
// hold in the variable list.
class CVarOrderStep : public CEditStep {
public:
    CVarOrderStep(CKVDoc& doc, CEditingView* view, std::vector<CVariable*> order);
    BOOL Do() override;
    BOOL Undo() override;
    BOOL Redo() override;

    std::vector<CVariable*> m_order;
    std::vector<int> m_before;  // ids of the variable list
    std::vector<int> m_after;

private:
    void Arrange(const std::vector<int>& ids);
};
