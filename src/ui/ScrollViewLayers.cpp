/*
 * Shares a drag between two nested scroll views by forwarding events to the outer one and
 * switching the views' enabled state. ScrollViewLayers measures the pointer once, in a coroutine
 * started by the first drag step; NestedScrollRect judges each step by the angle of its delta.
 */
#include "ui/ScrollViewLayers.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/EventSystem.h"

namespace AppFramework {

void ScrollViewLayers::OnBeginDrag(engine::PointerEventData& e) {
  // Arms the next OnDrag to start a new Check.
  isCheckEnd = false;
  if (shouldSendEvent && parentScrollRect) parentScrollRect->OnBeginDrag(e);
}

void ScrollViewLayers::OnDrag(engine::PointerEventData& e) {
  if (shouldSendEvent && parentScrollRect) parentScrollRect->OnDrag(e);
  if (isCheckEnd) return;
  isCheckEnd = true;
  oldPos = engine::Input::mousePosition();
  StartCoroutine(Check());
}

void ScrollViewLayers::OnEndDrag(engine::PointerEventData& e) {
  if (shouldSendEvent && parentScrollRect) parentScrollRect->OnEndDrag(e);
}

engine::Routine ScrollViewLayers::Check() {
  co_await engine::WaitForSeconds(engine::Time::deltaTime());
  const engine::Vec3 now = engine::Input::mousePosition();
  const float dx = now.x - oldPos.x, dy = now.y - oldPos.y;
  // With `isHorizontal` true, a move of (10, 3) gives true != false, so the outer view gets the
  // drag. Equal or no movement counts as horizontal.
  shouldSendEvent = isHorizontal != (dy * dy > dx * dx);
  if (auto own = GetComponent<engine::ScrollRect>()) own->set_enabled(!shouldSendEvent);
}

// Walks from this object up through its parents and takes the second scroll view met, the first
// normally being the own one. A view already assigned is kept.
void NestedScrollRect::Awake() {
  thisScrollRect = GetComponent<engine::ScrollRect>();
  if (anotherScrollRect) return;
  int seen = 0;
  for (auto go = gameObject(); go && !anotherScrollRect; go = go->parent())
    for (auto& view : go->GetComponents<engine::ScrollRect>())
      if (++seen == 2) {
        anotherScrollRect = view;
        break;
      }
}

void NestedScrollRect::OnBeginDrag(engine::PointerEventData& e) {
  if (anotherScrollRect) anotherScrollRect->OnBeginDrag(e);
}

float NestedScrollRect::AngleFromUp(engine::Vec2 d) {
  // In single precision, as the engine measures angles: exactly 45 degrees stays 45.
  const float n = std::sqrt((d.x * d.x + d.y * d.y) * 1.f);
  if (n < 1e-15f) return 0;
  // The clamp stops rounding from pushing the ratio past 1, where acos gives NaN. A delta of (3,
  // 4) gives 0.8, about 36.9 degrees.
  return std::acos(std::clamp(d.y / n, -1.f, 1.f)) * 57.29578f;
}

void NestedScrollRect::OnDrag(engine::PointerEventData& e) {
  if (!anotherScrollRect) return;
  anotherScrollRect->OnDrag(e);
  const float a = AngleFromUp(e.delta);
  // Exactly 45 or 135 degrees counts as vertical, and so does a step without movement, whose angle
  // is 0.
  const bool sideways = a > 45 && a < 135;
  anotherScrollRect->set_enabled(sideways == thisIsUpAndDown);
  if (thisScrollRect) thisScrollRect->set_enabled(sideways != thisIsUpAndDown);
}

void NestedScrollRect::OnEndDrag(engine::PointerEventData& e) {
  if (!anotherScrollRect) return;
  anotherScrollRect->OnEndDrag(e);
  anotherScrollRect->set_enabled(true);
  if (thisScrollRect) thisScrollRect->set_enabled(true);
}

}  // namespace AppFramework
