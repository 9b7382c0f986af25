// Building a request: form escaping, header checks, and what may change once it is sent.
#include <gtest/gtest.h>

#include "NetTestSupport.h"

using engine::WebClient;
using engine::WebRequest;

namespace {

// Checks how a request is assembled and which changes it refuses. Most tests build one with Get or
// Post and read it back without a client, so bad input has to be refused by the setter itself,
// through an exception. A bad value gives invalid_argument, and a call at the wrong time or on the
// wrong kind of request gives logic_error. Sending freezes the request.
TEST(WebRequestForm, EscapesAsFormText) {
  const std::pair<std::string, std::string> cases[] = {
      {"abcXYZ019-_.*", "abcXYZ019-_.*"},
      {"a b", "a+b"},
      {"&=?+%/", "%26%3D%3F%2B%25%2F"},
      {"名", "%E5%90%8D"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(engine::EscapeFormText(in), out) << in;
}

TEST(WebRequestForm, FieldsJoinInOrder) {
  auto req = WebRequest::Post("http://127.0.0.1/x");
  req->AddFormField("game_id", "12");
  req->AddFormField("uid", "a b");
  EXPECT_EQ(req->uploadBody(), "game_id=12&uid=a+b");
  // The first field also sets the content type, which the caller did not give.
  EXPECT_EQ(req->GetRequestHeader("content-type"), "application/x-www-form-urlencoded");
}

TEST(WebRequestForm, OnlyOnAPostWithoutRawBody) {
  // A GET has no form body, and on a POST the fields would clash with the raw body already given.
  EXPECT_THROW(WebRequest::Get("http://127.0.0.1/x")->AddFormField("a", "b"), std::logic_error);
  EXPECT_THROW(WebRequest::Post("http://127.0.0.1/x", "raw", "text/plain")->AddFormField("a", "b"), std::logic_error);
}

TEST(WebRequestHeaders, RefusesNamesAndValuesThatBreakTheRequest) {
  auto req = WebRequest::Get("http://127.0.0.1/x");
  for (std::string name : {"", "a b", "a:b", "a\r\nX-Evil", "na\xc3\xa9"}) {
    EXPECT_THROW(req->SetRequestHeader(name, "v"), std::invalid_argument) << name;
  }
  // The explicit length of 3 keeps the zero byte inside the string; without it the value would end
  // after "a".
  for (const std::string& value : {std::string("a\r\nX-Evil: 1"), std::string("a\nb"), std::string("a\0b", 3)}) {
    EXPECT_THROW(req->SetRequestHeader("X", value), std::invalid_argument);
  }
  // A refused header leaves nothing behind, neither name nor value.
  EXPECT_TRUE(req->requestHeaders().empty());
}

TEST(WebRequestHeaders, SettingAgainReplacesWhateverTheCase) {
  auto req = WebRequest::Post("http://127.0.0.1/x", "{}", "text/plain");
  req->SetRequestHeader("content-type", "application/json");
  // Post has already stored a content type, so a count of 1 shows that it was replaced and not
  // joined by a second one.
  ASSERT_EQ(req->requestHeaders().size(), 1u);
  EXPECT_EQ(req->GetRequestHeader("Content-Type"), "application/json");
  EXPECT_EQ(req->GetRequestHeader("cookie"), "");
}

TEST(WebRequestSetup, RefusesABadTimeoutOrPath) {
  auto req = WebRequest::Get("http://127.0.0.1/x");
  EXPECT_THROW(req->SetTimeout(-1), std::invalid_argument);
  EXPECT_THROW(req->SetDownloadToFile(""), std::invalid_argument);
  // Zero is a valid setting, while negative values are refused.
  req->SetTimeout(0);
  EXPECT_EQ(req->timeout(), 0);
}

TEST(WebRequestSetup, FrozenOnceSent) {
  net_test::TestServer server;
  WebClient client;
  auto req = WebRequest::Get(server.Url("/hello"));
  req->Send();
  EXPECT_TRUE(req->isSent());
  EXPECT_THROW(req->Send(), std::logic_error);
  // The client's own Send refuses a second sending just as the request's does.
  EXPECT_THROW(client.Send(req), std::logic_error);
  EXPECT_THROW(req->SetRequestHeader("a", "b"), std::logic_error);
  EXPECT_THROW(req->SetTimeout(3), std::logic_error);
  EXPECT_THROW(req->SetDownloadToFile("x"), std::logic_error);
  EXPECT_THROW(client.Send(nullptr), std::invalid_argument);
  net_test::Frames frames{client};
  ASSERT_TRUE(frames.UntilDone(req));
  req->Abort();  // done: nothing changes
  EXPECT_EQ(req->result(), engine::WebRequestResult::Success);
}

TEST(WebRequestSetup, AbortBeforeSendDoesNothing) {
  auto req = WebRequest::Get("http://127.0.0.1/x");
  req->Abort();
  // An abort before sending does not complete the request, so isDone stays false.
  EXPECT_FALSE(req->isDone());
  EXPECT_FALSE(req->isSent());
}

}  // namespace
