// UILongPressButton for the scripts: InitEvent, RemoveEvent, the four pointer entry points (called
// with a pointer record), and its three events and delay.
#include "platform/lua/Binder.h"
#include "ui/UILongPressButton.h"
#include "ui/UiBindings.h"

namespace AppFramework {

void Register_UILongPressButton(lua_State* L) {
  luab::Class<UILongPressButton>(L, "UILongPressButton")
      .Base<engine::Component>()
      .Method<&UILongPressButton::InitEvent>("InitEvent")
      .Method<&UILongPressButton::RemoveEvent>("RemoveEvent")
      .Method<&UILongPressButton::OnPointerDown>("OnPointerDown")
      .Method<&UILongPressButton::OnPointerExit>("OnPointerExit")
      .Method<&UILongPressButton::OnPointerUp>("OnPointerUp")
      .Method<&UILongPressButton::OnPointerClick>("OnPointerClick")
      .Field<&UILongPressButton::onLongPress>("onLongPress")
      .Field<&UILongPressButton::onRelease>("onRelease")
      .Field<&UILongPressButton::onClick>("onClick")
      .Field<&UILongPressButton::longPressDelay>("longPressDelay");
}

}  // namespace AppFramework
