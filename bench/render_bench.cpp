// A canvas of 500 graphics (images of 40x40 to 200x120 pixels, a tenth of them texts) rebuilt and
// drawn into a 1920x1080 frame buffer: one iteration is one frame. Goal: 60 frames per second on
// one core. "drawOnly" draws the same canvas without rebuilding the meshes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/CanvasRenderer.h"
#include "platform/engine/ui/Widgets.h"

namespace {

constexpr int kGraphics = 500;

struct Scene {
  Scene() {
    engine::EngineOptions o;
    o.manualClock = true;
    o.builtinDir = ".";
    o.settingsFile = "/tmp/render_bench_prefs.json";
    o.device.screenWidth = 1920;
    o.device.screenHeight = 1080;
    eng = std::make_unique<engine::Engine>(o);
    auto canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::RectTransform>();
    for (int i = 0; i < kGraphics; ++i) {
      auto go = engine::GameObject::Create("g" + std::to_string(i), canvas);
      auto rt = go->AddComponent<engine::RectTransform>();
      rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
      // Position, size and colour all come from the index, so each run draws the same scene. For i
      // = 20, x is 1940 % 1800 = 140 and y is 1060 % 1000 = 60.
      rt->anchoredPosition = {static_cast<float>((i * 97) % 1800), static_cast<float>((i * 53) % 1000)};
      // Widths fall in 40 to 199 and heights in 40 to 119; i = 20 gives 180 by 60.
      rt->sizeDelta = {static_cast<float>(40 + (i * 31) % 160), static_cast<float>(40 + (i * 17) % 80)};
      engine::Graphic* g;
      // Indices 0, 10, up to 490 become texts: 50 of them against 450 images.
      if (i % 10 == 0) {
        auto t = go->AddComponent<engine::Text>();
        t->text = "Item " + std::to_string(i);
        t->fontSize = 20;
        g = t.get();
      } else {
        g = go->AddComponent<engine::Image>().get();
      }
      // Each fourth graphic gets an alpha of 0.6, so 125 of the 500 are translucent and the rest
      // opaque.
      g->color = {(i % 7) / 7.f, (i % 5) / 5.f, (i % 3) / 3.f, i % 4 == 0 ? 0.6f : 1.f};
      graphics.push_back(g);
    }
  }
  std::unique_ptr<engine::Engine> eng;
  // Non-owning pointers to components of the scene's objects, good only as long as those objects
  // exist. Being declared after eng, the list is destroyed before it.
  std::vector<engine::Graphic*> graphics;
};

void BM_RebuildAndDraw(benchmark::State& state) {
  Scene s;
  auto& fb = s.eng->frameBuffer();
  for (auto _ : state) {
    // Marking all graphics dirty before each draw is what sets this benchmark apart from
    // BM_DrawOnly; without it the later frames would have no mesh changes to handle.
    for (auto* g : s.graphics) g->SetVerticesDirty();
    auto stats = engine::CanvasRenderer::Draw(fb);
    benchmark::DoNotOptimize(stats);
  }
  // kIsRate divides the iteration count by the measured time, so 200 frames in 2 seconds show as
  // 100.
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RebuildAndDraw)->Unit(benchmark::kMillisecond);

void BM_DrawOnly(benchmark::State& state) {
  Scene s;
  auto& fb = s.eng->frameBuffer();
  // One draw ahead of the timed loop, so building the meshes for the first time does not count as
  // drawing.
  engine::CanvasRenderer::Draw(fb);
  for (auto _ : state) benchmark::DoNotOptimize(engine::CanvasRenderer::Draw(fb));
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
