// Blocking requests on the engine's client: the caller waits (real time) and gets the final state.
#include <gtest/gtest.h>

#include "NetTestSupport.h"

using engine::WebClient;
using engine::WebRequest;
using engine::WebRequestResult;

namespace {

class BlockingTest : public ::testing::Test {
 protected:
  net_test::TestServer server_;
  WebClient client_;
};

// The identity check's shape: a form POST with an authorization header; error statuses answer too.
TEST_F(BlockingTest, FormPostReturnsTheAnswer) {
  auto req = WebRequest::Post(server_.Url("/echo"));
  req->SetRequestHeader("Authorization", "APPCODE code123");
  req->SetRequestHeader("Content-Type", "application/x-www-form-urlencoded; charset=UTF-8");
  req->AddFormField("idNo", "110");
  req->AddFormField("name", "李四");
  client_.SendBlocking(req);
  ASSERT_TRUE(req->isDone());
  EXPECT_EQ(req->result(), WebRequestResult::Success);
  EXPECT_EQ(req->text(), "idNo=110&name=%E6%9D%8E%E5%9B%9B");
  EXPECT_EQ(server_.last().Header("Authorization"), "APPCODE code123");
  EXPECT_EQ(client_.inFlight(), 0u);

  auto denied = WebRequest::Get(server_.Url("/status/403"));
  client_.SendBlocking(denied);
  EXPECT_EQ(denied->result(), WebRequestResult::ProtocolError);
  EXPECT_EQ(denied->text(), "status 403");
}

TEST_F(BlockingTest, NoAnswerEndsAtItsRealTimeout) {
  auto req = WebRequest::Get(server_.Url("/silent"));
  req->SetTimeout(0.2);
  client_.SendBlocking(req);
  ASSERT_TRUE(req->isDone());
  EXPECT_EQ(req->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(req->error(), "Request timeout");
}

TEST_F(BlockingTest, ConnectionRefusedAndOffline) {
  auto refused = WebRequest::Get("http://127.0.0.1:" + std::to_string(net_test::ClosedPort()) + "/");
  client_.SendBlocking(refused);
  EXPECT_EQ(refused->error(), "Cannot connect to destination host");

  client_.SetOffline(true);
  auto offline = WebRequest::Get(server_.Url("/hello"));
  client_.SendBlocking(offline);
  ASSERT_TRUE(offline->isDone());
  EXPECT_EQ(offline->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(offline->error(), "Cannot connect to destination host");
  EXPECT_EQ(server_.hits(), 0);
}

// Requests in flight keep going while another blocks, and are seen at the next Update.
TEST_F(BlockingTest, LeavesOtherRequestsRunning) {
  auto background = WebRequest::Get(server_.Url("/big/5000"));
  background->Send();
  auto blocking = WebRequest::Get(server_.Url("/hello"));
  client_.SendBlocking(blocking);
  EXPECT_EQ(blocking->text(), "hello world");
  net_test::Frames frames{client_};
  ASSERT_TRUE(frames.UntilDone(background));
  EXPECT_TRUE(background->data() == net_test::MakeBody(5000));
}

}  // namespace
