/*
 * Draws a disc as a triangle fan and tests hits against its rim. OnPopulateMesh stores the rect,
 * then AddVertex emits the centre and the rim, and AddTriangle joins them by index, so the two
 * must run in that order and agree on the numbering. With accurateRaycast on, AddVertex also keeps
 * the rim points that IsRaycastLocationValid reads later.
 */
#include "ui/CircleImage.h"

#include <cmath>

namespace AppFramework {

engine::UIVertex CircleImage::GetUIVertex(engine::Vec3 position, engine::Color32 color, engine::Vec2 uv) {
  engine::UIVertex v;
  v.position = position;
  v.color = color;
  v.uv0 = uv;
  return v;
}

// Adds the share of the distance from grey to white. With grey 60, a share of 0 leaves 60 and a
// share of 1 adds 195, giving 255. Alpha is fixed at 255.
engine::Color32 CircleImage::GetOriginColor() const {
  const engine::Color32 g = GRAY_COLOR;
  const float p = showPercent;
  const engine::Color32 t = engine::ToColor32({(1 - g.r / 255.f) * p, (1 - g.g / 255.f) * p, (1 - g.b / 255.f) * p,
                                               (1 - g.a / 255.f) * p});
  auto add = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + b); };  // kept to 8 bits
  return {add(g.r, t.r), add(g.g, t.g), add(g.b, t.b), 255};
}

void CircleImage::OnPopulateMesh(engine::VertexHelper& vh, const engine::Rect& rect) {
  rect_ = rect;
  vh.Clear();
  _vertexList.clear();
  AddVertex(vh);
  AddTriangle(vh);
}

void CircleImage::AddVertex(engine::VertexHelper& vh) {
  const engine::Rect r = rect_;
  const float w = r.width, h = r.height;
  const engine::Vec2 p = pivot();
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (sprite) {
    x0 = x1 = y0 = y1 = 0;
    if (sprite->texture && sprite->texture->width > 0 && sprite->texture->height > 0) {
      const float tw = static_cast<float>(sprite->texture->width), th = static_cast<float>(sprite->texture->height);
      x0 = sprite->rect.x / tw;
      y0 = sprite->rect.y / th;
      x1 = (sprite->rect.x + sprite->rect.width) / tw;
      y1 = (sprite->rect.y + sprite->rect.height) / th;
    } else {
      x1 = y1 = 1;
    }
  }
  // Texture units per unit of length, used to turn rim offsets into texture coordinates. An empty
  // rect gets 0 instead of a division by zero.
  const engine::Vec2 scale{w != 0 ? (x1 - x0) / w : 0.f, h != 0 ? (y1 - y0) / h : 0.f};
  const engine::Vec2 centreUV{(x0 + x1) / 2, (y0 + y1) / 2};
  // The rect's centre measured from the pivot: for width 100, pivot 0.5 gives x 0 and pivot 0
  // gives x 50.
  const engine::Vec3 origin{w * (0.5f - p.x), h * (0.5f - p.y), 0};
  vh.AddVert(GetUIVertex(origin, GetOriginColor(), centreUV));
  const int n = segements > 0 ? segements : 0;
  const float delta = n > 0 ? 6.2831855f / static_cast<float>(n) : 0.f;
  // The fraction is cut off: 10 segments at 0.37 give 3, so rim points 0 to 3 take the image's
  // colour.
  const int filled = static_cast<int>(static_cast<float>(n) * showPercent);
  const float radius = w * 0.5f;
  const engine::Color32 own = color32();
  float angle = 0;
  // Runs to n inclusive, so the rim has n + 1 points and the last falls on the first. In the mesh
  // the centre is vertex 0 and the rim starts at 1.
  for (int i = 0; i <= n; ++i) {
    const float cs = std::cos(angle), sn = std::sin(angle);
    // Point 0 passes i <= filled even when nothing is filled, so a share of 0 needs its own test.
    const engine::Color32 c = (i <= filled && showPercent != 0) ? own : GRAY_COLOR;
    const engine::Vec3 pos{origin.x + radius * cs, origin.y + radius * sn, 0};
    vh.AddVert(GetUIVertex(pos, c, {centreUV.x + scale.x * radius * cs, centreUV.y + scale.y * radius * sn}));
    if (accurateRaycast) _vertexList.push_back(pos);
    angle += delta;
  }
}

// Three segments give (1,0,2), (2,0,3) and (3,0,1); the closing triangle returns to vertex 1, not
// to the duplicate end point.
void CircleImage::AddTriangle(engine::VertexHelper& vh) {
  if (segements < 1) return;
  for (int i = 1; i < segements; ++i) vh.AddTriangle(i, 0, i + 1);
  vh.AddTriangle(segements, 0, 1);
}

int CircleImage::GetCrossPointNum(engine::Vec2 p, const std::vector<engine::Vec3>& v) {
  int count = 0;
  const size_t n = v.size();
  for (size_t i = 0; i < n; ++i) {
    const engine::Vec3 a = v[i], b = v[(i + 1) % n];
    // IsYInRang is false for a horizontal edge, and testing it first keeps GetX from dividing by
    // zero.
    if (IsYInRang(p.y, a.y, b.y) && p.x < GetX(a, b, p.y)) ++count;
  }
  return count;
}

bool CircleImage::IsRaycastLocationValid(engine::Vec2 canvasPoint, const engine::Rect& screenRect) const {
  if (!accurateRaycast) return Image::IsRaycastLocationValid(canvasPoint, screenRect);
  const engine::Vec2 pv = pivot();
  // The rim points are relative to the pivot, so the point is moved into that frame first. An odd
  // number of crossings then means inside.
  const engine::Vec2 local{canvasPoint.x - (screenRect.x + screenRect.width * pv.x),
                           canvasPoint.y - (screenRect.y + screenRect.height * pv.y)};
  return GetCrossPointNum(local, _vertexList) % 2 == 1;
}

bool CircleImage::ContentChanged() const {
  return Image::ContentChanged() || builtSegments_ != segements || builtPercent_ != showPercent;
}

// Records the values just built; without this ContentChanged would go on reporting a change.
void CircleImage::OnRebuilt() {
  Image::OnRebuilt();
  builtSegments_ = segements;
  builtPercent_ = showPercent;
}

}  // namespace AppFramework
