/*
 * Turns the facade's start-up message into a running set of managers. Install must run first, as
 * Lua_FrameworkStartup::Awake does, to bind the command and name the manager types. Execute then
 * attaches the panel's view, registers the socket command and lets the view run AddManagers, which
 * creates the managers over several frames and ends by initialising Lua_GameManager.
 */
#include "boot/StartUpCommand.h"

#include "framework/AppFacade.h"
#include "framework/NotiConst.h"
#include "services/SocketCommand.h"
#include "platform/engine/GameObject.h"
#include "script_host/Lua_LuaManager.h"
#include "sdk/SDKManager.h"
#include "services/Lua_NetworkManager.h"
#include "services/Lua_ObjectPoolManager.h"
#include "services/Lua_SoundManager.h"
#include "services/Lua_ThreadManager.h"
#include "services/Lua_TimerManager.h"
#include "services/ResourceManager.h"
#include "update/Lua_AppView.h"
#include "update/Lua_GameManager.h"

namespace AppFramework {

void StartUpCommand::Install() {
  AppFacade::SetStartUpCommand(CommandType::Of<StartUpCommand>("StartUpCommand"));
  // Only makes the types known by name; the instances are created later in AddManagers.
  Facade::RegisterManagerType<Lua_NetworkManager>("AppFramework.Lua_NetworkManager");
  Facade::RegisterManagerType<Lua_LuaManager>("AppFramework.Lua_LuaManager");
  Facade::RegisterManagerType<Lua_SoundManager>("AppFramework.Lua_SoundManager");
  Facade::RegisterManagerType<Lua_TimerManager>("AppFramework.Lua_TimerManager");
  Facade::RegisterManagerType<Lua_ThreadManager>("AppFramework.Lua_ThreadManager");
  Facade::RegisterManagerType<Lua_ObjectPoolManager>("AppFramework.Lua_ObjectPoolManager");
  Facade::RegisterManagerType<ResourceManager>("AppFramework.ResourceManager");
  Facade::RegisterManagerType<SDKManager>("AppFramework.SDKManager");
  Facade::RegisterManagerType<Lua_GameManager>("AppFramework.Lua_GameManager");
}

void StartUpCommand::Execute(IMessage& /*message*/) {
  engine::Ptr<Lua_AppView> view;
  // The view also hosts the routine below, so managers are added only when this node exists.
  if (auto node = engine::GameObject::Find("Group_Default_Node")) view = node->AddComponent<Lua_AppView>();
  // Registered before the network manager is created, so the handler for dispatched messages is
  // already in place.
  AppFacade::Instance().RegisterCommand<SocketCommand>(NotiConst::DISPATCH_MESSAGE);
  // AddManagers is static and uses nothing of this command object, so it doesn't depend on the
  // command outliving Execute.
  if (view) view->StartCoroutine(AddManagers());
}

// One manager per frame, so each finds the ones above it already registered.
engine::Routine StartUpCommand::AddManagers() {
  // There is a wait before the first manager too, which spreads the nine managers over nine
  // frames.
  co_await engine::NextFrame();
  AppFacade::Instance().AddManager<Lua_NetworkManager>();
  co_await engine::NextFrame();
  AppFacade::Instance().AddManager<Lua_LuaManager>();
  co_await engine::NextFrame();
  AppFacade::Instance().AddManager<Lua_SoundManager>();
  co_await engine::NextFrame();
  AppFacade::Instance().AddManager<Lua_TimerManager>();
  co_await engine::NextFrame();
  AppFacade::Instance().AddManager<Lua_ThreadManager>();
  co_await engine::NextFrame();
  AppFacade::Instance().AddManager<Lua_ObjectPoolManager>();
  co_await engine::NextFrame();
  AppFacade::Instance().AddManager<ResourceManager>();
  co_await engine::NextFrame();
  AppFacade::Instance().AddManager<SDKManager>();
  co_await engine::NextFrame();
  // Comes last because Init may then count on the other eight having been added. It is skipped
  // when AddManager returns no object.
  if (auto game = AppFacade::Instance().AddManager<Lua_GameManager>()) game->Init();
}

}  // namespace AppFramework
