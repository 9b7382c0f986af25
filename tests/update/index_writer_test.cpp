// The index writer: replacements in call order, a superseded snapshot skipped only where nothing
// handed in between is overtaken, failures returned in order, hooks on the main thread while the
// writer waits, and frames that wait for the writes under way.
#include "update/pipeline/IndexWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/EngineFixture.h"
#include "support/TempDir.h"
#include "update/pipeline/AtomicFile.h"
#include "update/pipeline/Probe.h"

namespace {

namespace fs = std::filesystem;
namespace pl = AppFramework::pipeline;
using testing_support::ReadFile;

class IndexWriterTest : public testing_support::EngineTest {
 protected:
  void TearDown() override {
    pl::Probe::Set({});
    EngineTest::TearDown();
  }
  std::string Path(const std::string& name) { return (tmp_ / "persistent" / name).string(); }
};

struct Write {
  const char* file;
  const char* bytes;
};

struct OrderCase {
  const char* what;
  // Handed in while the first write of `first` is held before its rename, so none of them starts.
  std::vector<Write> queued;
  std::vector<std::string> written;  // "file=bytes", in the order the writes reached the disk
  std::vector<std::pair<uint64_t, uint64_t>> results;  // numbers each result stands for (the first write is 1)
};

TEST_F(IndexWriterTest, WritesInCallOrderAndSkipsOnlyTheSupersededTail) {
  const OrderCase cases[] = {
      {"nothing queued", {}, {"files.txt=1"}, {{1, 1}}},
      {"the same file again and again: the newest only", {{"files.txt", "2"}, {"files.txt", "3"}, {"files.txt", "4"}},
       {"files.txt=1", "files.txt=4"}, {{1, 1}, {2, 4}}},
      {"the stamp after the list keeps its place", {{"files.txt", "2"}, {"versiontime.txt", "7"}},
       {"files.txt=1", "files.txt=2", "versiontime.txt=7"}, {{1, 1}, {2, 2}, {3, 3}}},
      {"a snapshot after another file is not moved ahead of it",
       {{"files.txt", "2"}, {"versiontime.txt", "7"}, {"files.txt", "3"}},
       {"files.txt=1", "files.txt=2", "versiontime.txt=7", "files.txt=3"}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      {"runs of one file each shrink to their newest",
       {{"versiontime.txt", "5"}, {"versiontime.txt", "6"}, {"files.txt", "2"}, {"files.txt", "3"}},
       {"files.txt=1", "versiontime.txt=6", "files.txt=3"}, {{1, 1}, {2, 3}, {4, 5}}},
      {"the write in hand is never replaced", {{"files.txt", "1"}}, {"files.txt=1", "files.txt=1"}, {{1, 1}, {2, 2}}},
  };
  {
    // With no write in hand nothing is skipped, however fast the replacements come.
    pl::IndexWriter writer;
    writer.Replace(Path("files.txt"), "a");
    writer.Replace(Path("files.txt"), "b");
    writer.Drain();
    EXPECT_EQ(writer.stats().skipped, 0u);
    EXPECT_EQ(writer.stats().landed, 2u);
    EXPECT_EQ(ReadFile(Path("files.txt")), "b");
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(tmp_ / "persistent");
    std::vector<std::string> written;
    uint64_t skipped = 0;
    for (size_t i = 1; i < c.queued.size(); ++i) skipped += std::string(c.queued[i].file) == c.queued[i - 1].file;
    {
      pl::IndexWriter writer;
      bool queued = false;
      pl::Probe::Set([&](std::string_view point, std::string_view detail) {
        if (point != pl::probe_point::ReplaceWritten) return;
        // Main thread, the writer waiting: what is handed in now queues behind the write in hand.
        written.push_back(fs::path(std::string(detail)).filename().string() + "=" +
                          ReadFile(pl::TempPathFor(std::string(detail))));
        if (queued) return;
        queued = true;
        for (const auto& w : c.queued) writer.Replace(Path(w.file), w.bytes);
      });
      EXPECT_EQ(writer.Replace(Path("files.txt"), "1"), 1u);
      writer.Drain();
      std::vector<std::pair<uint64_t, uint64_t>> results;
      for (auto& r : writer.TakeResults(true)) {
        EXPECT_TRUE(r.ok) << r.error;
        results.emplace_back(r.first, r.last);
      }
      EXPECT_EQ(results, c.results);
      EXPECT_TRUE(writer.Idle());
      auto stats = writer.stats();
      EXPECT_EQ(stats.handedIn, 1 + c.queued.size());
      EXPECT_EQ(stats.skipped, skipped);
      EXPECT_EQ(stats.landed, c.written.size());
      EXPECT_EQ(stats.failed, 0u);
      pl::Probe::Set({});
    }
    EXPECT_EQ(written, c.written);
    // The disk holds the last bytes handed in for each file.
    std::map<std::string, std::string> last{{"files.txt", "1"}};
    for (const auto& w : c.queued) last[w.file] = w.bytes;
    for (const auto& [file, bytes] : last) EXPECT_EQ(ReadFile(Path(file)), bytes) << file;
  }
}

TEST_F(IndexWriterTest, FailuresComeBackInOrderAndLaterWritesGoOn) {
  testing_support::WriteFile(tmp_ / "persistent" / "blocked", "a file where a folder must be");
  pl::IndexWriter writer;
  writer.Replace(Path("files.txt"), "a");
  writer.Replace(Path("blocked/files.txt"), "b");
  writer.Replace(Path("versiontime.txt"), "7");
  // Nothing shows in the frame the writes were handed in.
  EXPECT_TRUE(writer.TakeResults().empty());
  E().Step();
  auto results = writer.TakeResults();
  ASSERT_EQ(results.size(), 3u);
  EXPECT_TRUE(results[0].ok);
  EXPECT_FALSE(results[1].ok);
  EXPECT_EQ(results[1].path, Path("blocked/files.txt"));
  EXPECT_NE(results[1].error.find("blocked"), std::string::npos) << results[1].error;
  EXPECT_TRUE(results[2].ok);
  EXPECT_EQ(ReadFile(Path("versiontime.txt")), "7");
  EXPECT_EQ(writer.stats().failed, 1u);
  EXPECT_EQ(writer.stats().landed, 2u);
  EXPECT_EQ(writer.stats().bytes, 2u);  // of the writes in place
  EXPECT_TRUE(writer.Idle());
}

TEST_F(IndexWriterTest, DoneHooksRunOnTheMainThreadOnceTheFileIsInPlace) {
  const auto mainThread = std::this_thread::get_id();
  pl::IndexWriter writer;
  std::vector<std::string> seen;
  pl::Probe::Set([&](std::string_view point, std::string_view detail) {
    EXPECT_EQ(std::this_thread::get_id(), mainThread) << point;
    std::string file(detail);
    seen.push_back(std::string(point) + (fs::exists(file) ? " " + ReadFile(file) : " -"));
  });
  writer.Replace(Path("files.txt"), "old");
  writer.Drain();
  seen.clear();
  writer.Replace(Path("files.txt"), "new", {pl::probe_point::IndexWritten});
  writer.Drain();
  EXPECT_EQ(seen, (std::vector<std::string>{"replace-half old", "replace-written old", "index-written new"}));
}

TEST_F(IndexWriterTest, EachDrainOrEndFinishesWhatWasHandedIn) {
  {
    pl::IndexWriter writer;
    for (int i = 0; i < 50; ++i) writer.Replace(Path("files.txt"), std::to_string(i));
    writer.Replace(Path("versiontime.txt"), "9");
  }  // ended at once: nothing handed in is lost
  EXPECT_EQ(ReadFile(Path("files.txt")), "49");
  EXPECT_EQ(ReadFile(Path("versiontime.txt")), "9");
  EXPECT_FALSE(fs::exists(pl::TempPathFor(Path("files.txt"))));

  // A hook on the main thread sees every write handed in before it on the disk.
  pl::IndexWriter writer;
  std::string seenByHook;
  pl::Probe::Set([&](std::string_view point, std::string_view) {
    if (point == pl::probe_point::FileComplete) seenByHook = ReadFile(Path("files.txt"));
  });
  writer.Replace(Path("files.txt"), "listed");
  pl::Probe::Hit(pl::probe_point::FileComplete, "x");
  EXPECT_EQ(seenByHook, "listed");
}

}  // namespace
