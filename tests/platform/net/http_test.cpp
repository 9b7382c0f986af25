// Web requests over HTTP against a local server, driven frame by frame on a manual clock.
#include <gtest/gtest.h>

#include <filesystem>

#include "NetTestSupport.h"
#include "support/TempDir.h"

using engine::WebClient;
using engine::WebRequest;
using engine::WebRequestResult;
using net_test::Frames;
using net_test::TestServer;

namespace {

// Runs WebRequest and WebClient end to end over loopback HTTP and checks results, bodies, files,
// time-outs, aborts and client lifetime. A test builds a request, sets its options, calls Send,
// then drives the client through Frames or by calling Update with a chosen time, and reads the
// outcome once isDone turns true. Members are built in declaration order and destroyed in reverse,
// so the server and the client exist before frames_ is built from them, and the client goes before
// its server. The lifetime test at the end makes its own server and client, because it has to
// destroy the client while a request is still running.
class HttpTest : public ::testing::Test {
 protected:
  TestServer server_;
  WebClient client_;
  Frames frames_{client_, &server_};
};

TEST_F(HttpTest, GetToMemory) {
  auto req = WebRequest::Get(server_.Url("/hello"));
  req->SetRequestHeader("file", "lua/main.lua");
  req->Send();
  EXPECT_FALSE(req->isDone()) << "state changes only in Update";
  ASSERT_TRUE(frames_.UntilDone(req));
  EXPECT_EQ(req->result(), WebRequestResult::Success);
  EXPECT_FALSE(req->isNetworkError());
  EXPECT_FALSE(req->isHttpError());
  EXPECT_EQ(req->responseCode(), 200);
  EXPECT_EQ(req->text(), "hello world");
  // The body "hello world" is 11 bytes long.
  EXPECT_EQ(req->downloadedBytes(), 11u);
  EXPECT_EQ(req->downloadProgress(), 1.0);
  EXPECT_EQ(req->error(), "");
  EXPECT_EQ(req->GetResponseHeader("x-test"), "yes");
  // A header the reply does not carry reads as an empty string, not as an error.
  EXPECT_EQ(req->GetResponseHeader("Missing"), "");
  // Set as "file" and read back as "FILE": header lookup ignores case on the request as well as on
  // the reply.
  EXPECT_EQ(req->GetRequestHeader("FILE"), "lua/main.lua");
  EXPECT_EQ(server_.last().Header("file"), "lua/main.lua");
  // By the time the caller sees isDone, the client no longer counts the request as in flight.
  EXPECT_EQ(client_.inFlight(), 0u);
}

// The JSON POST of the game services: raw body, content type, and a cookie that is sent even empty.
// Each frame first waits for the requests under way, so what one frame shows does not depend on
// the machine's speed: replies that come at once are done, a held reply has its first bytes.
TEST_F(HttpTest, AFrameWaitsForTheRequestsUnderWay) {
  // These differ in kind on purpose: a small reply, a large one, an error status, a large upload
  // and a refused connection. One frame has to finish them whatever their outcome.
  std::vector<std::shared_ptr<WebRequest>> quick = {
      WebRequest::Get(server_.Url("/hello")), WebRequest::Get(server_.Url("/big/3000000")),
      WebRequest::Get(server_.Url("/status/404")), WebRequest::Post(server_.Url("/echo"), std::string(200000, 'x')),
      WebRequest::Get("http://127.0.0.1:" + std::to_string(net_test::ClosedPort()) + "/")};
  // The server sends half of this body, 50000 of 100000 bytes, and keeps the rest until
  // server_.half is opened.
  auto held = WebRequest::Get(server_.Url("/half/100000"));
  for (auto& r : quick) r->Send();
  held->Send();
  // A single frame follows the six sends, so whatever the checks below find was brought in by this
  // one call.
  frames_.One();
  for (auto& r : quick) EXPECT_TRUE(r->isDone()) << r->url();
  EXPECT_EQ(quick[1]->data().size(), 3000000u);
  EXPECT_EQ(quick[3]->text().size(), 200000u);
  EXPECT_FALSE(held->isDone());
  EXPECT_EQ(held->downloadedBytes(), 50000u) << "the bytes before the hold are in";
  // Held: the clock goes on without it.
  for (int i = 0; i < 100; ++i) frames_.One();
  EXPECT_FALSE(held->isDone());
  // With the gate open the second half can flow, and one frame again is enough to finish the
  // request.
  server_.half.Open();
  frames_.One();
  EXPECT_TRUE(held->isDone());
  EXPECT_EQ(held->data(), net_test::MakeBody(100000));
}

// Requests accept gzip and deflate; the body, its size and the progress are of the decoded bytes,
// in memory and in a file alike; a body that does not decode is a failure, not a success.
TEST_F(HttpTest, CompressedRepliesAreDecoded) {
  // The size is that of the decoded body; the path names the encoding and, as its last part, the
  // same size.
  struct Case {
    const char* path;
    size_t size;
    bool toFile;
  };
  // Both encodings appear in memory and in a file, along with the small edges: a body of no bytes
  // under gzip and one of a single byte under deflate.
  const Case cases[] = {{"/encoded/gzip/200000", 200000, false}, {"/encoded/deflate/200000", 200000, true},
                        {"/encoded/gzip/0", 0, false},           {"/encoded/deflate/1", 1, false},
                        {"/encoded/gzip/3000000", 3000000, true}};
  testing_support::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto req = WebRequest::Get(server_.Url(c.path));
    // Both file cases write to this same path, so the later body must replace the earlier one:
    // 3000000 bytes, not 3200000.
    const auto file = dir.path() / "body.bin";
    if (c.toFile) req->SetDownloadToFile(file.string());
    req->Send();
    ASSERT_TRUE(frames_.UntilDone(req));
    ASSERT_EQ(req->result(), WebRequestResult::Success) << req->error();
    const std::string body = c.toFile ? testing_support::ReadFile(file) : req->data();
    // Comparing inside EXPECT_TRUE makes a failure print the size instead of megabytes of text.
    EXPECT_TRUE(body == net_test::TextBody(c.size)) << body.size();
    EXPECT_EQ(req->downloadedBytes(), c.size);
    EXPECT_EQ(req->downloadProgress(), 1.0);
    // The reply's Content-Encoding stays readable although the body has already been decoded.
    EXPECT_NE(req->GetResponseHeader("Content-Encoding"), "");
    // The test sets no Accept-Encoding itself, so what the server saw was added by the client.
    const std::string accepted = server_.last().Header("Accept-Encoding");
    EXPECT_NE(accepted.find("gzip"), std::string::npos) << accepted;
    EXPECT_NE(accepted.find("deflate"), std::string::npos) << accepted;
  }
  // A decoding failure counts as a network error with a message, even though the server did
  // answer.
  auto broken = WebRequest::Get(server_.Url("/encoded/broken"));
  broken->Send();
  ASSERT_TRUE(frames_.UntilDone(broken));
  EXPECT_TRUE(broken->isNetworkError()) << static_cast<int>(broken->result());
  EXPECT_FALSE(broken->error().empty());
}

TEST_F(HttpTest, PostRawBodyWithHeaders) {
  // The raw server keeps the request head as text, so the exact header lines can be checked,
  // including how an empty value is written.
  net_test::RawServer raw;
  for (std::string cookie : {"playerid=7;token=abc;md5=0cc175b9c0f1b6a831c399e269772661", ""}) {
    SCOPED_TRACE("cookie=" + cookie);
    std::string json = R"({"cmd":"login","name":"名字"})";
    auto req = WebRequest::Post(raw.Url("/api"), json);
    req->SetRequestHeader("Content-Type", "application/json");
    req->SetRequestHeader("cookie", cookie);
    req->SetTimeout(10);
    req->Send();
    ASSERT_TRUE(frames_.UntilDone(req));
    EXPECT_EQ(req->result(), WebRequestResult::Success);
    EXPECT_EQ(req->text(), "ok");
    std::string head = raw.head();
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // head begins with the request line.
    EXPECT_EQ(head.rfind("POST /api HTTP/1.1\r\n", 0), 0u) << head;
    EXPECT_NE(head.find("\r\nContent-Type: application/json\r\n"), std::string::npos) << head;
    // An empty value is sent as "cookie:" with nothing after the colon, while a filled one has a
    // space after it. Dropping the header when its value is empty would fail the second round.
    EXPECT_NE(head.find(cookie.empty() ? "\r\ncookie:\r\n" : "\r\ncookie: " + cookie + "\r\n"), std::string::npos)
        << head;
    // With an Expect header a client may hold back the body until the server answers, so its
    // absence is checked.
    EXPECT_EQ(head.find("Expect:"), std::string::npos) << head;
    EXPECT_EQ(raw.body(), json);
  }
}

TEST_F(HttpTest, PostLargeRawBody) {
  // 3 * 1024 * 1024 is 3145728 bytes, echoed back, so the same data is checked on the way up and
  // on the way down.
  std::string body = net_test::MakeBody(3 * 1024 * 1024);
  auto req = WebRequest::Post(server_.Url("/echo"), body);
  req->Send();
  ASSERT_TRUE(frames_.UntilDone(req));
  EXPECT_EQ(req->result(), WebRequestResult::Success);
  // A raw body posted without a content type goes out under this default.
  EXPECT_EQ(server_.last().Header("Content-Type"), "application/octet-stream");
  EXPECT_TRUE(req->data() == body);
}

// Form fields make the body; a content type the caller set (the identity check's) is kept.
TEST_F(HttpTest, FormPost) {
  // The empty string stands for a caller that sets no content type and so gets the default one for
  // forms.
  for (std::string contentType : {"", "application/x-www-form-urlencoded; charset=UTF-8"}) {
    SCOPED_TRACE(contentType);
    auto req = WebRequest::Post(server_.Url("/echo"));
    // The header is set before the fields are added, so AddFormField must leave a content type
    // that is already there.
    if (!contentType.empty()) req->SetRequestHeader("Content-Type", contentType);
    req->AddFormField("idNo", "1 2&3=4");
    req->AddFormField("name", "张三");
    req->Send();
    ASSERT_TRUE(frames_.UntilDone(req));
    EXPECT_EQ(req->result(), WebRequestResult::Success);
    auto seen = server_.last();
    EXPECT_EQ(seen.Header("Content-Type"), contentType.empty() ? "application/x-www-form-urlencoded" : contentType);
    // Traced for idNo: "1 2&3=4" becomes "1+2%263%3D4", the space turning into "+", "&" into %26
    // and "=" into %3D. Each Chinese character is three UTF-8 bytes and so gives three escapes.
    EXPECT_EQ(seen.body, "idNo=1+2%263%3D4&name=%E5%BC%A0%E4%B8%89");
    ASSERT_EQ(seen.params.count("idNo"), 1u);
    // The server's own parser gets the original text back, so the escaping is checked from both
    // ends.
    EXPECT_EQ(seen.params.find("idNo")->second, "1 2&3=4");
    EXPECT_EQ(seen.params.find("name")->second, "张三");
  }
}

TEST_F(HttpTest, StatusCodes) {
  struct Case {
    int code;
    WebRequestResult result;
    std::string error, body;
  };
  // Codes in the 200 range succeed with an empty error, even 204 without a body; 404 and 500 give
  // the status line as the error text.
  const Case cases[] = {
      {201, WebRequestResult::Success, "", "status 201"},
      {204, WebRequestResult::Success, "", ""},
      {404, WebRequestResult::ProtocolError, "HTTP/1.1 404 Not Found", "status 404"},
      {500, WebRequestResult::ProtocolError, "HTTP/1.1 500 Internal Server Error", "status 500"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    auto req = WebRequest::Get(server_.Url("/status/" + std::to_string(c.code)));
    req->Send();
    ASSERT_TRUE(frames_.UntilDone(req));
    EXPECT_EQ(req->result(), c.result);
    EXPECT_EQ(req->responseCode(), c.code);
    EXPECT_EQ(req->isHttpError(), c.code >= 400);
    // An answer with an error status is an HTTP error and not a network error, because the server
    // was reached.
    EXPECT_FALSE(req->isNetworkError());
    EXPECT_EQ(req->error(), c.error);
    EXPECT_EQ(req->text(), c.body) << "error pages are kept: callers read them";
  }
}

TEST_F(HttpTest, ConnectionRefused) {
  // Nothing listens on this port, so the connection is refused instead of running into a time-out.
  auto req = WebRequest::Get("http://127.0.0.1:" + std::to_string(net_test::ClosedPort()) + "/x");
  req->Send();
  ASSERT_TRUE(frames_.UntilDone(req));
  EXPECT_EQ(req->result(), WebRequestResult::ConnectionError);
  EXPECT_TRUE(req->isNetworkError());
  EXPECT_EQ(req->error(), "Cannot connect to destination host");
  // Without a reply there is no status, which reads as 0.
  EXPECT_EQ(req->responseCode(), 0);
}

TEST_F(HttpTest, OnlyHttpAndHttpsGoToTheNetwork) {
  auto req = WebRequest::Get("ftp://127.0.0.1/x");
  // Send accepts the unsupported scheme without throwing; the refusal arrives through the result,
  // like other failures.
  req->Send();
  ASSERT_TRUE(frames_.UntilDone(req));
  EXPECT_EQ(req->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(req->error(), "Unsupported protocol");
}

TEST_F(HttpTest, BodyStreamsToFile) {
  testing_support::TempDir tmp;
  const size_t size = 20 * 1024 * 1024;
  // The test does not create deep/folder, so the request has to make the missing folders itself.
  std::string path = (tmp / "deep/folder/big.bin").string();
  auto req = WebRequest::Get(server_.Url("/big/" + std::to_string(size)));
  req->SetDownloadToFile(path);
  req->Send();
  bool sawBodyInMemory = false;
  ASSERT_TRUE(frames_.Until([&] {
    // Sampled on each check while the transfer runs, since a body collected in memory and cleared
    // at the end would not show in the final state.
    sawBodyInMemory = sawBodyInMemory || !req->data().empty();
    return req->isDone();
  }));
  EXPECT_EQ(req->result(), WebRequestResult::Success);
  EXPECT_FALSE(sawBodyInMemory);
  EXPECT_TRUE(req->data().empty());
  EXPECT_TRUE(req->text().empty());
  // The byte count covers a body that went to a file: 20 * 1024 * 1024 is 20971520.
  EXPECT_EQ(req->downloadedBytes(), size);
  ASSERT_EQ(std::filesystem::file_size(path), size);
  EXPECT_TRUE(testing_support::ReadFile(path) == net_test::MakeBody(size));
}

TEST_F(HttpTest, ProgressRisesToOne) {
  const size_t size = 512 * 1024;
  auto req = WebRequest::Get(server_.Url("/half/" + std::to_string(size)));
  req->Send();
  double last = 0;
  bool monotonic = true;
  // Called from both waits below, so last carries over and a drop between the two halves would be
  // caught as well.
  auto watch = [&] {
    monotonic = monotonic && req->downloadProgress() >= last;
    last = req->downloadProgress();
  };
  ASSERT_TRUE(frames_.Until([&] {
    watch();
    // Equality is enough here, because the server stops at 262144 of 524288 bytes until the gate
    // opens.
    return req->downloadedBytes() == size / 2;
  }));
  EXPECT_FALSE(req->isDone());
  EXPECT_DOUBLE_EQ(req->downloadProgress(), 0.5);
  server_.half.Open();
  ASSERT_TRUE(frames_.Until([&] {
    watch();
    return req->isDone();
  }));
  EXPECT_TRUE(monotonic);
  EXPECT_EQ(req->downloadProgress(), 1.0);
  EXPECT_TRUE(req->data() == net_test::MakeBody(size));
}

// A server that sends its headers and then nothing: the time-out runs on the engine clock, from
// the frame in which the request was sent.
TEST_F(HttpTest, TimeoutOnTheEngineClock) {
  // With a step of 0 the clock stands at 100 through the frames that follow, so the send is
  // stamped at 100 and a limit of 55 ends at 155.
  frames_.now = 100;
  frames_.step = 0;
  frames_.One();
  auto req = WebRequest::Get(server_.Url("/silent"));
  req->SetTimeout(55);
  req->Send();
  // Waiting for the status proves that the headers are in. The time-out must still fire, as it
  // covers the whole request and not just the wait for an answer.
  ASSERT_TRUE(frames_.Until([&] { return req->responseCode() == 200; }));
  EXPECT_FALSE(req->isDone());
  // At 154.9 only 54.9 s have passed; at exactly 155 the limit is reached, so the bound is
  // inclusive.
  client_.Update(154.9);
  EXPECT_FALSE(req->isDone());
  client_.Update(155);
  ASSERT_TRUE(req->isDone());
  EXPECT_EQ(req->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(req->error(), "Request timeout");
  EXPECT_EQ(client_.inFlight(), 0u);
}

TEST_F(HttpTest, TimeoutCountsFromTheFirstUpdateWhenSentBeforeAny) {
  auto req = WebRequest::Get(server_.Url("/silent"));
  req->SetTimeout(5);
  req->Send();
  // No Update has run before the send, so there is no clock to stamp it with and this first one
  // sets the start: 1000 + 5 = 1005. Counting from zero would end the request right here.
  client_.Update(1000);
  client_.Update(1004.5);
  EXPECT_FALSE(req->isDone());
  client_.Update(1005);
  EXPECT_TRUE(req->isDone());
  EXPECT_EQ(req->error(), "Request timeout");
}

TEST_F(HttpTest, NoTimeoutWaitsUntilAborted) {
  auto req = WebRequest::Get(server_.Url("/silent"));
  req->Send();
  ASSERT_TRUE(frames_.Until([&] { return req->responseCode() == 200; }));
  // Without SetTimeout, even a jump of a million seconds does not end the request.
  client_.Update(1e6);
  EXPECT_FALSE(req->isDone());
  // Abort takes effect at once, unlike other endings, which show up in an Update.
  req->Abort();
  EXPECT_TRUE(req->isDone());
  EXPECT_EQ(req->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(req->error(), "Request aborted");
  frames_.One();
  EXPECT_EQ(client_.inFlight(), 0u);
  EXPECT_EQ(req->error(), "Request aborted") << "a late publication does not overwrite the abort";
}

TEST_F(HttpTest, OfflineFailsWithoutTouchingTheNetwork) {
  client_.SetReachability(engine::NetworkReachability::NotReachable);
  EXPECT_TRUE(client_.offline());
  auto req = WebRequest::Get(server_.Url("/hello"));
  req->Send();
  // Even when the client already knows it is offline, the failure is held back until the next
  // frame, so a caller sees no change inside Send.
  EXPECT_FALSE(req->isDone());
  frames_.One();
  ASSERT_TRUE(req->isDone());
  EXPECT_EQ(req->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(req->error(), "Cannot connect to destination host");
  // The server counted no request, so the failure was decided in the client.
  EXPECT_EQ(server_.hits(), 0);

  // The same client works again once a network is reported, and a carrier connection counts as
  // one.
  client_.SetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  auto again = WebRequest::Get(server_.Url("/hello"));
  again->Send();
  ASSERT_TRUE(frames_.UntilDone(again));
  EXPECT_EQ(again->text(), "hello world");
}

// A download manager's loop: up to ten in flight, new ones started in the frame the finished
// ones are seen.
TEST_F(HttpTest, ManyRequestsStartedAsOthersFinish) {
  const int total = 40;
  std::vector<std::shared_ptr<WebRequest>> inFlight, finished;
  int next = 0;
  size_t most = 0;
  ASSERT_TRUE(frames_.Until([&] {
    for (auto it = inFlight.begin(); it != inFlight.end();) {
      if ((*it)->isDone()) {
        // The request is stored before the erase, which destroys the list's own pointer to it.
        finished.push_back(*it);
        it = inFlight.erase(it);
      } else {
        ++it;
      }
    }
    while (inFlight.size() < 10 && next < total) {
      // Sizes run from 1000 to 1039, so each body has its own length and a mix-up between
      // transfers would show.
      auto r = WebRequest::Get(server_.Url("/big/" + std::to_string(1000 + next++)));
      r->Send();
      inFlight.push_back(r);
    }
    // Measured right after the refill. If a finished request were still counted by the client, its
    // replacement would push this to 11.
    most = std::max(most, client_.inFlight());
    return finished.size() == static_cast<size_t>(total);
  }));
  EXPECT_LE(most, 10u);
  for (const auto& r : finished) {
    ASSERT_EQ(r->result(), WebRequestResult::Success) << r->url() << ": " << r->error();
    // The expected size is read back from the last part of the address, as the finished order may
    // differ from the starting order.
    size_t n = std::stoul(r->url().substr(r->url().rfind('/') + 1));
    EXPECT_TRUE(r->data() == net_test::MakeBody(n)) << r->url();
  }
}

// A body that cannot be stored is a failure, never a success with a missing file.
TEST_F(HttpTest, UnwritableFileIsADataProcessingError) {
  testing_support::TempDir tmp;
  // "plain" is a file, so the folder "plain/sub" cannot be made and the body has nowhere to go.
  testing_support::WriteFile(tmp / "plain", "x");
  auto req = WebRequest::Get(server_.Url("/hello"));
  req->SetDownloadToFile((tmp / "plain/sub/out.txt").string());
  req->Send();
  ASSERT_TRUE(frames_.UntilDone(req));
  EXPECT_EQ(req->result(), WebRequestResult::DataProcessingError);
  // isNetworkError covers data processing errors too, not just failed connections.
  EXPECT_TRUE(req->isNetworkError());
  EXPECT_NE(req->error().find("Cannot write file"), std::string::npos) << req->error();
}

TEST_F(HttpTest, FailureBeforeTheBodyLeavesAnExistingFileAlone) {
  testing_support::TempDir tmp;
  std::string path = testing_support::WriteFile(tmp / "keep.txt", "old content");
  // The connection is refused, so no body ever starts and the target must not have been truncated
  // beforehand.
  auto req = WebRequest::Get("http://127.0.0.1:" + std::to_string(net_test::ClosedPort()) + "/keep.txt");
  req->SetDownloadToFile(path);
  req->Send();
  ASSERT_TRUE(frames_.UntilDone(req));
  EXPECT_TRUE(req->isNetworkError());
  EXPECT_EQ(testing_support::ReadFile(path), "old content");
}

TEST_F(HttpTest, EmptyBodyToFileCreatesAnEmptyFile) {
  testing_support::TempDir tmp;
  std::string path = testing_support::WriteFile(tmp / "empty.txt", "old content");
  // No bytes arrive, yet a successful reply must still replace the old content, so the file cannot
  // depend on a first write to be emptied.
  auto req = WebRequest::Get(server_.Url("/big/0"));
  req->SetDownloadToFile(path);
  req->Send();
  ASSERT_TRUE(frames_.UntilDone(req));
  EXPECT_EQ(req->result(), WebRequestResult::Success);
  EXPECT_EQ(testing_support::ReadFile(path), "");
}

TEST(WebClientLifetime, DestroyingTheClientAbortsWhatIsInFlight) {
  TestServer server;
  std::shared_ptr<WebRequest> req;
  {
    WebClient client;
    // Constructing a client makes it the current one, and destroying it clears that again.
    EXPECT_EQ(WebClient::Current(), &client);
    req = WebRequest::Get(server.Url("/silent"));
    req->Send();
    Frames frames{client};
    // The headers have arrived, so the transfer is really under way when the client is destroyed.
    ASSERT_TRUE(frames.Until([&] { return req->responseCode() == 200; }));
  }
  EXPECT_EQ(WebClient::Current(), nullptr);
  // The shared pointer keeps the request readable after its client, and it has been completed
  // instead of left pending.
  EXPECT_TRUE(req->isDone());
  EXPECT_EQ(req->error(), "Request aborted");
  req->Abort();  // the client is gone: nothing happens
  // Sending needs a current client; without one it throws at once, as no Update could report the
  // failure.
  EXPECT_THROW(WebRequest::Get(server.Url("/hello"))->Send(), std::logic_error);
}

}  // namespace
