/*
 * Times a press in Update and fires the event on the first long hold, on repeats and at release.
 */
#include "ui/LongPressEventTrigger.h"

#include "platform/engine/Engine.h"

namespace AppFramework {

namespace {
float Now() { return static_cast<float>(engine::Time::time()); }
}  // namespace

void LongPressEventTrigger::OnPointerDown(engine::PointerEventData&) {
  timePressStarted = Now();
  isPointerDown = true;
  longPressTriggered = false;
}

void LongPressEventTrigger::Release() {
  // Up followed by exit fires once, since the first call clears the flag.
  if (isPointerDown) {
    isShowPanel = false;
    Fire();
  }
  isPointerDown = false;
  longPressTriggered = false;
}

void LongPressEventTrigger::Update() {
  const float now = Now();
  if (longPressTriggered && isManyTime && now - timePressStarted > durationMouchThreshold) {
    Fire();
    timePressStarted = now;
  }
  if (isPointerDown && !longPressTriggered && now - timePressStarted > durationThreshold) {
    // Repeats are timed from here, not from the press.
    timePressStarted = now;
    longPressTriggered = true;
    isShowPanel = true;
    Fire();
  }
}

}  // namespace AppFramework
