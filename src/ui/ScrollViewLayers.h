// Components beside an inner scroll view nested in an outer one, deciding which view a drag moves.
//
// ScrollViewLayers passes drags on to `parentScrollRect` while `shouldSendEvent` holds. It decides
// once per drag, one frame after the first drag step, from the pointer's movement over that frame:
// `isHorizontal` names the outer view's axis, so a drag along it goes to the outer view. The own
// view is disabled while drags go to the outer view and enabled otherwise; the decision (and that
// state) stays until the next drag's decision, so a new drag starts with the last one's.
//
// NestedScrollRect lets, at every drag step, only the view whose axis matches the step's direction
// move, and enables both when the drag ends. Without an outer view it changes nothing.
#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/ui/Controls.h"

namespace AppFramework {

class ScrollViewLayers : public engine::Component,
                         public engine::IBeginDragHandler,
                         public engine::IDragHandler,
                         public engine::IEndDragHandler {
 public:
  std::string TypeName() const override { return "ScrollViewLayers"; }
  bool isHorizontal = true;
  engine::Ptr<engine::ScrollRect> parentScrollRect;
  bool shouldSendEvent = true;
  engine::Vec3 oldPos{};
  bool isCheckEnd = false;

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  // The decision: one frame's wait, then the pointer's movement since `oldPos`.
  engine::Routine Check();
};

class NestedScrollRect : public engine::Component,
                         public engine::IBeginDragHandler,
                         public engine::IDragHandler,
                         public engine::IEndDragHandler {
 public:
  std::string TypeName() const override { return "NestedScrollRect"; }
  engine::Ptr<engine::ScrollRect> anotherScrollRect;
  bool thisIsUpAndDown = true;
  engine::Ptr<engine::ScrollRect> thisScrollRect;

  void Awake() override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  // Degrees between a movement and straight up; 0 for no movement.
  static float AngleFromUp(engine::Vec2 delta);
};

}  // namespace AppFramework
