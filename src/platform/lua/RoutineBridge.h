// The routine bridge: script waits (seconds, frames, fixed steps, end of frame, conditions) run as
// engine routines on a host component and resume Lua coroutines when they are over.
//
// Script side (globals):
//   co = StartCoroutine(func, ...)     runs func as a coroutine, its first step at once; returns it
//   WaitForSeconds(s) / WaitForFixedUpdate() / WaitForEndOfFrame() / WaitUntil(pred) / Yield(value)
//       inside such a coroutine: suspend it until the wait is over (Yield waits one frame, or until a
//       started coroutine given as value has ended)
//   WaitForSeconds(s, f) / WaitForFixedUpdate(f) / WaitForEndOfFrame(f) / WaitUntil(pred, f) / Yield(v, f)
//       anywhere: after the wait, call f (a function) or resume f (a coroutine); returns a routine handle
//   StopCoroutine(x)                   x: a coroutine or a handle; it is never resumed again
//   WrapLuaCoroutine(func, ...)        a handle for func as a routine not started yet (StartCoroutine(h),
//                                      or C++ ScriptRoutine::TakeRoutine)
// Every wait yields from Lua (coroutine.yield in the bridge's own script); the engine routine resumes
// the coroutine with lua_resume, so no yield ever crosses a C call.
#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/lua/Reference.h"

namespace luab {

class State;

namespace detail {
struct RoutineShared;
}

// A started wait or script coroutine, as the scripts hold it.
class ScriptRoutine {
 public:
  explicit ScriptRoutine(std::shared_ptr<detail::RoutineShared> shared) : shared_(std::move(shared)) {}
  // Finished, failed or stopped.
  bool IsDone() const;
  void Stop();
  // The engine routine that drives a coroutine made by WrapLuaCoroutine, to start on any component.
  // Once: later calls (or a coroutine already started) give an empty routine.
  engine::Routine TakeRoutine();
  const std::shared_ptr<detail::RoutineShared>& shared() const { return shared_; }

 private:
  std::shared_ptr<detail::RoutineShared> shared_;
};

// Registers the bridge's globals in state, bound to host: the waits run as routines on it and stop
// when it is destroyed.
void RegisterRoutineBridge(State& state, const engine::Ptr<engine::Component>& host);

}  // namespace luab
