// Stops at named moments of an update, with the disk left exactly as it was at that moment (as a
// crash would leave it); a fresh engine on the same folders resumes from the index, fetches no file
// the index already listed, and ends with every file matching the server's list.
#include <algorithm>

#include "UpdateFixture.h"
#include "platform/engine/SettingsStore.h"
#include "platform/engine/bundle/Md5.h"
#include "support/TempDir.h"
#include "update/pipeline/FileList.h"
#include "update/pipeline/Probe.h"

namespace update_test {
namespace {

namespace fs = std::filesystem;
namespace pl = AppFramework::pipeline;
using testing_support::ReadFile;

// A copy of a folder taken while other threads may still be writing into it.
void CopyTree(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::remove_all(to, ec);
  fs::create_directories(to, ec);
  for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    fs::path rel = fs::relative(it->path(), from, ec);
    if (it->is_directory(ec)) fs::create_directories(to / rel, ec);
    else fs::copy_file(it->path(), to / rel, fs::copy_options::overwrite_existing, ec);
  }
}

struct StopCase {
  const char* what;
  const char* point;       // probe point to stop at, or "" to stop between frames
  std::string detail;      // probe detail to match ("" = any)
  int hit;                 // stop at this matching hit (1 = first)
  std::string heldPath;    // release file held after half its bytes ("" = none)
  int completedBefore;     // between frames: stop once the held file is arriving and this many files are done
  bool extractsAgain;
  int changedListed;       // changed files the index on disk lists as done at the stop
};

TEST_F(UpdateNetTest, InterruptedUpdatesResumeFromTheIndex) {
  auto v1 = Pack("v1", 1001, BaseContent());
  auto v2 = Pack("v2", 1002, ChangedContent());
  const StopCase cases[] = {
      {"during the package copy", pl::probe_point::PackageCopy, "", 5, "", 0, true, 0},
      {"after the stamp", pl::probe_point::StampSaved, "", 1, "", 0, false, 0},
      {"while the server list arrives", pl::probe_point::ServerListArriving, "", 1, "files.txt", 0, false, 0},
      {"in the middle of a file", "", "", 0, "art/big", 4, false, 4},
      {"a file in place, its index entry not written yet", pl::probe_point::FileComplete, "", 5, "", 0, false, 4},
      {"during the index write", pl::probe_point::ReplaceWritten, "files.txt", 1, "", 0, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshRow(v1, v2);
    if (!c.heldPath.empty()) plan_->SetFaults(ServerPath(c.heldPath), {Do(Fault::HoldHalf)});

    bool stopped = false;
    int hits = 0, completed = 0;
    auto snapshot = [&] {
      CopyTree(tmp_ / "persistent", tmp_ / "snapshot");
      fs::copy_file(tmp_ / "prefs.json", tmp_ / "snapshot-prefs.json", fs::copy_options::overwrite_existing);
      stopped = true;
    };
    pl::Probe::Set([&](std::string_view point, std::string_view detail) {
      if (point == pl::probe_point::FileComplete) ++completed;
      if (stopped || point != c.point) return;
      if (!c.detail.empty() && detail != Writable() + c.detail) return;
      if (point == pl::probe_point::ReplaceWritten && completed == 0) return;  // the index of the download run
      if (++hits == c.hit) snapshot();
    });
    Launch();
    ASSERT_TRUE(RunUntil(
        [&] {
          if (!stopped && !*c.point && plan_->arrived.IsOpen() && completed >= c.completedBefore) snapshot();
          return stopped;
        },
        600))
        << "never reached the stop";
    pl::Probe::Set({});

    // The crash image: what was on disk at that moment.
    RestartEngine();
    plan_->release.Open();
    fs::remove_all(tmp_ / "persistent");
    fs::rename(tmp_ / "snapshot", tmp_ / "persistent");
    fs::copy_file(tmp_ / "snapshot-prefs.json", tmp_ / "prefs.json", fs::copy_options::overwrite_existing);
    E().prefs().Reload();

    // Files the index on disk already lists with the server's MD5, and that are in place.
    std::string serverList = ServerList();
    std::map<std::string, std::string> serverMd5;
    for (auto& e : pl::ReadFileList(serverList, pl::ListKind::Server).entries) serverMd5[e.name] = e.md5;
    std::map<std::string, std::string> packageMd5;
    for (auto& e : pl::ReadFileList(ReadFile(v1 / "server/android/v12/r7/files.txt"), pl::ListKind::Server).entries)
      packageMd5[e.name] = e.md5;
    // Every file of either release present in the crash image is one release's version, whole.
    std::map<std::string, std::vector<std::string>> allowed;
    for (auto* md5s : {&packageMd5, &serverMd5})
      for (auto& [name, md5] : *md5s) allowed[name].push_back(md5);
    for (auto& [name, md5s] : allowed) {
      fs::path file = fs::path(Writable()) / name;
      if (!fs::exists(file)) continue;
      std::string got = engine::Md5Hex(ReadFile(file));
      EXPECT_NE(std::find(md5s.begin(), md5s.end(), got), md5s.end()) << name << " is neither release's version";
    }
    std::vector<std::string> finished;
    int changedListed = 0;
    fs::path index = fs::path(Writable()) / "files.txt";
    if (fs::exists(index)) {
      for (auto& e : pl::ReadFileList(ReadFile(index), pl::ListKind::Local).entries) {
        fs::path file = fs::path(Writable()) / e.name;
        if (serverMd5[e.name] == e.md5 && fs::exists(file) && engine::Md5Hex(ReadFile(file)) == e.md5)
        {
          finished.push_back(e.name);
          changedListed += packageMd5[e.name] != e.md5;
        }
      }
    }
    EXPECT_EQ(changedListed, c.changedListed);
    plan_->ClearHits();
    log_.Clear();
    Launch();
    ASSERT_TRUE(RunUntilEnd()) << "the resumed update did not end";
    EXPECT_EQ(log_.Contains("[GameManager]进入解压模式"), c.extractsAgain);
    ExpectWritableMatches(serverList);
    EXPECT_EQ(ReadFile(index), serverList);
    EXPECT_EQ(ReadFile(fs::path(Writable()) / "versiontime.txt"), "1002");
    for (auto& name : finished) EXPECT_EQ(plan_->Count(ServerPath(name)), 0) << "fetched again: " << name;
  }
}

}  // namespace
}  // namespace update_test
