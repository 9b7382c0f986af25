// How the event-forwarding components call their script functions. From the engine's dispatch a
// script error is logged (there is no calling script to raise it to) and stops the rest of that
// event's callbacks; from a script calling an entry point directly it is raised to that script.
#pragma once
#include <utility>

#include "platform/lua/Reference.h"

namespace AppFramework {

enum class CallMode { Dispatch, Script };

// Calls fn when it is live; false when a script error stopped the event.
template <class... A>
bool CallLive(const luab::FunctionRef& fn, CallMode mode, A&&... args) {
  if (!fn.IsSet()) return true;
  if (mode == CallMode::Script) return fn.CallChecked(std::forward<A>(args)...);
  return fn.Call(std::forward<A>(args)...);
}

}  // namespace AppFramework
