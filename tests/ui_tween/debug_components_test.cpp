// The log viewer switch, sorting-order setters and the timeline sample.
#include <gtest/gtest.h>

#include <thread>

#include "framework/GameSettingsAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Renderer.h"
#include "support/EngineFixture.h"
#include "ui/DebugComponents.h"
#include "ui/SmallComponents.h"

namespace {

using namespace AppFramework;

class DebugComponents : public testing_support::EngineTest {
 protected:
  void TearDown() override {
    GameSettingsAsset::Reset();
    EngineTest::TearDown();
  }
  engine::Ptr<engine::LogViewer> Viewer() {
    auto holder = engine::GameObject::Create("Reporter");
    auto child = engine::GameObject::Create("panel", holder);
    child->SetActive(false);  // the viewer's panel is hidden until it opens
    return child->AddComponent<engine::LogViewer>();
  }
};

TEST_F(DebugComponents, LogMonitorOpensTheViewerOnErrorsOnlyWhenShootLogIsOn) {
  for (bool shootLog : {false, true}) {
    SCOPED_TRACE(shootLog ? "shoot log on" : "shoot log off");
    GameSettingsAsset::Get().IsShootLog = shootLog;
    auto viewer = Viewer();
    auto monitor = engine::GameObject::Create("monitor")->AddComponent<LogMonitor>();
    engine::Log::Error("before the first frame");
    E().Step();
    EXPECT_EQ(monitor->listening(), shootLog);
    EXPECT_EQ(viewer->openCount(), 0) << "nothing is heard before the first frame";
    engine::Log::Warning("a warning");
    engine::Log::Info("a line");
    EXPECT_EQ(viewer->openCount(), 0);
    engine::Log::Error("an error");
    EXPECT_EQ(viewer->openCount(), shootLog ? 1 : 0);
    std::thread([] { engine::Log::Error("from a worker"); }).join();
    EXPECT_EQ(viewer->openCount(), shootLog ? 1 : 0) << "other threads wait for the main thread";
    E().Step();
    EXPECT_EQ(viewer->openCount(), shootLog ? 2 : 0);
    monitor->gameObject()->Destroy();
    viewer->gameObject()->parent()->Destroy();
    E().Step();
    engine::Log::Error("after the monitor is gone");
    EXPECT_EQ(viewer->openCount(), shootLog ? 2 : 0);
  }
}

TEST_F(DebugComponents, LogMonitorWithoutAViewerListensSafely) {
  GameSettingsAsset::Get().IsShootLog = true;
  auto monitor = engine::GameObject::Create("monitor")->AddComponent<LogMonitor>();
  E().Step();
  EXPECT_TRUE(monitor->listening());
  EXPECT_FALSE(monitor->m_rp);
  engine::Log::Error("nobody to show it");
  E().Step();
}

TEST_F(DebugComponents, SortingOrders) {
  auto go = engine::GameObject::Create("mesh");
  auto mesh = go->AddComponent<engine::MeshRenderer>();
  auto helper = go->AddComponent<SortingOrderHelper>();
  helper->sortingorder = 7;
  helper->layerName = "Effects";
  E().Step();
  EXPECT_EQ(mesh->sortingOrder, 7);
  EXPECT_EQ(mesh->sortingLayerName, "Default");

  auto effect = engine::GameObject::Create("effect");
  auto own = effect->AddComponent<engine::Renderer>();
  auto child = engine::GameObject::Create("spark", effect);
  child->SetActive(false);
  auto deep = child->AddComponent<engine::MeshRenderer>();
  auto depth = effect->AddComponent<UIDepth>();
  depth->order = 12;
  E().Step();
  EXPECT_EQ(own->sortingOrder, 12);
  EXPECT_EQ(deep->sortingOrder, 12);
  EXPECT_FALSE(effect->GetComponent<engine::Canvas>()) << "renderers, not a canvas";
}

TEST_F(DebugComponents, TimelineSampleCountsSecondsFromItsStartNumber) {
  auto subtitle = engine::GameObject::Create("subtitle");
  auto director = engine::GameObject::Create("cg")->AddComponent<engine::PlayableDirector>();
  auto asset = std::make_shared<PlayableBehaviourSample>();
  asset->subtitle.exposedName = "sub";
  asset->startNum = 5;
  director->bindings.Set("sub", subtitle);
  director->playableAsset = asset;
  E().set_manualFrameStep(0.25);
  director->Play();
  auto test = std::dynamic_pointer_cast<PlayableTest>(director->behaviour());
  ASSERT_TRUE(test);
  EXPECT_EQ(test->subtitle, subtitle);
  EXPECT_EQ(test->StartNum, 5);
  EXPECT_EQ(test->currentNum, 5);
  E().RunFor(2.5);
  EXPECT_EQ(test->currentNum, 7);
  director->Delay();
  director->Stop();
  for (const char* line : {"graph start", "create", "play", "prepare data", "delay", "pause", "graph stop", "destroy"})
    EXPECT_TRUE(log_.Contains(std::string("PlayableTest: ") + line)) << line;
}

}  // namespace
