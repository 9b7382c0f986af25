// The worker thread manager: its steps, results on the main thread only, a download from a local
// server with its progress reports, and destruction in the middle of a download. Also Singleton.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "framework/Facade.h"
#include "platform/engine/GameObject.h"
#include "services/Lua_ThreadManager.h"
#include "services/Singleton.h"
#include "support/EngineFixture.h"

// Singleton types of the last test (at global scope: their full names are plain).
class Solo : public AppFramework::Singleton<Solo> {};
class Placed : public AppFramework::Singleton<Placed> {};
class Quitter : public AppFramework::Singleton<Quitter> {};

namespace {
using AppFramework::Lua_ThreadManager;
using AppFramework::NotiData;
using AppFramework::ThreadEvent;

std::string Body(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
  return s;
}

// Serves /file (a known body in several pieces) and /held (half a body, then waits for Release).
class FileServer {
 public:
  explicit FileServer(size_t size) : body_(Body(size)) {
    server_.Get("/file", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(body_.size(), "application/octet-stream",
                               [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                 sink.write(body_.data() + offset, std::min<size_t>(length, 16 * 1024));
                                 return true;
                               });
    });
    server_.Get("/held", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(body_.size(), "application/octet-stream",
                               [this](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset == 0) return sink.write(body_.data(), body_.size() / 2);
                                 std::unique_lock<std::mutex> lock(m_);
                                 cv_.wait_for(lock, std::chrono::seconds(20), [&] { return released_; });
                                 return false;
                               });
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~FileServer() {
    Release();
    server_.stop();
    thread_.join();
  }
  void Release() {
    std::lock_guard<std::mutex> lock(m_);
    released_ = true;
    cv_.notify_all();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  const std::string& body() const { return body_; }

 private:
  std::string body_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex m_;
  std::condition_variable cv_;
  bool released_ = false;
};

struct Result {
  std::string name;
  std::string param;  // "<none>" when empty
  bool onMain;
};

class ThreadManagerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    main_ = std::this_thread::get_id();
    {
      std::lock_guard<std::mutex> lock(Lua_ThreadManager::m_lockObject);
      Lua_ThreadManager::events.clear();
    }
    go_ = E().CreateObject("GameManager");
    threads_ = go_->AddComponent<Lua_ThreadManager>();
    E().Step();  // the worker starts on the first frame
  }
  void TearDown() override {
    threads_.reset();
    go_.reset();
    EngineTest::TearDown();
    AppFramework::Facade::ResetRegistry();
  }
  std::function<void(const NotiData&)> Collect(std::vector<Result>& into) {
    return [this, &into](const NotiData& d) {
      std::string param = "<none>";
      if (auto* s = std::any_cast<std::string>(&d.evParam)) param = *s;
      into.push_back({d.evName, param, std::this_thread::get_id() == main_});
    };
  }
  // Frames until done() (results only reach the main thread in a frame); real-time cap.
  bool Until(const std::function<bool()>& done) {
    auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > cap) return false;
      E().Step();
      std::this_thread::yield();
    }
    return true;
  }
  static ThreadEvent Event(std::string key, std::vector<std::any> params) {
    ThreadEvent ev;
    ev.Key = std::move(key);
    ev.evParams = std::move(params);
    return ev;
  }

  std::thread::id main_;
  engine::Ptr<engine::GameObject> go_;
  engine::Ptr<Lua_ThreadManager> threads_;
};

TEST_F(ThreadManagerTest, TheWorkerPollsAndTheMainThreadQueueStaysEmptyWithoutEvents) {
  uint64_t before = threads_->passes();
  ASSERT_TRUE(Until([&] { return threads_->passes() > before + 3; }));
  bool ran = false;
  threads_->ExecuteOnMainThread([&] { ran = true; });
  EXPECT_FALSE(ran);
  E().Step();
  EXPECT_TRUE(ran);
}

TEST_F(ThreadManagerTest, ExtractStepSignalsWithoutTouchingFilesAndUnknownKeysAreDropped) {
  std::vector<Result> got;
  threads_->AddEvent(Event("Other", {}), Collect(got));
  threads_->AddEvent(Event("UpdateExtract", {std::string("a"), 2}), Collect(got));
  ASSERT_TRUE(Until([&] { return !got.empty(); }));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].name, "UpdateDownload");
  EXPECT_EQ(got[0].param, "<none>");
  EXPECT_TRUE(got[0].onMain);
  EXPECT_TRUE(log_.Contains("Thread evParams: >>2"));
}

TEST_F(ThreadManagerTest, AFailingStepIsLoggedAndTheWorkerGoesOn) {
  std::vector<Result> got;
  threads_->AddEvent(Event("UpdateDownload", {}), Collect(got));
  threads_->AddEvent(Event("UpdateDownload", {std::string("http://127.0.0.1:1/x"), 5}), Collect(got));
  threads_->AddEvent(Event("UpdateExtract", {}), Collect(got));
  ASSERT_TRUE(Until([&] { return !got.empty(); }));
  EXPECT_EQ(got[0].name, "UpdateDownload");
  EXPECT_EQ(log_.CountLevel(engine::LogLevel::Error), 2);
  EXPECT_TRUE(log_.Contains("UpdateDownload: no address"));
  EXPECT_TRUE(log_.Contains("UpdateDownload: the local path is not a text"));
}

TEST_F(ThreadManagerTest, ResultsOfEarlierEventsGoToTheLastCallback) {
  FileServer server(64 * 1024);
  std::string path = (tmp_ / "held.bin").string();
  std::vector<Result> first, last;
  threads_->AddEvent(Event("UpdateDownload", {server.Url("/held"), path}), Collect(first));
  ASSERT_TRUE(Until([&] { return !first.empty(); }));  // the first half went to the first callback
  threads_->AddEvent(Event("UpdateExtract", {}), Collect(last));
  ASSERT_TRUE(Until([&] { return !last.empty(); }));
  size_t firstCount = first.size();
  server.Release();  // the held body ends: the download fails, nothing more for anyone
  threads_->AddEvent(Event("UpdateDownload", {server.Url("/file"), path}), Collect(last));
  ASSERT_TRUE(Until([&] { return last.back().name == "UpdateDownload" && last.back().param == path; }));
  EXPECT_EQ(first.size(), firstCount);
}

TEST_F(ThreadManagerTest, ADownloadEndsWithItsPathAfterTheProgressReports) {
  FileServer server(300 * 1024);
  std::string path = (tmp_ / "down" / "file.bin").string();
  std::vector<Result> got;
  threads_->AddEvent(Event("UpdateDownload", {server.Url("/file"), path}), Collect(got));
  ASSERT_TRUE(Until([&] { return !got.empty() && got.back().name == "UpdateDownload"; }));
  ASSERT_GE(got.size(), 3u) << "several progress reports, then the end";
  const std::regex speed(R"(\d+\.\d\d kb/s)");
  for (size_t i = 0; i + 1 < got.size(); ++i) {
    EXPECT_EQ(got[i].name, "UpdateProgress") << i;
    EXPECT_TRUE(std::regex_match(got[i].param, speed)) << got[i].param;
  }
  EXPECT_EQ(got.back().param, path);
  for (const auto& r : got) EXPECT_TRUE(r.onMain);
  std::ifstream in(path, std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, server.body()) << "the file is complete when its path arrives";
  EXPECT_EQ(threads_->currDownFile, path);
}

TEST_F(ThreadManagerTest, AFailedDownloadSendsNoEnd) {
  FileServer server(10);
  std::vector<Result> got;
  threads_->AddEvent(Event("UpdateDownload", {server.Url("/missing"), (tmp_ / "m.bin").string()}), Collect(got));
  threads_->AddEvent(Event("UpdateDownload", {server.Url("/file"), (tmp_ / "ok.bin").string()}), Collect(got));
  ASSERT_TRUE(Until([&] { return !got.empty() && got.back().name == "UpdateDownload"; }));
  EXPECT_EQ(got.back().param, (tmp_ / "ok.bin").string());
  EXPECT_FALSE(std::filesystem::exists(tmp_ / "m.bin"));
}

TEST_F(ThreadManagerTest, DestroyingTheManagerMidDownloadStopsEverything) {
  FileServer server(256 * 1024);
  std::vector<Result> got;
  threads_->AddEvent(Event("UpdateDownload", {server.Url("/held"), (tmp_ / "held.bin").string()}), Collect(got));
  ASSERT_TRUE(Until([&] { return !got.empty(); }));  // under way: the first half arrived
  EXPECT_EQ(got[0].name, "UpdateProgress");
  go_->Destroy();
  E().Step();  // the worker and the transfer are stopped and joined here
  EXPECT_TRUE(threads_->IsDestroyed());
  size_t seen = got.size();
  server.Release();
  E().RunFrames(3);
  EXPECT_EQ(got.size(), seen);
}


template <class T>
void ForgetSingleton() {
  T::m_ShuttingDown = false;
  T::m_Instance = {};
}

TEST_F(ThreadManagerTest, SingletonMakesFindsAndThenRefuses) {
  ForgetSingleton<Solo>();
  ForgetSingleton<Placed>();
  ForgetSingleton<Quitter>();
  auto solo = Solo::Instance();
  ASSERT_TRUE(solo);
  EXPECT_EQ(solo->gameObject()->name(), "Solo (Singleton)");
  EXPECT_TRUE(solo->gameObject()->dontDestroyOnLoad());
  EXPECT_EQ(Solo::Instance().get(), solo.get());

  auto placed = E().CreateObject("Holder")->AddComponent<Placed>();
  EXPECT_EQ(Placed::Instance().get(), placed.get()) << "one already in the scene is taken";

  ASSERT_TRUE(Quitter::Instance());
  Quitter::Instance()->OnApplicationQuit();
  EXPECT_FALSE(Quitter::Instance());
  EXPECT_TRUE(log_.Contains("[Singleton] Instance 'Quitter' already destroyed. Returning null."));

  solo->gameObject()->Destroy();
  E().Step();
  EXPECT_FALSE(Solo::Instance());
}

}  // namespace
