/*
 * Keeps one ordered list of named registration functions for the whole process and runs it after
 * the engine's and the host's own registrations when Bind is given an interpreter; changes to the
 * list reach only later Bind calls.
 */
#include "script_host/LuaBinder.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/lua/EngineClasses.h"

namespace AppFramework {

namespace {
std::vector<std::pair<std::string, LuaBinder::BindFn>>& Added() {
  // Built on first use, so Add works even from another file's static initialiser.
  static std::vector<std::pair<std::string, LuaBinder::BindFn>> list;
  return list;
}
}  // namespace

void LuaBinder::Add(const std::string& name, BindFn fn) {
  auto& list = Added();
  auto found = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.first == name; });
  if (found != list.end()) found->second = fn;
  else list.emplace_back(name, fn);
}

void LuaBinder::Remove(const std::string& name) {
  auto& list = Added();
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& e) { return e.first == name; }), list.end());
}

void LuaBinder::Bind(lua_State* L) {
  luab::RegisterEngineClasses(L);
  Register_Enums(L);
  Register_Util(L);
  Register_AppConst(L);
  Register_Lua_LuaManager(L);
  Register_Message(L);
  Register_Lua_ChildGameView(L);
  // A copy: a registration may add others.
  auto list = Added();
  // An entry with a null function keeps its place but is skipped.
  for (const auto& [name, fn] : list)
    if (fn) fn(L);
}

}  // namespace AppFramework
