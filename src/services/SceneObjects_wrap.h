// Scene objects as the service managers hand them to the scripts: Engine.GameObject with its
// name, activity and lookup by name, and Engine.AudioClip. Registered once per state; later calls do nothing.
#pragma once
#include "platform/lua/LuaApi.h"

namespace AppFramework {
void Register_SceneObjects(lua_State* L);
}
