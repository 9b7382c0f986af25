// Scene objects as the service managers hand them to the scripts: Engine.GameObject with its name,
// activity, lookup by name and creation (Engine.GameObject.New(name)); Engine.AudioClip and
// Engine.Sprite with their names. Each is registered once per state, unless another library bound
// it first.
#pragma once
#include "platform/lua/LuaApi.h"

namespace AppFramework {
void Register_SceneObjects(lua_State* L);
}
