// The timer managers on the simulated clock: the listed targets of Lua_TimerManager and the
// id-keyed pro timers, with stop, resume, remove, double add, id reuse and repeat counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Facade.h"
#include "platform/engine/GameObject.h"
#include "services/Lua_TimerManager.h"
#include "support/EngineFixture.h"

namespace {
using AppFramework::ITimerBehaviour;
using AppFramework::Lua_ProTimerManager;
using AppFramework::Lua_TimerManager;
using AppFramework::TimerInfo;

class Probe : public engine::Component, public ITimerBehaviour {
 public:
  void TimerUpdate() override {
    ++calls;
    if (onTick) onTick();
  }
  int calls = 0;
  std::function<void()> onTick;
};

class TimersTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    E().set_manualFrameStep(0.25);
    go_ = E().CreateObject("GameManager");
  }
  void TearDown() override {
    go_.reset();
    EngineTest::TearDown();
    AppFramework::Facade::ResetRegistry();
  }
  std::shared_ptr<TimerInfo> Record(const std::string& name, engine::Ptr<Probe>& probe) {
    probe = go_->AddComponent<Probe>();
    return std::make_shared<TimerInfo>(name, probe);
  }
  engine::Ptr<engine::GameObject> go_;
};

TEST_F(TimersTest, ListedTargetsAreCalledOncePerTick) {
  auto timers = go_->AddComponent<Lua_TimerManager>();
  engine::Ptr<Probe> pa, pb, pc;
  auto a = Record("A", pa), b = Record("B", pb), c = Record("C", pc);
  struct Step {
    std::function<void()> before;
    int a, b;     // calls after the tick
    size_t listed;  // list length after the tick
  };
  const Step steps[] = {
      {[&] { timers->AddTimerEvent(a); timers->AddTimerEvent(a); timers->AddTimerEvent(nullptr); }, 1, 0, 1},
      {[&] { timers->AddTimerEvent(b); }, 2, 1, 2},
      {[&] { timers->StopTimerEvent(a); }, 2, 2, 2},
      {[&] { timers->ResumeTimerEvent(a); }, 3, 3, 2},
      {[&] { timers->RemoveTimerEvent(b); }, 4, 3, 1},
      {[&] { timers->StopTimerEvent(c); timers->RemoveTimerEvent(c); timers->ResumeTimerEvent(nullptr); }, 5, 3, 1},
      // Marked for removal, then added again: still listed once, so it is not added, and goes.
      {[&] { timers->RemoveTimerEvent(a); timers->AddTimerEvent(a); }, 5, 3, 0},
      // A removed record keeps its mark: listed again, it is dropped at the next tick uncalled.
      {[&] { timers->AddTimerEvent(a); }, 5, 3, 0},
  };
  int i = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE("step " + std::to_string(i++));
    s.before();
    timers->Run();
    EXPECT_EQ(pa->calls, s.a);
    EXPECT_EQ(pb->calls, s.b);
    EXPECT_EQ(timers->objects.size(), s.listed);
  }
  EXPECT_EQ(pc->calls, 0);
  EXPECT_EQ(a->tick, 5);
  EXPECT_EQ(b->tick, 3);
}

TEST_F(TimersTest, TargetsListedDuringATickAreCalledInThatTick) {
  auto timers = go_->AddComponent<Lua_TimerManager>();
  engine::Ptr<Probe> pa, pb;
  auto a = Record("A", pa), b = Record("B", pb);
  pa->onTick = [&] { timers->AddTimerEvent(b); };
  timers->AddTimerEvent(a);
  timers->Run();
  EXPECT_EQ(pb->calls, 1);
}

TEST_F(TimersTest, TicksFollowTheEngineClockFromTheFirstFrame) {
  engine::Ptr<Probe> pa;
  auto a = Record("A", pa);
  auto timers = go_->AddComponent<Lua_TimerManager>();
  timers->AddTimerEvent(a);
  E().Step();  // first frame: one tick per second, the first at once
  EXPECT_EQ(timers->Interval(), 1.f);
  EXPECT_EQ(pa->calls, 1);
  E().RunFor(3);
  EXPECT_EQ(pa->calls, 4);
  timers->StopTimer();
  E().RunFor(5);
  EXPECT_EQ(pa->calls, 4);
  EXPECT_EQ(timers->objects.size(), 1u) << "stopping leaves the list alone";
  timers->StartTimer(2);
  EXPECT_EQ(pa->calls, 5) << "the first tick comes at once";
  E().RunFor(1);
  EXPECT_EQ(pa->calls, 5);
  E().RunFor(1);
  EXPECT_EQ(pa->calls, 6);
  timers->StartTimer(2);  // again: still one repeating call
  E().RunFor(2);
  EXPECT_EQ(pa->calls, 8);
  EXPECT_THROW(timers->StartTimer(0), std::invalid_argument);
  timers->SetInterval(7);
  E().RunFor(2);
  EXPECT_EQ(pa->calls, 9) << "setting the interval alone does not change a running tick";
}

TEST_F(TimersTest, ATargetMustImplementTheTimerInterface) {
  auto plain = go_->AddComponent<engine::Component>();
  EXPECT_THROW(TimerInfo("plain", plain), std::invalid_argument);
  auto timers = go_->AddComponent<Lua_TimerManager>();
  auto empty = std::make_shared<TimerInfo>("empty", engine::Ptr<engine::Component>());
  timers->AddTimerEvent(empty);
  timers->Run();
  EXPECT_EQ(empty->tick, 1);
}

struct Fired {
  std::vector<std::string> log;
  AppFramework::TimerCallBack Call(const std::string& name) {
    return [this, name](float t) { log.push_back(name + ":" + std::to_string(static_cast<int>(t))); };
  }
  AppFramework::TimerOverCall Over(const std::string& name) {
    return [this, name](float t) { log.push_back(name + " over:" + std::to_string(static_cast<int>(t))); };
  }
};

TEST_F(TimersTest, ProTimersFireEveryIntervalForTheirRepeatsThenTheOverCall) {
  auto pro = go_->AddComponent<Lua_ProTimerManager>();
  pro->SetInterval(1);
  Fired f;
  EXPECT_TRUE(pro->CreateTimer(1, 2, 3, f.Call("a"), f.Over("a")));  // every 3 ticks, twice
  EXPECT_TRUE(pro->CreateTimer(2, 0, 1, f.Call("b"), f.Over("b")));  // once, at the first tick
  EXPECT_TRUE(pro->CreateTimer(3, 1, 2, nullptr, f.Over("c")));      // no callback: the over-call only
  const std::vector<std::vector<std::string>> perTick = {
      {"b:1", "b over:1"}, {"c over:2"}, {"a:3"}, {}, {}, {"a:3", "a over:3"}, {},
  };
  for (size_t i = 0; i < perTick.size(); ++i) {
    SCOPED_TRACE("tick " + std::to_string(i + 1));
    f.log.clear();
    pro->Run();
    EXPECT_EQ(f.log, perTick[i]);
  }
  EXPECT_TRUE(pro->m_TimerManager.empty());
}

TEST_F(TimersTest, ProTimerIdsStopResumeAndDelete) {
  auto pro = go_->AddComponent<Lua_ProTimerManager>();
  pro->SetInterval(1);
  Fired f;
  EXPECT_TRUE(pro->CreateTimer(5, 10, 1, f.Call("x"), nullptr));
  EXPECT_TRUE(pro->CreateTimer(5, 10, 1, f.Call("y"), nullptr));  // 5 is taken: gets 6
  EXPECT_TRUE(pro->CreateTimer(5, 10, 1, f.Call("z"), nullptr));  // gets 7
  std::vector<int> ids;
  for (auto& [id, t] : pro->m_TimerManager) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<int>{5, 6, 7}));
  EXPECT_TRUE(pro->StopTimer(6));
  EXPECT_TRUE(pro->DelTimer(7));
  EXPECT_TRUE(pro->DelTimer(99));
  EXPECT_TRUE(pro->StopTimer(99));
  EXPECT_TRUE(pro->ResumeTimer(99));
  pro->Run();
  EXPECT_EQ(f.log, (std::vector<std::string>{"x:1"}));
  EXPECT_EQ(pro->m_TimerManager.count(7), 0u) << "a deleted timer is removed at the tick";
  EXPECT_EQ(pro->m_TimerManager.at(6).m_TempTimeVal, 0.f) << "a stopped timer does not accumulate";
  EXPECT_TRUE(pro->ResumeTimer(6));
  f.log.clear();
  pro->Run();
  EXPECT_EQ(f.log, (std::vector<std::string>{"x:1", "y:1"}));
  // A freed id is used again.
  EXPECT_TRUE(pro->CreateTimer(7, 1, 1, f.Call("w"), nullptr));
  EXPECT_EQ(pro->m_TimerManager.count(7), 1u);
}

TEST_F(TimersTest, ProTimerCallbacksMayCallBackIn) {
  auto pro = go_->AddComponent<Lua_ProTimerManager>();
  pro->SetInterval(1);
  Fired f;
  pro->CreateTimer(1, 5, 1, [&](float) { pro->DelTimer(1); pro->CreateTimer(1, 1, 1, f.Call("new"), nullptr); },
                   nullptr);
  pro->Run();
  // The new timer took id 2 (1 was still there) and ran in the same tick, after it.
  EXPECT_EQ(f.log, (std::vector<std::string>{"new:1"}));
  EXPECT_EQ(pro->m_TimerManager.count(2), 0u);
  EXPECT_TRUE(pro->m_TimerManager.at(1).delete_);
  pro->Run();
  EXPECT_EQ(pro->m_TimerManager.count(1), 0u);
}

TEST_F(TimersTest, ProTimersTickOnTheClockOnceStarted) {
  auto pro = go_->AddComponent<Lua_ProTimerManager>();
  Fired f;
  pro->CreateTimer(1, 2, 3, f.Call("a"), f.Over("a"));
  E().RunFor(5);
  EXPECT_TRUE(f.log.empty()) << "no automatic start";
  pro->StartTimer(1);  // the first tick at once
  E().RunFor(1.75);
  EXPECT_TRUE(f.log.empty());
  E().RunFor(0.25);  // the third tick, at 2 s
  EXPECT_EQ(f.log, (std::vector<std::string>{"a:3"}));
  E().RunFor(3);
  EXPECT_EQ(f.log, (std::vector<std::string>{"a:3", "a:3", "a over:3"}));
  pro->CreateTimer(1, 5, 1, f.Call("b"), nullptr);
  pro->StopTimer();
  EXPECT_TRUE(pro->m_TimerManager.at(1).delete_) << "stopping deletes every timer";
  f.log.clear();
  E().RunFor(3);
  EXPECT_TRUE(f.log.empty());
}

}  // namespace
