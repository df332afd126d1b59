// The language of the messages: English, or Chinese where a message has
// its Chinese text, chosen by the setting LanguageID or else by the user's
// locale (LC_ALL, LC_MESSAGES, LANG: the first one set); date names follow
// the language when the code page holds them.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

const std::string kEnglishLength = "BCE_BAD_LENGTH: Must be 13 digits!";
const std::string kChineseLength = "BCE_BAD_LENGTH: \xE5\xBF\x85\xE9\xA1\xBB\xE6\x98\xAF" "13"
                                   "\xE4\xB8\xAA\xE6\x95\xB0\xE5\xAD\x97\xEF\xBC\x81";  // 必须是13个数字！

TEST(MessagesCli, TheLocaleChoosesTheLanguage)
{
    kvtest::TempDir dir;
    auto settings = [&](const std::string& name, const std::string& text) {
        kvtest::WriteFileBytes(dir.file(name), std::vector<std::uint8_t>(text.begin(), text.end()));
        return dir.file(name);
    };
    const std::string chinese = settings("chinese.ini", "[Settings]\nLanguageID=0\n");
    const std::string english = settings("english.ini", "[Settings]\nLanguageID=2\n");
    struct Case {
        const char* what;
        Env env;
        bool chinese;
    };
    const Case cases[] = {
        {"C locale", {}, false},
        {"LANG Chinese", {{"LANG", "zh_CN.UTF-8"}}, true},
        {"LANG Chinese without a code set", {{"LANG", "zh_CN"}}, true},
        {"LC_MESSAGES over LANG", {{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "zh_CN.UTF-8"}}, true},
        {"LC_ALL over both", {{"LC_ALL", "en_US.UTF-8"}, {"LC_MESSAGES", "zh_CN.UTF-8"}, {"LANG", "zh_CN.UTF-8"}}, false},
        {"Traditional Chinese has no texts: English", {{"LANG", "zh_TW.UTF-8"}}, false},
        {"Chinese of Hong Kong: English", {{"LANG", "zh_HK.UTF-8"}}, false},
        {"Russian has no texts: English", {{"LANG", "ru_RU.UTF-8"}}, false},
        {"LanguageID 0 wins over the locale", {{"KORVANE_SETTINGS", chinese}}, true},
        {"LanguageID 2 wins over the locale", {{"KORVANE_SETTINGS", english}, {"LANG", "zh_CN.UTF-8"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = kvtest::RunKorvane({"barcode", "ean13", "-d", "12345", "-o", dir.file("x.png")}, c.env);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.chinese ? kChineseLength : kEnglishLength), std::string::npos) << r.err;
    }
}

// Every message of the encoder has its English text; the Chinese ones are
// the texts the library always had. Warnings too.
TEST(MessagesCli, EncoderMessagesInBothLanguages)
{
    kvtest::TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::string english, chinese;
    };
    const Case cases[] = {
        {{"barcode", "code39", "-d", "A*B"}, "BCE_ILLEGAL_CHAR: The barcode holds an illegal character!",
         "BCE_ILLEGAL_CHAR: \xE6\x9D\xA1\xE7\xA0\x81\xE4\xB8\xAD\xE6\x9C\x89\xE9\x9D\x9E\xE6\xB3\x95\xE5\xAD\x97\xE7\xAC\xA6\xEF\xBC\x81"},
        {{"barcode", "code39", "-d", "AB", "--rotation", "45"}, "BCE_BAD_ROTATION: The rotation can only be 0, 90, 180 or 270!",
         "BCE_BAD_ROTATION: \xE6\x97\x8B\xE8\xBD\xAC\xE8\xA7\x92\xE5\xBA\xA6"},
        {{"barcode", "codabar", "-d", "1234A"}, "BCE_ILLEGAL_CHAR: The first character must be one of A, B, C, D!",
         "BCE_ILLEGAL_CHAR: \xE7\xAC\xAC\xE4\xB8\x80\xE4\xB8\xAA\xE5\xAD\x97\xE7\xAC\xA6"},
        {{"barcode", "qr", "-d", "x", "--ec", "9"}, "BCE_BAD_EC_LEVEL: The error correction level can only be L, M, Q or H!",
         "BCE_BAD_EC_LEVEL: \xE7\xBA\xA0\xE9\x94\x99\xE7\xBA\xA7\xE5\x88\xAB"},
        // A corrected check digit: the symbol is made, with the warning.
        {{"barcode", "ean13", "-d", "5901234123450"}, "warning: The check character is wrong; corrected automatically!",
         "warning: \xE6\xA0\xA1\xE9\xAA\x8C\xE5\xAD\x97\xE7\xAC\xA6\xE4\xB8\x8D\xE6\xAD\xA3\xE7\xA1\xAE"},
    };
    int n = 0;
    for (const Case& c : cases) {
        for (const bool chinese : {false, true}) {
            SCOPED_TRACE(c.args[1] + (chinese ? " in Chinese" : " in English"));
            std::vector<std::string> args = c.args;
            args.push_back("-o");
            args.push_back(dir.file(std::to_string(++n) + ".png"));
            const auto r = kvtest::RunKorvane(args, chinese ? Env{{"LANG", "zh_CN.UTF-8"}} : Env{});
            EXPECT_NE(r.err.find(chinese ? c.chinese : c.english), std::string::npos) << r.err;
        }
    }
}

// A symbol too large to draw says which value is out of range, in the
// message and in the code: not "out of memory", not "unknown error".
TEST(MessagesCli, OutOfRangeValuesSaySo)
{
    kvtest::TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const Case cases[] = {
        {{"barcode", "code128", "-d", "x", "--module", "100000"},
         "BCE_TOO_LARGE: module width 100000 makes the symbol 4600000 pixels wide, larger than the 1048576 pixels a side"},
        {{"barcode", "qr", "-d", "x", "--module", "100000"}, "BCE_TOO_LARGE: module width 100000 makes the symbol"},
        {{"barcode", "code128", "-d", "x", "--height", "100000000"},
         "BCE_TOO_LARGE: height 100000000 is larger than the 1048576 pixels a side"},
        {{"barcode", "qr", "-d", "x", "--module", "10000"},
         "BCE_TOO_LARGE: module width 10000 makes a symbol of 210000 x 210000 pixels, larger than the 256 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[c.args.size() - 2]);
        std::vector<std::string> args = c.args;
        args.push_back("-o");
        args.push_back(dir.file("big.png"));
        const auto r = kvtest::RunKorvane(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("big.png")));
    }
}

// Month names follow the language when the code page holds them; with
// Chinese messages over a Western code page they stay English rather than
// reaching the label as "??".
TEST(MessagesCli, DateNamesFollowTheLanguageTheCodePageHolds)
{
    kvtest::TempDir dir;
    const std::string path = dir.file("date.kvd");
    {
        CKVDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        auto* box = new CDrawRect(CRect(0, 0, 2000, 500));
        doc.AddObject(box);
        auto* date = new CVariable(VK_DATE);
        date->m_nFormat = 15;  // "%B": the month's name
        doc.AddVariable(date);
        box->AddVariable(date);
        std::string error;
        ASSERT_TRUE(doc.SaveDocument(path, &error)) << error;
    }
    struct Case {
        Env env;
        std::string month;  // UTF-8
    };
    const Case cases[] = {
        {{}, "March"},
        {{{"LANG", "zh_CN.UTF-8"}}, "\xE4\xB8\x89\xE6\x9C\x88"},  // 三月
        {{{"LC_MESSAGES", "zh_CN.UTF-8"}}, "March"},
    };
    for (const Case& c : cases) {
        const auto r = kvtest::RunKorvane({"info", path, "--json", "--label", "0", "--now", "2024-03-05 10:00:00"}, c.env);
        ASSERT_EQ(r.status, 0) << r.err;
        const QJsonObject info = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
        const QJsonArray objects = info["label"].toObject()["objects"].toArray();
        ASSERT_EQ(objects.size(), 1);
        EXPECT_EQ(objects[0].toObject()["text"].toString().toStdString(), c.month);
    }
}

}  // namespace
