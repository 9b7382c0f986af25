// The engine's system-language numbers and the names the device profile carries.
#pragma once
#include <string>

namespace engine {

enum class SystemLanguage {
  Afrikaans = 0, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch,
  English = 10, Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic,
  Indonesian = 20, Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian,
  Russian = 30, SerboCroatian, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese,
  ChineseSimplified = 40, ChineseTraditional, Hindi, Unknown = 43,
};

// "English" -> 10; a name the engine does not know is Unknown (43).
SystemLanguage SystemLanguageFromName(const std::string& name);
std::string SystemLanguageName(SystemLanguage language);
// The current device's language as its number.
int SystemLanguageCode();

}  // namespace engine
