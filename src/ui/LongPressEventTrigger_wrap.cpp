// AppFramework.LongPressEventTrigger for the scripts: its event and its settings.
#include "platform/lua/Binder.h"
#include "ui/LongPressEventTrigger.h"
#include "ui/UiBindings.h"

namespace AppFramework {

// Scripts reach the event, the two thresholds, the repeat switch and isShowPanel, which tells a
// listener whether a hold or a release fired. The press state (isPointerDown, longPressTriggered,
// timePressStarted) is not bound.
void Register_LongPressEventTrigger(lua_State* L) {
  luab::Class<LongPressEventTrigger>(L, "AppFramework.LongPressEventTrigger")
      .Base<engine::Component>()
      .Field<&LongPressEventTrigger::onLoingPass>("onLoingPass")
      .Field<&LongPressEventTrigger::durationThreshold>("durationThreshold")
      .Field<&LongPressEventTrigger::durationMouchThreshold>("durationMouchThreshold")
      .Field<&LongPressEventTrigger::isManyTime>("isManyTime")
      .Field<&LongPressEventTrigger::isShowPanel>("isShowPanel");
}

}  // namespace AppFramework
