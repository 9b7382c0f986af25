// The local index is written off the main thread: at every moment a write reaches the disk (its
// bytes written, before the rename; and once it is in place) each file it lists with the server's
// MD5 is already in place with those bytes, whatever the number of files and however their
// transfers interleave; the index writes of a run are accounted for (made or superseded).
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

struct OrderCase {
  const char* what;
  int newFiles;               // small files the second release adds
  std::vector<std::string> held;  // transfers whose bodies wait for the release
  int minWrites;              // index writes at least seen during the run
};

TEST_F(UpdateNetTest, TheIndexNeverNamesAFileBeforeItsRename) {
  const OrderCase cases[] = {
      {"the changed files alone (interval 4)", 0, {}, 2},
      {"forty more (interval 10)", 40, {}, 4},
      {"forty more, the large one held back until the rest are done", 40, {"art/big"}, 4},
      {"six more, two held (interval 5)", 6, {"ui/panel03", "lua/main.lua"}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto v1 = Pack("v1", 1001, BaseContent());
    ContentFiles changed = ChangedContent();
    for (int i = 0; i < c.newFiles; ++i)
      changed["bundles/extra/e" + std::to_string(i) + "/data.bytes"] = std::string(100 + i * 13, static_cast<char>('A' + i % 26));
    auto v2 = Pack("v2", 1002, changed);
    FreshRow(v1, v2);
    for (const auto& name : c.held) plan_->SetFaults(ServerPath(name), {Do(Fault::HoldBody)});
    std::map<std::string, std::string> serverMd5;
    for (auto& e : pl::ReadFileList(ServerList(), pl::ListKind::Server).entries) serverMd5[e.name] = e.md5;

    int checked = 0, completed = 0;
    std::vector<std::string> early;
    auto check = [&](const std::string& index, const char* when) {
      for (auto& e : pl::ReadFileList(index, pl::ListKind::Local).entries) {
        if (e.md5 != serverMd5[e.name]) continue;  // still the package's record: fetched later
        fs::path file = fs::path(Writable()) / e.name;
        if (!fs::exists(file) || engine::Md5Hex(ReadFile(file)) != e.md5) early.push_back(std::string(when) + " " + e.name);
      }
      ++checked;
    };
    pl::Probe::Set([&](std::string_view point, std::string_view detail) {
      if (point == pl::probe_point::FileComplete) ++completed;
      if (completed == 0 || detail != Writable() + "files.txt") return;
      if (point == pl::probe_point::ReplaceWritten) check(ReadFile(pl::TempPathFor(std::string(detail))), "written");
      if (point == pl::probe_point::IndexWritten) check(ReadFile(fs::path(detail)), "in place");
    });
    auto& host = Launch();
    if (!c.held.empty()) {
      ASSERT_TRUE(RunUntil([&] { return completed >= 6 + c.newFiles - static_cast<int>(c.held.size()); }, 600));
      plan_->release.Open();
    }
    ASSERT_TRUE(RunUntilEnd()) << "the update did not end";
    pl::Probe::Set({});
    EXPECT_TRUE(early.empty()) << early.front();
    EXPECT_GE(checked, c.minWrites);
    ExpectWritableMatches(ServerList());
    EXPECT_EQ(ReadFile(fs::path(Writable()) / "files.txt"), ServerList());
    auto stats = host.pipeline->WriteStats();
    EXPECT_EQ(stats.handedIn, stats.landed + stats.skipped);
    EXPECT_EQ(stats.failed, 0u);
  }
}

}  // namespace
}  // namespace update_test
