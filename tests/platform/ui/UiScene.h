// A screen-wide canvas with boxes placed in screen pixels, and a receiver that writes down every
// event it gets as "name:Kind".
#pragma once
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/EventHandlers.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Widgets.h"

namespace ui_test {

using engine::Ptr;

// Provides the scene pieces and pointer input that UI tests share. MakeCanvas makes the root, Box
// hangs rectangles below it or below each other, and Down, Move and Up build the actions a test
// hands to the event system. The recorder components append to a log owned by the test, so several
// objects can share one log and their entries keep the order in which events arrived. Join turns
// that log into one string for a single comparison.
inline Ptr<engine::GameObject> MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
  auto go = engine::GameObject::Create(name);
  go->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
  go->AddComponent<engine::RectTransform>();
  return go;
}

// A box at (x, y) of size (w, h) relative to its parent's bottom-left corner, with an image.
inline Ptr<engine::GameObject> Box(const Ptr<engine::GameObject>& parent, const std::string& name, float x, float y,
                                   float w, float h, bool image = true) {
  auto go = engine::GameObject::Create(name, parent);
  auto rt = go->AddComponent<engine::RectTransform>();
  // With anchors and pivot at zero, anchoredPosition is the offset between the two bottom-left
  // corners and sizeDelta is the plain size. A box at (10, 20) of size (30, 40) spans x 10 to 40
  // and y 20 to 60 in its parent.
  rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
  rt->anchoredPosition = {x, y};
  rt->sizeDelta = {w, h};
  // Without an image the object still has a rectangle for its children but draws nothing itself,
  // which suits groups and bars.
  if (image) go->AddComponent<engine::Image>();
  return go;
}

// Receives every kind but update-selected (which comes every frame) unless asked.
class Recorder : public engine::Component,
                 public engine::IPointerEnterHandler,
                 public engine::IPointerExitHandler,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler,
                 public engine::IDropHandler,
                 public engine::IScrollHandler,
                 public engine::ISelectHandler,
                 public engine::IDeselectHandler,
                 public engine::IUpdateSelectedHandler,
                 public engine::IMoveHandler,
                 public engine::ISubmitHandler,
                 public engine::ICancelHandler {
 public:
  // The log is borrowed: it must not be null and must outlive the component, since each note
  // writes through the pointer.
  explicit Recorder(std::vector<std::string>* log, bool updates = false) : log_(log), updates_(updates) {}
  void OnPointerEnter(engine::PointerEventData&) override { Note("Enter"); }
  void OnPointerExit(engine::PointerEventData&) override { Note("Exit"); }
  void OnPointerDown(engine::PointerEventData&) override { Note("Down"); }
  void OnPointerUp(engine::PointerEventData&) override { Note("Up"); }
  void OnPointerClick(engine::PointerEventData&) override { Note("Click"); }
  void OnBeginDrag(engine::PointerEventData&) override { Note("BeginDrag"); }
  void OnDrag(engine::PointerEventData&) override { Note("Drag"); }
  void OnEndDrag(engine::PointerEventData&) override { Note("EndDrag"); }
  void OnDrop(engine::PointerEventData&) override { Note("Drop"); }
  void OnScroll(engine::PointerEventData&) override { Note("Scroll"); }
  void OnSelect(engine::BaseEventData&) override { Note("Select"); }
  void OnDeselect(engine::BaseEventData&) override { Note("Deselect"); }
  void OnUpdateSelected(engine::BaseEventData&) override {
    // Off by default, because an entry for each frame would bury the others in the log.
    if (updates_) Note("UpdateSelected");
  }
  // The direction is written as its enum number, so reordering that enum changes the text tests
  // compare with.
  void OnMove(engine::AxisEventData& e) override { Note("Move" + std::to_string(static_cast<int>(e.moveDir))); }
  void OnSubmit(engine::BaseEventData&) override { Note("Submit"); }
  void OnCancel(engine::BaseEventData&) override { Note("Cancel"); }

 private:
  // The object's name is read when the event arrives, so renaming an object changes its later
  // entries.
  void Note(const std::string& kind) { log_->push_back(gameObject()->name() + ":" + kind); }
  std::vector<std::string>* log_;
  bool updates_;
};

// Receives only pointer down, up and click (a button-like object).
class PressRecorder : public engine::Component,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IPointerClickHandler {
 public:
  // Borrows the log on the same terms as Recorder.
  explicit PressRecorder(std::vector<std::string>* log) : log_(log) {}
  void OnPointerDown(engine::PointerEventData&) override { Note("Down"); }
  void OnPointerUp(engine::PointerEventData&) override { Note("Up"); }
  void OnPointerClick(engine::PointerEventData&) override { Note("Click"); }

 private:
  void Note(const std::string& kind) { log_->push_back(gameObject()->name() + ":" + kind); }
  std::vector<std::string>* log_;
};

inline std::string Join(const std::vector<std::string>& v) {
  std::string out;
  // A space goes in front of an entry once there is text before it: "a:Down" and "a:Up" become
  // "a:Down a:Up", and an empty log gives an empty string.
  for (const auto& s : v) out += (out.empty() ? "" : " ") + s;
  return out;
}

inline engine::PointerAction Down(float x, float y) { return {engine::PointerAction::Kind::Down, {x, y}}; }
inline engine::PointerAction Move(float x, float y) { return {engine::PointerAction::Kind::Move, {x, y}}; }
inline engine::PointerAction Up(float x, float y) { return {engine::PointerAction::Kind::Up, {x, y}}; }

}  // namespace ui_test
