/*
 * Finds the graphics under a screen point by walking the scene depth first from each root, then
 * sorting what was hit. Visit hands each child its parent's rect and its own copy of the canvas
 * scope, while a single Walk is shared by the whole pass to collect hits and count graphics. That
 * running count becomes the depth that ranks hits of equal sorting order, so the walk has to visit
 * objects in draw order.
 */
#include "platform/engine/ui/Raycast.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/RectLayout.h"
#include "platform/engine/ui/UiParts.h"
#include "platform/engine/ui/Widgets.h"

namespace engine {

namespace {

struct Hit {
  RaycastResult result;
};

struct Walk {
  Vec2 screenPoint;
  Rect screen;
  std::vector<Hit>* hits;
  int visited = 0;
};

// Passed by value, so what a canvas sets reaches its descendants but not its siblings.
struct CanvasScope {
  bool inCanvas = false;
  bool pointInside = false;  // the point lies in the event camera's viewport
  Vec2 canvasPoint{};
  Camera* camera = nullptr;
  Ptr<Camera> cameraHandle;
  int sortingOrder = 0;
};

// Filters that are destroyed or not active and enabled have no say; the first refusal among the
// rest decides.
bool FiltersPass(const GameObject& go, Vec2 screenPoint, Camera* camera) {
  for (auto& c : go.componentList()) {
    if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
    if (auto* f = dynamic_cast<ICanvasRaycastFilter*>(c.get()); f && !f->IsRaycastLocationValid(screenPoint, camera))
      return false;
  }
  return true;
}

void Visit(GameObject& go, const Rect& parentRect, CanvasScope scope, Walk& w) {
  if (go.IsDestroyed() || !go.activeSelf()) return;
  UiParts parts = FindUiParts(go);
  Canvas* canvas = parts.canvas;
  Graphic* graphic = parts.graphic;
  RectTransform* rt = parts.rect;
  Rect rect = parentRect;
  if (canvas && !scope.inCanvas) {
    scope.inCanvas = true;
    scope.sortingOrder = canvas->sortingOrder;
    scope.camera = canvas->worldCamera ? canvas->worldCamera.get() : nullptr;
    if (scope.camera) scope.cameraHandle = canvas->worldCamera;
    scope.pointInside = true;
    scope.canvasPoint = w.screenPoint;
    if (scope.camera) {
      const Rect& v = scope.camera->rect;
      // The viewport is a fraction of the screen. On a screen 800 wide, x 0.5 and width 0.5 give
      // vp.x 400 and vp.width 400, so a point at 600 maps to (600 - 400) * 800 / 400 = 400. The
      // size test keeps an empty viewport from dividing by zero.
      Rect vp{v.x * w.screen.width, v.y * w.screen.height, v.width * w.screen.width, v.height * w.screen.height};
      scope.pointInside = vp.width > 0 && vp.height > 0 && RectLayout::Contains(vp, w.screenPoint);
      if (scope.pointInside)
        scope.canvasPoint = {(w.screenPoint.x - vp.x) * w.screen.width / vp.width,
                             (w.screenPoint.y - vp.y) * w.screen.height / vp.height};
    }
    rect = w.screen;  // a canvas at the top of the UI covers the screen
  } else {
    // A nested canvas can change only the sorting order; camera and point stay those of the
    // outermost canvas.
    if (canvas && canvas->overrideSorting) scope.sortingOrder = canvas->sortingOrder;
    if (rt && scope.inCanvas) rect = RectLayout::Place(*rt, parentRect, go.localScale);
  }
  if (scope.inCanvas && graphic) {
    // Counted before any hit test, so disabled or missed graphics take a number too and depths do
    // not depend on the point.
    const int depth = w.visited++;
    if (scope.pointInside && graphic->enabled() && graphic->raycastTarget &&
        RectLayout::Contains(rect, scope.canvasPoint) && graphic->IsRaycastLocationValid(scope.canvasPoint, rect) &&
        FiltersPass(go, w.screenPoint, scope.camera)) {
      RaycastResult r;
      r.gameObject = go.Self<GameObject>();
      r.screenPosition = w.screenPoint;
      r.sortingOrder = scope.sortingOrder;
      r.depth = depth;
      r.eventCamera = scope.cameraHandle;
      w.hits->push_back({std::move(r)});
    }
  }
  for (auto& child : go.childList()) Visit(*child, rect, scope, w);
}

}  // namespace

namespace Raycaster {

void RaycastAll(Vec2 screenPoint, std::vector<RaycastResult>& results) {
  Engine* eng = Engine::TryCurrent();
  if (!eng) return;
  std::vector<Hit> hits;
  Walk w{screenPoint, RectLayout::ScreenRect(), &hits};
  for (auto& root : eng->Roots()) Visit(*root, w.screen, CanvasScope{}, w);
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    if (a.result.sortingOrder != b.result.sortingOrder) return a.result.sortingOrder > b.result.sortingOrder;
    return a.result.depth > b.result.depth;
  });
  // Numbering goes on from what the caller's list holds: with two entries already there, the new
  // hits get 2, 3 and so on.
  int index = static_cast<int>(results.size());
  for (auto& h : hits) {
    h.result.index = index++;
    results.push_back(std::move(h.result));
  }
}

}  // namespace Raycaster

}  // namespace engine
