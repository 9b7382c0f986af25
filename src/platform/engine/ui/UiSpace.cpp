/*
 * Finds each element's pivot on the canvas from its laid-out rect, offsets points from it, and as
 * a separate step scales a canvas point into a camera's viewport.
 */
#include "platform/engine/ui/UiSpace.h"

#include "platform/engine/ui/RectLayout.h"
#include "platform/engine/ui/Widgets.h"

namespace engine {

namespace UiSpace {

namespace {
Vec2 PivotOf(const Ptr<GameObject>& go) {
  const Rect r = RectLayout::RectOf(go);
  // An object without a RectTransform counts as pivoted at its rect's centre.
  Vec2 p{0.5f, 0.5f};
  if (auto rt = go->GetComponent<RectTransform>()) p = rt->pivot;
  return {r.x + r.width * p.x, r.y + r.height * p.y};
}
}  // namespace

Vec2 CanvasPointOf(const Ptr<GameObject>& go, Vec3 local) {
  if (!go) return {local.x, local.y};
  const Vec2 pivot = PivotOf(go);
  return {pivot.x + local.x, pivot.y + local.y};
}

Vec3 LocalPositionIn(const Ptr<GameObject>& child, const Ptr<GameObject>& parent) {
  if (!child || !parent) return {};
  const Vec2 c = PivotOf(child), p = PivotOf(parent);
  return {c.x - p.x, c.y - p.y, child->localPosition.z};
}

Vec2 CanvasToScreen(Vec2 p, const Camera* camera) {
  if (!camera) return p;
  const Rect screen = RectLayout::ScreenRect();
  const Rect& v = camera->rect;
  const Rect vp{v.x * screen.width, v.y * screen.height, v.width * screen.width, v.height * screen.height};
  // The negated tests also catch NaN sizes.
  if (!(vp.width > 0) || !(vp.height > 0) || !(screen.width > 0) || !(screen.height > 0)) return p;
  // On a screen 800 wide, a viewport with x 0.5 and width 0.5 takes canvas x 400 to 400 + 400 *
  // 400 / 800 = 600.
  return {vp.x + p.x * vp.width / screen.width, vp.y + p.y * vp.height / screen.height};
}

}  // namespace UiSpace

}  // namespace engine
