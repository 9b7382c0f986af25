// Where UI elements sit on the screen, in screen pixels with the origin at the bottom left.
// The topmost object with a canvas covers the whole screen (objects above it are not placed). Below it, an element's rect is placed in its
// parent's rect by its rect transform: the anchors pick a region of the parent's rect, the size
// delta is added to that region's size, the pivot sits at the anchored position from the anchors'
// pivot point, and the local scale scales the rect about the pivot. An object without a rect
// transform takes its parent's rect.
#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace engine {

class RectTransform;

namespace RectLayout {

Rect ScreenRect();
// The rect of a child placed by rt inside parent.
Rect Place(const RectTransform& rt, const Rect& parent, const Vec3& localScale);
// The rect of go, walking up to its root.
Rect RectOf(const Ptr<GameObject>& go);
inline bool Contains(const Rect& r, Vec2 p) {
  return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.width && p.y <= r.y + r.height;
}

}  // namespace RectLayout

}  // namespace engine
