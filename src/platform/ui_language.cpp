#include "platform/ui_language.h"

#include "platform/codepage.h"

namespace {
int g_language = UI_ENGLISH;
}  // namespace

int GetUiLanguage() { return g_language; }

void SetUiLanguage(int index) { g_language = index; }

bool UiSpeaksChinese() { return g_language == UI_CHINESE_SIMPLIFIED; }

std::string Tr(const char* english, const char* chinese)
{
    return UiSpeaksChinese() && chinese && *chinese ? chinese : english;
}

std::string TrAnsi(const char* english, const char* chinese)
{
    if (UiSpeaksChinese() && chinese && *chinese) {
        std::string ansi;
        if (Utf8ToAnsiChecked(chinese, ansi)) return ansi;
    }
    return english;  // English texts are ASCII, the same in every code page
}
