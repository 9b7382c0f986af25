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

bool ScreenPointToLocalPointInRectangle(const Ptr<GameObject>& go, Vec2 p, const Camera* camera, Vec2& local) {
  if (!go) return false;
  const Rect screen = ScreenRect();
  if (camera) {
    const Rect& v = camera->rect;
    const Rect vp{v.x * screen.width, v.y * screen.height, v.width * screen.width, v.height * screen.height};
    if (!(vp.width > 0) || !(vp.height > 0)) return false;
    p = {(p.x - vp.x) * screen.width / vp.width, (p.y - vp.y) * screen.height / vp.height};
  }
  const Rect r = RectOf(go);
  Vec2 pivot{0.5f, 0.5f};
  if (auto rt = go->GetComponent<RectTransform>()) pivot = rt->pivot;
  local = {p.x - (r.x + r.width * pivot.x), p.y - (r.y + r.height * pivot.y)};
  return true;
}

}  // namespace RectLayout

}  // namespace engine
