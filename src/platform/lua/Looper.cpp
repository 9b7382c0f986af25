// The looper: one protected call into the start-up script's raise function per event and frame.
#include "platform/lua/Looper.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/lua/State.h"

namespace luab {

// Shutdown comes first, so a failed start leaves no functions of an earlier state behind and
// Running() stays false. The clones give the looper references of its own to release.
void Looper::SetState(State& state) {
  Shutdown();
  if (!state.Started() && !state.Start()) {
    engine::Log::Error("LuaLooper: the interpreter's start-up script failed; no per-frame events");
    return;
  }
  update_ = state.BeatRaiser(Beat::Update).Clone();
  late_ = state.BeatRaiser(Beat::LateUpdate).Clone();
  fixed_ = state.BeatRaiser(Beat::FixedUpdate).Clone();
}

void Looper::Shutdown() {
  update_.Release();
  late_.Release();
  fixed_.Release();
}

void Looper::Update() { update_.Call(engine::Time::deltaTime()); }

void Looper::LateUpdate() { late_.Call(engine::Time::deltaTime()); }

// Without a current engine there is no fixed step to read, so listeners get 0.0.
void Looper::FixedUpdate() {
  auto* e = engine::Engine::TryCurrent();
  fixed_.Call(e ? e->fixedDeltaTime() : 0.0);
}

}  // namespace luab
