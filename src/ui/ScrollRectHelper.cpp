/*
 * Runs each drag through begin, step and end. The begin stores the item's screen edges, the steps
 * compare the pointer with them until one of the two out flags is set, and the end clears
 * everything for the next drag. The CallMode passed along decides only how script errors are
 * reported.
 */
#include "ui/ScrollRectHelper.h"

#include "platform/engine/ui/UiSpace.h"

namespace AppFramework {

void ScrollRectHelper::BeginDrag(engine::PointerEventData& e, CallMode mode) {
  ScrollRect::OnBeginDrag(e);
  CallLive(onDragBegin, mode, e);
  auto item = e.pointerEnter;
  // Only a direct child of the content counts as an item; otherwise `onDragObject` stays empty and
  // the drag just scrolls.
  if (!item || !content || item->parent().get() != content.get()) return;
  auto rt = item->GetComponent<engine::RectTransform>();
  if (!rt) return;
  onDragObject = item;
  offsetX = 0.5f * rt->sizeDelta.x;
  offsetY = 0.5f * rt->sizeDelta.y;
  const engine::Vec3 p = engine::UiSpace::LocalPositionIn(item, content);
  upY = GetScreenPos({p.x, p.y + offsetY, p.z}).y;
  downY = GetScreenPos({p.x, p.y - offsetY, p.z}).y;
  leftX = GetScreenPos({p.x - offsetX, p.y, p.z}).x;
  rightX = GetScreenPos({p.x + offsetX, p.y, p.z}).x;
}

void ScrollRectHelper::Drag(engine::PointerEventData& e, CallMode mode) {
  const engine::Vec2 at = e.pointerCurrentRaycast.screenPosition;
  // A position of practically (0, 0) counts as none; without this test it could pass for a pointer
  // beyond the left edge.
  const bool hasPosition = at.x * at.x + at.y * at.y >= 1e-10f;
  if (onDragObject && !isOutUpDown && !isOutLeftRight && hasPosition) {
    if (at.x <= leftX || at.x >= rightX) {
      // Set before the callback, so `onFirstOut` is not called again in this drag even if it
      // fails. When one step leaves the item both ways, sideways wins.
      isOutLeftRight = true;
      if (!CallLive(onFirstOut, mode, onDragObject->name())) return;
    }
    isOutUpDown = at.y <= downY || at.y >= upY;
  }
  if (isOutLeftRight) {
    curEventData = e;
    hasCurEventData = true;
    CallLive(onDragOut, mode, e);
    return;
  }
  ScrollRect::OnDrag(e);
}

void ScrollRectHelper::EndDrag(engine::PointerEventData& e, CallMode mode) {
  ScrollRect::OnEndDrag(e);
  // The reset happens even when the callback raises to a calling script.
  struct Reset {
    ScrollRectHelper* self;
    ~Reset() { self->ResetData(); }
  } reset{this};
  if (isOutLeftRight) CallLive(onDragEnd, mode);
}

engine::Vec3 ScrollRectHelper::GetScreenPos(engine::Vec3 local) const {
  const engine::Vec2 canvas = engine::UiSpace::CanvasPointOf(content, local);
  const engine::Vec2 screen = engine::UiSpace::CanvasToScreen(canvas, engine::Camera::main().get());
  // The z is the local one, passed through unconverted.
  return {screen.x, screen.y, local.z};
}

void ScrollRectHelper::ResetData() {
  hasCurEventData = false;
  curEventData = {};
  upY = downY = leftX = rightX = 0;
  onDragObject = {};
  isOutUpDown = isOutLeftRight = false;
}

void ScrollRectHelper::OnDestroy() {
  ScrollRect::OnDestroy();
  ResetData();
  onFirstOut.Release();
  onDragOut.Release();
  onDragEnd.Release();
  onDragBegin.Release();
}

}  // namespace AppFramework
