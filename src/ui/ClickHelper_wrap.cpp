// ClickHelper for the scripts: AddEvents, RemoveEvents, ClearEvents, the click, down and up entry
// points (called with a pointer record), and the six callback fields.
#include <optional>

#include "platform/lua/Binder.h"
#include "ui/ClickHelper.h"
#include "ui/UiBindings.h"

namespace AppFramework {

namespace {
using Opt = std::optional<luab::FunctionRef>;
// An argument the script left out becomes an unset reference, which AddEvents and RemoveEvents
// skip. The function is moved out of the optional, so take each argument once.
luab::FunctionRef Take(Opt& f) { return f ? std::move(*f) : luab::FunctionRef(); }

void AddEventsScript(ClickHelper& self, Opt click, Opt down, Opt cancel) {
  self.AddEvents(Take(click), Take(down), Take(cancel));
}
void RemoveEventsScript(ClickHelper& self, Opt click, Opt down, Opt cancel) {
  self.RemoveEvents(Take(click), Take(down), Take(cancel));
}
// The pointer record is part of the signature but is not read. This runs the same callbacks as the
// engine's click handler, only with CallMode::Script in place of Dispatch.
void ClickScript(ClickHelper& self, engine::PointerEventData&) {
  ClickHelper::Fire(self.clickEvent, self.clickEvents, CallMode::Script);
}
void DownScript(ClickHelper& self, engine::PointerEventData&) {
  ClickHelper::Fire(self.downEvent, self.downEvents, CallMode::Script);
}
void UpScript(ClickHelper& self, engine::PointerEventData&) {
  ClickHelper::Fire(self.cancelEvent, self.cancelEvents, CallMode::Script);
}
}  // namespace

// The OnPointer names lead scripts to the wrappers above, not to the C++ overrides, which would
// use Dispatch. The list fields give scripts direct access, past the log line and the unset check
// in AddEvents; Fire copes with unset entries by substituting an empty reference.
void Register_ClickHelper(lua_State* L) {
  luab::Class<ClickHelper>(L, "ClickHelper")
      .Base<engine::Component>()
      .Method<&AddEventsScript>("AddEvents")
      .Method<&RemoveEventsScript>("RemoveEvents")
      .Method<&ClickHelper::ClearEvents>("ClearEvents")
      .Method<&ClickScript>("OnPointerClick")
      .Method<&DownScript>("OnPointerDown")
      .Method<&UpScript>("OnPointerUp")
      .Field<&ClickHelper::clickEvent>("clickEvent")
      .Field<&ClickHelper::downEvent>("downEvent")
      .Field<&ClickHelper::cancelEvent>("cancelEvent")
      .Field<&ClickHelper::clickEvents>("clickEvents")
      .Field<&ClickHelper::downEvents>("downEvents")
      .Field<&ClickHelper::cancelEvents>("cancelEvents");
}

}  // namespace AppFramework
