/*
 * Converts colours and collects the vertices and triangle indices of a graphic's mesh. A modifier
 * can flatten the triangles into a stream, change it and add it back; adding appends, so the
 * helper must be cleared in between to replace the mesh.
 */
#include "platform/engine/ui/Mesh.h"

#include <cmath>

namespace engine {

namespace {
// Rounds to nearest: 0.5 gives 127.5 and so 128.
uint8_t Channel(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.f)); }
}  // namespace

Color32 ToColor32(const Color& c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }
Color ToColor(const Color32& c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f}; }

Color32 LerpColor32(const Color32& a, const Color32& b, float t) {
  t = Clamp01(t);
  // The result is truncated, not rounded: halfway from 0 to 255 is 127.
  auto mix = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(x + (static_cast<int>(y) - x) * t); };
  return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

void VertexHelper::AddVert(Vec3 position, Color32 color, Vec2 uv0) {
  UIVertex v;
  v.position = position;
  v.color = color;
  v.uv0 = uv0;
  verts_.push_back(v);
}

void VertexHelper::AddTriangle(int a, int b, int c) {
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
}

void VertexHelper::AddUIVertexQuad(const UIVertex quad[4]) {
  // Taken before the vertices are added, so the indices point at this quad.
  const int start = currentVertCount();
  for (int i = 0; i < 4; ++i) verts_.push_back(quad[i]);
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

// Returns a copy; changes reach the mesh only through SetUIVertex.
UIVertex VertexHelper::PopulateUIVertex(int i) const {
  if (i < 0 || i >= currentVertCount()) return {};
  return verts_[static_cast<size_t>(i)];
}

void VertexHelper::SetUIVertex(const UIVertex& v, int i) {
  if (i < 0 || i >= currentVertCount()) return;
  verts_[static_cast<size_t>(i)] = v;
}

// Shared vertices are repeated: a quad's 4 vertices and 6 indices give a stream of 6.
void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
  stream.clear();
  stream.reserve(indices_.size());
  for (int i : indices_)
    if (i >= 0 && i < currentVertCount()) stream.push_back(verts_[static_cast<size_t>(i)]);
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
  const int start = currentVertCount();
  // One or two leftover vertices at the end are ignored.
  for (size_t i = 0; i + 2 < stream.size(); i += 3) {
    for (size_t k = 0; k < 3; ++k) verts_.push_back(stream[i + k]);
    AddTriangle(start + static_cast<int>(i), start + static_cast<int>(i) + 1, start + static_cast<int>(i) + 2);
  }
}

}  // namespace engine
