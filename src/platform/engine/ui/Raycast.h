// The UI raycast: which drawn elements lie under a screen point, nearest first.
//
// Hit rule. A graphic is hit when all of these hold:
//   - it is drawn by a canvas (an active canvas on its object or an ancestor), its object is active
//     in the hierarchy, the graphic is enabled and its raycast target is on;
//   - the point, taken through the canvas's event camera (the root canvas's `worldCamera`: the
//     point must lie in the camera's viewport and is stretched from it to the whole screen; no
//     camera: the point as it is), lies inside the graphic's rect (RectLayout.h, edges included);
//   - the graphic's own location test passes (Graphic::IsRaycastLocationValid);
//   - every raycast filter among the components of the graphic's object passes.
// Order. Higher canvas sorting order first (the root canvas's, or the nearest canvas below it that
// overrides sorting); within one sorting order, later drawn first (draw order is the depth-first
// order of the scene's roots and their children).
#pragma once
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/ui/EventData.h"

namespace engine {

class Camera;

// A component that may refuse raycast hits on its object's graphic.
class ICanvasRaycastFilter {
 public:
  virtual ~ICanvasRaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vec2 screenPoint, Camera* eventCamera) = 0;
};

namespace Raycaster {

// Appends every hit under screenPoint to results, nearest first, with index set from 0 in the
// order appended.
void RaycastAll(Vec2 screenPoint, std::vector<RaycastResult>& results);

}  // namespace Raycaster

}  // namespace engine
