// Regular polygons whose corners can be pulled in or out one by one (radar and stat charts).
// Both build `sides` + 1 quads around the centre: filled, every quad is a fan triangle from the
// centre; open, `UIPolygon` draws a ring of width `thickness` and `UIPolygonUV` an outline of no
// width. The last corner repeats the first. Fewer than 3 sides draw nothing.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/engine/ui/Widgets.h"

namespace AppFramework {

class PolygonBase : public engine::MaskableGraphic {
 public:
  engine::Ptr<engine::Texture2D> m_Texture;
  bool fill = true;
  int sides = 3;
  float rotation = 0;
  std::vector<float> VerticesDistances = std::vector<float>(3, 0.f);
  float size = 0;

  // The texture drawn: m_Texture, else white.
  engine::Ptr<engine::Texture2D> mainTexture() const override;
  engine::Ptr<engine::Texture2D> texture() const { return m_Texture; }
  // A different texture is stored and the mesh and material are rebuilt.
  void set_texture(const engine::Ptr<engine::Texture2D>& t);
  // Refreshes `size` from the rect: its height when wider than high, else its width.
  void Update() override;

 protected:
  void BuildPolygon(engine::VertexHelper& vh, const std::array<engine::Vec2, 4>& uvs, float ringWidth,
                    bool ring);
};

class UIPolygonUV : public PolygonBase {
 public:
  std::string TypeName() const override { return "UIPolygonUV"; }
  std::array<engine::Vec2, 4> ImgUvs{{{0, 1}, {1, 1}, {1, 0}, {0, 0}}};

  // `sides` corners at distance 1; no rebuild is requested.
  void DrawPolygon(int sides);
  // One corner per value (the first repeated at the end); the mesh is rebuilt.
  void DrawPolygon(const std::vector<float>& datas);

 protected:
  void OnPopulateMesh(engine::VertexHelper& vh, const engine::Rect& rect) override;
};

class UIPolygon : public PolygonBase {
 public:
  std::string TypeName() const override { return "UIPolygon"; }
  float thickness = 5;

  // None of the three requests a rebuild; the first two reset the rotation.
  void DrawPolygon(int sides);
  void DrawPolygon(int sides, const std::vector<float>& distances);
  void DrawPolygon(int sides, const std::vector<float>& distances, float rotation);
  // Also clamps `thickness` into [0, size / 2].
  void Update() override;

 protected:
  void OnPopulateMesh(engine::VertexHelper& vh, const engine::Rect& rect) override;
};

}  // namespace AppFramework
