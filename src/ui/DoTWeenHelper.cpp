/*
 * Starts tweens through the engine's tween factory and hangs an optional script function on their
 * completion. The makers check the object first, so a bad target throws before a tween exists, and
 * attach the function last. Stop and StopAll go to the running engine's tween manager and need no
 * handle from the makers.
 */
#include "ui/DoTWeenHelper.h"

#include "platform/engine/Engine.h"
#include "platform/lua/Error.h"

namespace AppFramework {

namespace {
// Returns the same reference it was given, so the check can sit inside the call that makes the
// tween.
const DoTWeenHelper::Target& Checked(const DoTWeenHelper::Target& target) {
  if (!target) throw luab::Error("tween target is nil or destroyed");
  return target;
}
}  // namespace

void DoTWeenHelper::CompleteOnce(engine::Tween& tween, luab::FunctionRef func) {
  if (!func) return;
  // The shared pointer leaves one script reference however often the lambda is copied; it goes
  // when the last copy does.
  auto f = std::make_shared<luab::FunctionRef>(std::move(func));
  tween.OnComplete([f] { f->CallOnce(); });
}

void DoTWeenHelper::CompleteEachTime(engine::Tween& tween, luab::FunctionRef func) {
  if (!func) return;
  auto f = std::make_shared<luab::FunctionRef>(std::move(func));
  // Call keeps the reference, unlike CallOnce, so a later completion of the same tween would reach
  // the function again.
  tween.OnComplete([f] { f->Call(); });
}

DoTWeenHelper::TweenPtr DoTWeenHelper::DoRotate(const Target& target, engine::Vec3 endValue, float time, int loops,
                                                luab::FunctionRef callback) {
  auto t = engine::Tweens::Rotate(Checked(target), endValue, time, engine::RotateMode::FastBeyond360);
  t->SetEase(engine::Ease::Linear).SetLoops(loops);
  CompleteEachTime(*t, std::move(callback));
  return t;
}

DoTWeenHelper::TweenPtr DoTWeenHelper::DoMove(const Target& target, engine::Vec3 endValue, float time,
                                              luab::FunctionRef func) {
  auto t = engine::Tweens::Move(Checked(target), endValue, time);
  CompleteOnce(*t, std::move(func));
  return t;
}

void DoTWeenHelper::DoMoves(const Target& target, const std::vector<engine::Vec3>& positions, float time,
                            luab::FunctionRef func) {
  // Only the throw matters here: it comes before a sequence exists, even when positions is empty.
  Checked(target);
  auto seq = engine::Tweens::NewSequence();
  seq->SetTarget(target);
  for (const auto& p : positions) {
    auto move = engine::Tweens::Move(target, p, time);
    move->SetEase(engine::Ease::Linear);
    seq->Append(move);
  }
  // Set on the sequence, not on a move, so three points at 0.5 s each give one call after 1.5 s.
  CompleteOnce(*seq, std::move(func));
}

DoTWeenHelper::TweenPtr DoTWeenHelper::DoLocalMove(const Target& target, engine::Vec3 endValue, float time,
                                                   luab::FunctionRef func, int types) {
  auto t = engine::Tweens::LocalMove(Checked(target), endValue, time);
  if (types != 0) t->SetEase(engine::Ease::Linear);
  CompleteOnce(*t, std::move(func));
  return t;
}

DoTWeenHelper::TweenPtr DoTWeenHelper::DOScale(const Target& target, engine::Vec3 endValue, float time,
                                               luab::FunctionRef func) {
  auto t = engine::Tweens::Scale(Checked(target), endValue, time);
  CompleteOnce(*t, std::move(func));
  return t;
}

DoTWeenHelper::TweenPtr DoTWeenHelper::DoColor(const engine::Ptr<engine::Graphic>& img, engine::Color endValue,
                                               float time, luab::FunctionRef func) {
  if (!img) throw luab::Error("graphic is nil or destroyed");
  auto t = engine::Tweens::Colour(img, endValue, time);
  CompleteOnce(*t, std::move(func));
  return t;
}

// A null target is ignored here, whereas the makers throw.
void DoTWeenHelper::Stop(const Target& target) {
  if (target.IsNull()) return;
  engine::Engine::Current().tweens().KillTarget(target.get());
}

void DoTWeenHelper::StopAll() { engine::Engine::Current().tweens().KillAll(); }

}  // namespace AppFramework
