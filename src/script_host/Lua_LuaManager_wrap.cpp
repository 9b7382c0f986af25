// Lua_LuaManager for the scripts: InitStart, CallFunction, LuaGC, Close and Lua.
#include "platform/lua/Binder.h"
#include "script_host/LuaBinder.h"
#include "script_host/Lua_LuaManager.h"

namespace AppFramework {

namespace {

void InitStart(Lua_LuaManager& self, std::optional<luab::Value> param) {
  self.InitStart(param ? std::move(*param) : luab::Value());
}

// A script cannot close the interpreter it is running in: the close waits for the end of the frame.
void Close(Lua_LuaManager& self) { self.CloseLater(); }

// mgr:CallFunction(funcName, args) -> the results as an array, or nil. The call runs on the calling
// script's thread, so an error of the called function reaches the caller as a script error.
int CallFunction(lua_State* L) {
  luab::detail::Protect(L, [L] {
    auto& self = luab::Stack<Lua_LuaManager>::Get(L, 1);
    luab::Stack<std::string_view>::Get(L, 2);
    if (!lua_isnoneornil(L, 3) && !lua_istable(L, 3)) throw luab::ArgError(3, "table expected");
    lua_settop(L, 3);
    luab::State* state = self.Lua();
    if (!state || !state->IsOpen()) {
      lua_pushnil(L);
      return 0;
    }
    std::string name(luab::Stack<std::string_view>::Get(L, 2));
    luab::FunctionRef f = state->GetFunction(name);
    if (!f) lua_pushnil(L);
    else f.Push(L);
    return 0;
  });
  // Stack: self, name, args, function-or-nil.
  if (lua_isnil(L, 4)) return 1;
  const int argc = lua_istable(L, 3) ? static_cast<int>(lua_objlen(L, 3)) : 0;
  luaL_checkstack(L, argc + 2, "too many arguments");
  for (int i = 1; i <= argc; ++i) lua_rawgeti(L, 3, i);
  lua_call(L, argc, LUA_MULTRET);
  const int results = lua_gettop(L) - 3;
  lua_createtable(L, results, 0);
  lua_insert(L, 4);
  for (int i = results; i >= 1; --i) lua_rawseti(L, 4, i);
  return 1;
}

}  // namespace

void Register_Lua_LuaManager(lua_State* L) {
  luab::Class<luab::State>(L, "LuaState", luab::Expose::None);
  luab::Class<Lua_LuaManager>(L, "AppFramework.Lua_LuaManager")
      .Method<&InitStart>("InitStart")
      .Method<&Lua_LuaManager::LuaGC>("LuaGC")
      .Method<&Close>("Close")
      .Property<&Lua_LuaManager::Lua>("Lua");
  // Hand-written: the called function runs outside any C++ frame of ours.
  luab::detail::AddMember(L, luab::InfoOf<Lua_LuaManager>(), luab::detail::Member::Method, "CallFunction",
                          &CallFunction);
}

}  // namespace AppFramework
