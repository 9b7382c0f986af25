// Tweens on the engine clock: a value driven from its start to an end over a duration with an easing curve.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack, InBack, OutCubic, InOutSine };

float Evaluate(Ease ease, float t, float overshoot = 1.70158f);

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  using Apply = std::function<void(float)>;  // eased progress 0..1
  Tween(double duration, Apply apply);

  Tween& SetEase(Ease e, float overshoot = 1.70158f) {
    ease_ = e;
    overshoot_ = overshoot;
    return *this;
  }
  Tween& SetDelay(double seconds) {
    delay_ = seconds;
    return *this;
  }
  // A tween tied to an object dies with it (never calls into a destroyed object).
  Tween& SetTarget(const Ptr<Object>& target) {
    target_ = target;
    hasTarget_ = true;
    return *this;
  }
  Tween& OnComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
  }
  Tween& SetUpdate(bool ignoreTimeScale) {
    unscaled_ = ignoreTimeScale;
    return *this;
  }
  void Kill(bool complete = false);
  bool IsActive() const { return !killed_ && !finished_; }
  bool IsComplete() const { return finished_; }
  Ease ease() const { return ease_; }
  double duration() const { return duration_; }

  // Called by the tween manager each frame.
  void Advance(double dt, double unscaledDt);

 private:
  double duration_;
  double elapsed_ = 0;
  double delay_ = 0;
  Apply apply_;
  Ease ease_ = Ease::OutQuad;  // the facility's default curve
  float overshoot_ = 1.70158f;
  Ptr<Object> target_;
  bool hasTarget_ = false;
  bool killed_ = false;
  bool finished_ = false;
  bool unscaled_ = false;
  std::function<void()> onComplete_;
};

using TweenPtr = std::shared_ptr<Tween>;

class TweenManager {
 public:
  TweenPtr Add(TweenPtr t);
  void Update(double dt, double unscaledDt);
  void KillAll();
  size_t ActiveCount() const;

 private:
  std::vector<TweenPtr> tweens_;
};

class GameObject;
class CanvasGroup;

namespace Tweens {
// A float from getter's current value (read when the tween starts) to `end`.
TweenPtr To(std::function<float()> getter, std::function<void(float)> setter, float end, double duration);
TweenPtr ToVec3(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, double duration);
TweenPtr Scale(const Ptr<GameObject>& go, Vec3 end, double duration);
TweenPtr Move(const Ptr<GameObject>& go, Vec3 end, double duration);
}  // namespace Tweens

}  // namespace engine
