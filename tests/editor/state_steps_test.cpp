#include <gtest/gtest.h>

#include <fstream>

#include "data/text_source.h"
#include "editor/steps_state.h"
#include "edit_fixture.h"
#include "support/kvtest.h"

using namespace edittest;

namespace {

using Bytes = std::vector<std::uint8_t>;

// 0 text fed by an unnamed variable, 1 text fed by "Shared", 2 box.
struct Sample {
    CKVDoc doc;
    FakeView view{doc};
    CVariable* own;
    CVariable* shared;
    Sample()
    {
        own = AddVariable(doc, "", "own");
        shared = AddVariable(doc, "Shared", "S");
        AddText(doc, CRect(1000, 1000, 1000, 1000), {own});
        AddText(doc, CRect(1000, 3000, 1000, 3000), {shared});
        AddRect(doc, CRect(0, 0, 500, 500));
    }
};

TEST(ObjectEditStep, APropertySheetsChangesOfFieldsAndVariablesComeAndGo)
{
    Sample s;
    CKVDoc& doc = s.doc;
    const std::string before = Describe(doc);
    const Bytes savedBefore = doc.SaveToBytes();
    s.view.SelectIndexes({0, 2});
    // What the sheet's OK does: a new font size and comment, the own
    // variable dropped (it leaves the document), a new variable and the
    // shared one taken, whose text is edited as well.
    ObjectEdit sheet = [&](CKVDoc& d, const std::vector<CDrawObj*>& objects) {
        EXPECT_EQ(objects.size(), 1u);
        auto* text = dynamic_cast<CDrawText*>(objects.at(0));
        text->m_nFontHeight = 2400;
        text->m_strComment = "edited";
        text->RemoveVariable(s.own);
        auto* fresh = new CVariable(VK_FIXED);
        fresh->m_strData = "new";
        d.AddVariable(fresh);
        text->AddVariable(fresh);
        text->AddVariable(s.shared);
        s.shared->m_strData = "S2";
        s.shared->NotifyUsers();
        return true;
    };
    CUndoManager& history = History(doc);
    ASSERT_TRUE(history.Execute(MakePropertyStep(doc, &s.view, sheet)));
    EXPECT_EQ(history.GetUndoText(), "&Undo Modify property");
    ASSERT_EQ(doc.m_variables.size(), 2u);
    EXPECT_EQ(doc.m_variables[1]->m_strData, "new");
    const std::string after = Describe(doc);
    const Bytes savedAfter = doc.SaveToBytes();

    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Describe(doc), before);
    // Only the id counter differs: the id the new variable took stays taken.
    const int counter = doc.m_format.m_nNextID;
    doc.m_format.m_nNextID = counter - 1;
    EXPECT_EQ(doc.SaveToBytes(), savedBefore);
    doc.m_format.m_nNextID = counter;
    EXPECT_EQ(doc.m_objects[1]->GetText(), "S");
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(Describe(doc), after);
    EXPECT_EQ(doc.SaveToBytes(), savedAfter);
    EXPECT_EQ(doc.m_objects[1]->GetText(), "S2");
    EXPECT_TRUE(IdsAreUnique(doc));
}

TEST(ObjectEditStep, ACancelledOrEmptyEditRecordsNothingAndLeavesNothing)
{
    Sample s;
    CKVDoc& doc = s.doc;
    const std::string before = Describe(doc);
    s.view.SelectIndexes({1});
    // Cancelled after touching the object and its variable.
    EXPECT_FALSE(History(doc).Execute(MakeChangeDataStep(doc, &s.view, [&](CKVDoc&, const std::vector<CDrawObj*>& o) {
        o[0]->m_strComment = "half done";
        s.shared->m_strData = "half";
        return false;
    })));
    EXPECT_EQ(Describe(doc), before);
    // Confirmed without a change.
    EXPECT_FALSE(History(doc).Execute(
        MakeChangeDataStep(doc, &s.view, [](CKVDoc&, const std::vector<CDrawObj*>&) { return true; })));
    EXPECT_EQ(History(doc).GetCount(), 0);
    // The data tool's step carries its own name.
    History(doc).Execute(MakeChangeDataStep(doc, &s.view, [&](CKVDoc&, const std::vector<CDrawObj*>&) {
        s.shared->m_strData = "typed";
        return true;
    }));
    EXPECT_EQ(History(doc).GetUndoText(), "&Undo Change Data");
}

TEST(TextAttributeStep, TheSelectedTextsTakeTheAttributeAndGiveItBack)
{
    struct Row {
        int code;
        CTextAttribute attribute;
        const char* name;
        bool (*check)(const CDrawText&);
    };
    const Row rows[] = {
        {STEP_TEXT_COLOR, {0x0000FF, ""}, "Change Color", [](const CDrawText& t) { return t.m_crText == 0x0000FF; }},
        {STEP_FONT, {0, "Courier New"}, "Change Font", [](const CDrawText& t) { return t.m_strFontName == "Courier New"; }},
        {STEP_FONT_SIZE, {3600, ""}, "Change Font Size", [](const CDrawText& t) { return t.m_nFontHeight == 3600; }},
        {STEP_BOLD, {1, ""}, "Bold", [](const CDrawText& t) { return (t.m_nStyle & TS_BOLD) != 0; }},
        {STEP_ITALIC, {CTextAttribute::kToggle, ""}, "Italic", [](const CDrawText& t) { return (t.m_nStyle & TS_ITALIC) != 0; }},
        {STEP_UNDERLINE, {1, ""}, "Underline", [](const CDrawText& t) { return t.m_bUnderline == 1; }},
        {STEP_REVERSE, {1, ""}, "Reverse", [](const CDrawText& t) { return t.IsWhiteOnBlack(); }},
        {STEP_TEXT_RIGHT, {}, "Text Right", [](const CDrawText& t) { return t.m_nAlign == TEXT_ALIGN_RIGHT; }},
        {STEP_TEXT_CENTER, {}, "Text Center", [](const CDrawText& t) { return t.m_nAlign == TEXT_ALIGN_CENTER; }},
        {STEP_TEXT_FULL, {}, "Text Full", [](const CDrawText& t) { return t.m_nAlign == TEXT_ALIGN_FULL; }},
    };
    for (const Row& row : rows) {
        Sample s;
        CKVDoc& doc = s.doc;
        s.view.SelectIndexes({2, 0, 1});
        const Bytes before = doc.SaveToBytes();
        ASSERT_TRUE(History(doc).Execute(MakeTextAttributeStep(row.code, doc, &s.view, row.attribute))) << row.name;
        EXPECT_EQ(History(doc).GetUndoText(), std::string("&Undo ") + row.name);
        for (int i : {0, 1}) EXPECT_TRUE(row.check(*dynamic_cast<CDrawText*>(doc.m_objects[size_t(i)]))) << row.name;
        const Bytes after = doc.SaveToBytes();
        ASSERT_TRUE(History(doc).Undo());
        EXPECT_EQ(doc.SaveToBytes(), before) << row.name;
        ASSERT_TRUE(History(doc).Redo());
        EXPECT_EQ(doc.SaveToBytes(), after) << row.name;
        // Once more: the texts already have it (a toggle would take it away).
        if (row.attribute.value != CTextAttribute::kToggle) {
            EXPECT_FALSE(History(doc).Execute(MakeTextAttributeStep(row.code, doc, &s.view, row.attribute)))
                << row.name;
        }
    }
}

TEST(TextAttributeStep, ASwitchTogglesFromTheMasterText)
{
    Sample s;
    CKVDoc& doc = s.doc;
    auto* first = dynamic_cast<CDrawText*>(doc.m_objects[0]);
    auto* second = dynamic_cast<CDrawText*>(doc.m_objects[1]);
    first->m_nStyle = TS_BOLD;
    s.view.SelectIndexes({0, 1});
    ASSERT_TRUE(History(doc).Execute(MakeTextAttributeStep(STEP_BOLD, doc, &s.view, {CTextAttribute::kToggle, ""})));
    EXPECT_EQ(first->m_nStyle, 0);
    EXPECT_EQ(second->m_nStyle, 0);
    s.view.SelectIndexes({1, 0});
    ASSERT_TRUE(History(doc).Execute(MakeTextAttributeStep(STEP_BOLD, doc, &s.view, {CTextAttribute::kToggle, ""})));
    EXPECT_EQ(first->m_nStyle, TS_BOLD);
    EXPECT_EQ(second->m_nStyle, TS_BOLD);
    // Without a text selected there is nothing to change.
    s.view.SelectIndexes({2});
    EXPECT_FALSE(History(doc).Execute(MakeTextAttributeStep(STEP_TEXT_LEFT, doc, &s.view, {})));
}

TEST(LabelSetupStep, TheFormatTheDialogLeavesAndBack)
{
    Sample s;
    CKVDoc& doc = s.doc;
    doc.m_format.m_nLabelWidth = 10000;
    doc.m_format.m_nLabelHeight = 7000;
    const Bytes before = doc.SaveToBytes();
    const std::string described = Describe(doc);
    FormatEdit dialog = [](CLabelFormat& f) {
        f.m_nLabelWidth = 8000;
        f.m_nLabelHeight = 5000;
        f.SetOrientation(1);
        f.SetProperty(LFP_TEMPLATES, "5,100,100,7900,4900");
        return true;
    };
    CUndoManager& history = History(doc);
    ASSERT_TRUE(history.Execute(std::make_unique<CLabelSetupStep>(doc, &s.view, dialog)));
    EXPECT_EQ(history.GetUndoText(), "&Undo Change Label Setup");
    EXPECT_EQ(doc.m_format.m_nLabelWidth, 8000);
    EXPECT_EQ(doc.GetOrientation(), 1);
    ASSERT_EQ(doc.m_templates.size(), 1u);
    // The template shape stands in the turned label: 5000 wide, 8000 high.
    EXPECT_EQ(doc.m_templates[0]->m_position, CRect(100, 100, 4900, 7900));
    EXPECT_GT(s.view.m_fits, 0);
    const Bytes after = doc.SaveToBytes();

    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(doc.SaveToBytes(), before);
    EXPECT_EQ(Describe(doc), described);
    EXPECT_TRUE(doc.m_templates.empty());
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(doc.SaveToBytes(), after);

    // Cancelled, or confirmed unchanged: nothing.
    EXPECT_FALSE(history.Execute(std::make_unique<CLabelSetupStep>(doc, &s.view, [](CLabelFormat&) { return false; })));
    EXPECT_FALSE(history.Execute(std::make_unique<CLabelSetupStep>(doc, &s.view, [](CLabelFormat&) { return true; })));
    EXPECT_EQ(history.GetCount(), 1);
}

TEST(LabelSetupStep, UndoNeverGivesBackIdsAlreadyGiven)
{
    Sample s;
    CKVDoc& doc = s.doc;
    CUndoManager& history = History(doc);
    ASSERT_TRUE(history.Execute(std::make_unique<CLabelSetupStep>(doc, &s.view, [](CLabelFormat& f) {
        f.m_nCopies = 3;
        return true;
    })));
    // Made after the setup step, not by a step: it stays when that step is undone.
    AddRect(doc, CRect(0, 0, 10, 10));
    AddVariable(doc, "Later", "x");
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(doc.m_format.m_nCopies, 1);
    AddRect(doc, CRect(0, 0, 10, 10));
    EXPECT_TRUE(IdsAreUnique(doc));
}

TEST(DatabaseStep, ChangingAndDeletingTheSourceAndBack)
{
    kvtest::TempDir dir;
    std::ofstream(dir.file("a.csv"), std::ios::binary) << "Code\nA1\nA2\n";
    std::ofstream(dir.file("b.csv"), std::ios::binary) << "Code\nB1\nB2\nB3\n";
    CKVDoc doc;
    doc.m_strPath = dir.file("label.kvd");
    FakeView view(doc);
    auto* v = new CVariable(VK_DATABASE);
    v->m_strField = "Code\n0";
    doc.AddVariable(v);
    AddText(doc, CRect(0, 0, 0, 0), {v});
    CDataSourceSettings a;
    a.kind = DSK_TEXT;
    a.textPath = dir.file("a.csv");
    a.textOptions = CTextFileOptions().Format();
    doc.SetDataSourceSettings(a);
    ASSERT_TRUE(doc.OpenDataSource(FALSE));
    ASSERT_EQ(v->m_strData, "A1");

    CUndoManager& history = History(doc);
    ASSERT_TRUE(history.Execute(std::make_unique<CDatabaseStep>(STEP_DATABASE_SETUP, doc, &view, [&](CDataSourceSettings& s) {
        s.textPath = dir.file("b.csv");
        return true;
    })));
    EXPECT_EQ(history.GetUndoText(), "&Undo Change Database Setup");
    EXPECT_EQ(doc.GetRecordCount(), 3);
    EXPECT_EQ(v->m_strData, "B1");
    ASSERT_TRUE(history.Execute(MakeDeleteDatabaseStep(doc, &view)));
    EXPECT_EQ(history.GetUndoText(), "&Undo Delete Database");
    EXPECT_EQ(doc.GetDataSourceSettings(), CDataSourceSettings::Deleted());
    EXPECT_EQ(doc.GetRecordCount(), -1);

    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(doc.GetDataSourceSettings().textPath, dir.file("b.csv"));
    EXPECT_EQ(doc.GetRecordCount(), 3);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(doc.GetDataSourceSettings(), a);
    EXPECT_EQ(v->m_strData, "A1");
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(v->m_strData, "B1");

    // The settings unchanged: nothing.
    EXPECT_FALSE(history.Execute(std::make_unique<CDatabaseStep>(STEP_DATABASE_SETUP, doc, &view,
                                                                 [](CDataSourceSettings&) { return true; })));
}

TEST(PrintingSteps, TypedValuesSerialAdvanceAndPromptOrderComeAndGo)
{
    CKVDoc doc;
    FakeView view(doc);
    auto* qty = new CVariable(VK_KEYBOARD);
    qty->m_strName = "Qty";
    qty->m_strData = "1";
    doc.AddVariable(qty);
    auto* fixed = new CVariable(VK_FIXED);
    doc.AddVariable(fixed);
    auto* lot = new CVariable(VK_KEYBOARD);
    lot->m_strData = "L1";
    doc.AddVariable(lot);
    auto* serial = new CVariable(VK_SERIAL);
    serial->m_strData = "0001";
    doc.AddVariable(serial);
    auto* asked = new CVariable(VK_KEYBOARD);
    doc.AddVariable(asked);
    AddText(doc, CRect(0, 0, 0, 0), {qty, fixed, lot, serial, asked});
    CUndoManager& history = History(doc);

    // Typed at the prompt.
    EXPECT_FALSE(history.Execute(std::make_unique<CInputPromptStep>(
        doc, &view, std::vector<std::pair<CVariable*, std::string>>{{qty, "1"}})));
    ASSERT_TRUE(history.Execute(std::make_unique<CInputPromptStep>(
        doc, &view, std::vector<std::pair<CVariable*, std::string>>{{qty, "5"}, {lot, "L1"}})));
    EXPECT_EQ(history.GetUndoText(), "&Undo Input Prompt Variable");
    EXPECT_EQ(qty->m_strData, "5");

    // Advanced after a job of three labels.
    ASSERT_TRUE(history.Execute(std::make_unique<CSerialAdvanceStep>(doc, &view, 3, 3)));
    EXPECT_EQ(history.GetUndoText(), "&Undo Auto Change Serial No After Printing");
    EXPECT_EQ(serial->m_strData, "0004");

    // The prompts asked in another order: they swap among their own places.
    EXPECT_FALSE(history.Execute(std::make_unique<CVarOrderStep>(doc, &view, std::vector<CVariable*>{asked, qty})));
    ASSERT_TRUE(history.Execute(std::make_unique<CVarOrderStep>(doc, &view, std::vector<CVariable*>{asked, qty, lot})));
    EXPECT_EQ(doc.m_variables, (std::vector<CVariable*>{asked, fixed, qty, serial, lot}));
    EXPECT_EQ(doc.CollectInputVariables().front().second, asked);

    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(doc.m_variables, (std::vector<CVariable*>{qty, fixed, lot, serial, asked}));
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(serial->m_strData, "0001");
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(qty->m_strData, "1");
    EXPECT_EQ(lot->m_strData, "L1");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(history.Redo());
    EXPECT_EQ(qty->m_strData, "5");
    EXPECT_EQ(serial->m_strData, "0004");
    EXPECT_EQ(doc.m_variables, (std::vector<CVariable*>{asked, fixed, qty, serial, lot}));
}

}  // namespace
