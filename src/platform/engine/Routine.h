// Resumable per-frame routines as C++20 coroutines, started on a component.
//
//   engine::Routine Fade(...) { co_await engine::WaitForSeconds(3); ... }
//   component->StartCoroutine(Fade(...));
//
// The first step runs inside StartCoroutine. "Next frame" resumes in the next frame's routine
// phase (after Update), "end of frame" in the same frame after LateUpdate. A routine stops when
// its component is destroyed or its object deactivated.
//
// GCC 12 destroys temporaries of a co_await expression twice. Name an awaiter that holds objects
// with destructors before awaiting it: `engine::WaitUntil w(std::move(cond)); co_await w;`, and
// keep lambdas passed inline to capture only pointers and references.
#pragma once
#include <coroutine>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Component;
class Routine;
struct RoutineState;

// What a suspended routine waits for.
enum class WaitKind { None, Frame, EndOfFrame, FixedUpdate, Seconds, RealSeconds, Condition, Child };

struct RoutineState {
  std::coroutine_handle<> handle;
  Component* owner = nullptr;  // valid while the routine runs: routines stop before their owner is freed
  bool done = false;
  bool stopped = false;
  WaitKind wait = WaitKind::None;
  long long waitFrame = 0;  // frame in which the wait began
  double until = 0;
  std::function<bool()> condition;
  std::shared_ptr<RoutineState> child;
  std::weak_ptr<RoutineState> awaitedBy;
  std::string label;

  bool Finished() const { return done || stopped; }
};

// Handle to a started routine; tests and callers read whether it finished, and stop it with it.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool IsDone() const { return !state_ || state_->Finished(); }
  bool IsNull() const { return !state_; }
  const std::shared_ptr<RoutineState>& state() const { return state_; }
  explicit operator bool() const { return static_cast<bool>(state_); }

 private:
  std::shared_ptr<RoutineState> state_;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  // Gives up ownership of the coroutine frame (the scheduler takes it).
  Handle Release() {
    auto h = h_;
    h_ = nullptr;
    return h;
  }
  bool Valid() const { return static_cast<bool>(h_); }

  // Awaiting a routine runs it as a nested routine on the same component; the caller resumes when it ends.
  struct ChildAwaiter {
    Handle child;
    bool await_ready() { return !child; }
    bool await_suspend(Handle parent);
    void await_resume() {}
  };
  ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_ = nullptr;
};

// Shared part of the wait awaiters: records the wait in the routine's state.
struct WaitAwaiterBase {
  void Record(Routine::Handle h, WaitKind kind);
  void await_resume() {}
};

struct WaitForSeconds : WaitAwaiterBase {
  double seconds;
  explicit WaitForSeconds(double s) : seconds(s) {}
  bool await_ready() { return false; }
  void await_suspend(Routine::Handle h);
};

// Like WaitForSeconds but on unscaled time.
struct WaitForSecondsRealtime : WaitAwaiterBase {
  double seconds;
  explicit WaitForSecondsRealtime(double s) : seconds(s) {}
  bool await_ready() { return false; }
  void await_suspend(Routine::Handle h);
};

struct NextFrame : WaitAwaiterBase {
  bool await_ready() { return false; }
  void await_suspend(Routine::Handle h) { Record(h, WaitKind::Frame); }
};

struct EndOfFrame : WaitAwaiterBase {
  bool await_ready() { return false; }
  void await_suspend(Routine::Handle h) { Record(h, WaitKind::EndOfFrame); }
};

struct WaitForFixedUpdate : WaitAwaiterBase {
  bool await_ready() { return false; }
  void await_suspend(Routine::Handle h) { Record(h, WaitKind::FixedUpdate); }
};

// Resumes in the first routine phase (from the next frame on) where the condition holds.
struct WaitUntil : WaitAwaiterBase {
  std::function<bool()> condition;
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  bool await_ready() { return false; }
  void await_suspend(Routine::Handle h);
};

// Waits for a routine started elsewhere.
struct WaitForCoroutine : WaitAwaiterBase {
  Coroutine target;
  explicit WaitForCoroutine(Coroutine c) : target(std::move(c)) {}
  bool await_ready() { return target.IsDone(); }
  void await_suspend(Routine::Handle h);
};

namespace detail {
// Starts a routine frame on an owner: runs its first step at once. Used by Component::StartCoroutine.
Coroutine StartRoutine(Component* owner, Routine::Handle h);
}

}  // namespace engine
