// Cost of the binder's calls against bare lua_CFunctions, and of the host's per-frame script call.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/lua/Binder.h"
#include "platform/lua/State.h"

namespace {

// Calls made inside Lua per benchmark iteration, so the lookups and the one lua_call in RunLoop
// are spread over 1000 calls. Item counts multiply by it, which makes the reported rate one of
// single calls, not of loops.
constexpr int kCallsPerLoop = 1000;

struct Counter {
  double total = 0;
  double Add(double n) { return total += n; }
  static double Sum(double a, double b) { return a + b; }
};

int BareSum(lua_State* L) {
  double a = luaL_checknumber(L, 1);
  double b = luaL_checknumber(L, 2);
  lua_pushnumber(L, a + b);
  return 1;
}

// luaL_checkudata compares the argument's metatable with the one registered as "BareCounter" and
// raises a Lua error on a mismatch, so this bare version still pays for a type check on self.
int BareAdd(lua_State* L) {
  auto* c = static_cast<Counter*>(luaL_checkudata(L, 1, "BareCounter"));
  c->total += luaL_checknumber(L, 2);
  lua_pushnumber(L, c->total);
  return 1;
}

// One state with both the bound and the bare versions, and the loops that call them.
struct Fixture {
  luab::State lua;
  Fixture() {
    engine::Log::SetPrintToStderr(false);
    lua_State* L = lua.L();
    luab::Class<Counter>(lua, "Bench.Counter").Constructor<>().Static<&Counter::Sum>("Sum").Method<&Counter::Add>("Add");
    lua_pushcfunction(L, BareSum);
    lua_setglobal(L, "BareSum");
    // The Counter is built in memory owned by Lua. It has a trivial destructor, so the metatable
    // needs no __gc entry.
    new (lua_newuserdata(L, sizeof(Counter))) Counter();
    luaL_newmetatable(L, "BareCounter");
    lua_newtable(L);
    lua_pushcfunction(L, BareAdd);
    lua_setfield(L, -2, "Add");
    // The methods table moves into the metatable's __index. The next two calls use up the
    // metatable and then the userdata, leaving the stack at the height it had before.
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "bareCounter");
    // StaticLoop gets its function as a parameter and so does no global lookup per pass, while
    // MethodLoop resolves obj:Add on each pass and so includes the __index lookup in its cost.
    lua.DoString(R"(
      boundCounter = Counter.New()
      function StaticLoop(f, n) local s = 0 for i = 1, n do s = f(s, 1) end return s end
      function MethodLoop(obj, n) local s = 0 for i = 1, n do s = obj:Add(1) end return s end
      function Frame(dt) frameTotal = (frameTotal or 0) + dt end
    )");
  }
  // Runs loop(arg, kCallsPerLoop) from C++.
  void RunLoop(const char* loop, const char* arg) {
    lua_State* L = lua.L();
    lua_getglobal(L, loop);
    lua_getglobal(L, arg);
    lua_pushinteger(L, kCallsPerLoop);
    // Takes the loop, its argument and the count, and leaves one result for the pop below. The
    // call is unprotected, so both globals must exist and the loop must not raise an error.
    lua_call(L, 2, 1);
    lua_pop(L, 1);
  }
};

Fixture& Shared() {
  // Built on the first call and kept until exit, so globals set by one benchmark, such as BoundSum
  // and frameTotal, are still there for the next.
  static Fixture f;
  return f;
}

void BM_StaticBare(benchmark::State& st) {
  for (auto _ : st) Shared().RunLoop("StaticLoop", "BareSum");
  st.SetItemsProcessed(st.iterations() * kCallsPerLoop);
}
void BM_StaticBound(benchmark::State& st) {
  lua_State* L = Shared().lua.L();
  // Copies the bound function into a global of its own, because RunLoop finds its argument by
  // global name. lua_setglobal takes the function, and the pop removes the Counter table.
  lua_getglobal(L, "Counter");
  lua_getfield(L, -1, "Sum");
  lua_setglobal(L, "BoundSum");
  lua_pop(L, 1);
  for (auto _ : st) Shared().RunLoop("StaticLoop", "BoundSum");
  st.SetItemsProcessed(st.iterations() * kCallsPerLoop);
}
void BM_MethodBare(benchmark::State& st) {
  for (auto _ : st) Shared().RunLoop("MethodLoop", "bareCounter");
  st.SetItemsProcessed(st.iterations() * kCallsPerLoop);
}
void BM_MethodBound(benchmark::State& st) {
  for (auto _ : st) Shared().RunLoop("MethodLoop", "boundCounter");
  st.SetItemsProcessed(st.iterations() * kCallsPerLoop);
}

// The host's per-frame call of a stored script function.
void BM_FrameCallBarePcall(benchmark::State& st) {
  lua_State* L = Shared().lua.L();
  lua_getglobal(L, "Frame");
  int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : st) {
    // lua_pcall consumes the function it calls, so it is pushed again from the registry for each
    // call.
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    lua_pushnumber(L, 0.016);
    // With no results requested, success leaves nothing on the stack. A failure leaves one error
    // value, which has to be popped or the stack would grow with each iteration.
    if (lua_pcall(L, 1, 0, 0) != 0) lua_pop(L, 1);
  }
  luaL_unref(L, LUA_REGISTRYINDEX, ref);
}

// The bare call with a traceback handler, as every call of the host has one.
struct BareTracebackCall {
  // Default member initializers run before the constructor body, so L is ready when the two
  // references are taken.
  lua_State* L = Shared().lua.L();
  int ref, tb;
  BareTracebackCall() {
    lua_getglobal(L, "Frame");
    ref = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    tb = luaL_ref(L, LUA_REGISTRYINDEX);
    // luaL_ref has already taken the traceback function, so what remains to pop is the debug
    // table.
    lua_pop(L, 1);
  }
  ~BareTracebackCall() {
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
    luaL_unref(L, LUA_REGISTRYINDEX, tb);
  }
  void operator()() const {
    lua_rawgeti(L, LUA_REGISTRYINDEX, tb);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    lua_pushnumber(L, 0.016);
    // The stack holds traceback, Frame and 0.016, which puts the handler at -3. It stays below the
    // call, so an error value is popped first and the handler itself by the last line.
    if (lua_pcall(L, 1, 0, -3) != 0) lua_pop(L, 1);
    lua_pop(L, 1);
  }
};
void BM_FrameCallBarePcallTraceback(benchmark::State& st) {
  BareTracebackCall call;
  for (auto _ : st) call();
}
void BM_FrameCallFunctionRef(benchmark::State& st) {
  // Looked up once outside the loop, so the timing covers the call and not the search by name.
  auto f = Shared().lua.GetFunction("Frame");
  for (auto _ : st) f.Call(0.016);
}

// FunctionRef against the bare call with a traceback handler in alternating blocks, each block timed
// on its own: the median of the block ratios holds while the machine's load changes.
void BM_FrameCallFunctionRefOverBare(benchmark::State& st) {
  // Calls per timed block, enough to make the two clock reads around a block small beside the
  // work.
  constexpr int kBlock = 256;
  auto f = Shared().lua.GetFunction("Frame");
  BareTracebackCall call;
  auto refBlock = [&] {
    for (int i = 0; i < kBlock; ++i) f.Call(0.016);
  };
  auto bareBlock = [&] {
    for (int i = 0; i < kBlock; ++i) call();
  };
  std::vector<double> ratios;
  bool refFirst = true;
  for (auto _ : st) {
    double t[2];
    // Side 0 is FunctionRef and side 1 the bare call. The order is 0, 1 when refFirst is true and
    // 1, 0 otherwise, but times are stored by side, so t[0] / t[1] is FunctionRef over bare either
    // way.
    for (int side : {refFirst ? 0 : 1, refFirst ? 1 : 0}) {
      auto start = std::chrono::steady_clock::now();
      side == 0 ? refBlock() : bareBlock();
      t[side] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    ratios.push_back(t[0] / t[1]);
    refFirst = !refFirst;
  }
  std::sort(ratios.begin(), ratios.end());
  // For an even count this takes the upper of the two middle values: with 4 ratios it is index 2.
  // A result of 1.2 means FunctionRef took 20% longer.
  st.counters["ratio"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
}

BENCHMARK(BM_StaticBare);
BENCHMARK(BM_StaticBound);
BENCHMARK(BM_MethodBare);
BENCHMARK(BM_MethodBound);
BENCHMARK(BM_FrameCallBarePcall);
BENCHMARK(BM_FrameCallBarePcallTraceback);
BENCHMARK(BM_FrameCallFunctionRef);
BENCHMARK(BM_FrameCallFunctionRefOverBare);

}  // namespace

BENCHMARK_MAIN();
