/*
 * Small components for debugging and a timeline sample. LogMonitor is the delicate one, as its log
 * hook can run on any thread: errors on the main thread open the viewer at once, while others
 * raise a counter that Update empties. PlayableBehaviourSample makes PlayableTest objects, which
 * count seconds from frame times.
 */
#include "ui/DebugComponents.h"

#include "framework/AppConst.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Renderer.h"

namespace AppFramework {

void SortingOrderHelper::Start() {
  if (auto r = GetComponent<engine::MeshRenderer>()) r->sortingOrder = sortingorder;
}

void LogMonitor::Start() {
  // With the setting off no state or hook is made; Update and OnDestroy both allow for that.
  if (!AppConst::IsShootLog()) return;
  for (auto& root : engine::Engine::Current().Roots())
    if (auto v = root->GetComponentInChildren<engine::LogViewer>(true)) {
      m_rp = v;
      break;
    }
  shared_ = std::make_shared<Shared>();
  shared_->mainThread = std::this_thread::get_id();
  shared_->viewer = m_rp;
  // The hook holds only a weak pointer, so it does not keep the state alive. Once OnDestroy has
  // dropped it, a late call finds nothing and returns.
  std::weak_ptr<Shared> weak = shared_;
  hook_ = engine::Log::AddHook([weak](engine::LogLevel level, const std::string&) {
    if (level != engine::LogLevel::Error) return;
    auto s = weak.lock();
    if (!s) return;
    // The scene is touched on the main thread only.
    if (std::this_thread::get_id() == s->mainThread) {
      if (s->viewer) s->viewer->Open();
    } else {
      ++s->pending;
    }
  });
}

void LogMonitor::Update() {
  // exchange reads and clears the counter in one step, so no error counted meanwhile is lost. Five
  // errors between two frames open the viewer once.
  if (!shared_ || shared_->pending.exchange(0) == 0) return;
  if (shared_->viewer) shared_->viewer->Open();
}

void LogMonitor::OnDestroy() {
  // hook_ is -1 when no hook was installed, for example when the component is destroyed before
  // Start.
  if (hook_ >= 0) engine::Log::RemoveHook(hook_);
  hook_ = -1;
  shared_.reset();
}

void PlayableTest::OnGraphStart() {
  engine::Log::Info("PlayableTest: graph start");
  currentNum = StartNum;
}
void PlayableTest::OnGraphStop() { engine::Log::Info("PlayableTest: graph stop"); }
void PlayableTest::OnPlayableCreate() { engine::Log::Info("PlayableTest: create"); }
void PlayableTest::OnPlayableDestroy() { engine::Log::Info("PlayableTest: destroy"); }
void PlayableTest::OnBehaviourPlay(const engine::FrameData&) { engine::Log::Info("PlayableTest: play"); }
void PlayableTest::OnBehaviourPause(const engine::FrameData&) { engine::Log::Info("PlayableTest: pause"); }
void PlayableTest::OnBehaviourDelay(const engine::FrameData&) { engine::Log::Info("PlayableTest: delay"); }
void PlayableTest::PrepareData(const engine::FrameData&) { engine::Log::Info("PlayableTest: prepare data"); }

void PlayableTest::PrepareFrame(const engine::FrameData& info) {
  timer += info.deltaTime;
  // A loop, because one long frame can span several seconds: from timer 0, a delta of 2.5 adds 2
  // and leaves 0.5 for later frames.
  while (timer >= 1) {
    timer -= 1;
    ++currentNum;
  }
}

std::shared_ptr<engine::PlayableBehaviour> PlayableBehaviourSample::CreatePlayable(const engine::ExposedTable& resolver,
                                                                                   const engine::Ptr<engine::GameObject>&) {
  auto b = std::make_shared<PlayableTest>();
  // The asset holds only a reference, which is looked up in the given table on each call, so every
  // playable gets its own result.
  b->subtitle = subtitle.Resolve(resolver);
  b->StartNum = startNum;
  return b;
}

}  // namespace AppFramework
