#pragma once
// The user-interface languages and the locale that date and time texts
// follow. Whenever the language is set, the time locale becomes the one of
// the language's three-letter code, so month and weekday names and the AM/PM
// designator of date and time variables speak the interface language.
#include <string_view>

#include "platform/time_locale.h"

struct LanguageRecord {
    int index;
    int nameId;           // string id of the display name
    const char* library;  // resource library file
    const char* code;     // three-letter code
    const char* helpFile;
};

inline constexpr int kLanguageCount = 10;
inline constexpr int kEnglishLanguage = 2;

// The record of a language index; an index outside 0..9 gives the first record.
const LanguageRecord& GetLanguageRecord(int index);

// Sets the time locale to the language's; English until a language is set.
void SetTimeLocaleLanguage(int index);

// The language a locale name speaks ("zh_CN.UTF-8", "ru_RU", "C"):
// Chinese of China 0, of Taiwan 1, Russian 3, German 4, Spanish 5, French
// 6, Czech 7, Hungarian 8, Italian 9; any other Chinese and every other
// language English (2).
int LanguageFromLocale(std::string_view localeName);
// Whether the program carries the texts of a language: English is built
// in, Chinese (Simplified) translates the messages that have a Chinese
// text; every other language would need a resource library of its own.
bool LanguageAvailable(int index);
// The language of this run: the setting "LanguageID" when it is not -1
// (an index outside 0..9 reads as the first record's), otherwise the user's locale (LC_ALL, LC_MESSAGES, LANG: the first one
// set); English when the program does not carry that language.
int ChooseLanguage();
// Makes index the language of the messages and, when the code page holds
// its month and day names, of date and time texts (otherwise those stay
// English: a name the code page cannot hold would reach a label as "?").
void SetLanguage(int index);
