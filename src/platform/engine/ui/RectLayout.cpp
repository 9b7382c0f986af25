/*
 * Computes screen rects for UI objects, either one step from parent to child or down the whole
 * chain from the root.
 */
#include "platform/engine/ui/RectLayout.h"

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Widgets.h"

namespace engine {

namespace RectLayout {

Rect ScreenRect() {
  const auto& d = Engine::Current().device();
  return {0, 0, static_cast<float>(d.screenWidth), static_cast<float>(d.screenHeight)};
}

// Per axis, with a parent at 0 of width 800, both anchors and the pivot at 0.5, size delta 100 and
// scale 2: w is 100, px is 400, sw is 200, and the left edge is 400 - 100 = 300.
Rect Place(const RectTransform& rt, const Rect& parent, const Vec3& scale) {
  const float ax0 = parent.x + parent.width * rt.anchorMin.x;
  const float ax1 = parent.x + parent.width * rt.anchorMax.x;
  const float ay0 = parent.y + parent.height * rt.anchorMin.y;
  const float ay1 = parent.y + parent.height * rt.anchorMax.y;
  const float w = (ax1 - ax0) + rt.sizeDelta.x;
  const float h = (ay1 - ay0) + rt.sizeDelta.y;
  const float px = ax0 + (ax1 - ax0) * rt.pivot.x + rt.anchoredPosition.x;
  const float py = ay0 + (ay1 - ay0) * rt.pivot.y + rt.anchoredPosition.y;
  const float sw = w * scale.x, sh = h * scale.y;
  return {px - sw * rt.pivot.x, py - sh * rt.pivot.y, sw, sh};
}

Rect RectOf(const Ptr<GameObject>& go) {
  std::vector<GameObject*> chain;
  for (Ptr<GameObject> o = go; o; o = o->parent()) chain.push_back(o.get());
  Rect r = ScreenRect();
  bool inCanvas = false;
  // The chain was gathered child first, so it is read backwards to have each parent's rect ready
  // before its child's. With no canvas in the chain the result stays the screen rect.
  for (size_t i = chain.size(); i-- > 0;) {
    GameObject* o = chain[i];
    if (!inCanvas) {
      // Above the UI nothing is placed; the topmost canvas is the screen.
      inCanvas = static_cast<bool>(o->GetComponent<Canvas>());
      continue;
    }
    if (auto rt = o->GetComponent<RectTransform>()) r = Place(*rt, r, o->localScale);
  }
  return r;
}

}  // namespace RectLayout

}  // namespace engine
