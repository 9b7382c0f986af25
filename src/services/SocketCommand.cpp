#include "services/SocketCommand.h"

#include "platform/lua/Reference.h"
#include "platform/lua/Stack.h"
#include "script_host/Lua_LuaManager.h"
#include "script_host/Util.h"

namespace AppFramework {

void SocketCommand::Execute(IMessage& message) {
  const Body* body = message.Body().As<Body>();
  if (!body) return;
  // The buffer reaches the script as the object itself, so the script reads from it.
  auto* host = dynamic_cast<Lua_LuaManager*>(Util::LuaHost());
  if (!host || !host->Lua() || !host->Lua()->IsOpen()) return;
  lua_State* L = host->Lua()->L();
  luab::Push(L, body->second);
  luab::Ref buffer(L, -1);
  lua_pop(L, 1);
  Util::CallMethod("Network", "OnSocket", body->first, luab::Value(std::move(buffer)));
}

}  // namespace AppFramework
