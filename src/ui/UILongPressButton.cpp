/*
 * Turns pointer events and a per-frame timer into long-press, release and click events. Pointer
 * down starts the timer, Update raises isLongpress and fires on a later frame, and the click
 * handler reads that flag to tell a click from a long press.
 */
#include "ui/UILongPressButton.h"

#include "platform/engine/Engine.h"

namespace AppFramework {

namespace {
float Now() { return static_cast<float>(engine::Time::time()); }
void Fire(const std::shared_ptr<engine::Event<>>& e) {
  if (e) e->Invoke();
}
}  // namespace

void UILongPressButton::InitEvent() {
  onLongPress = std::make_shared<Event>();
  onRelease = std::make_shared<Event>();
  onClick = std::make_shared<Event>();
}

void UILongPressButton::RemoveEvent() {
  for (auto* e : {&onLongPress, &onRelease, &onClick})
    if (*e) (*e)->RemoveAllListeners();
}

void UILongPressButton::OnPointerDown(engine::PointerEventData&) {
  touchBegin = Now();
  isTouchDown = true;
  ClearLongPress();
}

void UILongPressButton::OnPointerExit(engine::PointerEventData&) {
  isTouchDown = false;
  ClearLongPress();
}

void UILongPressButton::OnPointerUp(engine::PointerEventData&) {
  isTouchDown = false;
  Fire(onRelease);
}

void UILongPressButton::OnPointerClick(engine::PointerEventData&) {
  // Read before it is cleared. OnPointerUp leaves the flag set, so a click arriving after the
  // release still sees it.
  const bool wasLong = isLongpress;
  ClearLongPress();
  if (!wasLong) Fire(onClick);
}

void UILongPressButton::Update() {
  if (!isTouchDown) return;
  if (!isLongpress) {
    isLongpress = Now() - touchBegin > longPressDelay;
  } else if (!isInvoke) {
    isInvoke = true;
    Fire(onLongPress);
  }
}

}  // namespace AppFramework
