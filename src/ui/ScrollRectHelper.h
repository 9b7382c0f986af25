// A scroll view that notices when a drag pulls one of its items sideways out of the item's own
// screen rectangle (a card pulled out of a list): from that step on the view stops scrolling for the
// rest of the drag and reports the drag to the scripts instead. Leaving the item vertically first
// ends the detection and the view scrolls as usual. It owns its four script functions and releases
// them when destroyed.
#pragma once
#include <string>

#include "platform/engine/ui/Controls.h"
#include "platform/lua/Reference.h"
#include "ui/ScriptCall.h"

namespace AppFramework {

class ScrollRectHelper : public engine::ScrollRect {
 public:
  std::string TypeName() const override { return "ScrollRectHelper"; }

  // Edges of the dragged item on the screen, taken when the drag began.
  float upY = 0, downY = 0, leftX = 0, rightX = 0;
  engine::Ptr<engine::GameObject> onDragObject;
  bool isOutUpDown = false;
  bool isOutLeftRight = false;
  float offsetX = 0, offsetY = 0;  // half the item's size delta
  // The last drag step's record while the drag is out sideways (a copy: records are the caller's).
  bool hasCurEventData = false;
  engine::PointerEventData curEventData;

  luab::FunctionRef onDragBegin, onDragEnd, onFirstOut, onDragOut;

  void OnBeginDrag(engine::PointerEventData& e) override { BeginDrag(e, CallMode::Dispatch); }
  void OnDrag(engine::PointerEventData& e) override { Drag(e, CallMode::Dispatch); }
  void OnEndDrag(engine::PointerEventData& e) override { EndDrag(e, CallMode::Dispatch); }
  void BeginDrag(engine::PointerEventData& e, CallMode mode);
  void Drag(engine::PointerEventData& e, CallMode mode);
  void EndDrag(engine::PointerEventData& e, CallMode mode);

  // A point of the content's local space (origin at its pivot) on the screen: placed by the
  // content's rect, then seen through the main camera's viewport (the whole screen without one).
  engine::Vec3 GetScreenPos(engine::Vec3 localPostion) const;
  // Clears the per-drag state; the half sizes stay.
  void ResetData();
  void OnDestroy() override;
};

}  // namespace AppFramework
