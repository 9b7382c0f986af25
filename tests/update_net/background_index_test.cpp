// The local index as an update leaves it on disk while its writer works on its own thread, with no
// probe hook installed (a hook makes the writes wait for the main thread): a second thread keeps
// reading files.txt during the update, and every record it finds names a whole file with the
// listed MD5 (or is the package's record of a file the update replaces, the file then one of the
// two versions, whole). At the end the data folder matches the server's list, and every index
// write the run called for landed or was superseded by a newer one. An engine that ends in the
// middle of an update lands the last snapshot handed in and leaves no writer thread behind, even
// with the manager still held by the facade's registry (as in the client, until the process ends).
#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "UpdateFixture.h"
#include "framework/AppFacade.h"
#include "platform/engine/bundle/Md5.h"
#include "services/Lua_NetworkManager.h"
#include "support/TempDir.h"
#include "update/Lua_GameManager.h"
#include "update/pipeline/AtomicFile.h"
#include "update/pipeline/FileList.h"
#include "update/pipeline/IndexWriter.h"

namespace update_test {
namespace {

namespace fs = std::filesystem;
namespace pl = AppFramework::pipeline;
using testing_support::ReadFile;

// What is wrong with the index on disk now ("" when nothing): it lists every file of the package
// (a snapshot drops no record), and each record names a file in place with its MD5, unless it is
// the package's record of a file the server changed. `seen`: the text judged last, not judged
// again; `whole`: files already found whole with the server's MD5 (an update writes each once).
std::string JudgeIndex(const fs::path& writable, const std::map<std::string, std::string>& package,
                       const std::map<std::string, std::string>& server, std::string* seen = nullptr,
                       std::set<std::string>* whole = nullptr) {
  std::error_code ec;
  if (!fs::exists(writable / "files.txt", ec)) return "no index";
  std::string text = ReadFile(writable / "files.txt");
  if (seen) {
    if (text == *seen) return "";
    *seen = text;
  }
  auto list = pl::ReadFileList(text, pl::ListKind::Local);
  if (!list.refused.empty()) return "a broken record in the index";
  std::set<std::string> names;
  for (auto& e : list.entries) names.insert(e.name);
  for (auto& [name, md5] : package)
    if (!names.count(name)) return "the index (" + std::to_string(text.size()) + " bytes) lacks " + name;
  for (auto& e : list.entries) {
    if (whole && whole->count(e.name) && server.at(e.name) == e.md5) continue;
    fs::path file = writable / e.name;
    if (!fs::exists(file, ec)) return e.name + " is listed but missing";
    std::string got = engine::Md5Hex(ReadFile(file));
    auto p = package.find(e.name);
    auto s = server.find(e.name);
    if (got == e.md5) {
      if (whole && s != server.end() && s->second == got) whole->insert(e.name);
      continue;
    }
    bool replacedOldRecord = p != package.end() && p->second == e.md5 && s != server.end() && s->second == got;
    if (!replacedOldRecord) return e.name + " is listed with " + e.md5 + " but holds " + got;
  }
  return "";
}

// Reads and judges the index over and over on its own thread until stopped.
class IndexReader {
 public:
  IndexReader(fs::path writable, std::map<std::string, std::string> package, std::map<std::string, std::string> server)
      : writable_(std::move(writable)), package_(std::move(package)), server_(std::move(server)),
        thread_([this] { Run(); }) {}
  ~IndexReader() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  std::string fault() {
    std::lock_guard<std::mutex> lock(mutex_);
    return fault_;
  }
  int states() const { return states_; }

 private:
  void Run() {
    std::string seen;
    std::set<std::string> whole;
    while (!stop_) {
      std::string before = seen;
      std::string why = JudgeIndex(writable_, package_, server_, &seen, &whole);
      states_ += seen != before;
      if (!why.empty()) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (fault_.empty()) fault_ = why;
      }
    }
  }
  fs::path writable_;
  std::map<std::string, std::string> package_, server_;
  std::atomic<bool> stop_{false};
  std::atomic<int> states_{0};
  std::mutex mutex_;
  std::string fault_;
  std::thread thread_;
};

// `count` new files in folders named with `folderChars` characters (long names make a large index).
ContentFiles WithNewFiles(ContentFiles files, int count, size_t folderChars = 1) {
  for (int i = 0; i < count; ++i)
    files["bundles/extra/" + std::string(folderChars, 'x') + "/e" + std::to_string(i) + "/data.bytes"] =
        "extra " + std::to_string(i) + std::string(i % 97, '+');
  return files;
}

int Interval(int n) { return n <= 10 ? n / 2 + 1 : n <= 20 ? n / 4 + 1 : n <= 1000 ? 10 : 20; }

struct WholeCase {
  const char* what;
  bool changes;  // the release also changes files of the package (their old records stay listed a while)
  int newFiles;
  size_t folderChars;
  bool paced;    // the index is large enough for its write rate to hold some writes back
};

TEST_F(UpdateNetTest, TheIndexOnDiskListsOnlyWholeFilesWhileItsWriterWorks) {
  const WholeCase cases[] = {
      {"new files only (interval 10)", false, 150, 1, false},
      {"changed and new files (interval 10)", true, 150, 1, false},
      {"over a thousand files (interval 20)", false, 1010, 1, false},
      {"over a thousand files, a 200 kB index: written at its rate", true, 1010, 150, true},
  };
  auto v1 = Pack("v1", 1001, BaseContent());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto v2 = Pack("v2", 1002, WithNewFiles(c.changes ? ChangedContent() : BaseContent(), c.newFiles, c.folderChars));
    FreshRow(v1, v2);
    const auto package = Md5ByName(PackageList(v1)), server = Md5ByName(ServerList());
    int toFetch = 0;
    for (auto& [name, md5] : server) toFetch += !package.count(name) || package.at(name) != md5;
    const fs::path writable = Writable();

    auto& host = Launch();
    // From the stamp on the extraction is complete, and the index describes what is in place.
    ASSERT_TRUE(RunUntil([&] { return fs::exists(writable / "versiontime.txt"); }, 120));
    std::string fault, seen;
    const double runStart = E().unscaledTime();
    {
      IndexReader reader(writable, package, server);
      bool ended = RunUntil(
          [&] {
            // Between frames too, at each new index.
            if (fault.empty()) fault = JudgeIndex(writable, package, server, &seen);
            return host.Ended();
          },
          900);
      reader.Stop();
      ASSERT_TRUE(ended) << "the update did not end";
      EXPECT_EQ(reader.fault(), "") << "seen by the reader in " << reader.states() << " states of the index";
    }
    EXPECT_EQ(fault, "");

    ExpectWritableMatches(ServerList());
    EXPECT_EQ(ReadFile(writable / "files.txt"), ServerList());
    EXPECT_EQ(ReadFile(writable / "versiontime.txt"), "1002");
    // Handed in: the package's list and stamp, one snapshot every interval's files and after the
    // last (a large index: fewer, as its write rate allows, the newest records in each), then the
    // server's list and stamp. Each landed, or was superseded before it started.
    const int interval = Interval(toFetch);
    const uint64_t runWrites = static_cast<uint64_t>((toFetch + interval - 1) / interval);
    auto stats = host.pipeline->WriteStats();
    if (c.paced) {
      EXPECT_LT(stats.handedIn, runWrites + 4);
      // The run's snapshots took no more than the rate allows over the run, besides the last one.
      const double seconds = E().unscaledTime() - runStart;
      const double runBytes = static_cast<double>(stats.bytes - PackageList(v1).size() - 8 - ServerList().size());
      EXPECT_LE(runBytes, seconds * AppFramework::HotUpdatePipeline::kIndexWriteRate + 2.0 * ServerList().size());
      EXPECT_GE(stats.handedIn - 4, 3u);
    } else {
      EXPECT_EQ(stats.handedIn, runWrites + 4);
    }
    EXPECT_EQ(stats.landed + stats.skipped, stats.handedIn);
    EXPECT_EQ(stats.failed, 0u);
    EXPECT_TRUE(log_.Contains("totalWriteCount:" + std::to_string(runWrites)));
  }
}

TEST_F(UpdateNetTest, AnEngineEndingMidUpdateLandsTheLastSnapshotAndStopsItsWriter) {
  using namespace AppFramework;
  auto v1 = Pack("v1", 1001, BaseContent());
  auto v2 = Pack("v2", 1002, WithNewFiles(ChangedContent(), 60));
  InstallPackage(v1);
  Publish(v2);
  const auto package = Md5ByName(PackageList(v1)), server = Md5ByName(ServerList());
  const fs::path writable = Writable();

  // The client's road: the manager through the facade, kept by its registry past the engine.
  E().CreateObject("GameManager");
  AppFacade::Instance().AddManager<Lua_NetworkManager>();
  auto gm = AppFacade::Instance().AddManager<Lua_GameManager>();
  gm->Init();
  // Stop in the frame that handed the second snapshot to the writer.
  int snapshots = 0;
  std::string last;
  ASSERT_TRUE(RunUntil(
      [&] {
        if (gm->localStrBuilder != last) {
          last = gm->localStrBuilder;
          ++snapshots;
        }
        return snapshots == 2;
      },
      300));
  EXPECT_EQ(pl::IndexWriter::Live(), 1u);
  engine_.reset();

  EXPECT_EQ(pl::IndexWriter::Live(), 0u) << "a writer outlived the engine";
  EXPECT_EQ(ReadFile(writable / "files.txt"), last) << "the last snapshot handed in did not land";
  EXPECT_FALSE(fs::exists(pl::TempPathFor((writable / "files.txt").string())));
  gm = {};
  Facade::ResetRegistry();

  // The next launch goes on from it, and fetches nothing it lists with the server's MD5.
  StartEngine();
  plan_->ClearHits();
  Launch();
  ASSERT_TRUE(RunUntilEnd()) << "the resumed update did not end";
  ExpectWritableMatches(ServerList());
  EXPECT_EQ(ReadFile(writable / "versiontime.txt"), "1002");
  int listedDone = 0;
  for (auto& e : pl::ReadFileList(last, pl::ListKind::Local).entries) {
    if (server.at(e.name) != e.md5 || (package.count(e.name) && package.at(e.name) == e.md5)) continue;
    ++listedDone;
    EXPECT_EQ(plan_->Count(ServerPath(e.name)), 0) << "fetched again: " << e.name;
  }
  EXPECT_GT(listedDone, 0);
}

}  // namespace
}  // namespace update_test
