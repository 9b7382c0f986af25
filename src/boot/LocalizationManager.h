// The framework's own texts in the current language: loaded once at boot, English defaults otherwise.
#pragma once
#include <map>
#include <string>

namespace AppFramework {

class LocalizationManager {
 public:
  static std::map<std::string, std::string> LocalLanguageDic;

  // Loads the table of the stored "LanguageSetting" language, else of the system language.
  static void InitLanguage();
  // Adds the lines of a language table's text (keys already present keep their text).
  static void ReadLanguageTable(const std::string& text);
  // The table's text for lkey, or dWord unchanged.
  static std::string GetLanKeyWord(const std::string& dWord, const std::string& lkey);
};

}  // namespace AppFramework
