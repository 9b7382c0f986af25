// Small components that screens and effects carry: a constant spin, an animation-event relay, a
// background that covers the canvas, a timed self-deactivation, a parallax follower and a UI depth.
#pragma once
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Widgets.h"

namespace AppFramework {

// 100 degrees per second about the vertical axis, on scaled game time.
class Rotate : public engine::Component {
 public:
  std::string TypeName() const override { return "Rotate"; }
  engine::Vec3 angle{};
  void Start() override;
  void Update() override;
};

// Relays an animation event's integer to `onEvent`; the clip's events reach OnAniEvent by name.
class AnimatorEvent : public engine::Component {
 public:
  std::string TypeName() const override { return "AnimatorEvent"; }
  std::function<void(int)> onEvent;
  void Awake() override;
  void OnAniEvent(int value) {
    if (onEvent) onEvent(value);
  }
  void OnDestroy() override { onEvent = {}; }
};

// Sizes its object so that a background of `OriginSize` covers the UI root completely, overflowing
// on one axis; both sides are rounded up to whole pixels. Fits once, at its first frame.
class BGScaler : public engine::Component {
 public:
  std::string TypeName() const override { return "BGScaler"; }
  bool isAutoSize = false;
  engine::Vec2 OriginSize{2048, 1024};
  engine::Ptr<engine::RectTransform> uiCanvasRT;
  engine::Vec2 lastSize{};
  engine::Vec2 lastOriginSize{};

  // The boot view's UI root, when there is one (set by the boot layer); else "Canvas" is used.
  static inline std::function<engine::Ptr<engine::GameObject>()> BootCanvas;

  void Awake() override;
  void Start() override;
  // The size covering a canvas of `canvas` with a source of `origin`.
  static engine::Vec2 CoverSize(engine::Vec2 canvas, engine::Vec2 origin);
  void Fit();
};

// Deactivates its object `effectTime` seconds (scaled) after each enable; at once when disabled.
class EffectTime : public engine::Component {
 public:
  std::string TypeName() const override { return "EffectTime"; }
  float effectTime = 0;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine WaitAndHide();
  long long generation_ = 0;
};

// Follows `Cam` by `moveRate` of its movement from the object's start.
class Parallax : public engine::Component {
 public:
  std::string TypeName() const override { return "Parallax"; }
  engine::Ptr<engine::GameObject> Cam;
  float moveRate = 0;
  float startPointX = 0, startPointY = 0;
  bool unlockY = false;
  void Start() override;
  void Update() override;
};

// At its first frame, with `isUI`: the canvas on its object (added when missing) overrides the
// sorting with `order`; without it, every renderer on the object and below it gets `order`.
class UIDepth : public engine::Component {
 public:
  std::string TypeName() const override { return "UIDepth"; }
  int order = 0;
  bool isUI = false;
  void Start() override;
};

}  // namespace AppFramework
