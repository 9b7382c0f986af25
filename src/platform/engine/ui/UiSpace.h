// Points of UI elements between spaces: an element's local space (origin at its rect's pivot), the
// canvas (screen pixels of the topmost canvas, as RectLayout places rects) and the screen as a
// camera's viewport shows the canvas. The layout places children by their anchored positions
// without the parents' scales (and keeps no rotations), so local points map 1:1 from the pivot.
#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace engine {

class Camera;

namespace UiSpace {

// The canvas point of a point of go's local space.
Vec2 CanvasPointOf(const Ptr<GameObject>& go, Vec3 local);
// Where child's pivot sits in parent's local space (z from the child's local position).
Vec3 LocalPositionIn(const Ptr<GameObject>& child, const Ptr<GameObject>& parent);
// A canvas point on the screen through the camera's viewport; none, or an empty viewport: as it is.
Vec2 CanvasToScreen(Vec2 canvasPoint, const Camera* camera);

}  // namespace UiSpace

}  // namespace engine
