// "LanguageList" and language tables: the input is a language list, a NUL, then a language
// table. No crash; every key read from a table is found again with its text.
#include <cstdlib>

#include "boot/LocalizationManager.h"
#include "boot/LuaCommonFun.h"
#include "script_host/LuaBinder.h"
#include "FuzzSupport.h"

// The language list's class registers its script binding when it loads; the fuzz target has no
// interpreter, so the registration goes nowhere.
namespace AppFramework {
void LuaBinder::Add(const std::string&, BindFn) {}
void Register_LuaCommonFun(lua_State*) {}
}  // namespace AppFramework

using AppFramework::LocalizationManager;
using AppFramework::LuaCommonFun;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ScratchDir();  // quiets the log
  auto [list, table] = fuzz::SplitAtNul(fuzz::Bytes(data, size));
  LuaCommonFun::imgLanguageNameDic.clear();
  LuaCommonFun::helpCodeDic.clear();
  LocalizationManager::LocalLanguageDic.clear();
  LuaCommonFun::ReadLanguageList(std::string(list));
  for (int code = -1; code <= 44; ++code) {
    LuaCommonFun::GetimgLanguageName(code);
    LuaCommonFun::GetSystemLanguageAIhelp(code);
  }
  LocalizationManager::ReadLanguageTable(std::string(table));
  for (const auto& [key, text] : LocalizationManager::LocalLanguageDic)
    if (LocalizationManager::GetLanKeyWord("default", key) != text) std::abort();
  return 0;
}
