// Tweens on the engine clock: a value driven from its start to an end over a duration with an easing
// curve, repeated for a number of loops; sequences play tweens one after another.
//
// A tween reads its start value when it first applies (so a tween in a sequence starts where the one
// before it ended) and goes back to that value at each restart. Killing a tween stops it without
// completing it and drops its callbacks, with everything they hold; a completion callback replaced by
// another is dropped at once. A finished tween keeps its completion callback until it is destroyed or
// killed, so a restarted tween completes with it again.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack, InBack, OutCubic, InOutSine };

float Evaluate(Ease ease, float t, float overshoot = 1.70158f);

// How a rotation reaches its end angles: the shortest way per axis, or exactly as given, so that
// angles beyond 360 degrees make full turns.
enum class RotateMode { Fast = 0, FastBeyond360 = 1 };

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  using Apply = std::function<void(float)>;  // eased progress 0..1
  static constexpr Ease kDefaultEase = Ease::OutQuad;  // the facility's default curve

  Tween(double duration, Apply apply);
  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  Tween& SetEase(Ease e, float overshoot = 1.70158f) {
    ease_ = e;
    overshoot_ = overshoot;
    return *this;
  }
  Tween& SetDelay(double seconds) {
    delay_ = startDelay_ = seconds;
    return *this;
  }
  // A tween tied to an object dies with it (never calls into a destroyed object); killing the
  // tweens of a target finds it.
  Tween& SetTarget(const Ptr<Object>& target) {
    target_ = target;
    hasTarget_ = true;
    return *this;
  }
  // Replaces the completion callback (an empty one removes it).
  Tween& OnComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
  }
  Tween& SetUpdate(bool ignoreTimeScale) {
    unscaled_ = ignoreTimeScale;
    return *this;
  }
  // Number of plays, each restarting from the start value; -1 repeats for ever; 0 and 1 play once.
  Tween& SetLoops(int loops) {
    loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    return *this;
  }

  // Stops the tween and drops its callbacks. With complete, it first jumps to its end and completes.
  void Kill(bool complete = false);
  // Plays again from the start (and the first loop); a tween that had ended rejoins the engine's tweens.
  void Restart();
  bool IsActive() const { return !killed_ && !finished_; }
  bool IsComplete() const { return finished_; }
  bool hasCompletion() const { return static_cast<bool>(onComplete_); }
  Ease ease() const { return ease_; }
  double duration() const { return duration_; }
  int loops() const { return loops_; }
  int completedLoops() const { return completedLoops_; }
  const Object* target() const { return hasTarget_ ? target_.get() : nullptr; }

  // Called by the tween manager each frame (or by the sequence that holds the tween).
  void Advance(double dt, double unscaledDt);

 protected:
  // Shows the state at `elapsed` seconds into the current loop (0..duration).
  virtual void Goto(double elapsed);
  // Called when a loop starts again from the beginning.
  virtual void OnRestart() {}
  virtual void OnKilled() {}
  double duration_;
  Ease ease_ = kDefaultEase;

 private:
  friend class Sequence;
  void Finish();
  double elapsed_ = 0;
  double delay_ = 0, startDelay_ = 0;
  Apply apply_;
  float overshoot_ = 1.70158f;
  Ptr<Object> target_;
  bool hasTarget_ = false;
  bool killed_ = false;
  bool finished_ = false;
  bool unscaled_ = false;
  int loops_ = 1;
  int completedLoops_ = 0;
  std::function<void()> onComplete_;
};

using TweenPtr = std::shared_ptr<Tween>;

// Tweens played one after another; the sequence lasts as long as all of them together. A tween
// appended here is taken out of the engine's tweens and driven by the sequence alone.
class Sequence : public Tween {
 public:
  Sequence();
  Sequence& Append(const TweenPtr& t);
  size_t size() const { return items_.size(); }

 protected:
  void Goto(double elapsed) override;
  void OnRestart() override { reached_ = 0; }
  void OnKilled() override;

 private:
  std::vector<TweenPtr> items_;
  std::vector<double> starts_;
  size_t reached_ = 0;  // items before this one have been shown at their end in this loop
};

class TweenManager {
 public:
  TweenPtr Add(TweenPtr t);  // a tween already running is not added twice
  void Detach(const TweenPtr& t);
  void Update(double dt, double unscaledDt);
  void KillAll();
  // Kills every tween whose target is `target`, without completing them; returns how many.
  int KillTarget(const Object* target);
  size_t ActiveCount() const;

 private:
  std::vector<TweenPtr> tweens_;
};

class GameObject;
class Graphic;

namespace Tweens {
// A float from getter's current value (read when the tween starts) to `end`.
TweenPtr To(std::function<float()> getter, std::function<void(float)> setter, float end, double duration);
TweenPtr ToVec3(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, double duration);
TweenPtr Scale(const Ptr<GameObject>& go, Vec3 end, double duration);
// World position.
TweenPtr Move(const Ptr<GameObject>& go, Vec3 end, double duration);
// Position in the parent's space.
TweenPtr LocalMove(const Ptr<GameObject>& go, Vec3 end, double duration);
TweenPtr Rotate(const Ptr<GameObject>& go, Vec3 endAngles, double duration, RotateMode mode = RotateMode::Fast);
TweenPtr Colour(const Ptr<Graphic>& graphic, Color end, double duration);
std::shared_ptr<Sequence> NewSequence();
}  // namespace Tweens

}  // namespace engine
