// The manager registry on "GameManager" and the cached getters of MVC_Base.
#include <gtest/gtest.h>

#include "framework/AppFacade.h"
#include "framework/MVC_Manager.h"
#include "framework/View.h"
#include "support/EngineFixture.h"

using namespace AppFramework;

namespace {

// Tests how the facade adds managers as components of the scene object "GameManager", finds them
// by type and removes them, and how a view caches what it finds. Removal has two stages: the
// registry forgets the manager at once, but the component lives until the end of the frame. Tests
// therefore call Step before they expect a pointer to turn empty. The static awake counter tells a
// reused manager from a new one, so the fixture sets it to zero for each test.
struct AlphaManager : MVC_Manager {
  std::string TypeName() const override { return "AlphaManager"; }
  static inline int awakes = 0;
  void Awake() override { ++awakes; }
};
struct BetaManager : MVC_Manager {
  std::string TypeName() const override { return "BetaManager"; }
};

// Exposes the protected getters and subscription calls.
struct ProbeView : View {
  std::string TypeName() const override { return "ProbeView"; }
  // Goes through the caching getter of the base class, so repeated calls show when it asks the
  // registry again.
  engine::Ptr<AlphaManager> Sound() { return SoundManager<AlphaManager>(); }
  void Subscribe(const std::string& name) { RegisterMessage(this, name); }
  void Unsubscribe(const std::string& name) { RemoveMessage(this, name); }
  void OnMessage(IMessage& m) override { seen.push_back(m.Name()); }
  std::vector<std::string> seen;
};

class RegistryTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    AppFacade::ResetForTests();
    AlphaManager::awakes = 0;
    EngineTest::SetUp();
  }
  void TearDown() override {
    AppFacade::ResetForTests();
    EngineTest::TearDown();
  }
  AppFacade& F() { return AppFacade::Instance(); }
};

TEST_F(RegistryTest, AddManagerAddsOnceToGameManager) {
  // The object has to exist before the first AddManager, since the facade looks it up by this name
  // and does not create it.
  auto gm = E().CreateObject("GameManager");
  auto a1 = F().AddManager<AlphaManager>();
  auto a2 = F().AddManager<AlphaManager>();
  ASSERT_TRUE(a1);
  EXPECT_EQ(a1.get(), a2.get());
  // One awake and one component show that the second add returned the existing manager.
  EXPECT_EQ(AlphaManager::awakes, 1);
  EXPECT_EQ(gm->GetComponents<AlphaManager>().size(), 1u);
  EXPECT_EQ(a1->gameObject().get(), gm.get());
  EXPECT_EQ(F().GetManager<AlphaManager>().get(), a1.get());
  EXPECT_FALSE(F().GetManager<BetaManager>());
  EXPECT_EQ(Facade::AppGameManager().get(), gm.get());
}

TEST_F(RegistryTest, RemoveManagerDestroysAndForgets) {
  auto gm = E().CreateObject("GameManager");
  F().RemoveManager<BetaManager>();  // not registered: nothing
  auto a = F().AddManager<AlphaManager>();
  F().RemoveManager<AlphaManager>();
  // The registry has let go already, although the component is destroyed only in the Step below.
  EXPECT_FALSE(F().GetManager<AlphaManager>());
  E().Step();
  // An engine pointer tests false once its object is destroyed, so a held pointer can be checked
  // this way.
  EXPECT_FALSE(a);
  EXPECT_TRUE(gm->GetComponents<AlphaManager>().empty());
  // Added again: a fresh one.
  auto again = F().AddManager<AlphaManager>();
  EXPECT_TRUE(again);
  EXPECT_EQ(AlphaManager::awakes, 2);
}

TEST_F(RegistryTest, AddManagerByTypeName) {
  E().CreateObject("GameManager");
  // Text can only name a type that was registered under that text. The text need not equal
  // TypeName(): here it has a "Tests." prefix.
  Facade::RegisterManagerType<BetaManager>("Tests.BetaManager");
  auto untyped = F().AddManager("Tests.BetaManager");
  ASSERT_TRUE(untyped);
  // Adding by text and by type share one entry, so the typed add below returns this same manager.
  EXPECT_EQ(untyped.get(), F().GetManager<BetaManager>().get());
  EXPECT_EQ(F().AddManager<BetaManager>().get(), untyped.get());
  EXPECT_FALSE(F().AddManager("Tests.Unknown"));
  EXPECT_TRUE(log_.Contains("unknown manager type \"Tests.Unknown\""));
}

TEST_F(RegistryTest, WithoutGameManagerNothingIsAdded) {
  EXPECT_FALSE(F().AddManager<AlphaManager>());
  EXPECT_TRUE(log_.Contains("no scene object \"GameManager\""));
  // The failed add left no entry behind, and the missing object is looked for again on the next
  // add.
  EXPECT_FALSE(F().GetManager<AlphaManager>());
  // Found once it exists.
  E().CreateObject("GameManager");
  EXPECT_TRUE(F().AddManager<AlphaManager>());
}

TEST_F(RegistryTest, GettersCacheWhileAliveAndAskAgainOtherwise) {
  E().CreateObject("GameManager");
  auto probe = E().CreateObject("Probe")->AddComponent<ProbeView>();
  // An empty answer is not cached. If it were, the check after AddManager would still get nothing.
  EXPECT_FALSE(probe->Sound());  // not registered yet: asks again next time
  auto a = F().AddManager<AlphaManager>();
  EXPECT_EQ(probe->Sound().get(), a.get());
  F().RemoveManager<AlphaManager>();
  EXPECT_EQ(probe->Sound().get(), a.get());  // still alive until the end of the frame
  E().Step();
  // The cached pointer is dead after the Step, so the getter asks the registry, which has no such
  // manager any more.
  EXPECT_FALSE(probe->Sound());
}

TEST_F(RegistryTest, ViewComponentsSubscribeThroughTheController) {
  auto probe = E().CreateObject("Probe")->AddComponent<ProbeView>();
  probe->Subscribe("Hello");
  probe->Subscribe("");
  F().SendMessageCommand("Hello");
  probe->Unsubscribe("Hello");
  F().SendMessageCommand("Hello");
  // One entry: the empty name subscribed to nothing, and the second "Hello" came after the
  // unsubscribe.
  EXPECT_EQ(probe->seen, std::vector<std::string>{"Hello"});

  // A destroyed view stays subscribed and still hears messages.
  probe->Subscribe("Late");
  probe->gameObject()->Destroy();
  E().Step();
  F().SendMessageCommand("Late");
  EXPECT_EQ(probe->seen.back(), "Late");
}

}  // namespace
