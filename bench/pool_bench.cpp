// Object pool throughput: Get and Release through the pool manager, and Spawn and Despawn on a
// pool, one object each way per iteration.
#include <benchmark/benchmark.h>

#include "framework/AppFacade.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "services/Lua_ObjectPoolManager.h"

namespace {

struct Scene {
  engine::Engine engine;
  engine::Ptr<AppFramework::Lua_ObjectPoolManager> mgr;
  std::shared_ptr<AppFramework::GameObjectPool> pool;
  explicit Scene(int size) : engine(Options()) {
    engine::Log::SetPrintToStderr(false);
    auto gm = engine::GameObject::Create("GameManager");
    mgr = gm->AddComponent<AppFramework::Lua_ObjectPoolManager>();
    auto prefab = engine::GameObject::Create("Item");
    for (int i = 0; i < 3; ++i) engine::GameObject::Create("part" + std::to_string(i), prefab);
    pool = mgr->CreatePool("items", prefab, size, size);
  }
  static engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.settingsFile = "/tmp/pool-bench-prefs.json";
    return o;
  }
};

void BM_PoolGetRelease(benchmark::State& state) {
  Scene s(64);
  for (auto _ : state) {
    auto go = s.mgr->Get("items");
    s.mgr->Release("items", go);
    benchmark::DoNotOptimize(go);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_PoolSpawnDespawn(benchmark::State& state) {
  Scene s(64);
  auto first = s.pool->Spawn({});  // the template goes out; copies come and go after it
  for (auto _ : state) {
    auto go = s.pool->Spawn({1, 2, 3});
    s.pool->Despawn(go);
    benchmark::DoNotOptimize(go);
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_PoolGetRelease);
BENCHMARK(BM_PoolSpawnDespawn);

}  // namespace

BENCHMARK_MAIN();
