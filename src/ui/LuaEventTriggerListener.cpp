/*
 * Finds or adds an object's script listener and lets its functions go at destruction.
 */
#include "ui/LuaEventTriggerListener.h"

namespace AppFramework {

// Asking twice gives the same listener, so functions set earlier stay; a null object gives a null
// pointer.
engine::Ptr<LuaEventTriggerListener> LuaEventTriggerListener::LuaGet(const engine::Ptr<engine::GameObject>& go) {
  if (!go) return {};
  if (auto existing = go->GetComponent<LuaEventTriggerListener>()) return existing;
  return go->AddComponent<LuaEventTriggerListener>();
}

void LuaEventTriggerListener::OnDestroy() {
  // A new function field must join this list to be released here.
  for (luab::FunctionRef* f : {&onLuaBeginDrag, &onLuaCancel, &onLuaDeselect, &onLuaDrag, &onLuaDrop, &onLuaEndDrag,
                               &onLuaMove, &onLuaClick, &onLuaDown, &onLuaEnter, &onLuaExit, &onLuaUp, &onLuaScroll,
                               &onLuaSelect, &onLuaSubmit, &onLuaUpdateSelect})
    f->Release();
}

}  // namespace AppFramework
