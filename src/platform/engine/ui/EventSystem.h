// The event system: the current selection, the UI raycast, the pointer driver and navigation.
//
// Pointer driver (one pointer, mouse-like: hovering is tracked with or without a press):
//   - every action moves the pointer (position, delta) and raycasts; the nearest hit is the
//     hovered object; when it changes, pointer exit goes to the old object and its ancestors below
//     the common ancestor, then pointer enter to the new one and its ancestors below it;
//   - down: selection moves to the nearest select receiver up the hierarchy of the hit (none: the
//     selection is cleared); pointer down goes to the nearest down receiver up the hierarchy, which
//     becomes the press receiver (none: the nearest click receiver); the nearest drag receiver gets
//     initialise-potential-drag;
//   - move while pressed: once the pointer has moved pixelDragThreshold pixels from the press
//     point (at once when a receiver turned the threshold off), begin drag, then drag on every move;
//     a drag receiver other than the press receiver cancels the press (pointer up, no click);
//   - up: pointer up to the press receiver; click to it only when the nearest click receiver of the
//     object under the pointer is that same receiver and the press was not cancelled; then, when
//     dragging, drop to the nearest drop receiver under the pointer and end drag to the drag
//     receiver;
//   - scroll: to the nearest scroll receiver up the hierarchy of the hovered object.
// Every frame (Update) the queued actions run in order, then the selected object gets
// update-selected. Move, submit and cancel go to the selected object.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ui/EventData.h"
#include "platform/engine/ui/EventHandlers.h"

namespace engine {

struct PointerAction {
  enum class Kind { Down, Move, Up, Scroll };
  Kind kind = Kind::Move;
  Vec2 position{};
  Vec2 scrollDelta{};
};

class EventSystem : public Component {
 public:
  std::string TypeName() const override { return "EventSystem"; }

  // The enabled event system most recently enabled; empty when none.
  static Ptr<EventSystem> current();

  int pixelDragThreshold = 10;

  Ptr<GameObject> currentSelectedGameObject() const { return selected_; }
  // Deselect to the old object, select to the new one; nothing when it is already selected.
  void SetSelectedGameObject(const Ptr<GameObject>& go);
  void SetSelectedGameObject(const Ptr<GameObject>& go, BaseEventData& data);
  void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const;
  bool IsPointerOverGameObject() const { return static_cast<bool>(pointer_.pointerEnter); }

  // Queues an action for the next frame.
  void Feed(const PointerAction& action) { queue_.push_back(action); }
  // Runs an action at once.
  void Process(const PointerAction& action);
  const PointerEventData& pointer() const { return pointer_; }
  bool pressed() const { return pressed_; }

  void SendMove(Vec2 moveVector);
  void SendSubmit();
  void SendCancel();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void MovePointer(Vec2 position);
  void HandleEnterExit(const Ptr<GameObject>& newEnter);
  void Press();
  void Drag();
  void Release();

  PointerEventData pointer_;
  bool pressed_ = false;
  std::vector<Ptr<GameObject>> hovered_;
  Ptr<GameObject> selected_;
  bool selecting_ = false;
  std::deque<PointerAction> queue_;
  mutable std::vector<RaycastResult> raycastScratch_;
};

// The pointer as the engine last saw it (screen pixels, z 0).
class Input {
 public:
  static Vec3 mousePosition() { return mousePosition_; }
  static void set_mousePosition(Vec3 p) { mousePosition_ = p; }

 private:
  static inline Vec3 mousePosition_{};
};

}  // namespace engine
