/*
 * Builds the meshes of both polygon components. DrawPolygon stores the corner count and distances,
 * Update refreshes `size`, and OnPopulateMesh passes the stored state to BuildPolygon. The corners
 * scale with `size`, so until the first Update has set it they all fall on the centre.
 */
#include "ui/UIPolygon.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"

namespace AppFramework {

namespace {
constexpr float kDegToRad = 0.017453292f;
std::vector<float> Ones(int sides) {
  // The extra last entry stays 0 here; BuildPolygon overwrites it with the first corner's
  // distance.
  std::vector<float> d(static_cast<size_t>(std::max(sides, 0)) + 1, 0.f);
  for (int i = 0; i < sides; ++i) d[static_cast<size_t>(i)] = 1.f;
  return d;
}
}  // namespace

engine::Ptr<engine::Texture2D> PolygonBase::mainTexture() const {
  return m_Texture ? m_Texture : engine::WhiteTexture();
}

void PolygonBase::set_texture(const engine::Ptr<engine::Texture2D>& t) {
  if (t.get() == m_Texture.get()) return;
  m_Texture = t;
  SetVerticesDirty();
  SetMaterialDirty();
}

void PolygonBase::Update() {
  const engine::Rect r = GetPixelAdjustedRect();
  size = r.width > r.height ? r.height : r.width;
}

void PolygonBase::BuildPolygon(engine::VertexHelper& vh, const std::array<engine::Vec2, 4>& uvs, float ringWidth,
                               bool ring) {
  vh.Clear();
  if (sides < 3) return;  // no polygon: the angle step would divide by zero
  // A list must hold `sides` + 1 values, so 4 sides need 5. One of another length is replaced by
  // ones, which keeps the indexing below in range.
  if (VerticesDistances.size() != static_cast<size_t>(sides) + 1) VerticesDistances = Ones(sides);
  VerticesDistances[static_cast<size_t>(sides)] = VerticesDistances[0];
  const float step = 360.f / static_cast<float>(sides);
  const float px = pivot().x;
  const engine::Color32 c = color32();
  engine::Vec2 prevOuter{}, prevInner{};
  // The first pass has no previous corner, so its points all lie on one line through the centre
  // and cover no area. The last pass closes the shape.
  for (int i = 0; i <= sides; ++i) {
    const float theta = (step * static_cast<float>(i) + rotation) * kDegToRad;
    // The radius is negative: pivot 0.5, size 100 and distance 1 give -50, which puts corner 0 on
    // the left at rotation 0. Adding a ring width of 5 gives -45, nearer the centre.
    const float r = -px * size * VerticesDistances[static_cast<size_t>(i)];
    const float cs = std::cos(theta), sn = std::sin(theta);
    const engine::Vec2 outer{r * cs, r * sn};
    engine::Vec2 inner{}, fourth{};
    if (!fill) {
      const float rho = ring ? r + ringWidth : r;
      inner = {rho * cs, rho * sn};
      fourth = prevInner;
    }
    engine::UIVertex q[4];
    const engine::Vec2 pos[4] = {prevOuter, outer, inner, fourth};
    for (int k = 0; k < 4; ++k) {
      q[k].position = {pos[k].x, pos[k].y, 0};
      q[k].color = c;
      q[k].uv0 = uvs[static_cast<size_t>(k)];
    }
    vh.AddUIVertexQuad(q);
    prevOuter = outer;
    prevInner = inner;
  }
}

void UIPolygonUV::DrawPolygon(int n) {
  sides = n;
  VerticesDistances = Ones(n);
}

void UIPolygonUV::DrawPolygon(const std::vector<float>& datas) {
  engine::Log::Info("DrawPolygon");
  sides = static_cast<int>(datas.size());
  VerticesDistances = datas;
  // Repeats the first value so the list has the length BuildPolygon expects; otherwise it would be
  // replaced by ones.
  if (!datas.empty()) VerticesDistances.push_back(datas.front());
  SetVerticesDirty();
}

void UIPolygonUV::OnPopulateMesh(engine::VertexHelper& vh, const engine::Rect&) {
  engine::Log::Info("OnPopulateMesh");
  BuildPolygon(vh, ImgUvs, 0, false);
}

void UIPolygon::DrawPolygon(int n) {
  sides = n;
  VerticesDistances = Ones(n);
  rotation = 0;
}

void UIPolygon::DrawPolygon(int n, const std::vector<float>& distances) {
  sides = n;
  VerticesDistances = distances;
  rotation = 0;
}

void UIPolygon::DrawPolygon(int n, const std::vector<float>& distances, float rot) {
  sides = n;
  VerticesDistances = distances;
  rotation = rot;
}

void UIPolygon::Update() {
  PolygonBase::Update();
  // Runs after the base Update because the limit needs the fresh `size`: 80 allows at most 40. The
  // inner max keeps the upper bound from falling below 0, as std::clamp requires.
  thickness = std::clamp(thickness, 0.f, std::max(size / 2.f, 0.f));
}

void UIPolygon::OnPopulateMesh(engine::VertexHelper& vh, const engine::Rect&) {
  static const std::array<engine::Vec2, 4> kUvs{{{0, 1}, {1, 1}, {1, 0}, {0, 0}}};
  BuildPolygon(vh, kUvs, thickness, true);
}

}  // namespace AppFramework
