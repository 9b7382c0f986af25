// Pools of scene-object copies: the manager's tables, a pool's idle stack and copy names, and the
// engine copies they are made of.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/AppFacade.h"
#include "platform/engine/Instantiate.h"
#include "platform/lua/Binder.h"
#include "platform/lua/EngineClasses.h"
#include "platform/lua/State.h"
#include "services/Lua_ObjectPoolManager.h"
#include "services/ObjectPool.h"
#include "support/EngineFixture.h"

using AppFramework::GameObjectPool;
using AppFramework::Lua_ObjectPoolManager;
using engine::GameObject;
using engine::Ptr;

namespace {

// A copyable component that records its lifecycle.
class Counter : public engine::Component {
 public:
  std::string TypeName() const override { return "Counter"; }
  // Records how many children are already there when Awake runs; the starting value of -1 marks a
  // component that has not been awoken.
  void Awake() override { ++awakes; seenChildren = gameObject()->childCount(); }
  void OnEnable() override { ++enables; }
  int value = 0;
  int awakes = 0, enables = 0, seenChildren = -1;
};
// The counts are each copy's own; only the value is a setting.
const bool kCounterCopies =
    (engine::ComponentCopier::Register<Counter>([](const Counter& from, Counter& to) { to.value = from.value; }), true);

// Has no copier registered, unlike Counter, so it stands for the components that Instantiate has
// to leave out.
class Opaque : public engine::Component {
 public:
  std::string TypeName() const override { return "Opaque"; }
};

class PoolTest : public testing_support::EngineTest {
 protected:
  // The facade is shared by the whole process, so it is reset before the engine and the manager
  // are made.
  void SetUp() override {
    AppFramework::AppFacade::ResetForTests();
    EngineTest::SetUp();
    gm_ = GameObject::Create("GameManager");
    mgr_ = gm_->AddComponent<Lua_ObjectPoolManager>();
    scene_ = GameObject::Create("Scene");
  }
  // The engine goes first and the facade is reset after it, so whatever the engine's end leaves
  // there does not reach the next test.
  void TearDown() override {
    engine_.reset();
    AppFramework::AppFacade::ResetForTests();
  }
  // A template in the scene with a component and a child.
  Ptr<GameObject> Template(const std::string& name, const Ptr<GameObject>& parent = {}) {
    auto go = GameObject::Create(name, parent);
    // Copies are told from fresh components by this 7, since a new Counter starts at 0.
    go->AddComponent<Counter>()->value = 7;
    GameObject::Create("child", go);
    return go;
  }
  std::vector<std::string> Names(const std::vector<Ptr<GameObject>>& list) {
    std::vector<std::string> out;
    for (auto& g : list) out.push_back(g ? g->name() : "<none>");
    return out;
  }

  Ptr<GameObject> gm_, scene_;
  Ptr<Lua_ObjectPoolManager> mgr_;
};

}  // namespace

TEST_F(PoolTest, InstantiateCopiesComponentsAndChildrenThenCreatesThem) {
  // The copier is registered during static initialisation, and the check for the value 7 below
  // depends on it.
  ASSERT_TRUE(kCounterCopies);
  auto t = Template("Enemy", scene_);
  t->layer = 5;
  t->tag = "Foe";
  t->localPosition = {1, 2, 3};
  t->AddComponent<Opaque>();
  auto hidden = GameObject::Create("hidden", t);
  // Switched off before the Counter is added, so that the Counter is never awoken on the template
  // or on the copy.
  hidden->SetActive(false);
  hidden->AddComponent<Counter>();

  auto copy = engine::Instantiate(t, scene_);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->name(), "Enemy");  // copies keep the name
  EXPECT_EQ(copy->parent(), scene_);
  EXPECT_EQ(copy->layer, 5);
  EXPECT_EQ(copy->tag, "Foe");
  EXPECT_EQ(copy->localPosition, (engine::Vec3{1, 2, 3}));
  auto c = copy->GetComponent<Counter>();
  ASSERT_TRUE(c);
  EXPECT_NE(c, t->GetComponent<Counter>());
  EXPECT_EQ(c->value, 7);
  EXPECT_EQ(c->awakes, 1);
  EXPECT_EQ(c->enables, 1);
  EXPECT_EQ(c->seenChildren, 2);  // created once the children were there
  // A component without a copier is dropped with a log line, and the rest of the copy goes ahead.
  EXPECT_FALSE(copy->GetComponent<Opaque>());
  EXPECT_TRUE(log_.Contains("Instantiate: a Opaque is not copied"));
  ASSERT_EQ(copy->childCount(), 2);
  EXPECT_EQ(copy->GetChild(0)->name(), "child");
  EXPECT_FALSE(copy->GetChild(1)->activeSelf());
  EXPECT_EQ(copy->GetChild(1)->GetComponent<Counter>()->awakes, 0);  // inactive: not created yet
  EXPECT_EQ(t->GetComponent<Counter>()->awakes, 1);                   // the template's own, once

  // Copied under itself: the copy holds only what the template held before.
  auto inner = engine::Instantiate(t, t->GetChild(0));
  ASSERT_TRUE(inner);
  // The template had "child" and "hidden" when the copy began; the copy now lying below "child" is
  // not copied into itself.
  EXPECT_EQ(inner->childCount(), 2);

  // A copy takes over the inactive state, and its components stay unawoken with it.
  t->SetActive(false);
  auto inactive = engine::Instantiate(t);
  EXPECT_FALSE(inactive->activeSelf());
  EXPECT_EQ(inactive->GetComponent<Counter>()->awakes, 0);

  t->Destroy();
  E().Step();
  // After the step t is empty, and copying an empty pointer gives an empty pointer.
  EXPECT_FALSE(engine::Instantiate(t));
}

TEST_F(PoolTest, BuildingAPoolPoolsTheTemplateAndNamesCopies) {
  auto t = Template("Coin");
  // The 5 is the fit size and the 3 the initial size. The template counts towards the initial
  // size, so two copies are made, Coin1 and Coin2, and allInstances lists only those.
  auto pool = mgr_->CreatePool("coins", t, 5, 3);
  ASSERT_TRUE(pool);
  // The template has no parent, so the pool lives under an ObjectPool child of the manager's own
  // object.
  auto root = gm_->FindChild("ObjectPool");
  ASSERT_TRUE(root);
  EXPECT_EQ(pool->root, root);
  EXPECT_EQ(root->localScale, engine::Vec3::One());
  EXPECT_EQ(Names(pool->allInstances), (std::vector<std::string>{"Coin1", "Coin2"}));
  EXPECT_EQ(pool->allInstances[0]->parent(), root);
  // The template is switched off as well, because it waits in the idle stack like its copies.
  EXPECT_FALSE(t->activeSelf());
  for (auto& g : pool->allInstances) EXPECT_FALSE(g->activeSelf());

  // The last one put in comes out first; the template last; then nothing, with both warnings.
  std::vector<Ptr<GameObject>> out;
  for (int i = 0; i < 3; ++i) out.push_back(mgr_->Get("coins"));
  EXPECT_EQ(Names(out), (std::vector<std::string>{"Coin2", "Coin1", "Coin"}));
  for (auto& g : out) EXPECT_TRUE(g->activeSelf());
  // Get never grows a pool: with all three objects out it returns nothing, while Spawn below makes
  // a new copy.
  EXPECT_FALSE(mgr_->Get("coins"));
  EXPECT_TRUE(log_.Contains("No object available & cannot grow pool: coins"));
  EXPECT_TRUE(log_.Contains("No object available in pool. Consider setting fixedSize to false.: coins"));

  // Spawn in the same state grows the pool; the counter goes on.
  auto spawned = pool->Spawn({4, 5, 6});
  // Building the pool used the numbers 1 and 2, so the next copy is number 3.
  EXPECT_EQ(spawned->name(), "Coin3");
  EXPECT_TRUE(spawned->activeSelf());
  EXPECT_EQ(spawned->position(), (engine::Vec3{4, 5, 6}));
}

TEST_F(PoolTest, SmallInitialSizesHoldOnlyTheTemplate) {
  // Sizes below 1 behave like 1, because the template is in the pool in any case.
  for (int initSize : {-1, 0, 1}) {
    SCOPED_TRACE(initSize);
    // The manager lives through all three rounds, so each needs a name of its own: p0, p1 and p2.
    const std::string name = "p" + std::to_string(initSize + 1);
    auto t = Template("T" + name);
    auto pool = mgr_->CreatePool(name, t, 2, initSize);
    EXPECT_TRUE(pool->allInstances.empty());
    EXPECT_EQ(mgr_->Get(name), t);
    log_.Clear();
    EXPECT_FALSE(mgr_->Get(name));
    // The log was cleared just before, so both warnings belong to the one Get that failed.
    EXPECT_EQ(log_.CountLevel(engine::LogLevel::Warning), 2);
  }
}

// A template that already has a parent keeps it as the pool's root, and the copies join it there
// instead of going under ObjectPool.
TEST_F(PoolTest, TheTemplatesParentIsTheRoot) {
  auto holder = GameObject::Create("Holder", scene_);
  auto t = Template("Bullet", holder);
  auto pool = mgr_->CreatePool("bullets", t, 2, 2);
  EXPECT_EQ(pool->root, holder);
  EXPECT_EQ(pool->allInstances[0]->parent(), holder);
}

TEST_F(PoolTest, CreatingTwiceWarnsAndKeepsThePool) {
  auto first = mgr_->CreatePool("fx", Template("A"), 1, 2);
  // Everything passed here is ignored, the template B and both sizes, and the caller gets the
  // existing pool.
  auto second = mgr_->CreatePool("fx", Template("B"), 9, 9);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->fitSize, 1);
  EXPECT_EQ(first->prefabGo->name(), "A");
  EXPECT_TRUE(log_.Contains("对象池已存在：fx"));
  EXPECT_EQ(mgr_->GetPool("fx"), first);
  EXPECT_EQ(mgr_->pools().size(), 1u);
}

TEST_F(PoolTest, UnknownNamesLogAndGiveNothing) {
  auto t = Template("X");
  EXPECT_FALSE(mgr_->Get("nope"));
  EXPECT_TRUE(log_.Contains("Invalid pool name specified: nope"));
  mgr_->Release("nope", t);
  mgr_->RemovePool("gone");
  // One line comes from Release and one from RemovePool; the failed Get has a different message
  // and is not counted.
  EXPECT_EQ(log_.Count("No pool available with name: "), 2);
  EXPECT_TRUE(t->activeSelf());  // left alone
  EXPECT_EQ(mgr_->GetPool("nope"), nullptr);

  // Pools that are not registered are not found by name.
  auto unnamed = mgr_->CreatePool(t, 1, 2);
  // A pool made without a name reports an empty one and is not entered in the manager's table.
  EXPECT_FALSE(unnamed->Name());
  EXPECT_TRUE(mgr_->pools().empty());
  log_.Clear();
  // Removal by pool still goes through the pool's name, so this one cannot be found. It keeps its
  // single copy, the initial size of 2 less the template.
  mgr_->RemovePool(*unnamed);
  EXPECT_TRUE(log_.Contains("No pool available with name: "));
  EXPECT_EQ(unnamed->allInstances.size(), 1u);
}

TEST_F(PoolTest, ReleaseAndReturnChecksTheName) {
  auto pool = mgr_->CreatePool("cards", Template("Card"), 3, 2);
  auto go = mgr_->Get("cards");
  mgr_->Release("cards", go);
  EXPECT_FALSE(go->activeSelf());
  // The end of availables is the top of the stack, so the object released last is the next one
  // handed out.
  EXPECT_EQ(pool->availables.back(), go);

  auto again = pool->NextAvailableObject();
  // The pool compares the given name with its own, "cards", and on a mismatch leaves the object
  // active and out of the stack.
  pool->ReturnObjectToPool("decks", again);
  EXPECT_TRUE(log_.Contains("Trying to add object to incorrect pool decks "));
  EXPECT_TRUE(again->activeSelf());
  // The template is still idle, so the stack is not empty and back() may be called.
  EXPECT_NE(pool->availables.back(), again);
}

TEST_F(PoolTest, DespawnKeepsAtMostFitSizeCopies) {
  auto t = Template("Ball");
  auto pool = mgr_->CreatePool("balls", t, 1, 1);
  // The first Spawn takes the idle template; the next two find the stack empty and create Ball1
  // and Ball2.
  auto a = pool->Spawn({});
  auto b = pool->Spawn({});
  auto c = pool->Spawn({});
  EXPECT_EQ(a, t);
  EXPECT_EQ(Names(pool->allInstances), (std::vector<std::string>{"Ball1", "Ball2"}));

  pool->Despawn(b);  // two copies > fitSize 1: destroyed
  E().Step();
  EXPECT_FALSE(b);
  // The destroyed copy is also taken out of allInstances, which is why the next Despawn counts
  // only one and keeps it.
  EXPECT_EQ(pool->allInstances.size(), 1u);
  pool->Despawn(c);  // one copy: kept idle
  E().Step();
  EXPECT_TRUE(c);
  EXPECT_FALSE(c->activeSelf());
  EXPECT_EQ(pool->availables.back(), c);

  pool->Despawn(t);  // the template is not a copy: ignored, stays out
  EXPECT_TRUE(t->activeSelf());
  auto stranger = Template("Stranger");
  // Objects that are not among the pool's copies are ignored, whatever they are.
  pool->Despawn(stranger);
  EXPECT_TRUE(stranger->activeSelf());
}

TEST_F(PoolTest, RemovePoolDestroysCopiesFromTheLast) {
  auto t = Template("Tile");
  auto pool = mgr_->CreatePool("tiles", t, 9, 4);
  // Copied before the pool is removed, so that the fate of each object can still be checked
  // afterwards.
  auto copies = pool->allInstances;
  log_.Clear();
  mgr_->RemovePool("tiles");
  std::vector<std::string> numbers;
  for (auto& l : log_.Lines())
    if (l.level == engine::LogLevel::Info) numbers.push_back(l.text);
  // An initial size of 4 gives three copies, and the index of each is logged while going from the
  // last to the first.
  EXPECT_EQ(numbers, (std::vector<std::string>{"2", "1", "0"}));
  EXPECT_EQ(mgr_->GetPool("tiles"), nullptr);
  E().Step();
  for (auto& g : copies) EXPECT_FALSE(g);
  EXPECT_TRUE(t);
  EXPECT_FALSE(t->activeSelf());  // not reactivated

  // By the pool itself; names still count up after a Clear, which leaves the template out too.
  auto other = mgr_->CreatePool("rows", Template("Row"), 3, 2);
  other->Clear();
  // Row1 was made with the pool, so the counter stands at 1. Clear has emptied the stack, the
  // template included, so Spawn must create a copy, and that is Row2.
  EXPECT_EQ(other->Spawn({})->name(), "Row2");
  EXPECT_EQ(other->Spawn({})->name(), "Row3");
  mgr_->RemovePool(*other);
  EXPECT_EQ(mgr_->GetPool("rows"), nullptr);
}

// The manager must not go on using a root that has been destroyed in the meantime; the next
// CreatePool makes a new one under the same name.
TEST_F(PoolTest, ThePoolRootIsMadeAgainWhenDestroyed) {
  mgr_->CreatePool("a", Template("A"), 1, 1);
  auto root = mgr_->PoolRoot();
  root->Destroy();
  E().Step();
  // An initial size of 2 is the smallest that gives a copy whose parent can be checked.
  auto pool = mgr_->CreatePool("b", Template("B"), 1, 2);
  auto again = gm_->FindChild("ObjectPool");
  ASSERT_TRUE(again);
  EXPECT_NE(again, root);
  EXPECT_EQ(pool->allInstances[0]->parent(), again);
}

TEST_F(PoolTest, DestroyedIdleObjectsAreNotHandedOut) {
  auto pool = mgr_->CreatePool("d", Template("D"), 5, 3);
  // The stack holds the template D, then D1, then D2 on top. With D2 gone, Get passes over the
  // dead entry and hands out D1.
  pool->availables.back()->Destroy();
  E().Step();
  auto go = mgr_->Get("d");
  ASSERT_TRUE(go);
  EXPECT_EQ(go->name(), "D1");
}

TEST_F(PoolTest, ScriptsDriveThePools) {
  // The state is local to the test, so it and the handles its scripts hold are gone before
  // TearDown ends the engine.
  luab::State lua;
  lua_State* L = lua.L();
  luab::RegisterEngineClasses(L);
  AppFramework::Register_Lua_ObjectPoolManager(L);
  luab::Push(L, mgr_);
  lua_setglobal(L, "mgr");
  luab::Push(L, Template("Gem"));
  lua_setglobal(L, "gem");
  luab::Push(L, scene_);
  lua_setglobal(L, "scene");
  // The check for same accepts either the identical handle or one that compares equal. Released
  // Gem1 is on top again, so Spawn returns it too. The pool called own uses Scene both as template
  // and as root, and its one copy is Scene1.
  ASSERT_TRUE(lua.DoString(R"(
    local pool = mgr:CreatePool("gems", gem, 2, 2)
    same = rawequal(pool, mgr:CreatePool("gems", gem, 1, 1)) or pool == mgr:CreatePool("gems", gem, 1, 1)
    local a = mgr:Get("gems")
    first = a.name
    mgr:Release("gems", a)
    idle = tostring(a.activeSelf)
    spawned = pool:Spawn(1, 2, 3).name
    pool.Name = "renamed"
    renamed = pool.Name
    local own = GameObjectPool.New(Engine.GameObject.FindPath("Scene"), scene, 1, 2)
    unnamed = tostring(own.Name)
    ownNext = own:NextAvailableObject().name
    mgr:RemovePool(mgr:GetPool("gems"))
    missing = tostring(mgr:Get("nothing"))
    unnamedPool = tostring(mgr:CreatePool(gem, 1, 1) ~= nil)
  )"));
  // Works for booleans, strings and numbers only: lua_tostring gives a null pointer for nil, from
  // which no std::string can be built. The script therefore wraps values that may be nil in
  // tostring.
  auto global = [&](const char* n) {
    lua_getglobal(L, n);
    std::string v = lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false") : lua_tostring(L, -1);
    lua_pop(L, 1);
    return v;
  };
  EXPECT_EQ(global("same"), "true");
  EXPECT_EQ(global("first"), "Gem1");
  EXPECT_EQ(global("idle"), "false");
  EXPECT_EQ(global("spawned"), "Gem1");
  EXPECT_EQ(global("renamed"), "renamed");
  EXPECT_EQ(global("unnamed"), "nil");
  EXPECT_EQ(global("ownNext"), "Scene1");
  EXPECT_EQ(global("missing"), "nil");
  EXPECT_EQ(global("unnamedPool"), "true");
  // Removed by the pool's new name, which is not registered.
  EXPECT_TRUE(log_.Contains("No pool available with name: renamed"));
  // The table still lists the pool under "gems", the name it was created with, so setting Name
  // does not move the entry.
  EXPECT_NE(mgr_->GetPool("gems"), nullptr);
}

TEST(ObjectPool, CountsAndActions) {
  std::vector<std::string> seen;
  // The first action runs on Get and the second on Release; both write the element's number into
  // seen, which shows the order of the calls.
  AppFramework::ObjectPool<std::shared_ptr<int>> pool([&](auto& e) { seen.push_back("get" + std::to_string(*e)); },
                                                      [&](auto& e) { seen.push_back("rel" + std::to_string(*e)); });
  engine::LogCapture log;
  // An empty pool makes nothing itself: it returns null and runs no action, so seen has no entry
  // for this call.
  EXPECT_EQ(pool.Get(), nullptr);
  auto one = std::make_shared<int>(1);
  auto two = std::make_shared<int>(2);
  // The caller reports how many elements it has made; the two releases below do not change
  // countAll.
  pool.AddCreated(2);
  pool.Release(one);
  pool.Release(two);
  // The repeated release is logged but still carried out, so "rel2" appears twice and three
  // entries are idle. The active count is the total less the idle ones, 2 - 3 = -1.
  pool.Release(two);
  EXPECT_TRUE(log.Contains("Internal error. Trying to destroy object that is already released to pool."));
  EXPECT_EQ(pool.countAll(), 2);
  EXPECT_EQ(pool.countInactive(), 3);
  EXPECT_EQ(pool.countActive(), -1);
  EXPECT_EQ(pool.Get(), two);
  EXPECT_EQ(seen, (std::vector<std::string>{"rel1", "rel2", "rel2", "get2"}));
}
