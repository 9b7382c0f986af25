// Extension methods that scripts call on engine objects: animation events, scroll positions, tween
// completions, placement, skeletal animations and websocket events reach script functions. Each is
// registered as a method of the object it extends and as a static of its Ext.* class.
//
// Websocket events arrive on the client's I/O thread; the script function is called on the main
// thread, at the start of the next frame, and only the main thread ever holds or releases it; it is
// released at the first frame after the client is gone.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Animation.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Tween.h"
#include "platform/engine/net/WebSocket.h"
#include "platform/engine/ui/Controls.h"
#include "platform/lua/LuaApi.h"
#include "platform/lua/Reference.h"

namespace AppFramework {

struct AnimatorExt {
  // Sets the object's AnimatorEvent relay (when it has one) to call func(value), replacing the last.
  static void OnEvent(const engine::Ptr<engine::Animator>& animator, luab::FunctionRef func);
};

struct ScrollRectExt {
  // Adds a listener calling func(normalised position); existing listeners stay.
  static void OnValueChange(const engine::Ptr<engine::ScrollRect>& scroll, luab::FunctionRef func);
};

struct TransformExt {
  static constexpr float kRadToDeg = 57.29578f;
  // World-position tween; func (when set) is called once at the end, then released.
  static void DoMove(const engine::Ptr<engine::GameObject>& t, engine::Vec3 endValue, float time, luab::FunctionRef func);
  // Turns the object about the forward axis to face `position` in the x-y plane.
  static void LookAtX(const engine::Ptr<engine::GameObject>& t, engine::Vec3 position);
  // A UI rectangle fills its parent; objects without one are left alone.
  static void ResetInsetAndSizeFromParentEdge(const engine::Ptr<engine::GameObject>& t);
};

struct TweenerExt {
  static void RegComplete(const engine::TweenPtr& tween, luab::FunctionRef func);
  static void RegCompleteDispose(const engine::TweenPtr& tween, luab::FunctionRef func);
};

struct SkeletonExt {
  static std::shared_ptr<engine::SkeletonAnimationClip> FindAnimation(const engine::Ptr<engine::SkeletonAnimation>& s,
                                                                      const std::string& name);
  // Names of the data's animations the pattern matches (anywhere in the name), in the data's order.
  static std::vector<std::string> FindAnimations(const engine::Ptr<engine::SkeletonGraphic>& g, const std::string& regex);
  // Drops every listener of the state, then clears its tracks.
  static void Clear(const std::shared_ptr<engine::AnimationState>& state);
};

struct SocketExt {
  using WS = std::shared_ptr<engine::WebSocket>;
  static void AddOnOpen(const WS& ws, luab::FunctionRef func);       // func(ws)
  static void AddOnMessage(const WS& ws, luab::FunctionRef func);    // func(text, ws)
  static void AddOnError(const WS& ws, luab::FunctionRef func);      // func(error message, ws)
  static void AddOnClose(const WS& ws, luab::FunctionRef func);      // func(close code, reason, ws)
};

// Ext.* classes and the methods they add to the engine classes (registered before this runs).
void Register_Extensions(lua_State* L);
void Register_PlayerPrefsX(lua_State* L);

}  // namespace AppFramework
