// Lua_GameManager for the scripts: the pipeline's public members, the update hooks, and the fields
// writeTofileCount, downNormalTime and ServerResourceDir.
#include "platform/lua/Binder.h"
#include "script_host/LuaBinder.h"
#include "update/Lua_GameManager.h"

namespace AppFramework {

void Register_Lua_GameManager(lua_State* L) {
  luab::Class<Lua_GameManager>(L, "AppFramework.Lua_GameManager")
      .Method<&Lua_GameManager::Init>("Init")
      .Method<&Lua_GameManager::GetIsNeedUpdateRes>("GetIsNeedUpdateRes")
      .Method<&Lua_GameManager::ProcessIsNeedUpdateRes>("ProcessIsNeedUpdateRes")
      .Static<&Lua_GameManager::PersistPath2Url>("PersistPath2Url")
      .Static<&Lua_GameManager::GetPlatformFolder>("GetPlatformFolder")
      .Method<&Lua_GameManager::GetPlatformWebUrl>("GetPlatformWebUrl")
      .Method<&Lua_GameManager::OnInitializeLuaStartup>("OnInitializeLuaStartup")
      .Method<&Lua_GameManager::RegisterUpdate>("RegisterUpdate")
      .Property<&Lua_GameManager::ServerResourceDir, &Lua_GameManager::SetServerResourceDir>("ServerResourceDir")
      .Property<&Lua_GameManager::WriteTofileCount, &Lua_GameManager::SetWriteTofileCount>("writeTofileCount")
      .StaticField<&Lua_GameManager::downNormalTime>("downNormalTime");
}

}  // namespace AppFramework
