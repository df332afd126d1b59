// Label data reaches the document code page whole or not at all: a
// character the code page cannot hold is refused with the character and
// where it came from (a document's text, a value typed for the run, a
// script file or a script's wide text, an option naming a table or a
// printer), never replaced by "?".
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/variable.h"
#include "model/document.h"
#include "model/drawrect.h"
#include "support/kvtest.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

const std::string kNichi = "\xE6\x97\xA5";  // 日, in no Western code page
const std::string kHon = "\xE6\x9C\xAC";    // 本

// A label with one box fed by a Fixed variable holding `fixed` and a
// Keyboard variable named "Name" holding "typed here".
std::string WriteLabel(const kvtest::TempDir& dir, const std::string& fixed)
{
    CKVDoc doc;
    EXPECT_TRUE(doc.OnNewDocument());
    auto* box = new CDrawRect(CRect(0, 0, 2000, 500));
    doc.AddObject(box);
    auto* text = new CVariable(VK_FIXED);
    text->m_strName = "Text";
    text->m_strData = fixed;
    doc.AddVariable(text);
    box->AddVariable(text);
    auto* typed = new CVariable(VK_KEYBOARD);
    typed->m_strName = "Name";
    typed->m_strData = "typed here";
    doc.AddVariable(typed);
    box->AddVariable(typed);
    const std::string path = dir.file("label.kvd");
    std::string error;
    EXPECT_TRUE(doc.SaveDocument(path, &error)) << error;
    return path;
}

// What label 0's box prints, from info --label 0 --json.
std::string BoxText(const kvtest::RunResult& r)
{
    const QJsonObject info = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
    const QJsonArray objects = info["label"].toObject()["objects"].toArray();
    return objects.isEmpty() ? std::string("(none)") : objects[0].toObject()["text"].toString().toStdString();
}

// A document whose Fixed text is stored in the file's UTF-16 form (as other
// writers store text): 日本. It opens where the code page holds it and is
// refused, naming the character and where it is, where it does not.
TEST(CodePageCli, DocumentTextTheCodePageCannotHoldIsRefused)
{
    kvtest::TempDir dir;
    const std::string path = WriteLabel(dir, "PLACEHOLDER");
    std::vector<std::uint8_t> bytes = kvtest::ReadFileBytes(path);
    const std::string ansi = "\x0BPLACEHOLDER";
    const auto at = std::search(bytes.begin(), bytes.end(), ansi.begin(), ansi.end());
    ASSERT_NE(at, bytes.end());
    const size_t offset = size_t(at - bytes.begin());
    const std::vector<std::uint8_t> wide = {0xFF, 0xFE, 0xFF, 0x02, 0xE5, 0x65, 0x2C, 0x67};
    bytes.erase(at, at + std::ptrdiff_t(ansi.size()));
    bytes.insert(bytes.begin() + std::ptrdiff_t(offset), wide.begin(), wide.end());
    kvtest::WriteFileBytes(path, bytes);

    const std::string says = "cannot open " + path + ": the text at byte " + std::to_string(offset + 4) +
                             " (in a CVariable) holds the character U+65E5, which the document code page 1252 "
                             "cannot hold";
    const std::vector<std::vector<std::string>> runs = {
        {"info", path},
        {"render", path, "-o", dir.file("r.png")},
        {"print", path, "--pdf", dir.file("p.pdf")},
        {"records", path},
    };
    for (const auto& args : runs) {
        SCOPED_TRACE(args[0]);
        const auto r = kvtest::RunKorvane(args);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('?'), std::string::npos) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("r.png")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("p.pdf")));

    // In the GBK code page the same file opens with its text.
    const auto zh = kvtest::RunKorvane({"info", path, "--label", "0", "--json"}, {{"LANG", "zh_CN.UTF-8"}});
    ASSERT_EQ(zh.status, 0) << zh.err;
    EXPECT_EQ(BoxText(zh), kNichi + kHon + "typed here");
}

// Values typed for the run (--input, as the print dialog asks them) take
// the place of the stored value; a character the code page cannot hold, a
// name the label does not ask for or a name given twice is refused.
TEST(CodePageCli, TypedValues)
{
    kvtest::TempDir dir;
    const std::string path = WriteLabel(dir, "A-");
    struct Case {
        std::vector<std::string> inputs;
        int status;
        std::string says;  // the box's text, or the message
    };
    const Case cases[] = {
        {{}, 0, "A-typed here"},
        {{"--input", "Name=Gr\xC3\xBC\xC3\x9F" "e"}, 0, "A-Gr\xC3\xBC\xC3\x9F" "e"},
        {{"--input=Name="}, 0, "A-"},
        {{"--input", "Name=" + kNichi}, 2,
         "--input Name: U+65E5 '" + kNichi + "' at byte 1 (offset 0) has no form in code page 1252"},
        {{"--input", "Name=ab\xFF"}, 2, "--input Name: the text is not UTF-8: byte 3 (offset 2, 0xFF)"},
        {{"--input", "Text=fixed"}, 2, "--input: the label asks for no value named \"Text\" (it asks for \"Name\")"},
        {{"--input", "Name=a", "--input", "Name=b"}, 2, "--input: \"Name\" is given twice"},
        {{"--input", "Name"}, 2, "--input needs NAME=TEXT, not \"Name\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inputs.empty() ? "none" : c.inputs.back());
        std::vector<std::string> args = {"info", path, "--label", "0", "--json"};
        args.insert(args.end(), c.inputs.begin(), c.inputs.end());
        const auto r = kvtest::RunKorvane(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.status == 0)
            EXPECT_EQ(BoxText(r), c.says);
        else
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // print and render take the same values, and refuse the same way before
    // writing anything.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"print", path, "--pdf", dir.file("p.pdf"), "--input", "Name=" + kNichi},
          std::vector<std::string>{"render", path, "-o", dir.file("r.png"), "--input", "Name=" + kNichi}}) {
        const auto r = kvtest::RunKorvane(args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_NE(r.err.find("U+65E5"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("p.pdf")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("r.png")));
    const auto printed = kvtest::RunKorvane({"print", path, "--pdf", dir.file("p.pdf"), "--input", "Name=ok"});
    EXPECT_EQ(printed.status, 0) << printed.err;
    // The document keeps its own value: --input is for the run.
    const auto after = kvtest::RunKorvane({"info", path, "--label", "0", "--json"});
    EXPECT_EQ(BoxText(after), "A-typed here");
}

// A script's text and what it makes with wide characters reach the code
// page whole, or the script stops with the character named.
TEST(CodePageCli, ScriptTextAndWideCharacters)
{
    kvtest::TempDir dir;
    const std::string script = "Function Plain()\r\n    Plain = \"caf\xC3\xA9\"\r\nEnd Function\r\n"
                               "Function Wide()\r\n    Wide = \"x\" & ChrW(26085)\r\nEnd Function\r\n";
    const std::string path = dir.file("s.vbs");
    kvtest::WriteFileBytes(path, std::vector<std::uint8_t>(script.begin(), script.end()));
    const auto plain = kvtest::RunKorvane({"script", path, "--call", "Plain"});
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, "caf\xC3\xA9\n");
    const auto wide = kvtest::RunKorvane({"script", path, "--call", "Wide"});
    EXPECT_EQ(wide.status, 1);
    EXPECT_NE(wide.err.find("Script error in line 5, position 5: the character U+65E5 has no form in the document "
                            "code page 1252"),
              std::string::npos)
        << wide.err;
    EXPECT_EQ(wide.out.find('?'), std::string::npos);
    // In GBK the same character is held.
    const auto zh = kvtest::RunKorvane({"script", path, "--call", "Wide"}, {{"LANG", "zh_CN.UTF-8"}});
    EXPECT_EQ(zh.status, 0) << zh.err;
    EXPECT_EQ(zh.out, "x" + kNichi + "\n");

    // A script file written with a character the code page lacks, on its third line.
    const std::string eastern = "Dim a\r\nDim b\r\nb = \"" + kNichi + "\"\r\n";
    const std::string bad = dir.file("bad.vbs");
    kvtest::WriteFileBytes(bad, std::vector<std::uint8_t>(eastern.begin(), eastern.end()));
    const auto refused = kvtest::RunKorvane({"script", bad});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find(bad + ", line 3: the character U+65E5 '" + kNichi +
                               "' has no form in the document code page 1252"),
              std::string::npos)
        << refused.err;
}

// Options naming things the program keeps in the code page refuse what it
// cannot hold, with status 2.
TEST(CodePageCli, NamesOnTheCommandLine)
{
    kvtest::TempDir dir;
    const std::string path = WriteLabel(dir, "A");
    const Env settings = {{"KORVANE_SETTINGS", dir.file("settings.ini")}};
    const std::vector<std::vector<std::string>> runs = {
        {"records", path, "--table", kNichi},
        {"printers", "add", kNichi, "--language", "zpl", "--dpi", "203", "--port", "file:" + dir.file("out.zpl")},
        {"printers", "remove", kNichi},
        {"script", dir.file("none.vbs"), "--call", kNichi},
    };
    for (const auto& args : runs) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const auto r = kvtest::RunKorvane(args, settings);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("U+65E5 '" + kNichi + "' at byte 1 (offset 0) has no form in code page 1252"),
                  std::string::npos)
            << r.err;
    }
    // No printer was kept under a name of question marks.
    EXPECT_EQ(kvtest::ReadFileText(dir.file("settings.ini")).find('?'), std::string::npos);
}

}  // namespace
