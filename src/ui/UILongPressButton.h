// A button with separate long-press, release and click events. A press that lasts longer than
// longPressDelay fires onLongPress once (on the frame after the delay was passed) and no click;
// every pointer up fires onRelease; leaving the object cancels the long press.
#pragma once
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/ui/Event.h"
#include "platform/engine/ui/EventHandlers.h"

namespace AppFramework {

class UILongPressButton : public engine::Component,
                          public engine::IPointerDownHandler,
                          public engine::IPointerExitHandler,
                          public engine::IPointerUpHandler,
                          public engine::IPointerClickHandler {
 public:
  using Event = engine::Event<>;
  std::string TypeName() const override { return "UILongPressButton"; }

  std::shared_ptr<Event> onLongPress = std::make_shared<Event>();
  std::shared_ptr<Event> onRelease = std::make_shared<Event>();
  std::shared_ptr<Event> onClick = std::make_shared<Event>();
  float longPressDelay = 0;  // seconds; set by the screen's data or the scripts
  bool isTouchDown = false;
  bool isLongpress = false;
  float touchBegin = 0;
  bool isInvoke = false;

  // New, empty events in place of the three.
  void InitEvent();
  // Removes every listener of each event that exists.
  void RemoveEvent();

  void OnPointerDown(engine::PointerEventData&) override;
  void OnPointerExit(engine::PointerEventData&) override;
  void OnPointerUp(engine::PointerEventData&) override;
  void OnPointerClick(engine::PointerEventData&) override;
  void Update() override;
  // A destroyed button drops its listeners (and the script functions they hold) at once.
  void OnDestroy() override { RemoveEvent(); }

 private:
  void ClearLongPress() {
    isLongpress = false;
    isInvoke = false;
  }
};

}  // namespace AppFramework
