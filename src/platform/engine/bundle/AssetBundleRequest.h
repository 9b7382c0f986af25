// Asynchronous bundle opens and asset loads. Each completes in a later frame, from the engine's
// frame hook (before Update), so a routine awaiting it resumes in that frame's routine phase:
//
//   auto req = engine::AssetBundle::LoadFromFileAsync(path);
//   co_await req;
//   if (auto bundle = req->assetBundle()) ...
#pragma once
#include <concepts>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Routine.h"
#include "platform/engine/bundle/AssetBundle.h"

namespace engine {

class BundleOperation {
 public:
  virtual ~BundleOperation() = default;
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.f : 0.f; }

 private:
  friend class AssetBundle;
  // Runs `work` in the next frame of the current engine, then marks the operation done.
  static void Schedule(const std::shared_ptr<BundleOperation>& op, std::function<void()> work);
  bool done_ = false;
};

class AssetBundleCreateRequest : public BundleOperation {
 public:
  // Null until done, and after a failed open.
  Ptr<AssetBundle> assetBundle() const { return bundle_; }

 private:
  friend class AssetBundle;
  Ptr<AssetBundle> bundle_;
};

class AssetBundleRequest : public BundleOperation {
 public:
  // The loaded asset; for a load of all assets, the first of them.
  Ptr<Object> asset() const { return assets_.empty() ? Ptr<Object>() : assets_.front(); }
  const std::vector<Ptr<Object>>& allAssets() const { return assets_; }

 private:
  friend class AssetBundle;
  std::vector<Ptr<Object>> assets_;
};

struct BundleOperationAwaiter : WaitAwaiterBase {
  std::shared_ptr<BundleOperation> op;
  bool await_ready() const { return !op || op->isDone(); }
  void await_suspend(Routine::Handle h);
};

template <class Op>
  requires std::derived_from<Op, BundleOperation>
BundleOperationAwaiter operator co_await(const std::shared_ptr<Op>& op) {
  return BundleOperationAwaiter{{}, op};
}

}  // namespace engine
