// Makes parts of a full-screen overlay image transparent to input: a pointer inside any hole
// (rectangles, circles, ellipses in the overlay's local space, origin at its pivot) passes through
// to what lies beneath; anywhere else the overlay catches it. The cut-outs themselves are drawn
// by the overlay's material; this only switches its hole slots.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/ui/Raycast.h"
#include "platform/engine/ui/Widgets.h"

namespace AppFramework {

struct RectThollowOut {
  engine::Vec2 UpLeftConsor{};    // smallest x, largest y
  engine::Vec2 DownRightConsor{};  // largest x, smallest y
};
struct CycleThollowOut {
  engine::Vec2 Center{};
  engine::Vec2 CyclePoint{};  // on the rim
};
// The ellipse of the points whose distances to the foci `Left` and `Right` add up to less than
// `length` (the major axis); a `length` not above the foci's distance is an empty ellipse.
struct EllipseThollowOut {
  engine::Vec2 Left{};
  engine::Vec2 Right{};
  float length = 0;
};

class PartAreaClickFliter : public engine::Component, public engine::ICanvasRaycastFilter {
 public:
  std::string TypeName() const override { return "PartAreaClickFliter"; }
  std::vector<RectThollowOut> RectThollowOutList;
  std::vector<CycleThollowOut> CycleThollowOutList;
  std::vector<EllipseThollowOut> EllipseThollowOutList;
  engine::Ptr<engine::RectTransform> selfRect;
  engine::Ptr<engine::Image> selfImage;

  void Awake() override;
  void Update() override;

  // Empties the three lists and sets the six switch properties of the image's material to 0.
  void ClearAllThollowOut();
  void AddRectThollowOut(engine::Vec2 pos1, engine::Vec2 pos2) { RectThollowOutList.push_back({pos1, pos2}); }
  void AddCycleThollowOut(engine::Vec2 v, engine::Vec2 p) { CycleThollowOutList.push_back({v, p}); }
  void AddEllipseThollowOut(engine::Vec2 l, engine::Vec2 r, float len) { EllipseThollowOutList.push_back({l, r, len}); }

  // The point passes through (false) when it lies in a hole; each answer is logged.
  bool IsRaycastLocationValid(engine::Vec2 screenPoint, engine::Camera* eventCamera) override;
  bool IsInRectThollowOutPos(engine::Vec2 screenPoint, engine::Camera* eventCamera) const;
  bool IsInCycleThollowOutPos(engine::Vec2 screenPoint, engine::Camera* eventCamera) const;
  bool IsInEllipseThollowOutPos(engine::Vec2 screenPoint, engine::Camera* eventCamera) const;

 private:
  engine::Ptr<engine::Material> OwnMaterial();
  bool Local(engine::Vec2 screenPoint, engine::Camera* camera, engine::Vec2& p) const;
};

}  // namespace AppFramework
