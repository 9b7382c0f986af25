/*
 * Starts coroutine frames and records in a shared state what each one waits for. StartRoutine
 * registers that state with the engine and runs the first step; from then on each wait awaiter
 * writes its kind, frame and deadline or condition there. A nested routine that finishes hands
 * control straight back to the routine awaiting it.
 */
#include "platform/engine/Routine.h"

#include <exception>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();  // never started
}

void Routine::promise_type::unhandled_exception() {
  try {
    // Rethrown only to learn its type. The exception ends here, so the routine still reaches its
    // final suspend, counts as done and lets its parent go on.
    throw;
  } catch (const std::exception& ex) {
    Log::Error(std::string("Routine failed: ") + ex.what());
  } catch (...) {
    Log::Error("Routine failed with an unknown error");
  }
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& st = h.promise().state;
  st->done = true;
  st->wait = WaitKind::None;
  // The parent may be gone, stopped or no longer waiting for a child, and must then not be
  // resumed.
  if (auto parent = st->awaitedBy.lock(); parent && !parent->Finished() && parent->wait == WaitKind::Child) {
    parent->wait = WaitKind::None;
    parent->child.reset();
    return parent->handle;  // the caller goes on at once, as after a nested call
  }
  return std::noop_coroutine();
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
  auto parentState = parent.promise().state;
  auto childState = child.promise().state;
  auto started = detail::StartRoutine(parentState->owner, child);
  child = nullptr;
  // A child that ended within its first step had no awaitedBy to resume, so false lets the parent
  // run on without suspending.
  if (childState->Finished()) return false;
  childState->awaitedBy = parentState;
  parentState->child = childState;
  parentState->wait = WaitKind::Child;
  parentState->waitFrame = Engine::Current().frameCount();
  return true;
}

void WaitAwaiterBase::Record(Routine::Handle h, WaitKind kind) {
  auto& st = h.promise().state;
  st->wait = kind;
  st->waitFrame = Engine::Current().frameCount();
}

void WaitForSeconds::await_suspend(Routine::Handle h) {
  Record(h, WaitKind::Seconds);
  h.promise().state->until = Engine::Current().time() + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) {
  Record(h, WaitKind::RealSeconds);
  h.promise().state->until = Engine::Current().unscaledTime() + seconds;
}

void WaitUntil::await_suspend(Routine::Handle h) {
  Record(h, WaitKind::Condition);
  h.promise().state->condition = std::move(condition);
}

void WaitForCoroutine::await_suspend(Routine::Handle h) {
  Record(h, WaitKind::Condition);
  auto target_state = target.state();
  // The lambda holds the target's state itself, so the check does not depend on this awaiter.
  h.promise().state->condition = [target_state] { return !target_state || target_state->Finished(); };
}

namespace detail {
Coroutine StartRoutine(Component* owner, Routine::Handle h) {
  auto state = h.promise().state;
  state->handle = h;
  state->owner = owner;
  Engine::Current().AddRoutine(state);
  // The state must be filled in and registered before this, because the first step may already
  // record a wait or finish.
  h.resume();  // first step inside the starting call
  return Coroutine(state);
}
}  // namespace detail

}  // namespace engine
