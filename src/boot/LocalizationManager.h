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
  // The table's text for lkey, or dWord unchanged.
  static std::string GetLanKeyWord(const std::string& dWord, const std::string& lkey);
};

}  // namespace AppFramework
