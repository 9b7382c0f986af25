// The writable folder refuses writes (a temporary name taken by a folder, or a write cut short by
// the file-size limit): finished files and the index stay valid, the failing file never appears
// under its final name half written, and the update completes once writes are taken again. The
// refusals hold for every user, root included, and need no mount.
#include <sys/resource.h>

#include <csignal>
#include <fstream>

#include "UpdateFixture.h"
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

// A folder (not empty, so no unlink or rmdir takes it away) where a file must be written.
void Block(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
  fs::create_directories(fs::path(path) / "taken");
}
// A plain file where a folder must be (the folder of the transfers' unique temporary names).
void BlockFolder(const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  std::ofstream(path) << "taken";
}
void Unblock(const std::string& path) { fs::remove_all(path); }

// Writes past `bytes` into any file fail with EFBIG (the signal that would end the process is
// ignored meanwhile); Lift restores the limit.
class WriteLimit {
 public:
  bool Set(rlim_t bytes) {
    if (set_) return true;
    if (getrlimit(RLIMIT_FSIZE, &saved_) != 0) return false;
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    set_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    if (!set_) std::signal(SIGXFSZ, previous_);
    return set_;
  }
  void Lift() {
    if (!set_) return;
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
    set_ = false;
  }
  ~WriteLimit() { Lift(); }

 private:
  rlimit saved_{};
  void (*previous_)(int) = SIG_DFL;
  bool set_ = false;
};

enum class Breakage { TakenBetweenFiles, TakenAtLastIndexWrite, CutShortWhileAFileArrives };

struct StorageCase {
  const char* what;
  Breakage breakage;
  const char* reason;  // a log line showing the refusal
};

class StorageTest : public UpdateNetTest {
 protected:
  void RunCases(std::initializer_list<StorageCase> cases);
};

TEST_F(StorageTest, StorageFaultsKeepWhatIsDone) {
  RunCases({
      {"the temporary folder taken while a file waits for its body", Breakage::TakenBetweenFiles, "Cannot write file"},
      {"the temporary names taken at the last index write, then at the final save", Breakage::TakenAtLastIndexWrite,
       "SaveVersion: "},
  });
}

TEST_F(StorageTest, WriteCutShortWhileAFileArrivesKeepsWhatIsDone) {
  RunCases({{"the disk stops taking bytes part way through a file", Breakage::CutShortWhileAFileArrives,
             "File too large"}});
}

void StorageTest::RunCases(std::initializer_list<StorageCase> cases) {
  auto v1 = Pack("v1", 1001, BaseContent());
  auto v2 = Pack("v2", 1002, ChangedContent());
  const std::string held = "art/big";
  std::map<std::string, std::string> packageMd5, serverMd5;
  for (auto& e : pl::ReadFileList(ReadFile(v1 / "server/android/v12/r7/files.txt"), pl::ListKind::Server).entries)
    packageMd5[e.name] = e.md5;
  for (auto& e : pl::ReadFileList(ReadFile(v2 / "server/android/v12/r7/files.txt"), pl::ListKind::Server).entries)
    serverMd5[e.name] = e.md5;

  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshRow(v1, v2);
    WriteLimit limit;
    const std::string heldTemp = (fs::path(Writable()) / pl::kTempFolderName).string();
    const std::vector<std::string> saves = {pl::TempPathFor(Writable() + "files.txt"),
                                            pl::TempPathFor(Writable() + "versiontime.txt")};
    int completed = 0;
    bool broken = false;
    const size_t toFetch = 7;
    if (c.breakage != Breakage::TakenAtLastIndexWrite) plan_->SetFaults(ServerPath(held), {Do(Fault::HoldBody)});
    pl::Probe::Set([&](std::string_view point, std::string_view detail) {
      if (point == pl::probe_point::FileComplete) ++completed;
      if (c.breakage == Breakage::TakenAtLastIndexWrite && !broken && point == pl::probe_point::ReplaceWritten &&
          detail == Writable() + "files.txt" && completed == static_cast<int>(toFetch)) {
        for (auto& path : saves) Block(path);  // the index just written is not renamed into place
        broken = true;
      }
    });

    Launch();
    if (c.breakage != Breakage::TakenAtLastIndexWrite) {
      // Everything else done, the held file's body not yet begun: nothing is open for writing.
      ASSERT_TRUE(RunUntil([&] { return plan_->arrived.IsOpen() && completed == static_cast<int>(toFetch) - 1; }, 120));
      if (c.breakage == Breakage::CutShortWhileAFileArrives) {
        broken = limit.Set(64 * 1024);  // the held file is 300 KB
        ASSERT_TRUE(broken) << "the file-size limit could not be set";
      } else {
        BlockFolder(heldTemp);
        broken = true;
      }
      plan_->release.Open();
    }
    // A few refused tries (of the file, or of the final save). A file's storage failure is logged
    // once with its reason, and its tries go on, paced.
    int triesBefore = plan_->Count(ServerPath(held));
    auto refusals = [&] {
      return log_.Count("SaveVersion: ") + (log_.Count("cannot store " + held) > 0 ? plan_->Count(ServerPath(held)) - triesBefore : 0);
    };
    log_.Clear();
    bool refused = RunUntil([&] { return broken && refusals() >= 3; }, 120);
    EXPECT_LE(log_.Count("cannot store " + held), 1);
    EXPECT_EQ(log_.Count("下载失败:" + held), 0) << "a storage failure is not a network fault";
    RunUntil([] { return false; }, 3);
    bool endedMeanwhile = host_->Ended();
    // Nothing runs between frames; the test's own output (perhaps a file past the limit) is written again.
    limit.Lift();
    ASSERT_TRUE(refused) << "the disk never refused";
    EXPECT_FALSE(endedMeanwhile);

    // While the disk refuses: the index on disk is whole, and every file it lists is right.
    std::string index = ReadFile(fs::path(Writable()) / "files.txt");
    auto listed = pl::ReadFileList(index, pl::ListKind::Local);
    EXPECT_TRUE(listed.refused.empty());
    for (auto& e : listed.entries) {
      // Listed with the server's MD5: it is in place. Listed with the old one: it is fetched again.
      if (e.md5 == serverMd5[e.name]) {
        EXPECT_EQ(engine::Md5Hex(ReadFile(fs::path(Writable()) / e.name)), e.md5) << e.name;
      } else {
        EXPECT_EQ(e.md5, packageMd5[e.name]) << e.name;
      }
    }
    // The failing file is still the package's copy under its name (or, at the end, the new one whole).
    std::string heldMd5 = engine::Md5Hex(ReadFile(fs::path(Writable()) / held));
    EXPECT_TRUE(heldMd5 == packageMd5[held] || heldMd5 == serverMd5[held]) << heldMd5;
    EXPECT_EQ(ReadFile(fs::path(Writable()) / "versiontime.txt"), "1001");
    EXPECT_TRUE(log_.Contains(c.reason)) << c.reason;

    Unblock(heldTemp);
    for (auto& path : saves) Unblock(path);
    ASSERT_TRUE(RunUntilEnd()) << "the update did not complete once the disk took writes again";
    pl::Probe::Set({});
    ExpectWritableMatches(ServerList());
    EXPECT_EQ(ReadFile(fs::path(Writable()) / "files.txt"), ServerList());
    EXPECT_EQ(ReadFile(fs::path(Writable()) / "versiontime.txt"), "1002");
    RestartEngine();
  }
}

}  // namespace
}  // namespace update_test
