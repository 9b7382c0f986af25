// Registration of the event-forwarding components for the scripts (ClickHelper, EventPenetrate,
// UILongPressButton, AppFramework.LongPressEventTrigger). LuaEventTriggerListener has no script
// face of its own: LuaHelper.SetBtnEvent writes its fields.
#pragma once
#include "platform/lua/LuaApi.h"

namespace AppFramework {

void Register_ClickHelper(lua_State* L);
void Register_EventPenetrate(lua_State* L);
void Register_UILongPressButton(lua_State* L);
void Register_LongPressEventTrigger(lua_State* L);
void Register_UIPolygon(lua_State* L);
void Register_ScrollViews(lua_State* L);
void Register_TextEffects(lua_State* L);
void Register_DoTWeenHelper(lua_State* L);
void Register_MovieText(lua_State* L);
void RegisterUiComponents(lua_State* L);

}  // namespace AppFramework
