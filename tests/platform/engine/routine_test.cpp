// Routines: first step inside the start, frame and time waits, nesting, stopping with the component.
#include <gtest/gtest.h>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
// Runs small coroutines on a Host component and reads their progress from a list or counter passed
// by reference. StartCoroutine runs a routine up to its first wait, and later frames resume it in
// the phase that the wait names. The list or counter is a local of the test, so it must live as
// long as the routine can still be resumed.
class Host : public Component {};

Routine Steps(std::vector<std::string>& out) {
  out.push_back("first");
  co_await NextFrame();
  out.push_back("frame");
  co_await EndOfFrame();
  out.push_back("end");
  co_await WaitForSeconds(3);
  out.push_back("3s");
}

Routine Child(std::vector<std::string>& out) {
  out.push_back("child-start");
  co_await WaitForSeconds(1);
  out.push_back("child-end");
}

Routine Parent(std::vector<std::string>& out) {
  out.push_back("parent-start");
  // The child runs to its own first wait right here, and the parent goes on only after the child
  // has finished.
  co_await Child(out);
  out.push_back("parent-end");
}

Routine Forever(int& ticks) {
  for (;;) {
    // Counts once inside StartCoroutine and then once per frame, so n frames give n + 1.
    ++ticks;
    co_await NextFrame();
  }
}
}  // namespace

using RoutineTest = EngineTest;

TEST_F(RoutineTest, WaitsResumeInTheirPhases) {
  auto host = GameObject::Create("H")->AddComponent<Host>();
  std::vector<std::string> out;
  auto c = host->StartCoroutine(Steps(out));
  EXPECT_EQ(out, std::vector<std::string>{"first"});
  E().Step();
  EXPECT_EQ(out, (std::vector<std::string>{"first", "frame", "end"})) << "end of frame resumes in the same frame";
  // The three seconds start at the end of the first frame: 2.9 falls short, and 0.2 more passes
  // the mark.
  E().RunFor(2.9);
  EXPECT_EQ(out.size(), 3u);
  E().RunFor(0.2);
  EXPECT_EQ(out.back(), "3s");
  EXPECT_TRUE(c.IsDone());
}

TEST_F(RoutineTest, AwaitingARoutineNestsIt) {
  auto host = GameObject::Create("H")->AddComponent<Host>();
  std::vector<std::string> out;
  host->StartCoroutine(Parent(out));
  EXPECT_EQ(out, (std::vector<std::string>{"parent-start", "child-start"}));
  E().RunFor(1.1);
  EXPECT_EQ(out, (std::vector<std::string>{"parent-start", "child-start", "child-end", "parent-end"}));
}

TEST_F(RoutineTest, WaitUntilChecksFromTheNextFrame) {
  auto host = GameObject::Create("H")->AddComponent<Host>();
  bool flag = true, resumed = false;
  // The flags come in as parameters, not captures. The lambda object is a temporary that dies with
  // this statement, while a coroutine keeps its parameters in its own frame.
  host->StartCoroutine([](bool& f, bool& r) -> Routine {
    co_await WaitUntil([&] { return f; });
    r = true;
  }(flag, resumed));
  // The flag is already true, yet the condition is not tested inside the start.
  EXPECT_FALSE(resumed);
  E().Step();
  EXPECT_TRUE(resumed);
}

TEST_F(RoutineTest, RoutinesStopWithTheirComponentAndOnStop) {
  auto go = GameObject::Create("H");
  auto host = go->AddComponent<Host>();
  int a = 0, b = 0;
  auto ca = host->StartCoroutine(Forever(a));
  auto other = GameObject::Create("O")->AddComponent<Host>();
  auto cb = other->StartCoroutine(Forever(b));
  E().RunFrames(3);
  // One tick at the start plus three frames.
  EXPECT_EQ(a, 4);
  other->StopCoroutine(cb);
  host->Destroy();
  E().Step();  // destroyed at the end of this frame, after one more tick
  // Read after the step, so the extra tick of the destroying frame is included and any later
  // growth would show.
  int aAtDestroy = a;
  E().RunFrames(5);
  EXPECT_EQ(a, aAtDestroy);
  // StopCoroutine acts at once: the frame that still ticked a added nothing to b.
  EXPECT_EQ(b, 4);
  EXPECT_TRUE(ca.IsDone());
  // Deactivating an object also stops its routines.
  auto h2 = GameObject::Create("H2");
  int c = 0;
  h2->AddComponent<Host>()->StartCoroutine(Forever(c));
  h2->SetActive(false);
  E().RunFrames(3);
  // The one tick came from StartCoroutine; deactivation came before any frame.
  EXPECT_EQ(c, 1);
}

TEST_F(RoutineTest, ExceptionInRoutineIsLoggedNotThrown) {
  auto host = GameObject::Create("H")->AddComponent<Host>();
  auto c = host->StartCoroutine([]() -> Routine {
    // Moves the throw into Step, so the frame loop has to catch it, not the start call.
    co_await NextFrame();
    throw std::runtime_error("boom");
  }());
  E().Step();
  EXPECT_TRUE(c.IsDone());
  EXPECT_TRUE(log_.Contains("boom"));
}
