// Components for sorting, the in-game log viewer and a timeline sample.
#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/engine/Component.h"
#include "platform/engine/LogViewer.h"
#include "platform/engine/Playable.h"

namespace AppFramework {

// At its first frame, the mesh renderer of its object gets `sortingorder` (the layer is not applied).
class SortingOrderHelper : public engine::Component {
 public:
  std::string TypeName() const override { return "SortingOrderHelper"; }
  int sortingorder = 0;
  std::string layerName = "Default";
  void Start() override;
};

// With the shoot-log setting on, every error logged from its first frame on opens the in-game log
// viewer found in the scene. Lines logged on other threads open it at the next frame.
class LogMonitor : public engine::Component {
 public:
  std::string TypeName() const override { return "LogMonitor"; }
  std::string message;
  engine::Ptr<engine::LogViewer> m_rp;
  bool listening() const { return hook_ >= 0; }
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Shared {
    std::thread::id mainThread;
    std::atomic<int> pending{0};
    engine::Ptr<engine::LogViewer> viewer;
  };
  std::shared_ptr<Shared> shared_;
  int hook_ = -1;
};

// A timeline behaviour that logs each notification it receives and counts whole seconds from
// StartNum.
class PlayableTest : public engine::PlayableBehaviour {
 public:
  engine::Ptr<engine::GameObject> subtitle;
  int StartNum = 0;
  int currentNum = 0;
  double timer = 0;

  void OnGraphStart() override;
  void OnGraphStop() override;
  void OnPlayableCreate() override;
  void OnPlayableDestroy() override;
  void OnBehaviourPlay(const engine::FrameData&) override;
  void OnBehaviourPause(const engine::FrameData&) override;
  void OnBehaviourDelay(const engine::FrameData&) override;
  void PrepareData(const engine::FrameData&) override;
  void PrepareFrame(const engine::FrameData& info) override;
};

// The timeline asset that makes a PlayableTest, passing on its subtitle object and start number.
class PlayableBehaviourSample : public engine::PlayableAsset {
 public:
  engine::ExposedReference<engine::GameObject> subtitle;
  int startNum = 0;
  std::shared_ptr<engine::PlayableBehaviour> CreatePlayable(const engine::ExposedTable& resolver,
                                                            const engine::Ptr<engine::GameObject>& owner) override;
};

}  // namespace AppFramework
