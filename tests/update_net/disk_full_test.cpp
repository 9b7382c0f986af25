// The disk fills up during an update (the engine's disk stand-in refuses bytes past a limit with
// ENOSPC, as a full disk does, whoever the user is and without a mount). While it is full every
// finished file stays whole, the index lists nothing that is not in place and the old stamp
// stays; once there is space again, in the same run or at the next launch, the update completes.
#include "UpdateFixture.h"
#include "platform/engine/DiskSpace.h"
#include "platform/engine/bundle/Md5.h"
#include "support/TempDir.h"
#include "update/pipeline/AtomicFile.h"
#include "update/pipeline/FileList.h"
#include "update/pipeline/Probe.h"

namespace update_test {
namespace {

namespace fs = std::filesystem;
namespace pl = AppFramework::pipeline;
namespace disk = engine::disk;
using testing_support::ReadFile;

enum class FillsAt {
  PackageCopy,     // while the package is copied (the limit set before the launch)
  FirstArrival,    // once half of the big file has arrived
  AfterExtraction, // once the package's stamp is saved, before any download
  HalfPlaced,      // when half the files are in place, the next index write due
  LastFilePlaced,  // when the last file is in place: the index and the list cannot be saved
};
enum class Space { FreedWhileRunning, AtTheNextLaunch };

struct FullCase {
  const char* what;
  FillsAt at;
  uint64_t bytesLeft;  // what still fits once the limit is set
  Space space;
};

class DiskFullTest : public UpdateNetTest {
 protected:
  void TearDown() override {
    disk::SetLimit(std::nullopt);
    UpdateNetTest::TearDown();
  }
  void RunCases(std::initializer_list<FullCase> cases);
};

TEST_F(DiskFullTest, ADiskThatFillsKeepsWhatIsDoneAndTheUpdateResumes) {
  RunCases({
      {"full before any download", FillsAt::AfterExtraction, 0, Space::FreedWhileRunning},
      {"full before any download, the app restarted", FillsAt::AfterExtraction, 0, Space::AtTheNextLaunch},
      {"full in the middle of the big file", FillsAt::AfterExtraction, 100000, Space::FreedWhileRunning},
      {"full in the middle of the big file, the app restarted", FillsAt::AfterExtraction, 100000,
       Space::AtTheNextLaunch},
      {"a few bytes left with half the big file in", FillsAt::FirstArrival, 7, Space::FreedWhileRunning},
      {"a few bytes left with half the big file in, the app restarted", FillsAt::FirstArrival, 7,
       Space::AtTheNextLaunch},
      {"full with half the files in place", FillsAt::HalfPlaced, 0, Space::FreedWhileRunning},
      {"a few bytes left with half the files in place, the app restarted", FillsAt::HalfPlaced, 40,
       Space::AtTheNextLaunch},
      {"full when the last file is in place", FillsAt::LastFilePlaced, 0, Space::FreedWhileRunning},
      {"full when the last file is in place, the app restarted", FillsAt::LastFilePlaced, 0, Space::AtTheNextLaunch},
      {"half the last index fits", FillsAt::LastFilePlaced, 300, Space::AtTheNextLaunch},
      {"full during the package copy", FillsAt::PackageCopy, 2000, Space::AtTheNextLaunch},
  });
}

void DiskFullTest::RunCases(std::initializer_list<FullCase> cases) {
  auto v1 = Pack("v1", 1001, BaseContent());
  auto v2 = Pack("v2", 1002, ChangedContent());
  const auto packageMd5 = Md5ByName(PackageList(v1));
  const auto serverMd5 = Md5ByName(PackageList(v2));
  size_t toFetch = 0;
  for (auto& [name, md5] : serverMd5) toFetch += !packageMd5.count(name) || packageMd5.at(name) != md5;

  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshRow(v1, v2);
    disk::SetLimit(std::nullopt);
    bool full = false;
    size_t placed = 0;
    auto fill = [&] {
      disk::SetLimit(c.bytesLeft);
      full = true;
      plan_->release.Open();
    };
    // Half of the big file arrives and waits, so its bytes are still coming when the disk fills.
    if (c.at == FillsAt::FirstArrival) plan_->SetFaults(ServerPath("art/big"), {Do(Fault::HoldHalf)});
    if (c.at == FillsAt::PackageCopy) fill();
    pl::Probe::Set([&](std::string_view point, std::string_view detail) {
      if (point == pl::probe_point::FileComplete) ++placed;
      if (full) return;
      if ((c.at == FillsAt::AfterExtraction && point == pl::probe_point::StampSaved) ||
          (c.at == FillsAt::FirstArrival && point == pl::probe_point::FileArriving && detail == "art/big") ||
          (c.at == FillsAt::HalfPlaced && point == pl::probe_point::FileComplete && placed == toFetch / 2) ||
          (c.at == FillsAt::LastFilePlaced && point == pl::probe_point::FileComplete && placed == toFetch))
        fill();
    });
    Launch();

    // The disk refuses: a package copy stops; an update keeps trying, paced, and does not end.
    const std::string refusal = "No space left on device";
    if (c.at == FillsAt::PackageCopy) {
      ASSERT_TRUE(RunUntil([&] { return !host_->stopReason.empty(); }, 120)) << "the copy did not stop";
      EXPECT_TRUE(log_.Contains(refusal));
      EXPECT_FALSE(fs::exists(fs::path(Writable()) / "versiontime.txt")) << "a failed copy must be copied again";
    } else {
      ASSERT_TRUE(RunUntil([&] { return full && log_.Count(refusal) > 0; }, 300)) << "the disk never refused";
      RunUntil([] { return false; }, 20);
      EXPECT_FALSE(host_->Ended()) << "an update that could not store its files reported an end";
      EXPECT_TRUE(host_->stopReason.empty()) << host_->stopReason;
      EXPECT_EQ(log_.Count("下载失败:"), 0) << "a full disk is not a network fault";
      EXPECT_EQ(ReadFile(fs::path(Writable()) / "versiontime.txt"), "1001");
    }

    // What is on disk while it is full: every file of either release is one version, whole; the
    // index is whole, and what it lists with the server's MD5 is in place.
    for (auto& [name, md5] : HashTree()) {
      if (name == "files.txt" || name == "versiontime.txt") continue;
      bool known = (packageMd5.count(name) && packageMd5.at(name) == md5) ||
                   (serverMd5.count(name) && serverMd5.at(name) == md5);
      bool temporary = name.rfind(pl::kTempFolderName, 0) == 0;
      EXPECT_TRUE(known || temporary) << name << " is neither release's version";
    }
    // (A stopped copy leaves the package's list without the stamp: the next launch copies again.)
    if (c.at != FillsAt::PackageCopy && fs::exists(fs::path(Writable()) / "files.txt")) {
      auto index = pl::ReadFileList(ReadFile(fs::path(Writable()) / "files.txt"), pl::ListKind::Local);
      EXPECT_FALSE(index.damaged());
      for (auto& e : index.entries) {
        if (!serverMd5.count(e.name) || serverMd5.at(e.name) != e.md5) continue;
        EXPECT_EQ(engine::Md5Hex(ReadFile(fs::path(Writable()) / e.name)), e.md5) << e.name << " listed, not in place";
      }
    }

    // Space again.
    disk::SetLimit(std::nullopt);
    if (c.space == Space::AtTheNextLaunch) {
      pl::Probe::Set({});
      RestartEngine();
      Launch();
    }
    ASSERT_TRUE(RunUntilEnd()) << "the update did not complete once there was space";
    pl::Probe::Set({});
    EXPECT_EQ(host_->ended, 1);
    ExpectWritableMatches(ServerList());
    EXPECT_EQ(ReadFile(fs::path(Writable()) / "files.txt"), ServerList());
    EXPECT_EQ(ReadFile(fs::path(Writable()) / "versiontime.txt"), "1002");

    // And a launch after that has nothing to do.
    RestartEngine();
    plan_->ClearHits();
    Launch();
    ASSERT_TRUE(RunUntilEnd());
    for (auto& [name, md5] : serverMd5) EXPECT_EQ(plan_->Count(ServerPath(name)), 0) << "fetched again: " << name;
    ExpectWritableMatches(ServerList());
  }
}

}  // namespace
}  // namespace update_test
