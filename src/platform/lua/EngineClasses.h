// The engine's classes as scripts see them, under "Engine.": objects, scene objects, components,
// vectors, the UI widgets and controls, engine events, the event system and its records, the ping
// probe and text assets. Registered once per interpreter, before the system's own classes.
#pragma once
#include "platform/lua/LuaApi.h"

namespace luab {

void RegisterEngineClasses(lua_State* L);
// Tweens, colours, the animation controller and the skeletal-animation classes (with the above).
void RegisterAnimationClasses(lua_State* L);

}  // namespace luab
