// UI basics: rect layout, canvas, canvas group, images, texts, sliders, buttons, and the camera.
// The other controls are in Controls.h; the event system in EventSystem.h.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"
#include "platform/engine/ui/Event.h"
#include "platform/engine/ui/EventHandlers.h"

namespace engine {

class Camera;

class RectTransform : public Component {
 public:
  std::string TypeName() const override { return "RectTransform"; }
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{};
  Vec2 sizeDelta{100, 100};
  Rect rect() const { return {-sizeDelta.x * pivot.x, -sizeDelta.y * pivot.y, sizeDelta.x, sizeDelta.y}; }
};

class Canvas : public Component {
 public:
  std::string TypeName() const override { return "Canvas"; }
  int sortingOrder = 0;
  bool overrideSorting = false;
  // Screen points reach the canvas through this camera's viewport; none: the whole screen.
  Ptr<Camera> worldCamera;
};

class CanvasScaler : public Component {
 public:
  std::string TypeName() const override { return "CanvasScaler"; }
  Vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight() const { return match_; }
  void set_matchWidthOrHeight(float v) { match_ = Clamp01(v); }

 private:
  float match_ = 0;
};

class CanvasGroup : public Component {
 public:
  std::string TypeName() const override { return "CanvasGroup"; }
  float alpha() const { return alpha_; }
  void set_alpha(float a) { alpha_ = Clamp01(a); }
  bool interactable = true;
  bool blocksRaycasts = true;

 private:
  float alpha_ = 1;
};

// Base of drawn UI elements; the raycast finds them (Raycast.h).
class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;
  void set_alpha(float a) { color.a = Clamp01(a); }
  // The element's own test of a point already inside its rect (canvas coordinates); shaped
  // elements override it.
  virtual bool IsRaycastLocationValid(Vec2 /*canvasPoint*/, const Rect& /*screenRect*/) const { return true; }
};

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  std::string TypeName() const override { return "Image"; }
  Ptr<Sprite> sprite;
  Type type = Type::Simple;
  float fillAmount() const { return fill_; }
  void set_fillAmount(float v) { fill_ = Clamp01(v); }
  // Sizes the element's rect to the sprite's pixel size.
  void SetNativeSize();

 private:
  float fill_ = 1;
};

class RawImage : public Graphic {
 public:
  std::string TypeName() const override { return "RawImage"; }
  Ptr<Object> texture;
};

class Text : public Graphic {
 public:
  std::string TypeName() const override { return "Text"; }
  std::string text;
  int fontSize = 24;
};

// Base of the controls the pointer and the navigation reach; selecting one does nothing else.
class Selectable : public Component, public ISelectHandler, public IDeselectHandler {
 public:
  bool interactable = true;
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  void OnSelect(BaseEventData&) override {}
  void OnDeselect(BaseEventData&) override {}
};

// Dragging or pressing along its rect sets the value from the pointer's horizontal place.
class Slider : public Selectable, public IPointerDownHandler, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  std::string TypeName() const override { return "Slider"; }
  float minValue = 0, maxValue = 1;
  float value() const { return value_; }
  // Clamped to the range; listeners run only when the value changes.
  void set_value(float v);
  Event<float> onValueChanged;

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
  // A destroyed control drops its listeners (and what they hold) at once.
  void OnDestroy() override { onValueChanged.RemoveAllListeners(); }

 private:
  void SetFromPointer(const PointerEventData& e);
  float value_ = 0;
};

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  std::string TypeName() const override { return "Button"; }
  Event<> onClick;
  void AddListener(std::function<void()> fn) { onClick.AddListener(std::move(fn)); }
  void RemoveAllListeners() { onClick.RemoveAllListeners(); }
  // What a tap does: calls every listener in the order added, when interactable.
  void Click();
  size_t listenerCount() const { return onClick.listenerCount(); }

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData&) override { Click(); }
  void OnDestroy() override { onClick.RemoveAllListeners(); }
};

class Camera : public Component {
 public:
  enum class ClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
  std::string TypeName() const override { return "Camera"; }
  ClearFlags clearFlags = ClearFlags::Skybox;
  // Viewport as fractions of the screen.
  Rect rect{0, 0, 1, 1};
  // Half the viewport's height in world units; the camera looks down the z axis from its position.
  float orthographicSize = 5;
  // A screen point to the world point the camera sees there (z kept as given).
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  // The camera tagged "MainCamera", if any.
  static Ptr<Camera> main();
};

}  // namespace engine
