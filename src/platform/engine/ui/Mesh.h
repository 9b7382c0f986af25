// UI meshes: the vertex a graphic emits, the helper that collects a graphic's vertices and
// triangles when it rebuilds, and the components that change a mesh after it is built.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

struct Color32 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  bool operator==(const Color32&) const = default;
};

// Each channel clamped to 0..1 and scaled to 0..255, rounded to nearest.
Color32 ToColor32(const Color& c);
Color ToColor(const Color32& c);
Color32 LerpColor32(const Color32& a, const Color32& b, float t);

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  bool operator==(const Vec4&) const = default;
};

struct UIVertex {
  Vec3 position{};
  Vec3 normal{0, 0, -1};
  Vec4 tangent{1, 0, 0, -1};
  Color32 color{};
  Vec2 uv0{}, uv1{}, uv2{}, uv3{};
  bool operator==(const UIVertex&) const = default;
  static UIVertex simpleVert() { return {}; }
};

// Vertices and triangles of one graphic. Triangles index the vertices; a quad of four vertices
// becomes the triangles 0-1-2 and 2-3-0.
class VertexHelper {
 public:
  void Clear() {
    verts_.clear();
    indices_.clear();
  }
  int currentVertCount() const { return static_cast<int>(verts_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }

  void AddVert(const UIVertex& v) { verts_.push_back(v); }
  void AddVert(Vec3 position, Color32 color, Vec2 uv0);
  void AddTriangle(int a, int b, int c);
  void AddUIVertexQuad(const UIVertex quad[4]);
  // The vertex at i; out of range gives a default vertex and SetUIVertex ignores it.
  UIVertex PopulateUIVertex(int i) const;
  void SetUIVertex(const UIVertex& v, int i);

  // Every triangle's three vertices in order, and the inverse (triangles 0-1-2, 3-4-5...).
  void GetUIVertexStream(std::vector<UIVertex>& stream) const;
  void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);

  const std::vector<UIVertex>& vertices() const { return verts_; }
  const std::vector<int>& indices() const { return indices_; }

 private:
  std::vector<UIVertex> verts_;
  std::vector<int> indices_;
};

// A component on a graphic's object that rewrites the graphic's mesh after it is built, in
// component order.
class IMeshModifier {
 public:
  virtual ~IMeshModifier() = default;
  virtual void ModifyMesh(VertexHelper& vh) = 0;
};

}  // namespace engine
