// A round image whose rim shows a fill percentage: rim vertices up to the filled share take the
// image's colour, the rest `GRAY_COLOR`; the centre blends from grey to white with the share.
// With `accurateRaycast`, hits are tested against the drawn outline instead of the rect.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/ui/Widgets.h"

namespace AppFramework {

class CircleImage : public engine::Image {
 public:
  std::string TypeName() const override { return "CircleImage"; }
  engine::Color32 GRAY_COLOR{60, 60, 60, 255};
  int segements = 100;
  float showPercent = 1.0f;
  std::vector<engine::Vec3> _vertexList;
  bool accurateRaycast = false;

  void AddVertex(engine::VertexHelper& vh);
  void AddTriangle(engine::VertexHelper& vh);
  engine::Color32 GetOriginColor() const;
  static engine::UIVertex GetUIVertex(engine::Vec3 position, engine::Color32 color, engine::Vec2 uv);
  // How many outline edges lie to the right of the point on its horizontal line.
  static int GetCrossPointNum(engine::Vec2 point, const std::vector<engine::Vec3>& vertices);
  static bool IsYInRang(float y, float a, float b) { return (y > a && y < b) || (y > b && y < a); }
  static float GetX(engine::Vec3 a, engine::Vec3 b, float y) { return b.x + (a.x - b.x) * (y - b.y) / (a.y - b.y); }

  bool IsRaycastLocationValid(engine::Vec2 canvasPoint, const engine::Rect& screenRect) const override;

 protected:
  void OnPopulateMesh(engine::VertexHelper& vh, const engine::Rect& rect) override;
  bool ContentChanged() const override;
  void OnRebuilt() override;

 private:
  engine::Rect rect_{};  // of the build under way
  int builtSegments_ = -1;
  float builtPercent_ = -1;
};

}  // namespace AppFramework
