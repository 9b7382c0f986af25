/*
 * Fills one static dictionary from the "key=value" lines of a language table and answers lookups
 * from it. The table's name comes from the language list, so the list is read first.
 */
#include "boot/LocalizationManager.h"

#include "boot/LuaCommonFun.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SettingsStore.h"

namespace AppFramework {

std::map<std::string, std::string> LocalizationManager::LocalLanguageDic;

void LocalizationManager::InitLanguage() {
  // Must run before the name lookups below: with empty maps they would both fall back to "EN".
  LuaCommonFun::GetResources();
  std::string table = engine::PlayerPrefs::HasKey("LanguageSetting")
                          ? LuaCommonFun::GetimgLanguageName(engine::PlayerPrefs::GetInt("LanguageSetting"))
                          : LuaCommonFun::GetSystemLanguage();
  auto text = engine::Engine::Current().resources().LoadText(table);
  if (text) ReadLanguageTable(*text);
}

void LocalizationManager::ReadLanguageTable(const std::string& text) {
  using namespace localization_detail;
  for (const auto& line : Lines(text)) {
    auto parts = Split(line, '=');
    if (parts.size() < 2) {
      engine::Log::Error("数据格式错误：" + line);
      continue;
    }
    // Only the second piece is kept, so "a=b=c" stores "b" under "a".
    LocalLanguageDic.try_emplace(parts[0], UnescapeLineFeeds(parts[1]));
  }
}

std::string LocalizationManager::GetLanKeyWord(const std::string& dWord, const std::string& lkey) {
  auto it = LocalLanguageDic.find(lkey);
  return it != LocalLanguageDic.end() ? it->second : dWord;
}

}  // namespace AppFramework
