// The engine assets the service managers hand the scripts beyond the engine's own classes:
// Engine.AudioClip (name, length) and Engine.Sprite (name). Registers the engine classes first when
// the state lacks them; each class is registered once per state.
#pragma once
#include "platform/lua/LuaApi.h"

namespace AppFramework {
void Register_SceneObjects(lua_State* L);
}
