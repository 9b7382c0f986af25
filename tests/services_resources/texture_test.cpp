// LoadTexture: a blocking GET of a file or http address, decoded as an image.
#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "BundleTestData.h"
#include "services/ResourceManager.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

using AppFramework::ResourceManager;

namespace {

// Offers one generated PNG both as a temp file and through a local HTTP server, then asks
// LoadTexture for good and bad addresses of both kinds. The server runs on its own thread because
// LoadTexture blocks the test's thread until the answer is there. SetUp returns once the server is
// running, and TearDown stops it and joins the thread before the engine goes.
class LoadTextureTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    res_ = E().CreateObject("GameManager")->AddComponent<ResourceManager>();
    png_ = bundle_test::MakePng(5, 3, 7);
    // The handler reads png_ on a server thread; that works without a lock because png_ is filled
    // before the server starts and not changed afterwards.
    server_.Get("/pic.png", [this](const httplib::Request&, httplib::Response& r) { r.set_content(png_, "image/png"); });
    server_.Get("/text", [](const httplib::Request&, httplib::Response& r) { r.set_content("hello", "text/plain"); });
    server_.set_keep_alive_max_count(1);  // no idle connection holds up stop()
    // Binding happens before the thread starts, so the free port the system picked is known to
    // Http() from then on.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void TearDown() override {
    server_.stop();
    // The thread was never started if SetUp stopped at the port assertion, hence the check.
    if (thread_.joinable()) thread_.join();
    EngineTest::TearDown();
  }
  std::string Http(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  engine::Ptr<ResourceManager> res_;
  std::string png_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(LoadTextureTest, DecodesImagesAndGivesNoneOnAnyFailure) {
  testing_support::WriteFile(tmp_ / "pic.png", png_);
  testing_support::WriteFile(tmp_ / "note.txt", "not an image");
  // One case: what labels a failure, and image tells whether url should yield a texture.
  struct Row {
    const char* what;
    std::string url;
    bool image;
  };
  const Row rows[] = {
      {"file", "file://" + (tmp_ / "pic.png").string(), true},
      {"http", Http("/pic.png"), true},
      {"missing file", "file://" + (tmp_ / "nothing.png").string(), false},
      {"http 404", Http("/nothing.png"), false},
      {"not an image", "file://" + (tmp_ / "note.txt").string(), false},
      {"http text", Http("/text"), false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    long long frame = E().frameCount();
    auto texture = res_->LoadTexture(row.url);
    EXPECT_EQ(E().frameCount(), frame);  // blocking: no frame ran meanwhile
    if (!row.image) {
      EXPECT_FALSE(texture);
      // The log line is matched with the row's own address, so a message left by an earlier row
      // cannot satisfy it.
      EXPECT_TRUE(log_.Contains("[ResourceManager]LoadTexture " + row.url));
      continue;
    }
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width, 5);
    EXPECT_EQ(texture->height, 3);
    // The same three arguments, 5, 3 and 7, went into MakePng, so these are the pixels the PNG was
    // made from.
    EXPECT_EQ(texture->pixels, bundle_test::TestPixels(5, 3, 7));
  }
}

}  // namespace
