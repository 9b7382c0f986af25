// A request's body ceiling and its stall limit: a body past the ceiling fails the request as soon
// as it is known; a transfer that keeps receiving goes on however long it takes on the engine
// clock, and one that receives nothing for the limit gives up.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "NetTestSupport.h"
#include "support/TempDir.h"

using engine::WebClient;
using engine::WebRequest;
using engine::WebRequestResult;
using net_test::Frames;
using net_test::TestServer;

namespace {

// Sends a 100-byte piece each time the test allows one more; chunked, so no length is announced.
class DripServer {
 public:
  DripServer() {
    server_.Get("/drip", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [this](size_t offset, httplib::DataSink& sink) {
        size_t piece = offset / 100;
        auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (allowed.load() <= static_cast<int>(piece)) {
          if (stop.load() || std::chrono::steady_clock::now() > cap) return false;
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (piece >= 5) {
          sink.done();
          return true;
        }
        std::string bytes(100, static_cast<char>('a' + piece));
        return sink.write(bytes.data(), bytes.size());
      });
    });
    server_.set_keep_alive_max_count(1);  // one reply per connection: nothing idles at the end
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~DripServer() {
    stop = true;
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/drip"; }

  std::atomic<int> allowed{0};
  std::atomic<bool> stop{false};

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

class LimitsTest : public ::testing::Test {
 protected:
  WebClient client_;
  Frames frames_{client_};
};

// Five pieces 50 s apart (250 s in all): never 55 s without a byte, so it completes.
TEST_F(LimitsTest, SlowIsNotStalled) {
  DripServer drip;
  frames_.step = 0;
  frames_.One();
  auto req = WebRequest::Get(drip.Url());
  req->SetStallTimeout(55);
  req->Send();
  for (int piece = 1; piece <= 5; ++piece) {
    frames_.now += 50;
    frames_.One();
    ASSERT_FALSE(req->isDone()) << "piece " << piece << ": " << req->error();
    drip.allowed = piece;
    // The piece arrives in real time while the engine clock stands still.
    ASSERT_TRUE(frames_.Until([&] { return req->downloadedBytes() == static_cast<uint64_t>(piece) * 100; }));
  }
  drip.allowed = 6;
  ASSERT_TRUE(frames_.UntilDone(req));
  EXPECT_EQ(req->result(), WebRequestResult::Success) << req->error();
  EXPECT_EQ(req->text().size(), 500u);
}

// The limit counts from the last byte, and from the send before any.
TEST_F(LimitsTest, NothingReceivedForTheLimitGivesUp) {
  struct Case {
    const char* what;
    std::string path;    // on the test server
    uint64_t received;   // bytes before the silence
  };
  TestServer server;
  const Case cases[] = {{"headers, then nothing", "/silent", 0}, {"half the body, then nothing", "/half/2000", 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frames_.step = 0;
    frames_.now = 1000;
    frames_.One();
    auto req = WebRequest::Get(server.Url(c.path));
    req->SetStallTimeout(55);
    req->Send();
    ASSERT_TRUE(frames_.Until([&] { return req->responseCode() == 200 && req->downloadedBytes() == c.received; }));
    double last = frames_.now;
    client_.Update(last + 54.9);
    EXPECT_FALSE(req->isDone());
    client_.Update(last + 55);
    ASSERT_TRUE(req->isDone());
    EXPECT_EQ(req->result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(req->error().rfind("Request stalled", 0), 0u) << req->error();
    frames_.now = last + 55;
  }
}

struct LimitCase {
  const char* what;
  std::string path;   // on the test server
  uint64_t limit;
  bool toFile;
  bool ok;
};

TEST_F(LimitsTest, BodyCeiling) {
  TestServer server;
  testing_support::TempDir tmp;
  const LimitCase cases[] = {
      {"announced longer than the limit", "/big/5000", 4096, false, false},
      {"exactly the limit", "/big/4096", 4096, false, true},
      {"no limit", "/big/300000", 0, false, true},
      {"announced longer, to a file", "/big/5000", 4096, true, false},
      {"a local file longer than the limit", "local", 10, false, false},
      {"a local file within the limit", "local", 11, false, true},
  };
  testing_support::WriteFile(tmp / "local.txt", "hello world");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string url = c.path == "local" ? "file://" + (tmp / "local.txt").string() : server.Url(c.path);
    auto req = WebRequest::Get(url);
    req->SetMaxBodySize(c.limit);
    std::filesystem::path file = tmp / "out.bin";
    testing_support::WriteFile(file, "old bytes");
    if (c.toFile) req->SetDownloadToFile(file.string());
    req->Send();
    ASSERT_TRUE(frames_.UntilDone(req));
    if (c.ok) {
      EXPECT_EQ(req->result(), WebRequestResult::Success) << req->error();
      continue;
    }
    EXPECT_EQ(req->result(), WebRequestResult::DataProcessingError);
    EXPECT_TRUE(req->isNetworkError());
    EXPECT_EQ(req->error(), "Body larger than " + std::to_string(c.limit) + " bytes");
    EXPECT_TRUE(req->text().empty());
    if (c.toFile) {
      EXPECT_EQ(testing_support::ReadFile(file), "old bytes") << "refused before the first byte";
    }
  }
}

TEST_F(LimitsTest, EndlessBodyStopsAtTheCeiling) {
  DripServer drip;  // 500 bytes without a length
  drip.allowed = 6;
  auto req = WebRequest::Get(drip.Url());
  req->SetMaxBodySize(250);
  req->Send();
  ASSERT_TRUE(frames_.UntilDone(req));
  EXPECT_EQ(req->result(), WebRequestResult::DataProcessingError);
  EXPECT_EQ(req->error(), "Body larger than 250 bytes");
  EXPECT_LE(req->downloadedBytes(), 250u);
}

TEST_F(LimitsTest, RefusesABadStallLimit) {
  auto req = WebRequest::Get("http://127.0.0.1/x");
  EXPECT_THROW(req->SetStallTimeout(-1), std::invalid_argument);
  req->SetStallTimeout(0);
  EXPECT_EQ(req->stallTimeout(), 0);
}

}  // namespace
