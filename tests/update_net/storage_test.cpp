// The writable folder refuses writes (read-only, or full): finished files and the index stay valid,
// the failing file never appears under its final name half written, and the update completes once
// the disk takes writes again. Running as root the folder is a tmpfs of its own, remounted
// read-only or filled up; otherwise read-only is a permission change and the full disk is skipped.
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>

#include "UpdateFixture.h"
#include "platform/engine/bundle/Md5.h"
#include "support/TempDir.h"
#include "update/pipeline/FileList.h"
#include "update/pipeline/Probe.h"

namespace update_test {
namespace {

namespace fs = std::filesystem;
namespace pl = AppFramework::pipeline;
using testing_support::ReadFile;

bool Run(const std::string& cmd) { return std::system((cmd + " 2>/dev/null").c_str()) == 0; }

// The persistent folder as a tmpfs of its own (root), unmounted at the end.
class Volume {
 public:
  explicit Volume(fs::path dir) : dir_(std::move(dir)) {
    fs::create_directories(dir_);
    mounted_ = geteuid() == 0 && Run("mount -t tmpfs -o size=4m tmpfs '" + dir_.string() + "'");
  }
  ~Volume() {
    if (mounted_) Run("umount -l '" + dir_.string() + "'");
  }
  bool mounted() const { return mounted_; }
  bool SetReadOnly(bool ro, const fs::path& writable) {
    if (mounted_) return Run(std::string("mount -o remount,") + (ro ? "ro" : "rw") + " '" + dir_.string() + "'");
    std::error_code ec;
    auto perms = ro ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_all;
    fs::permissions(writable, perms, ec);
    for (auto& e : fs::recursive_directory_iterator(writable, ec))
      if (e.is_directory()) fs::permissions(e.path(), perms, ec);
    return !ec;
  }
  // Leaves about `leave` bytes free.
  bool Fill(size_t leave) {
    struct statvfs st{};
    if (statvfs(dir_.c_str(), &st) != 0) return false;
    uint64_t free = static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
    if (free <= leave) return true;
    testing_support::WriteFile(dir_ / "filler", std::string(free - leave, 'f'));
    return true;
  }
  void Unfill() { fs::remove(dir_ / "filler"); }

 private:
  fs::path dir_;
  bool mounted_ = false;
};

enum class Breakage { ReadOnlyBetweenFiles, ReadOnlyAtLastIndexWrite, FullWhileAFileArrives };

struct StorageCase {
  const char* what;
  Breakage breakage;
  bool needsRoot;
};

TEST_F(UpdateNetTest, StorageFaultsKeepWhatIsDone) {
  auto v1 = Pack("v1", 1001, BaseContent());
  auto v2 = Pack("v2", 1002, ChangedContent());
  const std::string held = "art/big";
  const StorageCase cases[] = {
      {"read-only while a file waits for its body", Breakage::ReadOnlyBetweenFiles, false},
      {"read-only at the last index write, then at the final save", Breakage::ReadOnlyAtLastIndexWrite, false},
      {"disk full while a file arrives", Breakage::FullWhileAFileArrives, true},
  };
  std::map<std::string, std::string> packageMd5, serverMd5;
  for (auto& e : pl::ReadFileList(ReadFile(v1 / "server/android/v12/r7/files.txt"), pl::ListKind::Server).entries)
    packageMd5[e.name] = e.md5;
  for (auto& e : pl::ReadFileList(ReadFile(v2 / "server/android/v12/r7/files.txt"), pl::ListKind::Server).entries)
    serverMd5[e.name] = e.md5;

  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshRow(v1, v2);
    Volume volume(tmp_ / "persistent");
    if (c.needsRoot && !volume.mounted()) {
      std::printf("[  SKIPPED ] %s: needs root to mount a small tmpfs\n", c.what);
      continue;
    }
    int completed = 0;
    bool broken = false;
    const size_t toFetch = 7;
    if (c.breakage != Breakage::ReadOnlyAtLastIndexWrite) plan_->SetFaults(ServerPath(held), {Do(Fault::HoldBody)});
    pl::Probe::Set([&](std::string_view point, std::string_view detail) {
      if (point == pl::probe_point::FileComplete) ++completed;
      if (c.breakage == Breakage::ReadOnlyAtLastIndexWrite && !broken && point == pl::probe_point::ReplaceWritten &&
          detail == Writable() + "files.txt" && completed == static_cast<int>(toFetch)) {
        broken = volume.SetReadOnly(true, Writable());  // nothing is open for writing now
        if (!broken) ADD_FAILURE() << "remount failed at the last index write";
      }
    });

    Launch();
    if (c.breakage != Breakage::ReadOnlyAtLastIndexWrite) {
      // Everything else done, the held file's body not yet begun: nothing is open for writing.
      ASSERT_TRUE(RunUntil([&] { return plan_->arrived.IsOpen() && completed == static_cast<int>(toFetch) - 1; }, 120));
      if (c.breakage == Breakage::FullWhileAFileArrives) broken = volume.Fill(100 * 1024);
      else broken = volume.SetReadOnly(true, Writable());
      plan_->release.Open();
    }
    // A few refused tries (of the file, or of the final save). A file's storage failure is logged
    // once with its reason, and its tries go on, paced.
    int triesBefore = plan_->Count(ServerPath(held));
    auto refusals = [&] {
      return log_.Count("SaveVersion: ") + (log_.Count("cannot store " + held) > 0 ? plan_->Count(ServerPath(held)) - triesBefore : 0);
    };
    log_.Clear();
    ASSERT_TRUE(RunUntil([&] { return broken && refusals() >= 3; }, 120)) << "the disk never refused";
    EXPECT_LE(log_.Count("cannot store " + held), 1);
    EXPECT_EQ(log_.Count("下载失败:" + held), 0) << "a storage failure is not a network fault";
    RunUntil([] { return false; }, 3);
    EXPECT_FALSE(host_->Ended());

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

    if (c.breakage == Breakage::FullWhileAFileArrives) volume.Unfill();
    else volume.SetReadOnly(false, Writable());
    ASSERT_TRUE(RunUntilEnd()) << "the update did not complete once the disk took writes again";
    pl::Probe::Set({});
    ExpectWritableMatches(ServerList());
    EXPECT_EQ(ReadFile(fs::path(Writable()) / "files.txt"), ServerList());
    EXPECT_EQ(ReadFile(fs::path(Writable()) / "versiontime.txt"), "1002");
    RestartEngine();  // nothing may hold files on the volume when it goes
  }
}

}  // namespace
}  // namespace update_test
