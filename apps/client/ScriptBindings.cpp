#include "ScriptBindings.h"

#include <optional>

#include "framework/AppFacade.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/lua/Binder.h"
#include "script_host/LuaBinder.h"
#include "sdk/SDKManager.h"
#include "services/Lua_NetworkManager.h"
#include "services/Lua_ObjectPoolManager.h"
#include "services/Lua_SoundManager.h"
#include "services/ResourceManager.h"
#include "update/Lua_GameManager.h"

namespace client {

namespace {

struct Application {};
struct LuaHelperStandIn {};

void Quit(std::optional<int> code) {
  int c = code.value_or(0);
  if (c < 0 || c > 255) {
    engine::Log::Warning("Application.Quit: exit code " + std::to_string(c) + " is outside 0..255; quitting with 1");
    c = 1;
  }
  engine::Engine::Current().Quit(c);
}

template <class T>
engine::Ptr<T> Manager() {
  return AppFramework::AppFacade::Instance().GetManager<T>();
}

void Register_Application(lua_State* L) { luab::Class<Application>(L, "Engine.Application").Static<&Quit>("Quit"); }

std::string ObjectName(const engine::Object& o) { return o.name(); }
std::string AssetText(const engine::TextAsset& a) { return a.text(); }

// What the resource manager hands the scripts: any engine object by its name, text assets with
// their text.
void Register_EngineObjects(lua_State* L) {
  if (luab::detail::PushMetatable(L, &luab::InfoOf<engine::Object>())) {
    lua_pop(L, 1);
    return;
  }
  luab::Class<engine::Object>(L, "Engine.Object", luab::Expose::PathOnly).Property<&ObjectName>("name");
  luab::Class<engine::TextAsset>(L, "Engine.TextAsset", luab::Expose::PathOnly)
      .Base<engine::Object>()
      .Property<&AssetText>("text");
}

void Register_LuaHelperStandIn(lua_State* L) {
  lua_getglobal(L, "LuaHelper");
  const bool bound = !lua_isnil(L, -1);
  lua_pop(L, 1);
  if (bound) return;
  luab::Class<LuaHelperStandIn>(L, "AppFramework.LuaHelper")
      .Static<&Manager<AppFramework::Lua_NetworkManager>>("GetNetManager")
      .Static<&Manager<AppFramework::Lua_SoundManager>>("GetSoundManager")
      .Static<&Manager<AppFramework::Lua_ObjectPoolManager>>("GetPoolManager")
      .Static<&Manager<AppFramework::ResourceManager>>("GetResManager")
      .Static<&Manager<AppFramework::Lua_GameManager>>("GetGameManager")
      .Static<&Manager<AppFramework::SDKManager>>("GetSDKManager");
}

}  // namespace

void InstallScriptBindings() {
  AppFramework::LuaBinder::Add("Engine.Application", &Register_Application);
  AppFramework::LuaBinder::Add("client.LuaHelper", &Register_LuaHelperStandIn);
  AppFramework::LuaBinder::Add("client.EngineObjects", &Register_EngineObjects);
}

}  // namespace client
