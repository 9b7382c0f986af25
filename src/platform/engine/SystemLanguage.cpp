/*
 * Converts between language names and numbers through one table, where a name's position is its
 * number. SystemLanguageCode applies this to the name in the current device profile.
 */
#include "platform/engine/SystemLanguage.h"

#include <array>

#include "platform/engine/Engine.h"

namespace engine {

namespace {
// The order must match the enum: "English" sits at index 10 and "Unknown" last, at 43, where the
// fallback for bad numbers expects it.
constexpr std::array<const char*, 44> kNames = {
    "Afrikaans", "Arabic",    "Basque",     "Belarusian", "Bulgarian",  "Catalan",    "Chinese",
    "Czech",     "Danish",    "Dutch",      "English",    "Estonian",   "Faroese",    "Finnish",
    "French",    "German",    "Greek",      "Hebrew",     "Hungarian",  "Icelandic",  "Indonesian",
    "Italian",   "Japanese",  "Korean",     "Latvian",    "Lithuanian", "Norwegian",  "Polish",
    "Portuguese", "Romanian", "Russian",    "SerboCroatian", "Slovak",  "Slovenian",  "Spanish",
    "Swedish",   "Thai",      "Turkish",    "Ukrainian",  "Vietnamese", "ChineseSimplified",
    "ChineseTraditional", "Hindi", "Unknown"};
}  // namespace

SystemLanguage SystemLanguageFromName(const std::string& name) {
  // The match is exact and case-sensitive: "english" gives Unknown.
  for (size_t i = 0; i < kNames.size(); ++i)
    if (name == kNames[i]) return static_cast<SystemLanguage>(i);
  return SystemLanguage::Unknown;
}

std::string SystemLanguageName(SystemLanguage language) {
  // A negative number becomes a huge index here and so also ends up as "Unknown".
  auto i = static_cast<size_t>(language);
  return i < kNames.size() ? kNames[i] : kNames.back();
}

int SystemLanguageCode() {
  return static_cast<int>(SystemLanguageFromName(Engine::Current().device().systemLanguage));
}

}  // namespace engine
