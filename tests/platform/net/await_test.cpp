// Routines awaiting web requests, with the client's Update run in the engine's frame.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "NetTestSupport.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/net/WaitForRequest.h"
#include "support/EngineFixture.h"

using engine::WebRequest;

namespace {

class Host : public engine::Component {};

engine::Routine Fetch(std::shared_ptr<WebRequest> req, std::vector<std::string>& out) {
  out.push_back("waiting");
  co_await engine::WaitForRequest(req);
  out.push_back(req->isDone() ? req->text() : "not done");
}

class AwaitTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    client_ = std::make_unique<engine::WebClient>();
    client_->set_holdRule([this](const WebRequest& r) { return server_.Holds(r); });
    hook_ = E().AddFrameHook(engine::FramePhase::BeforeUpdate, [this] {
      client_->WaitSettled();
      client_->Update(E().time());
    });
  }
  void TearDown() override {
    E().RemoveFrameHook(hook_);
    client_.reset();
    EngineTest::TearDown();
  }
  // Frames until the condition holds.
  bool StepUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 20000; ++i) {
      E().Step();
      if (done()) return true;
    }
    return false;
  }

  net_test::TestServer server_;
  std::unique_ptr<engine::WebClient> client_;
  int hook_ = 0;
};

TEST_F(AwaitTest, RoutineResumesWhenTheRequestIsDone) {
  auto host = engine::GameObject::Create("H")->AddComponent<Host>();
  auto req = WebRequest::Get(server_.Url("/hello"));
  client_->Send(req);
  std::vector<std::string> out;
  auto routine = host->StartCoroutine(Fetch(req, out));
  EXPECT_EQ(out, std::vector<std::string>{"waiting"});
  ASSERT_TRUE(StepUntil([&] { return routine.IsDone(); }));
  EXPECT_EQ(out, (std::vector<std::string>{"waiting", "hello world"}));
}

TEST_F(AwaitTest, DoneRequestDoesNotSuspend) {
  auto req = WebRequest::Get(server_.Url("/hello"));
  client_->Send(req);
  ASSERT_TRUE(StepUntil([&] { return req->isDone(); }));
  auto host = engine::GameObject::Create("H")->AddComponent<Host>();
  std::vector<std::string> out;
  auto routine = host->StartCoroutine(Fetch(req, out));
  EXPECT_TRUE(routine.IsDone());
  EXPECT_EQ(out, (std::vector<std::string>{"waiting", "hello world"}));
}

// Awaiting a request nobody sent sends it through the current client rather than waiting forever.
TEST_F(AwaitTest, AwaitSendsAnUnsentRequest) {
  ASSERT_EQ(engine::WebClient::Current(), client_.get());
  auto host = engine::GameObject::Create("H")->AddComponent<Host>();
  auto req = WebRequest::Get(server_.Url("/hello"));
  std::vector<std::string> out;
  auto routine = host->StartCoroutine(Fetch(req, out));
  EXPECT_TRUE(req->isSent());
  ASSERT_TRUE(StepUntil([&] { return routine.IsDone(); }));
  EXPECT_EQ(out.back(), "hello world");
}

}  // namespace
