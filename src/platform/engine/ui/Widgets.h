// UI basics: rect layout, canvas, canvas group, images, texts, sliders, buttons, and the camera.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"

namespace engine {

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

// Base of drawn UI elements.
class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;
  void set_alpha(float a) { color.a = Clamp01(a); }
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

class Slider : public Component {
 public:
  std::string TypeName() const override { return "Slider"; }
  float minValue = 0, maxValue = 1;
  float value() const { return value_; }
  void set_value(float v);
  std::vector<std::function<void(float)>> onValueChanged;

 private:
  float value_ = 0;
};

class Button : public Component {
 public:
  std::string TypeName() const override { return "Button"; }
  bool interactable = true;
  void AddListener(std::function<void()> fn) { onClick_.push_back(std::move(fn)); }
  void RemoveAllListeners() { onClick_.clear(); }
  // What a tap does: calls every listener in the order added.
  void Click();
  size_t listenerCount() const { return onClick_.size(); }

 private:
  std::vector<std::function<void()>> onClick_;
};

class Camera : public Component {
 public:
  enum class ClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
  std::string TypeName() const override { return "Camera"; }
  ClearFlags clearFlags = ClearFlags::Skybox;
  // The camera tagged "MainCamera", if any.
  static Ptr<Camera> main();
};

}  // namespace engine
