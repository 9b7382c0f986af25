// DoTWeenHelper for the scripts: static shortcuts; instances can be made but hold nothing.
#include <optional>

#include "platform/lua/Binder.h"
#include "ui/DoTWeenHelper.h"
#include "ui/UiBindings.h"

namespace AppFramework {

namespace {
using Fn = std::optional<luab::FunctionRef>;
using H = DoTWeenHelper;
// Moves the function out, so it can be taken once per call. A missing argument becomes an unset
// reference, which CompleteOnce and CompleteEachTime ignore.
luab::FunctionRef Take(Fn& f) { return f ? std::move(*f) : luab::FunctionRef(); }

H::TweenPtr Rotate(H::Target t, engine::Vec3 end, float time, std::optional<int> loops, Fn cb) {
  // A script that leaves loops out gets one play.
  return H::DoRotate(t, end, time, loops.value_or(1), Take(cb));
}
H::TweenPtr Move(H::Target t, engine::Vec3 end, float time, Fn f) { return H::DoMove(t, end, time, Take(f)); }
void Moves(H::Target t, std::vector<engine::Vec3> points, float time, Fn f) { H::DoMoves(t, points, time, Take(f)); }
// types comes after the function, so a script can leave it out; it is then 0 and the move keeps
// the default ease.
H::TweenPtr LocalMove(H::Target t, engine::Vec3 end, float time, Fn f, std::optional<int> types) {
  return H::DoLocalMove(t, end, time, Take(f), types.value_or(0));
}
H::TweenPtr Scale(H::Target t, engine::Vec3 end, float time, Fn f) { return H::DOScale(t, end, time, Take(f)); }
H::TweenPtr Colour(engine::Ptr<engine::Graphic> img, engine::Color end, float time, Fn f) {
  return H::DoColor(img, end, time, Take(f));
}
}  // namespace

// Functions with optional arguments are bound through the wrappers above; Stop and StopAll have
// none and are bound directly.
void Register_DoTWeenHelper(lua_State* L) {
  luab::Class<DoTWeenHelper>(L, "DoTWeenHelper")
      .Constructor<>()
      .Static<&Rotate>("DoRotate")
      .Static<&Move>("DoMove")
      .Static<&Moves>("DoMoves")
      .Static<&LocalMove>("DoLocalMove")
      .Static<&Scale>("DOScale")
      .Static<&Colour>("DoColor")
      .Static<&H::Stop>("Stop")
      .Static<&H::StopAll>("StopAll");
}

}  // namespace AppFramework
