#include "script_host/Lua_ChildGameView.h"

#include "framework/NotiConst.h"
#include "script_host/Lua_LuaManager.h"

namespace AppFramework {

void Lua_ChildGameView::Awake() {
  RemoveMessage(this, NotiConst::GAME_STARTUP_CHILD_FRAMEWORK);
  RegisterMessage(this, NotiConst::GAME_STARTUP_CHILD_FRAMEWORK);
}

void Lua_ChildGameView::OnMessage(IMessage& message) {
  if (message.Name() == NotiConst::GAME_STARTUP_CHILD_FRAMEWORK) {
    OnChildFrameWorkStartUp();
    StartLua();
  }
  View::OnMessage(message);
}

void Lua_ChildGameView::StartLua(luab::Value param) {
  if (auto host = LuaManager()) host->InitStart(std::move(param));
}

}  // namespace AppFramework
