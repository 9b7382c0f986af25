// Lua_ChildGameView for the scripts: OnMessage and OnDeleteLocalData.
#include "framework/Message.h"
#include "platform/engine/Component.h"
#include "platform/lua/Binder.h"
#include "script_host/LuaBinder.h"
#include "script_host/Lua_ChildGameView.h"

namespace AppFramework {

void Register_Lua_ChildGameView(lua_State* L) {
  luab::Class<Lua_ChildGameView>(L, "AppFramework.Lua_ChildGameView")
      .Base<engine::Component>()
      .Method<&Lua_ChildGameView::OnMessage>("OnMessage")
      .Method<&Lua_ChildGameView::OnDeleteLocalData>("OnDeleteLocalData");
}

}  // namespace AppFramework
