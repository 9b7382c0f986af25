// A file that keeps failing is retried paced (1 s after its first failure, doubling to 30 s) while
// the other files go on; a failure of the disk is logged once with its reason, not as a network
// fault. Each row counts the requests of the failing file in a fixed window of simulated time.
#include "UpdateFixture.h"

#include <chrono>
#include <thread>

#include "platform/engine/bundle/Md5.h"
#include "support/TempDir.h"
#include "update/pipeline/AtomicFile.h"
#include "update/pipeline/FileList.h"
#include "update/pipeline/Probe.h"

namespace update_test {
namespace {

namespace fs = std::filesystem;
namespace pl = AppFramework::pipeline;
using testing_support::ReadFile;
using testing_support::WriteFile;

struct StormCase {
  const char* what;
  std::string target;                        // the file that fails
  std::function<void(UpdateNetTest&)> setUp;  // makes it fail (before the launch)
  std::function<void()> mend;                 // makes it succeed again
  bool storage;                               // a failure of the disk
  bool othersGoOn;                            // the other files complete meanwhile
};

class StormTest : public UpdateNetTest {
 public:
  using UpdateNetTest::ServerFile;
  using UpdateNetTest::ServerPath;
  using UpdateNetTest::Writable;
  std::shared_ptr<Plan>& plan() { return plan_; }
};

TEST_F(StormTest, PermanentFailuresArePaced) {
  auto v1 = Pack("v1", 1001, BaseContent());
  auto v2 = Pack("v2", 1002, ChangedContent());
  std::string savedBytes;
  bool blockTemp = false;
  const StormCase cases[] = {
      {"status 404", "lua/main.lua",
       [&](UpdateNetTest&) {
         savedBytes = ReadFile(ServerFile("lua/main.lua"));
         fs::remove(ServerFile("lua/main.lua"));
       },
       [&] { WriteFile(ServerFile("lua/main.lua"), savedBytes); }, false, true},
      {"one file always answered wrongly", "art/big",
       [&](UpdateNetTest&) { plan_->SetAlways(ServerPath("art/big"), Do(Fault::FlipByte)); },
       [&] { plan_->ClearFaults(); }, false, true},
      {"a file where a folder must go", "ui/panel20",
       [&](UpdateNetTest&) {
         // "ui" is a file in the writable folder, so "ui/panel20" cannot be created.
         blockTemp = false;
       },
       [&] {}, true, true},
      {"the temporary folder cannot be made (a file in its place)", "lua/game/extra.lua",
       [&](UpdateNetTest&) { blockTemp = true; },
       [&] {
         blockTemp = false;
         fs::remove(fs::path(Writable()) / pl::kTempFolderName);
       },
       true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshRow(v1, v2);
    c.setUp(*this);
    const std::string path = ServerPath(c.target);
    bool wallBuilt = false;
    const bool fileInFolderPlace = c.target == "ui/panel20";
    // Once the extraction has saved its stamp, the disk obstacle goes in place.
    pl::Probe::Set([&](std::string_view point, std::string_view) {
      if (point != pl::probe_point::StampSaved || wallBuilt) return;
      wallBuilt = true;
      if (blockTemp) {
        fs::remove_all(fs::path(Writable()) / pl::kTempFolderName);
        WriteFile(fs::path(Writable()) / pl::kTempFolderName, "in the way");
      }
      if (fileInFolderPlace) {
        fs::remove_all(fs::path(Writable()) / "ui");
        WriteFile(fs::path(Writable()) / "ui", "in the way");
      }
    });

    auto& host = Launch();
    ASSERT_TRUE(RunUntil([&] { return plan_->Count(path) >= 1; }, 120)) << "the file was never asked for";
    // Storage rows fail before any request when the temporary file cannot be made; count either way.
    int before = plan_->Count(path);
    double start = E().time();
    RunUntil([] { return false; }, 30);
    int inWindow = plan_->Count(path) - before;
    EXPECT_LE(inWindow, 7) << "requests in 30 s: " << inWindow;
    EXPECT_GE(inWindow, 3) << "the file was not retried";
    EXPECT_FALSE(host.Ended());
    EXPECT_GE(E().time() - start, 30.0);
    if (c.storage) {
      EXPECT_EQ(log_.Count("cannot store " + c.target), 1) << "once per file and reason";
      EXPECT_EQ(log_.Count("下载失败:" + c.target), 0) << "not a network fault";
    }
    // The other files went on: every one but the failing file is in place.
    std::string list = ServerList();
    for (auto& e : pl::ReadFileList(list, pl::ListKind::Server).entries) {
      if (!c.othersGoOn) break;
      if (e.name == c.target || (fileInFolderPlace && e.name.rfind("ui/", 0) == 0)) continue;
      EXPECT_EQ(engine::Md5Hex(ReadFile(fs::path(Writable()) / e.name)), e.md5) << e.name;
    }

    // Mended, the same run completes; a second launch finds everything in place.
    pl::Probe::Set({});
    c.mend();
    if (fileInFolderPlace) fs::remove(fs::path(Writable()) / "ui");
    ASSERT_TRUE(RunUntilEnd()) << "the update did not complete once mended";
    if (fileInFolderPlace) {
      // The obstacle took the place of files already fetched; the next launch fetches them again.
      RestartEngine();
      Launch();
      ASSERT_TRUE(RunUntilEnd());
    }
    ExpectWritableMatches(list);
    RestartEngine();
    plan_->ClearHits();
    Launch();
    ASSERT_TRUE(RunUntilEnd());
    ExpectWritableMatches(list);
    EXPECT_EQ(plan_->Count(path), 0);
  }
}

}  // namespace
}  // namespace update_test

namespace update_test {
namespace {

struct SlowCase {
  const char* what;
  int pieces;    // pieces the server sends, 50 simulated seconds apart; then it falls silent
  int requests;  // tries of the file
};

// A transfer that keeps receiving is never cut off; one silent for 55 s is tried again.
TEST_F(UpdateNetTest, SlowIsNotStalled) {
  auto v1 = Pack("v1", 1001, BaseContent());
  auto v2 = Pack("v2", 1002, ChangedContent());
  const std::string target = "art/big";
  const SlowCase cases[] = {
      {"all five pieces, 50 s apart (250 s in all)", kDripPieces, 1},
      {"two pieces, then silence", 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshRow(v1, v2);
    plan_->dripAllowed = 0;
    plan_->dripSent = 0;
    plan_->SetFaults(ServerPath(target), {Do(Fault::Drip)});
    Launch();
    ASSERT_TRUE(RunUntil([&] { return plan_->Count(ServerPath(target)) == 1; }, 120));
    for (int piece = 1; piece <= c.pieces; ++piece) {
      RunUntil([] { return false; }, 50);
      ASSERT_EQ(plan_->Count(ServerPath(target)), 1) << "cut off before piece " << piece;
      plan_->dripAllowed = piece;
      // The server sends it in real time; the engine clock waits (no frame runs meanwhile).
      auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (plan_->dripSent.load() < piece && std::chrono::steady_clock::now() < cap)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ASSERT_GE(plan_->dripSent.load(), piece) << "piece " << piece;
    }
    double lastPiece = E().time();
    ASSERT_TRUE(RunUntilEnd()) << "the update did not complete";
    EXPECT_EQ(plan_->Count(ServerPath(target)), c.requests);
    if (c.requests > 1) {
      EXPECT_TRUE(log_.Contains("Request stalled"));
      double retried = 0;
      for (auto& h : plan_->Hits())
        if (h.path == ServerPath(target) && h.tryNumber == 2) retried = 1;
      EXPECT_EQ(retried, 1);
      EXPECT_GE(E().time() - lastPiece, 55.0);
    }
    plan_->dripAllowed = 1000;
    ExpectWritableMatches(ServerList());
  }
}

}  // namespace
}  // namespace update_test
