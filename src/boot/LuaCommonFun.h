// The built-in language list: language key -> language-table name and help-desk language code.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace AppFramework {

class LuaCommonFun {
 public:
  // Language key -> language-table name, and language key -> help-desk code; the scripts may replace them.
  static std::map<std::string, std::string> imgLanguageNameDic;
  static std::map<std::string, std::string> helpCodeDic;

  // Reads "LanguageList" into both maps; keys already present keep their first value.
  static void GetResources();
  // The same for the text of a language list.
  static void ReadLanguageList(const std::string& text);
  // Table name for a system-language number; "EN" when the list has none.
  static std::string GetimgLanguageName(int _langCode);
  static std::string GetSystemLanguage();
  // Help-desk code for a system-language number; "en" when the list has none.
  static std::string GetSystemLanguageAIhelp(int _langCode);

  // Chinese (6) and simplified Chinese (40) share "6#40"; every other number is its decimal text.
  static std::string LanguageKey(int langCode);
};

namespace localization_detail {
// Lines of a text asset split at line feeds, a trailing carriage return dropped, empty lines skipped.
std::vector<std::string> Lines(const std::string& text);
std::vector<std::string> Split(const std::string& text, char sep);
// "#" stands for a line feed in the tables.
std::string UnescapeLineFeeds(std::string text);
}  // namespace localization_detail

}  // namespace AppFramework
