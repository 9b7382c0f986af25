// LuaCommonFun for the scripts: the language list's maps (read and replaced as tables of texts) and
// its lookups.
#include <map>
#include <string>

#include "boot/LuaCommonFun.h"
#include "platform/lua/Binder.h"

namespace AppFramework {

namespace {

// Builds a new table on each read, so a script that changes an entry changes only its copy. To
// change the C++ map it must assign a whole table to the property.
int PushMap(lua_State* L, const std::map<std::string, std::string>& map) {
  lua_createtable(L, 0, static_cast<int>(map.size()));
  for (const auto& [k, v] : map) {
    lua_pushlstring(L, k.data(), k.size());
    lua_pushlstring(L, v.data(), v.size());
    // Pops the key and the value, which leaves the table on top for the next pair.
    lua_rawset(L, -3);
  }
  return 1;
}

// The value being assigned sits at index 3 (class table, key, value).
int ReadMap(lua_State* L, std::map<std::string, std::string>& out) {
  if (!lua_istable(L, 3)) throw luab::ArgError(3, luab::detail::Expected(L, 3, "table"));
  // Filled apart from out, so that a bad pair found halfway leaves the old map untouched.
  std::map<std::string, std::string> map;
  lua_pushnil(L);
  while (lua_next(L, 3) != 0) {
    // The exact type is tested because converting a number key to text in place would confuse
    // lua_next.
    if (lua_type(L, -2) != LUA_TSTRING || lua_type(L, -1) != LUA_TSTRING)
      throw luab::ArgError(3, "the table must map texts to texts");
    map[luab::Stack<std::string>::Get(L, -2)] = luab::Stack<std::string>::Get(L, -1);
    // Drops the value but leaves the key, from which lua_next finds the next pair.
    lua_pop(L, 1);
  }
  out = std::move(map);
  return 0;
}

int GetImgNames(lua_State* L) { return PushMap(L, LuaCommonFun::imgLanguageNameDic); }
int SetImgNames(lua_State* L) { return ReadMap(L, LuaCommonFun::imgLanguageNameDic); }
int GetHelpCodes(lua_State* L) { return PushMap(L, LuaCommonFun::helpCodeDic); }
int SetHelpCodes(lua_State* L) { return ReadMap(L, LuaCommonFun::helpCodeDic); }

}  // namespace

void Register_LuaCommonFun(lua_State* L) {
  luab::Class<LuaCommonFun>(L, "AppFramework.LuaCommonFun")
      .StaticProperty<&GetImgNames, &SetImgNames>("imgLanguageNameDic")
      .StaticProperty<&GetHelpCodes, &SetHelpCodes>("helpCodeDic")
      .Static<&LuaCommonFun::GetResources>("GetResources")
      .Static<&LuaCommonFun::GetimgLanguageName>("GetimgLanguageName")
      .Static<&LuaCommonFun::GetSystemLanguage>("GetSystemLanguage")
      .Static<&LuaCommonFun::GetSystemLanguageAIhelp>("GetSystemLanguageAIhelp");
}

}  // namespace AppFramework
