// The records the event system hands to receivers: the base record (selection and navigation
// events), the axis record (moves) and the pointer record (pointer, drag and scroll events), and
// the raycast result a pointer record carries. Scripts construct them too, to call receivers.
#pragma once
#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace engine {

class Camera;
class EventSystem;

enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

// One hit of a raycast: the object, where on the screen, and the ordering keys that ranked it.
struct RaycastResult {
  Ptr<GameObject> gameObject;
  Vec2 screenPosition{};
  float distance = 0;
  int sortingOrder = 0;  // of the canvas that draws the hit
  int depth = 0;         // draw order; higher is drawn later, so nearer
  int index = 0;         // place in the sorted result list
  Ptr<Camera> eventCamera;  // the hit canvas's event camera; empty for a screen-wide canvas
  bool isValid() const { return static_cast<bool>(gameObject); }
  void Clear() { *this = RaycastResult{}; }
};

class BaseEventData {
 public:
  virtual ~BaseEventData() = default;
  // A receiver may mark the event used; the event system does not read it.
  bool used = false;
  void Use() { used = true; }
  void Reset() { used = false; }
  // The current event system's selection.
  Ptr<GameObject> selectedObject() const;
};

class AxisEventData : public BaseEventData {
 public:
  Vec2 moveVector{};
  MoveDirection moveDir = MoveDirection::None;
};

class PointerEventData : public BaseEventData {
 public:
  enum class InputButton { Left = 0, Right = 1, Middle = 2 };

  int pointerId = -1;
  InputButton button = InputButton::Left;
  Vec2 position{};
  Vec2 delta{};
  Vec2 pressPosition{};
  Vec2 scrollDelta{};
  bool dragging = false;
  bool eligibleForClick = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  float clickTime = 0;

  Ptr<GameObject> pointerEnter;     // the object the pointer is over
  Ptr<GameObject> pointerPress;     // the receiver of the press
  Ptr<GameObject> rawPointerPress;  // the object hit by the press, receiver or not
  Ptr<GameObject> lastPress;
  Ptr<GameObject> pointerDrag;      // the receiver of drag events
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  Ptr<Camera> enterEventCamera() const { return pointerCurrentRaycast.eventCamera; }
  Ptr<Camera> pressEventCamera() const { return pointerPressRaycast.eventCamera; }

  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

}  // namespace engine
