/*
 * Takes a component through its lifecycle, logging a std::exception from a callback instead of
 * passing it on. The awoken flag opens the way to OnEnable and OnDestroy, and enabledCalled keeps
 * OnEnable and OnDisable in pairs. Destroy hands the object to the running engine, which decides
 * when RunDestroy does the teardown. Routines are kept by the engine; this code starts them or
 * marks them stopped.
 */
#include "platform/engine/Component.h"

#include <exception>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace engine {

void Component::Destroy() {
  if (IsDestroyed()) return;
  if (auto* e = Engine::TryCurrent()) {
    e->ScheduleDestroy(shared_from_this());
  } else {
    RunDestroy();
  }
}

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  RefreshEnabled();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !IsDestroyed() && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::RunAwakeIfActive() {
  if (awoken || IsDestroyed() || !gameObject_ || !gameObject_->activeInHierarchy()) return;
  // Set before the call, so an Awake that throws or comes back here is not run twice.
  awoken = true;
  try {
    Awake();
  } catch (const std::exception& ex) {
    Log::Error(TypeName() + ".Awake failed: " + ex.what());
  }
}

void Component::RefreshEnabled() {
  // Compares the wanted state with the last one reported, so a call that changes nothing runs no
  // callback.
  bool should = awoken && isActiveAndEnabled();
  if (should && !enabledCalled) {
    enabledCalled = true;
    try {
      OnEnable();
    } catch (const std::exception& ex) {
      Log::Error(TypeName() + ".OnEnable failed: " + ex.what());
    }
  } else if (!should && enabledCalled) {
    enabledCalled = false;
    try {
      OnDisable();
    } catch (const std::exception& ex) {
      Log::Error(TypeName() + ".OnDisable failed: " + ex.what());
    }
  }
}

void Component::RunDestroy() {
  if (IsDestroyed()) return;
  if (enabledCalled) {
    enabledCalled = false;
    try {
      OnDisable();
    } catch (const std::exception& ex) {
      Log::Error(TypeName() + ".OnDisable failed: " + ex.what());
    }
  }
  StopAllCoroutines();
  if (awoken) {
    try {
      OnDestroy();
    } catch (const std::exception& ex) {
      Log::Error(TypeName() + ".OnDestroy failed: " + ex.what());
    }
  }
  StopAllCoroutines();  // OnDestroy may have started one
  // Comes after the callbacks, so OnDisable and OnDestroy still see a component that is not
  // destroyed.
  MarkDestroyed();
  handlers_.clear();
  if (gameObject_ && !gameObject_->IsDestroyed()) gameObject_->DetachComponent(this);
}

Coroutine Component::StartCoroutine(Routine routine) {
  auto h = routine.Release();
  if (!h) return {};
  if (IsDestroyed() || !isActiveAndEnabled()) {
    // An inactive component cannot run routines.
    Log::Warning("StartCoroutine on inactive " + TypeName() + (gameObject_ ? " of " + gameObject_->name() : ""));
    // Release() left the handle with this function, so the coroutine frame must be freed here.
    h.destroy();
    return {};
  }
  return detail::StartRoutine(this, h);
}

void Component::StopCoroutine(const Coroutine& c) {
  // Only marks the routine; the engine's sweep frees its frame later.
  if (c.state() && c.state()->owner == this) c.state()->stopped = true;
}

void Component::StopAllCoroutines() {
  if (auto* e = Engine::TryCurrent()) e->StopRoutinesOf(this);
}

bool Component::HandleMessage(const std::string& method, const std::string& arg) {
  auto it = handlers_.find(method);
  if (it == handlers_.end()) return false;
  auto handler = it->second;  // the handler may replace itself
  try {
    handler(arg);
  } catch (const std::exception& ex) {
    Log::Error(TypeName() + "." + method + " failed: " + ex.what());
  }
  return true;
}

}  // namespace engine
