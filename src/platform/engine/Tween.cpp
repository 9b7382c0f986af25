/*
 * Moves values along easing curves as the engine clock advances. TweenManager::Update calls
 * Advance on its tweens; Advance uses up the delay, counts loops and calls Goto, which eases the
 * progress and passes it to the apply function. A Sequence overrides Goto to place its items on
 * one timeline and drives them through Goto and Finish, not Advance, so their own delays and loop
 * counts play no part. The Tweens functions build ready-made tweens and register them with the
 * current engine at once.
 */
#include "platform/engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ui/Widgets.h"

namespace engine {

float Evaluate(Ease ease, float t, float s) {
  // Only the input is clamped; the Back curves still leave 0..1 on the way. OutBack at t = 0.5
  // with s = 1.70158 gives about 1.088.
  t = std::clamp(t, 0.f, 1.f);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return -t * (t - 2.f);
    case Ease::InOutQuad: return t < 0.5f ? 2.f * t * t : -1.f + (4.f - 2.f * t) * t;
    case Ease::OutBack: {
      float u = t - 1.f;
      return u * u * ((s + 1.f) * u + s) + 1.f;
    }
    case Ease::InBack: return t * t * ((s + 1.f) * t - s);
    case Ease::OutCubic: {
      float u = t - 1.f;
      return u * u * u + 1.f;
    }
    case Ease::InOutSine: return -0.5f * (std::cos(3.14159265f * t) - 1.f);
  }
  return t;
}

Tween::Tween(double duration, Apply apply) : duration_(duration), apply_(std::move(apply)) {}

void Tween::Kill(bool complete) {
  if (IsActive() && complete) {
    Goto(duration_);
    // An endless tween has no last loop, so the one cut short counts as one more.
    completedLoops_ = loops_ < 0 ? completedLoops_ + 1 : loops_;
    Finish();
  }
  // OnKilled runs once even if the completion callback above has already killed the tween.
  if (!killed_) OnKilled();
  killed_ = true;
  onComplete_ = {};
}

void Tween::Restart() {
  elapsed_ = 0;
  delay_ = startDelay_;
  completedLoops_ = 0;
  finished_ = false;
  killed_ = false;
  OnRestart();
  // Needed because Update drops ended tweens from the manager. Add ignores one still listed. The
  // tween must be owned by a shared_ptr for shared_from_this to work.
  if (auto* e = Engine::TryCurrent()) e->tweens().Add(shared_from_this());
}

void Tween::Goto(double elapsed) {
  // A zero duration counts as the end, which also avoids dividing by zero. Otherwise 0.5 s of 2 s
  // is t = 0.25, which OutQuad turns into 0.4375.
  float t = duration_ <= 0 ? 1.f : static_cast<float>(std::clamp(elapsed / duration_, 0.0, 1.0));
  if (apply_) apply_(Evaluate(ease_, t, overshoot_));
}

void Tween::Finish() {
  // Set before the callback runs, so a Restart made there is not undone and a Kill(true) does not
  // complete twice.
  finished_ = true;
  // A copy: the callback may replace itself or kill the tween while it runs.
  auto fn = onComplete_;
  if (!fn) return;
  try {
    fn();
  } catch (const std::exception& ex) {
    Log::Error(std::string("Tween completion failed: ") + ex.what());
  }
}

void Tween::Advance(double dt, double unscaledDt) {
  if (!IsActive()) return;
  // hasTarget_ tells a tween that never had a target from one whose target is gone; target_ is
  // empty in both cases.
  if (hasTarget_ && !target_) {  // target destroyed
    Kill();
    return;
  }
  double step = unscaled_ ? unscaledDt : dt;
  if (delay_ > 0) {
    delay_ -= step;
    if (delay_ > 0) return;
    // Time left over from the delay goes to the tween: a delay of 0.1 and a step of 0.25 start it
    // 0.15 s in.
    step = -delay_;
    delay_ = 0;
  }
  elapsed_ += step;
  // A very short looping tween plays a bounded number of loops per frame.
  for (int guard = 0; guard < 10000; ++guard) {
    if (duration_ > 0 && elapsed_ < duration_) {
      Goto(elapsed_);
      return;
    }
    // The end is shown for every loop, even one passed within a single frame, so a sequence can
    // finish its items.
    Goto(duration_);
    ++completedLoops_;
    if (loops_ >= 0 && completedLoops_ >= loops_) {
      Finish();
      return;
    }
    // The surplus carries into the next loop: with duration 0.5 and elapsed 1.2, two loops end and
    // the third shows 0.2.
    elapsed_ = duration_ > 0 ? elapsed_ - duration_ : 0;
    OnRestart();
    if (duration_ <= 0) return;  // a zero-length loop plays once a frame
    if (elapsed_ <= 0) {
      Goto(0);
      return;
    }
  }
}

// ---- sequences ----

Sequence::Sequence() : Tween(0, nullptr) { ease_ = Ease::Linear; }

Sequence& Sequence::Append(const TweenPtr& t) {
  if (!t || t.get() == this) return *this;
  // Left in the manager, the item would be advanced on its own as well as by the sequence.
  if (auto* e = Engine::TryCurrent()) e->tweens().Detach(t);
  // An item starts where the total so far ends: items of 1 s and 2 s start at 0 and 1, and the
  // sequence lasts 3.
  starts_.push_back(duration_);
  items_.push_back(t);
  duration_ += std::max(0.0, t->duration());
  return *this;
}

void Sequence::Goto(double elapsed) {
  // Every item whose window has passed is shown at its end (and completes) once per loop; the
  // item under way shows its point in time.
  while (reached_ < items_.size()) {
    auto& item = items_[reached_];
    const double start = starts_[reached_], length = std::max(0.0, item->duration());
    if (elapsed < start + length || (length == 0 && elapsed < start)) break;
    // The end must be applied before the next item is touched, since that item may read its start
    // value from the result. At 1.5 s into items of 1 s and 2 s, the first ends here and the
    // second is shown at 0.5.
    item->Goto(length);
    item->Finish();
    ++reached_;
  }
  if (reached_ < items_.size() && elapsed >= starts_[reached_]) items_[reached_]->Goto(elapsed - starts_[reached_]);
}

void Sequence::OnKilled() {
  for (auto& item : items_) item->Kill();
}

// ---- manager ----

TweenPtr TweenManager::Add(TweenPtr t) {
  if (t && std::find(tweens_.begin(), tweens_.end(), t) == tweens_.end()) tweens_.push_back(t);
  return t;
}

void TweenManager::Detach(const TweenPtr& t) {
  tweens_.erase(std::remove(tweens_.begin(), tweens_.end(), t), tweens_.end());
}

void TweenManager::Update(double dt, double unscaledDt) {
  // Tweens added during this pass start next frame.
  auto running = tweens_;
  // Walking a copy lets callbacks add or detach tweens. One killed earlier in the pass is still
  // visited, but Advance returns at once.
  for (auto& t : running) t->Advance(dt, unscaledDt);
  // The sweep reads the live list after the callbacks, so a tween restarted by its own completion
  // stays.
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](auto& t) { return !t->IsActive(); }), tweens_.end());
}

void TweenManager::KillAll() {
  // The list is taken out first, because dropping callbacks can destroy what they hold and lead
  // back into the manager.
  auto all = std::move(tweens_);
  tweens_.clear();
  for (auto& t : all) t->Kill();
}

int TweenManager::KillTarget(const Object* target) {
  // target() is null for a tween without a target, so a null argument would match all of those.
  if (!target) return 0;
  std::vector<TweenPtr> hit;
  for (auto& t : tweens_)
    if (t->IsActive() && t->target() == target) hit.push_back(t);
  // Killed in a second pass, since Detach erases from the list searched above.
  for (auto& t : hit) {
    t->Kill();
    Detach(t);
  }
  return static_cast<int>(hit.size());
}

size_t TweenManager::ActiveCount() const {
  // Killed tweens stay listed until the next Update, so the list's size would count too many.
  return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return t->IsActive(); }));
}

namespace Tweens {
namespace {
template <class V, class Mix>
TweenPtr Between(std::function<V()> getter, std::function<void(V)> setter, V end, double duration, Mix mix) {
  // Empty until the first apply, then kept for all loops and restarts. The pointer lets the
  // lambda, whose captures are const, still fill it.
  auto start = std::make_shared<std::optional<V>>();
  auto t = std::make_shared<Tween>(duration, [getter = std::move(getter), setter = std::move(setter), end, start,
                                              mix](float p) {
    if (!*start) *start = getter();
    setter(mix(**start, end, p));
  });
  return Engine::Current().tweens().Add(t);
}

Vec3 MixVec3(const Vec3& a, const Vec3& b, float p) { return {Lerp(a.x, b.x, p), Lerp(a.y, b.y, p), Lerp(a.z, b.z, p)}; }

// The end angle reached the shortest way from `from` (the difference kept within -180..180).
float Nearest(float from, float to) {
  // From 350 to 10 the difference is -340, which becomes 20, so the result is 370: a turn of 20
  // degrees forward, not 340 back.
  float d = std::fmod(to - from, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d < -180.f) d += 360.f;
  return from + d;
}
}  // namespace

TweenPtr To(std::function<float()> getter, std::function<void(float)> setter, float end, double duration) {
  return Between<float>(std::move(getter), std::move(setter), end, duration, [](float a, float b, float p) { return Lerp(a, b, p); });
}

TweenPtr ToVec3(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, double duration) {
  return Between<Vec3>(std::move(getter), std::move(setter), end, duration, MixVec3);
}

TweenPtr Scale(const Ptr<GameObject>& go, Vec3 end, double duration) {
  auto t = ToVec3([go] { return go->localScale; }, [go](Vec3 v) { go->localScale = v; }, end, duration);
  // With the target set, Advance kills the tween once the object is destroyed, before the lambdas
  // above would use it.
  t->SetTarget(go);
  return t;
}

TweenPtr Move(const Ptr<GameObject>& go, Vec3 end, double duration) {
  auto t = ToVec3([go] { return go->position(); }, [go](Vec3 v) { go->set_position(v); }, end, duration);
  t->SetTarget(go);
  return t;
}

TweenPtr LocalMove(const Ptr<GameObject>& go, Vec3 end, double duration) {
  auto t = ToVec3([go] { return go->localPosition; }, [go](Vec3 v) { go->localPosition = v; }, end, duration);
  t->SetTarget(go);
  return t;
}

TweenPtr Rotate(const Ptr<GameObject>& go, Vec3 endAngles, double duration, RotateMode mode) {
  auto start = std::make_shared<std::optional<Vec3>>();
  // Between does not fit here because in Fast mode the end depends on the start angles. Both are
  // worked out from the stored start, so the direction cannot flip midway. FastBeyond360 keeps the
  // end as given: 0 to 720 makes two turns.
  auto t = std::make_shared<Tween>(duration, [go, endAngles, mode, start](float p) {
    if (!*start) *start = go->localEulerAngles;
    const Vec3 a = **start;
    Vec3 b = endAngles;
    if (mode == RotateMode::Fast) b = {Nearest(a.x, b.x), Nearest(a.y, b.y), Nearest(a.z, b.z)};
    go->localEulerAngles = MixVec3(a, b, p);
  });
  t->SetTarget(go);
  return Engine::Current().tweens().Add(t);
}

TweenPtr Colour(const Ptr<Graphic>& graphic, Color end, double duration) {
  auto t = Between<Color>([graphic] { return graphic->color; }, [graphic](Color c) { graphic->color = c; }, end, duration,
                          [](const Color& a, const Color& b, float p) {
                            // Back curves can push p outside 0..1; only alpha is clamped after
                            // mixing.
                            return Color{Lerp(a.r, b.r, p), Lerp(a.g, b.g, p), Lerp(a.b, b.b, p), Clamp01(Lerp(a.a, b.a, p))};
                          });
  t->SetTarget(graphic);
  return t;
}

std::shared_ptr<Sequence> NewSequence() {
  auto s = std::make_shared<Sequence>();
  // Registered while still empty, with length 0, so items must be appended before the next Update
  // or the sequence finishes there.
  Engine::Current().tweens().Add(s);
  return s;
}
}  // namespace Tweens

}  // namespace engine
