// Scene objects, component lifecycle order, end-of-frame destruction and messages between frames.
#include <gtest/gtest.h>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
// Probe components write each lifecycle call as "tag:call" into the list this pointer names, and
// the tests compare that list after adding, activating, stepping or destroying objects.
// LifecycleTest points it at its own list for the length of one test, since a probe has no other
// link to the fixture. Most tests act first, then call Step to let the engine do the deferred
// part.
std::vector<std::string>* g_calls = nullptr;

class Probe : public Component {
 public:
  explicit Probe(std::string tag) : tag_(std::move(tag)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
  void Note(const std::string& what) {
    if (g_calls) g_calls->push_back(tag_ + ":" + what);
  }

 private:
  std::string tag_;
};

class LifecycleTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_calls = &calls;
  }
  void TearDown() override {
    // The engine is torn down while the pointer is still set, so a probe called during teardown
    // writes to a live list. Afterwards the pointer is cleared, because the list dies with the
    // fixture.
    EngineTest::TearDown();
    g_calls = nullptr;
  }
  std::vector<std::string> calls;
};
}  // namespace

TEST_F(LifecycleTest, AwakeAndEnableInsideAddThenStartBeforeFirstUpdate) {
  auto go = GameObject::Create("A");
  go->AddComponent<Probe>("p");
  // Start is not part of AddComponent; it waits for the next frame, where it comes ahead of
  // Update.
  EXPECT_EQ(calls, (std::vector<std::string>{"p:Awake", "p:OnEnable"}));
  E().Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"p:Awake", "p:OnEnable", "p:Start", "p:Update", "p:LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivated) {
  auto go = GameObject::Create("A");
  go->SetActive(false);
  go->AddComponent<Probe>("p");
  E().Step();
  EXPECT_TRUE(calls.empty());
  go->SetActive(true);
  // Activation itself makes the two deferred calls, with no Step between.
  EXPECT_EQ(calls, (std::vector<std::string>{"p:Awake", "p:OnEnable"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameInAddOrder) {
  auto go = GameObject::Create("A");
  auto child = GameObject::Create("B", go);
  auto first = go->AddComponent<Probe>("first");
  auto second = go->AddComponent<Probe>("second");
  auto inChild = child->AddComponent<Probe>("child");
  E().Step();
  calls.clear();
  go->Destroy();
  EXPECT_TRUE(go) << "still alive until the end of the frame";
  EXPECT_TRUE(calls.empty());
  E().Step();
  // A handle tests false once its object is destroyed, even though the variable was never reset.
  EXPECT_FALSE(go);
  EXPECT_FALSE(first);
  EXPECT_FALSE(inChild);
  EXPECT_FALSE(E().Find("A"));
  // Calls made earlier in the frame may come first, so just the last six are compared: two for
  // each of three probes. Each component gets OnDisable and OnDestroy as a pair, and the parent's
  // components go before the child's.
  std::vector<std::string> tail(calls.end() - 6, calls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"first:OnDisable", "first:OnDestroy", "second:OnDisable",
                                            "second:OnDestroy", "child:OnDisable", "child:OnDestroy"}));
  // A stale handle still points at valid memory.
  EXPECT_EQ(go->name(), "A");
}

TEST_F(LifecycleTest, FindByNameAndPathSkipsInactive) {
  auto root = GameObject::Create("Root");
  auto mid = GameObject::Create("Mid", root);
  auto leaf = GameObject::Create("Leaf", mid);
  EXPECT_EQ(E().Find("Leaf").get(), leaf.get());
  EXPECT_EQ(E().Find("Root/Mid/Leaf").get(), leaf.get());
  EXPECT_EQ(root->FindChild("Mid/Leaf").get(), leaf.get());
  mid->SetActive(false);
  // Leaf was not switched off itself; an inactive parent is enough to hide it from the scene-wide
  // search.
  EXPECT_FALSE(E().Find("Leaf"));
  EXPECT_EQ(root->FindChild("Mid/Leaf").get(), leaf.get()) << "child lookup sees inactive objects";
}

TEST_F(LifecycleTest, SceneChangeKeepsSurvivors) {
  auto keep = GameObject::Create("Keep");
  keep->DontDestroyOnLoad();
  auto drop = GameObject::Create("Drop");
  E().LoadScene();
  E().Step();
  EXPECT_TRUE(keep);
  EXPECT_FALSE(drop);
}

TEST_F(LifecycleTest, MessagesAndPauseAreDeliveredBetweenFrames) {
  auto go = GameObject::Create("GameManager");
  auto p = go->AddComponent<Probe>("p");
  std::vector<std::string> got;
  p->OnMessageMethod("ReceiveNotify", [&](const std::string& arg) { got.push_back(arg); });
  E().Step();
  // Drops Awake, Start and the first updates, so that front() below is the first call of the
  // second frame.
  calls.clear();
  // Posting from another thread shows that delivery is tied to Step and not to the caller. The
  // join makes sure both posts are queued before got is read, so got needs no lock.
  std::thread([&] {
    E().PostMessage("GameManager", "ReceiveNotify", "{\"a\":1}");
    E().PostApplicationPause(true);
  }).join();
  EXPECT_TRUE(got.empty()) << "nothing is delivered until the next frame";
  E().Step();
  ASSERT_EQ(got, std::vector<std::string>{"{\"a\":1}"});
  EXPECT_EQ(calls.front(), "p:Pause") << "pause arrives before the frame's updates";
}

TEST_F(LifecycleTest, MessageToMissingObjectIsDroppedWithWarning) {
  E().PostMessage("Nobody", "X", "");
  E().Step();
  EXPECT_TRUE(log_.Contains("missing object Nobody"));
}

TEST_F(LifecycleTest, FrameLoopDriversAdvanceTheManualClock) {
  E().set_targetFrameRate(30);
  E().RunFor(120.0);
  // A step of 1/30 has no exact binary form, so the sum of 3600 steps (120 x 30) is compared with
  // a tolerance while the frame count is exact.
  EXPECT_NEAR(E().time(), 120.0, 1e-6);
  EXPECT_EQ(E().frameCount(), 3600);
  int n = 0;
  EXPECT_TRUE(E().RunUntil([&] { return ++n == 10; }, 5));
  // The second argument limits the wait, so a condition that never holds ends in false instead of
  // an endless loop.
  EXPECT_FALSE(E().RunUntil([] { return false; }, 1.0));
}
