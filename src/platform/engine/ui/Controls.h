// The controls beside buttons and sliders: toggle, dropdown, input field and scroll view. Each
// reports changes through its value-changed event, which runs only when the value really changes.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/ui/Widgets.h"

namespace engine {

// A click or a submit flips it.
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  std::string TypeName() const override { return "Toggle"; }
  bool isOn() const { return isOn_; }
  void set_isOn(bool on);
  Event<bool> onValueChanged;

  void OnPointerClick(PointerEventData&) override { Flip(); }
  void OnSubmit(BaseEventData&) override { Flip(); }
  // A destroyed control drops its listeners (and what they hold) at once.
  void OnDestroy() override { onValueChanged.RemoveAllListeners(); }

 private:
  void Flip() {
    if (IsInteractable()) set_isOn(!isOn_);
  }
  bool isOn_ = false;
};

// The headless engine shows no option list: the selected index is set by code or scripts.
class Dropdown : public Selectable {
 public:
  std::string TypeName() const override { return "Dropdown"; }
  std::vector<std::string> options;
  int value() const { return value_; }
  // Clamped to the options (0 when there are none).
  void set_value(int v);
  Event<int> onValueChanged;
  void OnDestroy() override { onValueChanged.RemoveAllListeners(); }

 private:
  int value_ = 0;
};

class InputField : public Selectable {
 public:
  std::string TypeName() const override { return "InputField"; }
  int characterLimit = 0;  // 0: no limit, else the text is cut to this many bytes
  const std::string& text() const { return text_; }
  void set_text(std::string t);
  Event<std::string> onValueChanged;
  Event<std::string> onEndEdit;
  // The editing ends (the headless engine's stand-in for the keyboard closing).
  void EndEdit() { onEndEdit.Invoke(text_); }
  void OnDestroy() override {
    onValueChanged.RemoveAllListeners();
    onEndEdit.RemoveAllListeners();
  }

 private:
  std::string text_;
};

// A drag moves the content inside the view's rect on the enabled axes; the normalised position is
// 0 at the content's left/bottom edge and 1 at its right/top edge.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  std::string TypeName() const override { return "ScrollRect"; }
  Ptr<GameObject> content;
  bool horizontal = true;
  bool vertical = true;
  float scrollSensitivity = 1;
  Event<Vec2> onValueChanged;
  Vec2 normalizedPosition() const;
  bool dragging() const { return dragging_; }
  void OnDestroy() override { onValueChanged.RemoveAllListeners(); }

  // A disabled view ignores the drags passed on to it by other components; the end of a drag
  // always ends its dragging.
  void OnInitializePotentialDrag(PointerEventData&) override {}
  void OnBeginDrag(PointerEventData&) override {
    if (isActiveAndEnabled()) dragging_ = true;
  }
  void OnDrag(PointerEventData& e) override {
    if (isActiveAndEnabled()) MoveContent(e.delta);
  }
  void OnEndDrag(PointerEventData&) override { dragging_ = false; }
  void OnScroll(PointerEventData& e) override {
    if (isActiveAndEnabled()) MoveContent({e.scrollDelta.x * scrollSensitivity, -e.scrollDelta.y * scrollSensitivity});
  }

 private:
  void MoveContent(Vec2 delta);
  bool dragging_ = false;
};

void RegisterControlComponents();

}  // namespace engine
