// Registration of every script-facing class with a new interpreter. The engine's classes and the
// host's own classes are always registered; later libraries add their registration functions before the host is created
// (a registration may name a base class registered by an earlier one).
#pragma once
#include <string>

#include "platform/lua/LuaApi.h"

namespace AppFramework {

class LuaBinder {
 public:
  using BindFn = void (*)(lua_State* L);

  // Adds a registration, run after the ones added before it; adding a name again replaces its
  // function and keeps its place.
  static void Add(const std::string& name, BindFn fn);
  static void Remove(const std::string& name);
  // Runs the host's own registrations, then every added one in order.
  static void Bind(lua_State* L);
};

// The host's own registrations (one *_wrap.cpp each).
void Register_Enums(lua_State* L);
void Register_AppConst(lua_State* L);
void Register_Lua_LuaManager(lua_State* L);
void Register_Message(lua_State* L);
void Register_Lua_ChildGameView(lua_State* L);
void Register_Util(lua_State* L);

}  // namespace AppFramework
