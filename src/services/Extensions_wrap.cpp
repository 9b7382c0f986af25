// The Ext.* classes, and their operations as methods of the engine objects they extend.
#include <optional>

#include "platform/lua/Binder.h"
#include "services/Extensions.h"
#include "services/SocketEvent.h"

namespace AppFramework {

namespace {
using Fn = std::optional<luab::FunctionRef>;
luab::FunctionRef Take(Fn& f) { return f ? std::move(*f) : luab::FunctionRef(); }

void OnEvent(engine::Ptr<engine::Animator> a, Fn f) { AnimatorExt::OnEvent(a, Take(f)); }
void OnValueChange(engine::Ptr<engine::ScrollRect> s, Fn f) { ScrollRectExt::OnValueChange(s, Take(f)); }
void DoMove(engine::Ptr<engine::GameObject> t, engine::Vec3 end, float time, Fn f) { TransformExt::DoMove(t, end, time, Take(f)); }
void LookAtX(engine::Ptr<engine::GameObject> t, engine::Vec3 p) { TransformExt::LookAtX(t, p); }
void ResetInset(engine::Ptr<engine::GameObject> t) { TransformExt::ResetInsetAndSizeFromParentEdge(t); }
void RegComplete(engine::TweenPtr t, Fn f) { TweenerExt::RegComplete(t, Take(f)); }
void RegCompleteDispose(engine::TweenPtr t, Fn f) { TweenerExt::RegCompleteDispose(t, Take(f)); }
std::shared_ptr<engine::SkeletonAnimationClip> FindAnimation(engine::Ptr<engine::SkeletonAnimation> s, const std::string& n) {
  return SkeletonExt::FindAnimation(s, n);
}
std::vector<std::string> FindAnimations(engine::Ptr<engine::SkeletonGraphic> g, const std::string& r) {
  return SkeletonExt::FindAnimations(g, r);
}
void Clear(std::shared_ptr<engine::AnimationState> s) { SkeletonExt::Clear(s); }
void AddOnOpen(SocketExt::WS ws, Fn f) { SocketExt::AddOnOpen(ws, Take(f)); }
void AddOnMessage(SocketExt::WS ws, Fn f) { SocketExt::AddOnMessage(ws, Take(f)); }
void AddOnError(SocketExt::WS ws, Fn f) { SocketExt::AddOnError(ws, Take(f)); }
void AddOnClose(SocketExt::WS ws, Fn f) { SocketExt::AddOnClose(ws, Take(f)); }
}  // namespace

void Register_Extensions(lua_State* L) {
  Register_SocketEvent(L);  // Engine.WebSocket, which SocketExt extends
  Register_PlayerPrefsX(L);
  luab::Class<AnimatorExt>(L, "Ext.AnimatorExt", luab::Expose::PathOnly).Static<&OnEvent>("OnEvent");
  luab::Class<engine::Animator>(L, "Engine.Animator", luab::Expose::PathOnly).Method<&OnEvent>("OnEvent");

  luab::Class<ScrollRectExt>(L, "Ext.ScrollRectExt", luab::Expose::PathOnly).Static<&OnValueChange>("OnValueChange");
  luab::Class<engine::ScrollRect>(L, "Engine.UI.ScrollRect", luab::Expose::PathOnly).Method<&OnValueChange>("OnValueChange");

  luab::Class<TransformExt>(L, "Ext.TransformExt", luab::Expose::PathOnly)
      .Static<&DoMove>("DoMove")
      .Static<&LookAtX>("LookAtX")
      .Static<&ResetInset>("ResetInsetAndSizeFromParentEdge");
  luab::Class<engine::GameObject>(L, "Engine.GameObject", luab::Expose::PathOnly)
      .Method<&DoMove>("DoMove")
      .Method<&LookAtX>("LookAtX")
      .Method<&ResetInset>("ResetInsetAndSizeFromParentEdge");

  luab::Class<TweenerExt>(L, "Ext.TweenerExt", luab::Expose::PathOnly)
      .Static<&RegComplete>("RegComplete")
      .Static<&RegCompleteDispose>("RegCompleteDispose");
  luab::Class<engine::Tween>(L, "Engine.Tween", luab::Expose::PathOnly)
      .Method<&RegComplete>("RegComplete")
      .Method<&RegCompleteDispose>("RegCompleteDispose");

  luab::Class<SkeletonExt>(L, "Ext.SkeletonExt", luab::Expose::PathOnly)
      .Static<&FindAnimation>("FindAnimation")
      .Static<&FindAnimations>("FindAnimations")
      .Static<&Clear>("Clear");
  luab::Class<engine::SkeletonAnimation>(L, "Engine.SkeletonAnimation", luab::Expose::PathOnly)
      .Method<&FindAnimation>("FindAnimation");
  luab::Class<engine::SkeletonGraphic>(L, "Engine.SkeletonGraphic", luab::Expose::PathOnly)
      .Method<&FindAnimations>("FindAnimations");
  luab::Class<engine::AnimationState>(L, "Engine.AnimationState", luab::Expose::PathOnly).Method<&Clear>("Clear");

  luab::Class<SocketExt>(L, "Ext.SocketExt", luab::Expose::PathOnly)
      .Static<&AddOnOpen>("AddOnOpen")
      .Static<&AddOnMessage>("AddOnMessage")
      .Static<&AddOnError>("AddOnError")
      .Static<&AddOnClose>("AddOnClose");
  luab::Class<engine::WebSocket>(L, "Engine.WebSocket", luab::Expose::PathOnly)
      .Method<&AddOnOpen>("AddOnOpen")
      .Method<&AddOnMessage>("AddOnMessage")
      .Method<&AddOnError>("AddOnError")
      .Method<&AddOnClose>("AddOnClose");
}

}  // namespace AppFramework
