// One-line tween shortcuts for the scripts: rotate, move, move through points, local move, scale and
// colour, each with an optional completion, and stopping one target's tweens or all of them.
//
// A script function given as the completion is called once, when the tween (or the sequence of
// moves) completes, and released right after. A tween that is killed never completes: its function
// is not called, and the kill releases it.
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Tween.h"
#include "platform/engine/ui/Widgets.h"
#include "platform/lua/Reference.h"

namespace AppFramework {

class DoTWeenHelper {
 public:
  using Target = engine::Ptr<engine::GameObject>;
  using TweenPtr = engine::TweenPtr;

  // Linear, full turns beyond 360 degrees, `loops` plays restarting from the start angles; the
  // callback is the tween's completion for as long as the tween lives.
  static TweenPtr DoRotate(const Target& target, engine::Vec3 endValue, float time, int loops, luab::FunctionRef callback);
  static TweenPtr DoMove(const Target& target, engine::Vec3 endValue, float time, luab::FunctionRef func);
  // One linear move per position, each lasting `time`.
  static void DoMoves(const Target& target, const std::vector<engine::Vec3>& positions, float time, luab::FunctionRef func);
  // Linear unless types is 0 (the default ease then).
  static TweenPtr DoLocalMove(const Target& target, engine::Vec3 endValue, float time, luab::FunctionRef func, int types);
  static TweenPtr DOScale(const Target& target, engine::Vec3 endValue, float time, luab::FunctionRef func);
  static TweenPtr DoColor(const engine::Ptr<engine::Graphic>& img, engine::Color endValue, float time, luab::FunctionRef func);
  // Kills the target's tweens without completing them.
  static void Stop(const Target& target);
  static void StopAll();

  // Makes func (when set) the tween's completion: called once, then released. Nothing otherwise.
  static void CompleteOnce(engine::Tween& tween, luab::FunctionRef func);
  // Makes func (when set) the tween's completion for as long as the tween holds it.
  static void CompleteEachTime(engine::Tween& tween, luab::FunctionRef func);
};

}  // namespace AppFramework
