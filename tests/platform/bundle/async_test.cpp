// Asynchronous opens and loads complete in a later frame and can be awaited from routines.
#include <gtest/gtest.h>

#include "BundleTestData.h"
#include "platform/engine/Component.h"
#include "platform/engine/bundle/AssetBundleRequest.h"
#include "support/EngineFixture.h"

using namespace engine;
using namespace bundle_test;
using testing_support::EngineTest;

namespace {

// Adds nothing to Component; it gives a GameObject something to start a coroutine on.
class Host : public Component {};

class BundleAsyncTest : public EngineTest {
 protected:
  // The base set-up runs first, before the sample bundle is written under the fixture's tmp_
  // folder.
  void SetUp() override {
    EngineTest::SetUp();
    path_ = testing_support::WriteFile(tmp_ / "bundles/sample", SampleBundleBytes());
  }
  std::string path_;
};

TEST_F(BundleAsyncTest, OpenCompletesInTheNextFrame) {
  auto req = AssetBundle::LoadFromFileAsync(path_);
  EXPECT_FALSE(req->isDone());
  EXPECT_EQ(req->progress(), 0.f);
  EXPECT_FALSE(req->assetBundle());
  // One step is enough to finish the open; until then the request reports no progress and no
  // bundle.
  E().Step();
  ASSERT_TRUE(req->isDone());
  EXPECT_EQ(req->progress(), 1.f);
  ASSERT_TRUE(req->assetBundle());
  // Nine is the number of entries in SampleAssets, so adding a sample asset changes this count.
  EXPECT_EQ(req->assetBundle()->GetAllAssetNames().size(), 9u);
}

// A failed open still reaches isDone, so code waiting on it goes on and must check assetBundle()
// itself. The name passed with the memory bytes is what identifies them in the log.
TEST_F(BundleAsyncTest, FailedOpenCompletesWithNoBundle) {
  auto missing = AssetBundle::LoadFromFileAsync((tmp_ / "nothing").string());
  auto garbage = AssetBundle::LoadFromMemoryAsync("garbage", "lua/lua_x");
  E().Step();
  EXPECT_TRUE(missing->isDone());
  EXPECT_FALSE(missing->assetBundle());
  EXPECT_TRUE(garbage->isDone());
  EXPECT_FALSE(garbage->assetBundle());
  EXPECT_TRUE(log_.Contains("lua/lua_x"));
}

TEST_F(BundleAsyncTest, AssetLoadsCompleteInALaterFrame) {
  auto bundle = AssetBundle::LoadFromFile(path_);
  auto one = bundle->LoadAssetAsync("hero.png", AssetType::Texture2D);
  auto all = bundle->LoadAllAssetsAsync(AssetType::AudioClip);
  auto none = bundle->LoadAssetAsync("missing.txt");
  EXPECT_FALSE(one->isDone());
  E().Step();
  ASSERT_TRUE(one->isDone() && all->isDone() && none->isDone());
  // The request, made with another letter case, gives the same object as a direct load.
  EXPECT_EQ(one->asset(), bundle->LoadAsset("Hero.png"));
  ASSERT_EQ(all->allAssets().size(), 2u);
  // asset() is the first of allAssets(); of the two clips, beep.wav sorts before tone.wav.
  EXPECT_EQ(all->asset()->name(), "beep.wav");
  EXPECT_FALSE(none->asset());
}

TEST_F(BundleAsyncTest, LoadPendingWhenTheBundleIsUnloadedGivesNothing) {
  auto bundle = AssetBundle::LoadFromFile(path_);
  auto req = bundle->LoadAssetAsync("readme.txt");
  // Unloading between the request and the frame that would finish it: the request completes, but
  // empty.
  bundle->Unload(true);
  E().Step();
  EXPECT_TRUE(req->isDone());
  EXPECT_FALSE(req->asset());
}

// The path is taken by value so that the coroutine frame holds its own copy across the waits.
// steps and result point at the caller's variables, which must outlive the routine.
Routine OpenAndLoad(std::string path, std::vector<std::string>* steps, Ptr<Object>* result) {
  auto open = AssetBundle::LoadFromFileAsync(path);
  steps->push_back("open started");
  co_await open;
  steps->push_back("opened at frame " + std::to_string(Time::frameCount()));
  auto load = open->assetBundle()->LoadAssetAsync("panel.prefab.json", AssetType::Prefab);
  co_await load;
  steps->push_back("loaded at frame " + std::to_string(Time::frameCount()));
  *result = load->asset();
}

TEST_F(BundleAsyncTest, RoutinesAwaitRequests) {
  auto host = GameObject::Create("host")->AddComponent<Host>();
  std::vector<std::string> steps;
  Ptr<Object> result;
  long long start = E().frameCount();
  host->StartCoroutine(OpenAndLoad(path_, &steps, &result));
  // The routine runs inside StartCoroutine up to its first co_await, so one step is recorded
  // before any frame has passed.
  EXPECT_EQ(steps, std::vector<std::string>{"open started"});
  // Each await costs one frame: the open ends at start + 1 and the load, requested in that frame,
  // at start + 2. The third frame is spare.
  E().RunFrames(3);
  EXPECT_EQ(steps, (std::vector<std::string>{"open started", "opened at frame " + std::to_string(start + 1),
                                             "loaded at frame " + std::to_string(start + 2)}));
  ASSERT_TRUE(result.As<Prefab>());
  EXPECT_EQ(result.As<Prefab>()->tree["name"], "Panel");
}

}  // namespace
