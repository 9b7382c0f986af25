/*
 * Draws the UI of the object tree into a frame buffer. Visit walks the tree and collects visible
 * graphics with their screen rectangle, inherited alpha and sorting order; Draw then sorts them,
 * rebuilds outdated meshes and rasterizes them back to front.
 */
#include "platform/engine/ui/CanvasRenderer.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Rasterizer.h"
#include "platform/engine/ui/RectLayout.h"
#include "platform/engine/ui/UiParts.h"
#include "platform/engine/ui/Widgets.h"

namespace engine {

namespace CanvasRenderer {

namespace {

struct Item {
  Graphic* graphic;
  Rect screen;
  float alpha;
  int sortingOrder;
  int depth;
};

// Passed by value down the tree, so what an object changes reaches its descendants but not its
// siblings.
struct Scope {
  bool inCanvas = false;
  int sortingOrder = 0;
  float alpha = 1;
};

void Visit(GameObject& go, const Rect& parentRect, Scope scope, const Rect& screen, std::vector<Item>& out) {
  if (go.IsDestroyed() || !go.activeSelf()) return;
  UiParts parts = FindUiParts(go);
  Canvas* canvas = parts.canvas;
  Graphic* graphic = parts.graphic;
  RectTransform* rt = parts.rect;
  CanvasGroup* group = parts.group;
  Rect rect = parentRect;
  // The outermost canvas fills the whole screen whatever its own rectangle says; a nested one is
  // placed like any other element.
  if (canvas && !scope.inCanvas) {
    scope.inCanvas = true;
    scope.sortingOrder = canvas->sortingOrder;
    rect = screen;
  } else {
    if (canvas && canvas->overrideSorting) scope.sortingOrder = canvas->sortingOrder;
    if (rt && scope.inCanvas) rect = RectLayout::Place(*rt, parentRect, go.localScale);
  }
  // Group alphas multiply on the way down: 0.5 inside 0.5 gives 0.25.
  if (group && group->enabled()) scope.alpha *= group->alpha();
  // The list size serves as depth, so parents come before their children and are drawn beneath
  // them.
  if (scope.inCanvas && graphic && graphic->enabled() && scope.alpha > 0)
    out.push_back({graphic, rect, scope.alpha, scope.sortingOrder, static_cast<int>(out.size())});
  for (auto& child : go.childList()) Visit(*child, rect, scope, screen, out);
}

bool AnyCanvas(GameObject& go) {
  if (go.IsDestroyed() || !go.activeSelf()) return false;
  for (auto& c : go.componentList())
    if (!c->IsDestroyed() && c->enabled() && dynamic_cast<Canvas*>(c.get())) return true;
  for (auto& child : go.childList())
    if (AnyCanvas(*child)) return true;
  return false;
}

}  // namespace

bool HasCanvas() {
  Engine* eng = Engine::TryCurrent();
  if (!eng) return false;
  for (auto& root : eng->Roots())
    if (AnyCanvas(*root)) return true;
  return false;
}

Stats Draw(FrameBuffer& fb, Color clear) {
  const Color32 c = ToColor32(clear);
  // Cleared before the engine is looked up, so the buffer is blank even when there is none.
  fb.Clear(c.r, c.g, c.b, c.a);
  Stats stats;
  Engine* eng = Engine::TryCurrent();
  if (!eng) return stats;
  const Rect screen = RectLayout::ScreenRect();
  std::vector<Item> items;
  for (auto& root : eng->Roots()) Visit(*root, screen, Scope{}, screen, items);
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    return a.depth < b.depth;
  });
  std::vector<Rasterizer::ScreenVertex> sv;
  for (const Item& it : items) {
    Graphic& g = *it.graphic;
    const Vec2 pivot = g.pivot();
    // The rectangle relative to the pivot: 200 by 100 with pivot (0.5, 0.5) starts at (-100, -50).
    // It does not depend on the position, so merely moving a graphic needs no rebuild.
    const Rect local{-it.screen.width * pivot.x, -it.screen.height * pivot.y, it.screen.width, it.screen.height};
    if (g.verticesDirty() || g.materialDirty() || !(g.builtRect() == local)) {
      g.Rebuild(local);
      ++stats.rebuilt;
    }
    const VertexHelper& mesh = g.mesh();
    if (mesh.currentIndexCount() == 0) continue;
    sv.resize(mesh.vertices().size());
    // Shifts pivot-relative vertices to the screen: with screen x 300 and local x -100, ox is 400
    // and the left edge lands on 300.
    const float ox = it.screen.x - local.x, oy = it.screen.y - local.y;
    for (size_t i = 0; i < sv.size(); ++i) {
      const UIVertex& v = mesh.vertices()[i];
      Color32 col = v.color;
      // Applied to the copied colour, so the cached mesh keeps its own alpha. Adding 0.5 rounds:
      // 255 at 0.5 becomes 128.
      if (it.alpha < 1) col.a = static_cast<uint8_t>(col.a * it.alpha + 0.5f);
      sv[i] = {v.position.x + ox, v.position.y + oy, col, v.uv0};
    }
    auto texture = g.mainTexture();
    Rasterizer::DrawMesh(fb, sv, mesh.indices(), texture.get());
    ++stats.graphics;
    stats.triangles += mesh.currentIndexCount() / 3;
  }
  return stats;
}

}  // namespace CanvasRenderer

}  // namespace engine
