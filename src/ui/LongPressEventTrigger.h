// A long press that fires once after durationThreshold seconds held and, when isManyTime is set,
// again at most once a frame while held, at intervals longer than durationMouchThreshold. The same
// event fires at release (or exit) after a press, with isShowPanel false.
#pragma once
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/ui/Event.h"
#include "platform/engine/ui/EventHandlers.h"

namespace AppFramework {

class LongPressEventTrigger : public engine::Component,
                              public engine::IPointerDownHandler,
                              public engine::IPointerUpHandler,
                              public engine::IPointerExitHandler {
 public:
  std::string TypeName() const override { return "LongPressEventTrigger"; }

  float durationThreshold = 1.0f;
  float durationMouchThreshold = 0.05f;
  bool isPointerDown = false;
  bool longPressTriggered = false;
  bool isShowPanel = false;
  float timePressStarted = 0;
  bool isManyTime = false;
  std::shared_ptr<engine::Event<>> onLoingPass = std::make_shared<engine::Event<>>();

  void OnPointerDown(engine::PointerEventData&) override;
  void OnPointerUp(engine::PointerEventData&) override { Release(); }
  void OnPointerExit(engine::PointerEventData&) override { Release(); }
  void Update() override;
  // A destroyed trigger drops its listeners (and the script functions they hold) at once.
  void OnDestroy() override {
    if (onLoingPass) onLoingPass->RemoveAllListeners();
  }

 private:
  void Release();
  void Fire() {
    if (onLoingPass) onLoingPass->Invoke();
  }
};

}  // namespace AppFramework
