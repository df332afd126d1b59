#pragma once
// The language the program's messages speak. Every message has its English
// text; a message may also carry its Chinese (Simplified) text, shown when
// that is the interface language. The application chooses the language at
// start-up (app/languages.h); every layer asks here.
//
// Writing a message: give the English text, and the Chinese one when there
// is one, both UTF-8 in the source:
//     Tr("the printer does not answer", "打印机没有响应")      for the command line (UTF-8)
//     TrAnsi("the printer does not answer", "打印机没有响应")  for a text that travels in
//                                                              the code page (driver errors,
//                                                              message boxes)
// A message without a translation is just its English text: Tr("...").

#include <string>

// Language indexes of the interface's language table.
enum UiLanguageIndex : int {
    UI_CHINESE_SIMPLIFIED = 0,
    UI_CHINESE_TRADITIONAL = 1,
    UI_ENGLISH = 2,
};

// The interface language (English until one is set).
int GetUiLanguage();
void SetUiLanguage(int index);
// True when the messages speak Chinese (Simplified).
bool UiSpeaksChinese();

// The text of a message in the interface language, UTF-8: the Chinese text
// when the interface speaks Chinese and there is one, otherwise English.
std::string Tr(const char* english, const char* chinese = nullptr);
// The same in the document code page; English when the code page cannot
// hold the translation.
std::string TrAnsi(const char* english, const char* chinese = nullptr);
