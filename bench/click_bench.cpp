// A click dispatched through the event system: pointer down and up at one screen point, each with a
// raycast over 2,000 graphics, into a Lua function bound with ClickHelper; beside the same Lua
// function called directly from C++. Goal: a click under 5% of a 30 fps frame (1.67 ms).
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Widgets.h"
#include "platform/lua/EngineClasses.h"
#include "platform/lua/State.h"
#include "ui/ClickHelper.h"

namespace {

// Panels count too: 40 panels with 49 cells each make 40 x 50 = 2,000. The click target comes on
// top.
constexpr int kGraphics = 2000;

struct Scene {
  Scene() {
    engine::EngineOptions o;
    o.manualClock = true;
    o.builtinDir = ".";
    o.settingsFile = "/tmp/click_bench_prefs.json";
    eng = std::make_unique<engine::Engine>(o);
    lua = std::make_unique<luab::State>();
    luab::RegisterEngineClasses(lua->L());
    lua->DoString("clicks = 0 function OnClick() clicks = clicks + 1 end");
    lua_getglobal(lua->L(), "OnClick");
    fn = luab::FunctionRef(lua->L(), -1);
    // The function is referenced while on top of the stack, then popped to leave the stack
    // balanced.
    lua_pop(lua->L(), 1);

    es = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    auto canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    // 40 panels of 50 cells each: a 1920 x 1080 grid of overlapping images.
    int made = 0;
    for (int p = 0; p < 40 && made < kGraphics; ++p) {
      // Eight columns of 240 and five rows of 216 fill 1920 x 1080; panel 11 sits in column 3, row
      // 1, at (720, 216).
      auto panel = Box(canvas, (p % 8) * 240.f, (p / 8) * 216.f, 240, 216);
      ++made;
      // Cells are 40 x 36 on steps of 34 and 30, so neighbours overlap by 6 both ways.
      for (int c = 0; c < 49 && made < kGraphics; ++c, ++made) Box(panel, (c % 7) * 34.f, (c / 7) * 30.f, 40, 36);
    }
    // Spans 900 to 1020 by 500 to 560, so its centre is (960, 530), the point the benchmark
    // clicks. It is added to the canvas last, after the panels.
    target = Box(canvas, 900, 500, 120, 60);
    // The helper gets its own reference, leaving fn for the direct calls.
    target->AddComponent<AppFramework::ClickHelper>()->clickEvent = fn.Clone();
  }
  static engine::Ptr<engine::GameObject> Box(const engine::Ptr<engine::GameObject>& parent, float x, float y, float w,
                                             float h) {
    auto go = engine::GameObject::Create("box", parent);
    auto rt = go->AddComponent<engine::RectTransform>();
    // With anchors and pivot in one corner, x and y are plain offsets from the parent's corner and
    // sizeDelta is the plain size.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = {x, y};
    rt->sizeDelta = {w, h};
    go->AddComponent<engine::Image>();
    return go;
  }
  double Clicks() {
    lua_getglobal(lua->L(), "clicks");
    double n = lua_tonumber(lua->L(), -1);
    lua_pop(lua->L(), 1);
    return n;
  }

  // Members are destroyed in reverse order, so fn is released while its Lua state still exists.
  std::unique_ptr<engine::Engine> eng;
  std::unique_ptr<luab::State> lua;
  luab::FunctionRef fn;
  engine::Ptr<engine::EventSystem> es;
  engine::Ptr<engine::GameObject> target;
};

void BM_ClickThroughEventSystem(benchmark::State& state) {
  // Built before the loop, so the set-up is not timed.
  Scene s;
  const engine::Vec2 at{960, 530};
  for (auto _ : state) {
    s.es->Process({engine::PointerAction::Kind::Down, at});
    s.es->Process({engine::PointerAction::Kind::Up, at});
  }
  // Each down and up pair must count exactly once: 500 iterations need 500 clicks. A miss would
  // otherwise pass as a fast result.
  if (s.Clicks() != static_cast<double>(state.iterations())) state.SkipWithError("a click was lost");
  state.counters["graphics"] = kGraphics + 1;
}
BENCHMARK(BM_ClickThroughEventSystem)->Unit(benchmark::kMicrosecond);

void BM_LuaFunctionCalledDirectly(benchmark::State& state) {
  Scene s;
  // Skips the event system and its raycasts, giving the cost of the Lua call alone.
  for (auto _ : state) s.fn.Call();
  if (s.Clicks() != static_cast<double>(state.iterations())) state.SkipWithError("a call was lost");
}
BENCHMARK(BM_LuaFunctionCalledDirectly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
