/*
 * Runs the UI binding functions one after another on the Lua state it is given, without checks
 * between them.
 */
#include "ui/UiBindings.h"

namespace AppFramework {

void RegisterUiComponents(lua_State* L) {
  Register_ClickHelper(L);
  Register_EventPenetrate(L);
  Register_UILongPressButton(L);
  Register_LongPressEventTrigger(L);
  Register_UIPolygon(L);
  Register_ScrollViews(L);
  Register_TextEffects(L);
  Register_DoTWeenHelper(L);
  Register_MovieText(L);
}

}  // namespace AppFramework
