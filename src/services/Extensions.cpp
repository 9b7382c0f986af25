#include "services/Extensions.h"

#include <cmath>
#include <deque>
#include <mutex>
#include <regex>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Widgets.h"
#include "platform/lua/Error.h"
#include "services/SocketEvent.h"
#include "ui/DoTWeenHelper.h"
#include "ui/SmallComponents.h"

namespace AppFramework {

namespace {
template <class P>
const P& Live(const P& p, const char* what) {
  if (!p) throw luab::Error(std::string(what) + " is nil or destroyed");
  return p;
}
}  // namespace

void AnimatorExt::OnEvent(const engine::Ptr<engine::Animator>& animator, luab::FunctionRef func) {
  auto relay = Live(animator, "animator")->GetComponent<AnimatorEvent>();
  if (!relay) return;
  auto f = std::make_shared<luab::FunctionRef>(std::move(func));
  relay->onEvent = [f](int value) { f->Call(value); };
}

void ScrollRectExt::OnValueChange(const engine::Ptr<engine::ScrollRect>& scroll, luab::FunctionRef func) {
  auto f = std::make_shared<luab::FunctionRef>(std::move(func));
  Live(scroll, "scroll view")->onValueChanged.AddListener([f](engine::Vec2 p) { f->Call(p); });
}

void TransformExt::DoMove(const engine::Ptr<engine::GameObject>& t, engine::Vec3 endValue, float time,
                          luab::FunctionRef func) {
  auto tween = engine::Tweens::Move(Live(t, "transform"), endValue, time);
  DoTWeenHelper::CompleteOnce(*tween, std::move(func));
}

void TransformExt::LookAtX(const engine::Ptr<engine::GameObject>& t, engine::Vec3 position) {
  const engine::Vec3 at = Live(t, "transform")->position();
  const float angle = std::atan2(position.y - at.y, position.x - at.x) * kRadToDeg;
  // The engine keeps no rotations of parents in world placement: the world rotation is the object's own.
  t->localEulerAngles = {0, 0, angle};
}

void TransformExt::ResetInsetAndSizeFromParentEdge(const engine::Ptr<engine::GameObject>& t) {
  auto rt = Live(t, "transform")->GetComponent<engine::RectTransform>();
  if (!rt) return;
  // Inset 0 and size 0 from the bottom, top, left and right edges: each pins its axis's anchors to
  // that edge and leaves the position and size 0; then the anchors stretch over the whole parent.
  rt->anchorMin = {1, 1};
  rt->anchorMax = {1, 1};
  rt->anchoredPosition = {0, 0};
  rt->sizeDelta = {0, 0};
  rt->anchorMax = {1, 1};
  rt->anchorMin = {0, 0};
  t->localScale = engine::Vec3::One();
}

void TweenerExt::RegComplete(const engine::TweenPtr& tween, luab::FunctionRef func) {
  DoTWeenHelper::CompleteEachTime(*Live(tween, "tween"), std::move(func));
}

void TweenerExt::RegCompleteDispose(const engine::TweenPtr& tween, luab::FunctionRef func) {
  DoTWeenHelper::CompleteOnce(*Live(tween, "tween"), std::move(func));
}

std::shared_ptr<engine::SkeletonAnimationClip> SkeletonExt::FindAnimation(const engine::Ptr<engine::SkeletonAnimation>& s,
                                                                          const std::string& name) {
  auto data = Live(s, "skeleton animation")->skeletonData();
  if (!data) throw luab::Error("skeleton animation has no skeleton data");
  return data->FindAnimation(name);
}

std::vector<std::string> SkeletonExt::FindAnimations(const engine::Ptr<engine::SkeletonGraphic>& g,
                                                     const std::string& regex) {
  auto data = Live(g, "skeleton graphic")->skeletonData();
  if (!data) throw luab::Error("skeleton graphic has no skeleton data");
  std::regex pattern;
  try {
    pattern = std::regex(regex);
  } catch (const std::regex_error& e) {
    throw luab::Error("not a regular expression: " + regex);
  }
  std::vector<std::string> out;
  for (const auto& a : data->animations)
    if (a && std::regex_search(a->name, pattern)) out.push_back(a->name);
  return out;
}

void SkeletonExt::Clear(const std::shared_ptr<engine::AnimationState>& state) {
  Live(state, "animation state")->ClearListeners();
  state->ClearTracks();
}

// ---- websocket events to the main thread ----
namespace {
// Filled by the client's I/O thread, drained by a frame hook on the main thread. The script function
// lives in the hook alone, so it is only ever called and released on the main thread.
struct Relay {
  using Call = std::function<void(const luab::FunctionRef&)>;
  std::mutex m;
  std::deque<Call> pending;
  void Post(Call call) {
    std::lock_guard<std::mutex> lock(m);
    pending.push_back(std::move(call));
  }
  std::deque<Call> Take() {
    std::lock_guard<std::mutex> lock(m);
    return std::exchange(pending, {});
  }
};

std::weak_ptr<Relay> NewRelay(luab::FunctionRef func, std::weak_ptr<engine::WebSocket> client) {
  auto relay = std::make_shared<Relay>();
  auto f = std::make_shared<luab::FunctionRef>(std::move(func));
  auto& engine = engine::Engine::Current();
  auto id = std::make_shared<int>(0);
  *id = engine.AddFrameHook(engine::FramePhase::BeforeUpdate, [relay, f, client, id, &engine] {
    for (auto& call : relay->Take()) call(*f);
    // A client that is gone raises nothing more: its function goes with the hook.
    if (client.expired()) engine.RemoveFrameHook(*id);
  });
  return relay;
}

template <class Make>
void Listen(const SocketExt::WS& ws, luab::FunctionRef func, Make make) {
  if (!ws) throw luab::Error("websocket client is nil");
  if (!func) return;
  std::weak_ptr<engine::WebSocket> self = ws;
  ws->AddListeners(make(NewRelay(std::move(func), self), self));
}
}  // namespace

void SocketExt::AddOnOpen(const WS& ws, luab::FunctionRef func) {
  Listen(ws, std::move(func), [](std::weak_ptr<Relay> relay, std::weak_ptr<engine::WebSocket> self) {
    engine::WebSocket::Handlers h;
    h.opened = [relay, self] {
      if (auto r = relay.lock()) r->Post([client = self.lock()](const luab::FunctionRef& f) { f.Call(client); });
    };
    return h;
  });
}

void SocketExt::AddOnMessage(const WS& ws, luab::FunctionRef func) {
  Listen(ws, std::move(func), [](std::weak_ptr<Relay> relay, std::weak_ptr<engine::WebSocket> self) {
    engine::WebSocket::Handlers h;
    h.message = [relay, self](const std::string& data, bool binary) {
      if (auto r = relay.lock())
        r->Post([client = self.lock(), text = SocketMessageData(data, binary)](const luab::FunctionRef& f) {
          f.Call(text, client);
        });
    };
    return h;
  });
}

void SocketExt::AddOnError(const WS& ws, luab::FunctionRef func) {
  Listen(ws, std::move(func), [](std::weak_ptr<Relay> relay, std::weak_ptr<engine::WebSocket> self) {
    engine::WebSocket::Handlers h;
    h.error = [relay, self](const std::string& error) {
      if (auto r = relay.lock())
        r->Post([client = self.lock(), error](const luab::FunctionRef& f) { f.Call(error, client); });
    };
    return h;
  });
}

void SocketExt::AddOnClose(const WS& ws, luab::FunctionRef func) {
  Listen(ws, std::move(func), [](std::weak_ptr<Relay> relay, std::weak_ptr<engine::WebSocket> self) {
    engine::WebSocket::Handlers h;
    h.closed = [relay, self](uint16_t code, const std::string& reason) {
      if (auto r = relay.lock())
        r->Post([client = self.lock(), code, reason](const luab::FunctionRef& f) { f.Call(static_cast<int>(code), reason, client); });
    };
    return h;
  });
}

}  // namespace AppFramework
