// The routine bridge: engine routines that wait and then call back or resume a Lua coroutine.
#include "platform/lua/RoutineBridge.h"

#include <functional>

#include "platform/engine/Log.h"
#include "platform/lua/Binder.h"
#include "platform/lua/Error.h"
#include "platform/lua/State.h"

namespace luab {
namespace detail {

// Runs script waits and script coroutines as engine routines on a host component. Scripts and the
// running routine share one RoutineShared, which a ScriptRoutine handle wraps. WaitThen awaits one
// wait and then calls a function; Drive resumes a Lua coroutine, reads the wait it yielded, awaits
// that and resumes again until the coroutine returns, fails or is stopped. The embedded script
// builds the global functions on four C closures and marks its yields with the address of kToken,
// which Drive looks for. Stopping sets a flag and releases the thread, and both routines test the
// flag after an await before they run script code.
struct RoutineShared {
  engine::Ptr<engine::Component> host;
  // Assigned when StartCoroutine returns, so it is still empty while the first step runs; it stays
  // empty for a routine handed out by TakeRoutine.
  engine::Coroutine running;
  Ref thread;                  // the driven coroutine (none for a plain wait)
  lua_State* T = nullptr;      // valid while thread is set
  // Arguments that Wrap has already moved onto T; only the first resume passes them.
  int initialArgs = 0;
  bool started = false;
  bool stopped = false;
  bool finished = false;

  // The last test covers an engine routine that ended without setting finished.
  bool Done() const { return finished || stopped || (started && running && running.IsDone()); }
};

}  // namespace detail

namespace {
using detail::RoutineShared;

// Its value is never read. The address, passed to the script as light userdata, is the mark, so
// other values a script yields are not taken for a wait.
char kToken;  // first value a bridge wait yields

// The numbers must match SECONDS to FRAME in kBridgeScript, which passes them as plain numbers.
enum WaitKind { kSeconds = 1, kFixed = 2, kEndOfFrame = 3, kUntil = 4, kFrame = 5 };

struct Wait {
  // The default is a wait of one frame, which Drive keeps for yields that do not carry the token.
  int kind = kFrame;
  double seconds = 0;
  FunctionRef predicate;
  std::shared_ptr<RoutineShared> other;
};

// The host the bridge of a state runs its routines on (upvalue of the bridge's functions).
struct BridgeHost {
  engine::Ptr<engine::Component> host;
};

// Reads the wait description kind, arg at kindIdx, kindIdx + 1 of L.
Wait ReadWait(lua_State* L, int kindIdx) {
  Wait w;
  // A value that is not a number reads as 0, which the default case below turns into a one-frame
  // wait.
  w.kind = static_cast<int>(lua_tonumber(L, kindIdx));
  int arg = kindIdx + 1;
  switch (w.kind) {
    case kSeconds: w.seconds = lua_tonumber(L, arg); break;
    // The registry reference is needed because Drive clears the stack of T before the wait is
    // awaited.
    case kUntil: w.predicate = FunctionRef(L, arg); break;
    case kFrame:
      // The type is tested first because Get throws on a mismatch. Yield(5) leaves other empty and
      // so waits one frame.
      if (detail::IsObject(L, arg, InfoOf<ScriptRoutine>())) w.other = Stack<ScriptRoutine>::Get(L, arg).shared();
      break;
    case kFixed:
    case kEndOfFrame: break;
    default: w.kind = kFrame;
  }
  return w;
}

// r must hold a value, so a failed call has to be ruled out first. No result counts as false;
// otherwise only nil and false do, so 0 is true.
bool Truth(const std::optional<std::vector<Value>>& r) {
  if (r->empty()) return false;
  const Value& v = (*r)[0];
  return !v.IsNil() && !(v.kind() == Value::Kind::Boolean && !v.AsBool());
}

// The condition a wait of kind kUntil or kFrame (on another routine) waits for; empty for the others.
// A failing predicate sets *failed and ends the wait.
std::function<bool()> ConditionOf(Wait& w, bool* failed) {
  if (w.kind == kUntil) {
    // w and failed are captured by address and must outlive the awaiter. In WaitThen and Drive
    // they live in the coroutine frame, which lasts across the co_await.
    return [&w, failed] {
      auto r = w.predicate.CallValues({});
      if (!r) *failed = true;
      // A failure also returns true, since the await has to end before the routine can look at
      // failed. The short circuit keeps Truth from reading an empty r.
      return *failed || Truth(r);
    };
  }
  // Holds the state of the other routine itself, so the test still works after the script has
  // dropped its handle.
  if (w.kind == kFrame && w.other) return [o = w.other] { return o->Done(); };
  return {};
}

// Awaits one wait. The awaiters are named locals: GCC 12 destroys some temporaries of a co_await
// expression twice.
#define LUAB_AWAIT_WAIT(w, failed)                                         \
  switch ((w).kind) {                                                      \
    case kSeconds: {                                                       \
      engine::WaitForSeconds awaiter((w).seconds);                         \
      co_await awaiter;                                                    \
      break;                                                               \
    }                                                                      \
    case kFixed: {                                                         \
      engine::WaitForFixedUpdate awaiter;                                  \
      co_await awaiter;                                                    \
      break;                                                               \
    }                                                                      \
    case kEndOfFrame: {                                                    \
      engine::EndOfFrame awaiter;                                          \
      co_await awaiter;                                                    \
      break;                                                               \
    }                                                                      \
    default:                                                               \
      if (auto condition = ConditionOf((w), &(failed))) {                  \
        engine::WaitUntil awaiter(std::move(condition));                   \
        co_await awaiter;                                                  \
      } else {                                                             \
        engine::NextFrame awaiter;                                         \
        co_await awaiter;                                                  \
      }                                                                    \
  }

// The parameters are taken by value so that they live in the coroutine frame; references would
// dangle after the first suspension.
engine::Routine WaitThen(std::shared_ptr<RoutineShared> s, Wait w, FunctionRef then) {
  bool failed = false;
  LUAB_AWAIT_WAIT(w, failed)
  if (!s->stopped && !failed) then.Call();
  // Set after the callback, so finished is still false while it runs. It is also set when a failed
  // predicate kept the callback from being called.
  s->finished = true;
}

// Logs the error that ended the coroutine T (its value on T's top) with T's traceback. T cannot run
// any more, so the report (which may call a __tostring) runs on a fresh thread.
void ReportDeadCoroutine(lua_State* T) {
  // A coroutine that died of a stack overflow may have no room left for the pushes below.
  if (!lua_checkstack(T, 3)) {
    engine::Log::Error("a script routine failed (no stack left to report its error)");
    return;
  }
  // S stays on the stack of T until the pop at the end, which keeps it from being collected while
  // it runs the report.
  lua_State* S = lua_newthread(T);
  // Builds the call LogCoroutineError(T, error) on S: the function first, then T itself, then a
  // copy of the error value, each moved over with lua_xmove.
  lua_pushcfunction(S, detail::LogCoroutineError);
  lua_pushthread(T);
  lua_xmove(T, S, 1);
  lua_pushvalue(T, -2);  // the error value, below the new thread
  lua_xmove(T, S, 1);
  if (lua_pcall(S, 2, 0, 0) != 0) engine::Log::Error("a script routine failed; its error could not be reported");
  lua_pop(T, 1);
}

// One turn of the loop is one step of the script. If it calls WaitForSeconds(2) once, the first
// resume yields the token, 1 and 2, two seconds are awaited, the second resume gives status 0 and
// the loop ends.
engine::Routine Drive(std::shared_ptr<RoutineShared> s) {
  int nargs = s->initialArgs;
  for (;;) {
    // This also runs after each await. StopCoroutine may have released the thread or the state may
    // have closed in the meantime, and T must not be touched then.
    if (s->stopped || !s->thread.IsSet()) break;
    lua_State* T = s->T;
    int status = lua_resume(T, nargs);
    // Later resumes pass nothing, so wait functions return no values to the script.
    nargs = 0;
    if (status == 0) break;  // returned
    if (status != LUA_YIELD) {
      if (detail::CoreOf(T)->L) ReportDeadCoroutine(T);
      break;
    }
    Wait w;
    // A plain coroutine.yield(), or one with values of its own, fails this test and keeps the
    // default Wait, so it is resumed one frame later.
    if (lua_gettop(T) >= 2 && lua_type(T, 1) == LUA_TLIGHTUSERDATA && lua_touserdata(T, 1) == &kToken)
      w = ReadWait(T, 2);
    lua_settop(T, 0);
    if (s->stopped) break;
    bool failed = false;
    LUAB_AWAIT_WAIT(w, failed)
    if (failed) break;
  }
  s->finished = true;
  // Drops the registry's hold on the coroutine, so it can be collected once no script refers to
  // it.
  s->thread.Release();
}

// Reads upvalue 1, so it works only in closures that RegisterRoutineBridge made with a BridgeHost.
// It throws, so callers run it inside Protect.
engine::Ptr<engine::Component> LiveHost(lua_State* L) {
  auto& bridge = Stack<BridgeHost>::Get(L, lua_upvalueindex(1));
  if (!bridge.host || !bridge.host->isActiveAndEnabled())
    throw Error("the routine host component is destroyed or inactive");
  return bridge.host;
}

// _wait(kind, arg, f): a routine that waits, then calls f; returns its handle.
int StartWait(lua_State* L) {
  return detail::Protect(L, [L] {
    auto host = LiveHost(L);
    Wait w = ReadWait(L, 1);
    // With nil this is an unset reference, whose Call does nothing when the wait ends.
    FunctionRef then = Stack<FunctionRef>::Get(L, 3);
    auto s = std::make_shared<RoutineShared>();
    s->host = host;
    s->started = true;
    // The handle is pushed before the routine starts, so if making it throws, no wait is left
    // running.
    Stack<ScriptRoutine>::Push(L, ScriptRoutine(s));
    s->running = host->StartCoroutine(WaitThen(s, std::move(w), std::move(then)));
    return 1;
  });
}

// _wrap(co, ...): a handle for a coroutine not started yet; the extra arguments go to its first resume.
int Wrap(lua_State* L) {
  return detail::Protect(L, [L] {
    auto& bridge = Stack<BridgeHost>::Get(L, lua_upvalueindex(1));
    lua_State* T = lua_tothread(L, 1);
    if (!T) throw ArgError(1, detail::Expected(L, 1, "coroutine"));
    auto s = std::make_shared<RoutineShared>();
    // The host is not tested here because nothing starts yet, and TakeRoutine may let another
    // component run the coroutine.
    s->host = bridge.host;
    // Keeps the coroutine alive for as long as T is used.
    s->thread = Ref(L, 1);
    s->T = T;
    // Counts what follows the coroutine: _wrap(co, 7, 8) gives 2.
    s->initialArgs = lua_gettop(L) - 1;
    if (s->initialArgs > 0) {
      if (!lua_checkstack(T, s->initialArgs + LUA_MINSTACK)) throw Error("too many arguments for a coroutine");
      // The arguments land above the function that coroutine.create left on T, which is the layout
      // the first lua_resume expects.
      lua_xmove(L, T, s->initialArgs);
    }
    Stack<ScriptRoutine>::Push(L, ScriptRoutine(s));
    return 1;
  });
}

// _drive(handle): starts driving its coroutine on the host; the first step runs now.
int DriveHandle(lua_State* L) {
  return detail::Protect(L, [L] {
    auto host = LiveHost(L);
    auto& h = Stack<ScriptRoutine>::Get(L, 1);
    // A copy of the shared pointer, so the state lasts even if the first step lets the handle be
    // collected.
    auto s = h.shared();
    // The second test also refuses a handle stopped before it was started, as Stop releases the
    // thread without setting started.
    if (s->started || !s->thread.IsSet()) throw Error("StartCoroutine: this coroutine was started before");
    s->host = host;
    // Set before the first step, so starting the same handle again from inside that step raises
    // the error above.
    s->started = true;
    s->running = host->StartCoroutine(Drive(s));
    return 0;
  });
}

// Takes handles only; StopCoroutine in the script first maps a coroutine to its handle.
int StopHandle(lua_State* L) {
  return detail::Protect(L, [L] {
    Stack<ScriptRoutine>::Get(L, 1).Stop();
    return 0;
  });
}

// Run with (_wait, _drive, _wrap, _stop, token, logError); logError(co, err) reports a coroutine's error.
const char* const kBridgeScript = R"lua(
local _wait, _drive, _wrap, _stop, TOKEN, logError = ...
local create, running, yield, resume, status = coroutine.create, coroutine.running, coroutine.yield, coroutine.resume, coroutine.status
local type, error, setmetatable, select = type, error, setmetatable, select
local SECONDS, FIXED, ENDFRAME, UNTIL, FRAME = 1, 2, 3, 4, 5

local driven = setmetatable({}, { __mode = "k" })   -- coroutine driven by the bridge -> its handle
local threads = setmetatable({}, { __mode = "kv" }) -- handle -> its coroutine (weak both ways: no cycle)
local pending = setmetatable({}, { __mode = "k" })  -- coroutine the script resumes itself -> its wait

local function resumer(co)
  return function()
    pending[co] = nil
    if status(co) ~= "suspended" then return end
    local ok, err = resume(co)
    if not ok then logError(co, err) end
  end
end

local function wait(name, kind, arg, f)
  if f ~= nil then
    if type(f) == "thread" then f = resumer(f)
    elseif type(f) ~= "function" then error(name .. ": function or coroutine expected, got " .. type(f), 3) end
    return _wait(kind, arg, f)
  end
  local co, main = running()
  if co == nil or main then
    error(name .. " must run inside a coroutine (StartCoroutine) or be given a function to call", 3)
  end
  if driven[co] then return yield(TOKEN, kind, arg) end
  pending[co] = _wait(kind, arg, resumer(co))
  return yield()
end

function WaitForSeconds(seconds, f)
  if type(seconds) ~= "number" then error("WaitForSeconds: number expected, got " .. type(seconds), 2) end
  return wait("WaitForSeconds", SECONDS, seconds, f)
end
function WaitForFixedUpdate(f) return wait("WaitForFixedUpdate", FIXED, nil, f) end
function WaitForEndOfFrame(f) return wait("WaitForEndOfFrame", ENDFRAME, nil, f) end
function WaitUntil(predicate, f)
  if type(predicate) ~= "function" then error("WaitUntil: function expected, got " .. type(predicate), 2) end
  return wait("WaitUntil", UNTIL, predicate, f)
end
function Yield(value, f)
  if type(value) == "thread" then value = driven[value] end
  return wait("Yield", FRAME, value, f)
end

function WrapLuaCoroutine(func, ...)
  if type(func) ~= "function" then error("WrapLuaCoroutine: function expected, got " .. type(func), 2) end
  local co = create(func)
  local h = _wrap(co, ...)
  driven[co] = h
  threads[h] = co
  return h
end

function StartCoroutine(func, ...)
  local h
  if type(func) == "function" then
    h = WrapLuaCoroutine(func, ...)
  elseif type(func) == "userdata" and threads[func] then
    h = func
  else
    error("StartCoroutine: function expected, got " .. type(func), 2)
  end
  _drive(h)
  return threads[h]
end

function StopCoroutine(x)
  if x == nil then return end
  if type(x) == "thread" then
    local h = driven[x] or pending[x]
    pending[x] = nil
    if h then _stop(h) end
  else
    _stop(x)
  end
end
)lua";

}  // namespace

bool ScriptRoutine::IsDone() const { return shared_->Done(); }

void ScriptRoutine::Stop() {
  auto& s = *shared_;
  if (s.stopped) return;
  // Set first because a Stop from within the first step finds running still empty; then this flag
  // alone tells Drive to end.
  s.stopped = true;
  if (s.host && s.running) s.host->StopCoroutine(s.running);
  s.thread.Release();
}

// The caller starts the routine, so running is never set on this path. Stop then takes effect
// through the flag and the released thread, which Drive tests before its next resume.
engine::Routine ScriptRoutine::TakeRoutine() {
  auto& s = *shared_;
  if (s.started || !s.thread.IsSet()) return {};
  s.started = true;
  return Drive(shared_);
}

void RegisterRoutineBridge(State& state, const engine::Ptr<engine::Component>& host) {
  lua_State* L = state.L();
  if (!L) return;
  Class<ScriptRoutine>(L, "ScriptRoutine", Expose::None)
      .Method<&ScriptRoutine::IsDone>("IsDone")
      .Method<&ScriptRoutine::Stop>("Stop");
  Class<BridgeHost>(L, "RoutineBridgeHost", Expose::None);
  int top = lua_gettop(L);
  if (luaL_loadbuffer(L, kBridgeScript, std::char_traits<char>::length(kBridgeScript), "=luab.routines") != 0) {
    engine::Log::Error(lua_tostring(L, -1));
    lua_settop(L, top);
    return;
  }
  // Same order as the script's first four parameters: _wait, _drive, _wrap, _stop.
  lua_CFunction fns[] = {StartWait, DriveHandle, Wrap, StopHandle};
  for (lua_CFunction f : fns) {
    // Each closure gets a box of its own as upvalue 1, where LiveHost and Wrap read it.
    Stack<BridgeHost>::Push(L, BridgeHost{host});
    lua_pushcclosure(L, f, 1);
  }
  lua_pushlightuserdata(L, &kToken);
  lua_pushcfunction(L, detail::LogCoroutineError);
  // Six arguments: the four closures, the token and logError.
  state.PCall(6, 0);
  lua_settop(L, top);
}

}  // namespace luab
