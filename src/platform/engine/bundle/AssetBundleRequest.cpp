/*
 * Defers bundle opens and asset loads to a later frame: each async call creates a request, gives
 * Schedule a closure that fills it, and returns at once. The closure runs inside a BeforeUpdate
 * hook, so the load itself still takes up that frame's time. A routine waits through a condition
 * that polls isDone.
 */
#include "platform/engine/bundle/AssetBundleRequest.h"

#include "platform/engine/Engine.h"

namespace engine {

void BundleOperation::Schedule(const std::shared_ptr<BundleOperation>& op, std::function<void()> work) {
  Engine& engine = Engine::Current();
  long long startFrame = engine.frameCount();
  // The id exists only after AddFrameHook returns, yet the hook needs it to remove itself, so both
  // sides share this int.
  auto hookId = std::make_shared<int>(0);
  // The hook owns the operation until it has run; it removes itself afterwards.
  *hookId = engine.AddFrameHook(FramePhase::BeforeUpdate, [&engine, startFrame, hookId, op, work = std::move(work)] {
    // Work scheduled in frame 10 is held back while the count is 10 and runs from 11 on.
    if (op->done_ || engine.frameCount() <= startFrame) return;
    work();
    op->done_ = true;
    engine.RemoveFrameHook(*hookId);
  });
}

void BundleOperationAwaiter::await_suspend(Routine::Handle h) {
  Record(h, WaitKind::Condition);
  h.promise().state->condition = [op = op] { return op->isDone(); };
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
  auto req = std::make_shared<AssetBundleCreateRequest>();
  // The raw pointer stays valid because the hook that holds this closure also holds the request as
  // `op`.
  BundleOperation::Schedule(req, [r = req.get(), path] { r->bundle_ = LoadFromFile(path); });
  return req;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromMemoryAsync(std::string bytes, const std::string& label) {
  auto req = std::make_shared<AssetBundleCreateRequest>();
  // std::function needs a copyable closure whose captures are const here; a shared string can
  // still be moved from.
  auto data = std::make_shared<std::string>(std::move(bytes));
  BundleOperation::Schedule(req, [r = req.get(), data, label] { r->bundle_ = LoadFromMemory(std::move(*data), label); });
  return req;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(const std::string& assetName, AssetType type) {
  auto req = std::make_shared<AssetBundleRequest>();
  // The closure shares ownership of the bundle until it runs. If the bundle is unloaded by then,
  // LoadAsset logs an error and the request finishes empty.
  BundleOperation::Schedule(req, [r = req.get(), self = Self<AssetBundle>().shared(), assetName, type] {
    if (auto obj = self->LoadAsset(assetName, type)) r->assets_.push_back(obj);
  });
  return req;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync(AssetType type) {
  auto req = std::make_shared<AssetBundleRequest>();
  BundleOperation::Schedule(req, [r = req.get(), self = Self<AssetBundle>().shared(), type] {
    r->assets_ = self->LoadAllAssets(type);
  });
  return req;
}

}  // namespace engine
