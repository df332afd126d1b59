#include "app/languages.h"

#include <QStringList>
#include <cstdlib>
#include <string>

#include "platform/app_settings.h"
#include "platform/codepage.h"
#include "platform/ui_language.h"

namespace {

const LanguageRecord kLanguages[kLanguageCount] = {
    {0, 14110, "KvResChs.dll", "chs", "help_chs.chm"},
    {1, 14111, "KvResCht.dll", "cht", "help_cht.chm"},
    {2, 14112, "KvResEng.dll", "eng", "help_en.chm"},
    {3, 14250, "KvResRus.dll", "rus", "help_russ.chm"},
    {4, 14251, "KvResDeu.dll", "deu", "help_deu.chm"},
    {5, 14252, "KvResEsp.dll", "esp", "help_esp.chm"},
    {6, 14253, "KvResFra.dll", "fra", "help_fra.chm"},
    {7, 14254, "KvResCsy.dll", "csy", "help_csy.chm"},
    {8, 14255, "KvResHun.dll", "hun", "help_hun.chm"},
    {9, 14256, "KvResIta.dll", "ita", "help_ita.chm"},
};

// Every name the time locale gives a date or time text.
bool CodePageHoldsNames(const QLocale& locale)
{
    QStringList names = {locale.amText(), locale.pmText()};
    for (int m = 1; m <= 12; ++m) {
        names << locale.standaloneMonthName(m, QLocale::LongFormat) << locale.standaloneMonthName(m, QLocale::ShortFormat);
    }
    for (int d = 1; d <= 7; ++d) {
        names << locale.standaloneDayName(d, QLocale::LongFormat) << locale.standaloneDayName(d, QLocale::ShortFormat);
    }
    std::string ansi;
    for (const QString& n : names)
        if (!Utf8ToAnsiChecked(n.toStdString(), ansi)) return false;
    return true;
}

}  // namespace

const LanguageRecord& GetLanguageRecord(int index)
{
    if (index < 0 || index >= kLanguageCount) return kLanguages[0];
    return kLanguages[index];
}

void SetTimeLocaleLanguage(int index) { SetTimeLocale(LocaleForLanguageCode(GetLanguageRecord(index).code)); }

int LanguageFromLocale(std::string_view name)
{
    const std::string_view language = name.substr(0, name.find_first_of("_.@"));
    if (language == "zh") {
        const size_t at = name.find('_');
        const std::string_view region = at == std::string_view::npos ? std::string_view() : name.substr(at + 1, 2);
        if (region == "CN") return 0;
        if (region == "TW") return 1;
        return kEnglishLanguage;
    }
    struct Code {
        const char* language;
        int index;
    };
    static const Code kCodes[] = {{"ru", 3}, {"de", 4}, {"es", 5}, {"fr", 6}, {"cs", 7}, {"hu", 8}, {"it", 9}};
    for (const Code& c : kCodes)
        if (language == c.language) return c.index;
    return kEnglishLanguage;
}

bool LanguageAvailable(int index) { return index == kEnglishLanguage || index == UI_CHINESE_SIMPLIFIED; }

int ChooseLanguage()
{
    const int stored = GetAppSettingInt("LanguageID", -1);
    int index = kEnglishLanguage;
    if (stored != -1) {
        index = GetLanguageRecord(stored).index;
    } else {
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* v = std::getenv(var);
            if (v && *v) {
                index = LanguageFromLocale(v);
                break;
            }
        }
    }
    return LanguageAvailable(index) ? index : kEnglishLanguage;
}

void SetLanguage(int index)
{
    SetUiLanguage(index);
    const QLocale names = LocaleForLanguageCode(GetLanguageRecord(index).code);
    SetTimeLocale(CodePageHoldsNames(names) ? names : LocaleForLanguageCode("eng"));
}
