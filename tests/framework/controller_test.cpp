// Controller and facade: commands, view subscriptions and delivery order, the 51-name rule.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "framework/AppFacade.h"
#include "framework/Controller.h"
#include "framework/ControllerCommand.h"
#include "framework/Message.h"
#include "framework/NotiConst.h"

using namespace AppFramework;

namespace {

// Drives the controller and the facade with views and commands that append to this one list, so a
// test can compare the exact order of deliveries. A view writes its own name and the message name,
// a command writes "command:" and the message name. The controller is reached through a shared
// instance, so the fixture resets the facade, this list and the static counters before each test.
// The last test formats messages on their own, without the fixture.
std::vector<std::string> g_calls;

struct RecordingView : IView {
  explicit RecordingView(std::string n) : name(std::move(n)) {}
  void OnMessage(IMessage& message) override {
    // The entry is written before the hook runs, so anything the hook sends is listed after the
    // message that caused it.
    g_calls.push_back(name + ":" + message.Name());
    if (onMessage) onMessage(message);
  }
  std::string name;
  std::function<void(IMessage&)> onMessage;
};

std::shared_ptr<RecordingView> MakeView(const std::string& name) { return std::make_shared<RecordingView>(name); }

// The controller makes the command objects itself and the test never holds one, so the counters
// and the hook are static.
struct CountingCommand : ControllerCommand {
  static inline int constructed = 0;
  static inline int executed = 0;
  static inline std::function<void(IMessage&)> onExecute;
  CountingCommand() { ++constructed; }
  void Execute(IMessage& message) override {
    ++executed;
    g_calls.push_back("command:" + message.Name());
    if (onExecute) onExecute(message);
  }
};

// Does not derive from ControllerCommand, yet can be registered as one. The counter shows that the
// object was still made.
struct NotACommand {
  static inline int constructed = 0;
  NotACommand() { ++constructed; }
};

class ControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppFacade::ResetForTests();
    g_calls.clear();
    CountingCommand::constructed = CountingCommand::executed = 0;
    CountingCommand::onExecute = nullptr;
    NotACommand::constructed = 0;
  }
  void TearDown() override {
    // The hook may refer to local variables of the test that just ended, so it must not outlive
    // it.
    CountingCommand::onExecute = nullptr;
    AppFacade::ResetForTests();
  }
  Controller& C() { return Controller::Instance(); }
  // Builds a message with no body or type and runs it on the calling thread, so all deliveries are
  // in g_calls when this returns.
  void Send(const std::string& name) {
    Message m(name);
    C().ExecuteCommand(m);
  }
};

TEST_F(ControllerTest, CommandWinsOverViewsAndIsFreshPerMessage) {
  auto view = MakeView("v");
  C().RegisterViewCommand(view, "Both");
  C().RegisterCommand<CountingCommand>("Both");
  EXPECT_TRUE(C().HasCommand("Both"));
  Send("Both");
  Send("Both");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"command:Both", "command:Both"}));
  // Two messages made two objects, so a command cannot carry state in its members from one message
  // to the next. Registering made none.
  EXPECT_EQ(CountingCommand::constructed, 2);

  // Removing the command lets the views have the name again.
  C().RemoveCommand("Both");
  EXPECT_FALSE(C().HasCommand("Both"));
  Send("Both");
  EXPECT_EQ(g_calls.back(), "v:Both");

  // A class that is not a command is made and then ignored; unknown names are dropped.
  C().RegisterCommand<NotACommand>("Plain");
  Send("Plain");
  Send("Nobody");
  EXPECT_EQ(NotACommand::constructed, 1);
  // Two command entries and one view entry: "Plain" and "Nobody" added nothing.
  EXPECT_EQ(g_calls.size(), 3u);
}

TEST_F(ControllerTest, CommandRunsOutsideTheLock) {
  C().RegisterCommand<CountingCommand>("Cmd");
  bool otherThreadGotIn = false;
  CountingCommand::onExecute = [&](IMessage&) {
    // The launch policy forces a second thread. A query from the same thread could pass through a
    // recursive lock and prove nothing.
    auto other = std::async(std::launch::async, [] { return Controller::Instance().HasCommand("Cmd"); });
    // A held lock would keep the other thread out until Execute returns.
    otherThreadGotIn = other.wait_for(std::chrono::seconds(10)) == std::future_status::ready && other.get();
  };
  Send("Cmd");
  EXPECT_TRUE(otherThreadGotIn);
}

// The list is walked from its end. Registered as a, b, a, it holds three entries, and view a hears
// the message twice.
TEST_F(ControllerTest, ViewsAreCalledNewestFirstAndDuplicatesCount) {
  auto a = MakeView("a"), b = MakeView("b");
  C().RegisterViewCommand(a, "N");
  C().RegisterViewCommand(b, "N");
  C().RegisterViewCommand(a, "N");
  C().RegisterViewCommand(a, "");  // empty names do nothing
  Send("N");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:N", "b:N", "a:N"}));

  g_calls.clear();
  C().RemoveViewCommand(a, "N");  // the first occurrence goes
  Send("N");
  // Removing the first a leaves b, a, which is walked as a, b. Had the last a gone, the list would
  // be a, b and b would come first.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:N", "b:N"}));

  g_calls.clear();
  // This takes the one remaining a. The three calls after it find nothing to remove and must leave
  // b in place.
  C().RemoveViewCommand(a, "N");
  C().RemoveViewCommand(a, "N");        // no longer in the list
  C().RemoveViewCommand(a, "Missing");  // no list at all
  C().RemoveViewCommand(a, "");
  Send("N");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"b:N"}));
}

TEST_F(ControllerTest, RemovalsDuringDeliveryDoNotDisturbTheWalk) {
  auto a = MakeView("a"), b = MakeView("b"), c = MakeView("c");
  for (auto& v : {a, b, c}) C().RegisterViewCommand(v, "N");
  // The walk goes c at index 2, b at 1, a at 0. When b removes itself only entries behind the walk
  // shift, so a is still at index 0 and is not missed.
  b->onMessage = [&](IMessage&) { C().RemoveViewCommand(b, "N"); };
  Send("N");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c:N", "b:N", "a:N"}));
  g_calls.clear();
  Send("N");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c:N", "a:N"}));

  // A view that removes more than itself: the walk skips indices past the shortened list.
  g_calls.clear();
  auto d = MakeView("d");
  C().RegisterViewCommand(d, "N");  // list: a c d
  // Index 2 is d, which removes itself and c and leaves only a. Index 1 is now past the end and is
  // skipped, then index 0 calls a.
  d->onMessage = [&](IMessage&) {
    C().RemoveViewCommand(d, "N");
    C().RemoveViewCommand(c, "N");
  };
  Send("N");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"d:N", "a:N"}));
}

TEST_F(ControllerTest, ReentrantSendsAndSubscriptionsFromInsideOnMessage) {
  auto outer = MakeView("outer"), inner = MakeView("inner"), late = MakeView("late");
  C().RegisterViewCommand(outer, "Outer");
  C().RegisterViewCommand(inner, "Inner");
  C().RegisterCommand<CountingCommand>("Cmd");
  // Sending and subscribing from inside a delivery must both work. The nested sends finish before
  // this hook goes on, so their entries follow "outer:Outer" in the order they were sent.
  outer->onMessage = [&](IMessage&) {
    Send("Inner");
    Send("Cmd");
    C().RegisterViewCommand(late, "Outer");  // appended after the walk's start: not called this time
  };
  Send("Outer");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"outer:Outer", "inner:Inner", "command:Cmd"}));
  g_calls.clear();
  Send("Inner");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"inner:Inner"}));
  g_calls.clear();
  // Without this the second "Outer" would subscribe late once more.
  outer->onMessage = nullptr;
  Send("Outer");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"late:Outer", "outer:Outer"}));
}

// An emptied list keeps its name while there are at most 50 names. With 51 the name is erased and
// 50 remain, so HasViewList can be true for a name without views.
TEST_F(ControllerTest, EmptiedListsAreDroppedOnlyFromTheFiftyFirstName) {
  struct Case {
    int names;
    bool kept;
  };
  for (Case tc : {Case{1, true}, Case{50, true}, Case{51, false}, Case{60, false}}) {
    SCOPED_TRACE(tc.names);
    // Names add up in the shared controller, so each case needs a new one for its count to be
    // right.
    Controller::ResetInstance();
    auto v = MakeView("v");
    for (int i = 0; i < tc.names; ++i) C().RegisterViewCommand(v, "name" + std::to_string(i));
    C().RemoveViewCommand(v, "name0");
    EXPECT_EQ(C().HasViewList("name0"), tc.kept);
    EXPECT_EQ(C().ViewNameCount(), static_cast<size_t>(tc.kept ? tc.names : tc.names - 1));
    // ViewsOf gives an empty result both for a kept empty list and for a dropped one.
    EXPECT_TRUE(C().ViewsOf("name0").empty());
  }
}

TEST_F(ControllerTest, DroppedListDuringDeliveryEndsTheWalk) {
  auto filler = MakeView("filler");
  // Sixty other names put the controller over the limit, so emptying "N" erases its entry while
  // the walk over it is still running. The walk must look the list up again and stop.
  for (int i = 0; i < 60; ++i) C().RegisterViewCommand(filler, "f" + std::to_string(i));
  auto a = MakeView("a"), b = MakeView("b");
  C().RegisterViewCommand(a, "N");
  C().RegisterViewCommand(b, "N");
  b->onMessage = [&](IMessage&) {
    C().RemoveViewCommand(b, "N");
    C().RemoveViewCommand(a, "N");  // list empty: the name goes
  };
  Send("N");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"b:N"}));
  EXPECT_FALSE(C().HasViewList("N"));
}

TEST_F(ControllerTest, FacadeForwardsAndStartUpRunsOnce) {
  // Set before the facade is asked for, because the next check expects START_UP to be registered
  // already.
  AppFacade::SetStartUpCommand(CommandType::Of<CountingCommand>());
  auto& f = AppFacade::Instance();
  EXPECT_TRUE(f.HasCommand(NotiConst::START_UP));
  f.StartUp();
  // The first StartUp runs the command and removes it, so this one finds nothing to run.
  f.StartUp();
  EXPECT_EQ(CountingCommand::executed, 1);
  EXPECT_FALSE(f.HasCommand(NotiConst::START_UP));

  f.RegisterMultiCommand<CountingCommand>("A", "B");
  EXPECT_TRUE(f.HasCommand("A"));
  EXPECT_TRUE(f.HasCommand("B"));
  std::string seenBody;
  CountingCommand::onExecute = [&](IMessage& m) { seenBody = m.ToString(); };
  f.SendMessageCommand("A", std::string("payload"));
  EXPECT_EQ(seenBody, "Notification Name: A\nBody:payload\nType:null");
  f.RemoveMultiCommand("A", "B");
  EXPECT_FALSE(f.HasCommand("A"));
  EXPECT_FALSE(f.HasCommand("B"));
  // Puts an empty command type back, so this test's choice is not left behind.
  AppFacade::SetStartUpCommand({});
}

TEST(MessageTest, ToStringShowsBodyAndTypeOrNull) {
  // A body type with its own ToString supplies the text that is printed.
  struct Own {
    std::string ToString() const { return "own"; }
  };
  struct Case {
    Message message;
    const char* text;
  };
  // An absent body or type prints as null, and so does an empty type string, as in the row with
  // true. Booleans print as True and a pair as [3, x].
  const Case cases[] = {
      {Message("A"), "Notification Name: A\nBody:null\nType:null"},
      {Message("A", "text", "kind"), "Notification Name: A\nBody:text\nType:kind"},
      {Message("A", 5), "Notification Name: A\nBody:5\nType:null"},
      {Message("A", 0.5f), "Notification Name: A\nBody:0.5\nType:null"},
      {Message("A", true, ""), "Notification Name: A\nBody:True\nType:null"},
      {Message("A", Own{}), "Notification Name: A\nBody:own\nType:null"},
      {Message("A", std::make_pair(3, std::string("x"))), "Notification Name: A\nBody:[3, x]\nType:null"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.message.ToString(), c.text);

  Message m("B");
  m.SetBody(std::string("later"));
  m.SetType("t");
  EXPECT_EQ(*m.Body().As<std::string>(), "later");
  // As gives a null pointer when the stored type differs, so callers must test it before use. It
  // does not convert.
  EXPECT_EQ(m.Body().As<int>(), nullptr);
  EXPECT_EQ(m.ToString(), "Notification Name: B\nBody:later\nType:t");
}

}  // namespace
