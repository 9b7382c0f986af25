#include "platform/engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace engine {

float Evaluate(Ease ease, float t, float s) {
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
  if (!IsActive()) return;
  if (complete) {
    if (apply_) apply_(Evaluate(ease_, 1.f, overshoot_));
    finished_ = true;
    if (onComplete_) {
      auto fn = std::move(onComplete_);
      fn();
    }
  }
  killed_ = true;
}

void Tween::Advance(double dt, double unscaledDt) {
  if (!IsActive()) return;
  if (hasTarget_ && !target_) {  // target destroyed
    killed_ = true;
    return;
  }
  double step = unscaled_ ? unscaledDt : dt;
  if (delay_ > 0) {
    delay_ -= step;
    if (delay_ > 0) return;
    step = -delay_;
    delay_ = 0;
  }
  elapsed_ += step;
  float t = duration_ <= 0 ? 1.f : static_cast<float>(std::min(1.0, elapsed_ / duration_));
  if (apply_) apply_(Evaluate(ease_, t, overshoot_));
  if (t >= 1.f) {
    finished_ = true;
    if (onComplete_) {
      auto fn = std::move(onComplete_);
      try {
        fn();
      } catch (const std::exception& ex) {
        Log::Error(std::string("Tween completion failed: ") + ex.what());
      }
    }
  }
}

TweenPtr TweenManager::Add(TweenPtr t) {
  tweens_.push_back(t);
  return t;
}

void TweenManager::Update(double dt, double unscaledDt) {
  // Tweens added during this pass start next frame.
  size_t n = tweens_.size();
  for (size_t i = 0; i < n && i < tweens_.size(); ++i) {
    auto t = tweens_[i];
    t->Advance(dt, unscaledDt);
  }
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](auto& t) { return !t->IsActive(); }), tweens_.end());
}

void TweenManager::KillAll() {
  auto all = tweens_;
  for (auto& t : all) t->Kill();
  tweens_.clear();
}

size_t TweenManager::ActiveCount() const {
  return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return t->IsActive(); }));
}

namespace Tweens {
TweenPtr To(std::function<float()> getter, std::function<void(float)> setter, float end, double duration) {
  auto start = std::make_shared<std::optional<float>>();
  auto t = std::make_shared<Tween>(duration, [getter, setter, end, start](float p) {
    if (!*start) *start = getter();
    setter(Lerp(**start, end, p));
  });
  return Engine::Current().tweens().Add(t);
}

TweenPtr ToVec3(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, double duration) {
  auto start = std::make_shared<std::optional<Vec3>>();
  auto t = std::make_shared<Tween>(duration, [getter, setter, end, start](float p) {
    if (!*start) *start = getter();
    Vec3 a = **start;
    setter({Lerp(a.x, end.x, p), Lerp(a.y, end.y, p), Lerp(a.z, end.z, p)});
  });
  return Engine::Current().tweens().Add(t);
}

TweenPtr Scale(const Ptr<GameObject>& go, Vec3 end, double duration) {
  auto t = ToVec3([go] { return go->localScale; }, [go](Vec3 v) { go->localScale = v; }, end, duration);
  t->SetTarget(go);
  return t;
}

TweenPtr Move(const Ptr<GameObject>& go, Vec3 end, double duration) {
  auto t = ToVec3([go] { return go->localPosition; }, [go](Vec3 v) { go->localPosition = v; }, end, duration);
  t->SetTarget(go);
  return t;
}
}  // namespace Tweens

}  // namespace engine
