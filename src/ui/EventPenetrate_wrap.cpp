// EventPenetrate for the scripts: its six event entry points (called with a pointer record) and
// equality.
#include "platform/lua/Binder.h"
#include "ui/EventPenetrate.h"
#include "ui/UiBindings.h"

namespace AppFramework {

namespace {
bool Same(const EventPenetrate& a, const engine::Ptr<EventPenetrate>& b) { return b.get() == &a; }
}  // namespace

void Register_EventPenetrate(lua_State* L) {
  luab::Class<EventPenetrate>(L, "EventPenetrate")
      .Base<engine::Component>()
      .Method<&EventPenetrate::OnPointerDown>("OnPointerDown")
      .Method<&EventPenetrate::OnPointerUp>("OnPointerUp")
      .Method<&EventPenetrate::OnPointerClick>("OnPointerClick")
      .Method<&EventPenetrate::OnBeginDrag>("OnBeginDrag")
      .Method<&EventPenetrate::OnDrag>("OnDrag")
      .Method<&EventPenetrate::OnEndDrag>("OnEndDrag")
      .Method<&Same>("Equals");
}

}  // namespace AppFramework
