// First and later launches against the resource servers: extraction, gate, version check, lists,
// download of exactly what changed, saved list and stamp.
#include <regex>
#include <set>

#include "UpdateFixture.h"
#include "support/TempDir.h"
#include "update/pipeline/FileList.h"

namespace update_test {
namespace {

using testing_support::ReadFile;

// Release files requested from the servers (not the lists or the stamp).
std::multiset<std::string> FetchedFiles(const Plan& plan, const std::string& prefix) {
  // A multiset keeps repeats, so a file requested twice makes the comparison with the expected
  // names fail.
  std::multiset<std::string> out;
  for (auto& h : plan.Hits()) {
    // rfind with start 0 can match only at the beginning of the path, so gate requests and other
    // folders are skipped.
    if (h.path.rfind(prefix, 0) != 0) continue;
    std::string name = h.path.substr(prefix.size());
    if (name != "files.txt" && name != "versiontime.txt") out.insert(name);
  }
  return out;
}

// Rows run in order on the same folders: each launch starts from the files and stamp the row
// before it left, so reordering them changes what they test.
struct LaunchCase {
  const char* what;
  const char* packageTag;  // installed before the launch ("" keeps the installed one)
  const char* serverTag;   // published before the launch
  bool extracts;
  bool downloadsChanged;   // fetches exactly the files whose MD5 differs from the writable copy
  const char* stamp;       // writable "versiontime.txt" afterwards
};

TEST_F(UpdateNetTest, LaunchesFetchExactlyWhatChanged) {
  // v2 and v3 hold the same content and differ only in their stamp, which lets the last row
  // install a newer package while the server's files still match it.
  std::map<std::string, std::filesystem::path> releases{{"v1", Pack("v1", 1001, BaseContent())},
                                                        {"v2", Pack("v2", 1002, ChangedContent())},
                                                        {"v3", Pack("v3", 1003, ChangedContent())}};
  const LaunchCase cases[] = {
      {"first launch: package copied, then the update", "v1", "v2", true, true, "1002"},
      {"second launch, nothing new: no download", "", "v2", false, false, "1002"},
      {"newer package than the copy: copied again, the server is not newer", "v3", "v2", true, false, "1003"},
  };
  std::string prefix = ServerPath("");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (*c.packageTag) InstallPackage(releases[c.packageTag]);
    Publish(releases[c.serverTag]);
    if (host_) RestartEngine();
    // Cleared after the restart and before the launch, so the exact counts below cover this launch
    // alone.
    plan_->ClearHits();
    log_.Clear();
    // The list the writable folder holds just before any download: the package's own when it is
    // extracted first, otherwise the saved one. It must be read before Launch, since the update
    // rewrites files.txt.
    std::map<std::string, std::string> before = Md5ByName(c.extracts ? ReadFile(releases[*c.packageTag ? c.packageTag : "v1"] / "server/android/v12/r7/files.txt")
                                                                      : ReadFile(std::filesystem::path(Writable()) / "files.txt"));
    auto& host = Launch();
    ASSERT_TRUE(RunUntilEnd()) << "the update did not end";
    EXPECT_EQ(host.ended, 1);
    EXPECT_EQ(log_.Contains("[GameManager]进入解压模式"), c.extracts);

    if (c.extracts) {
      // Matches a percentage with exactly two decimals, such as "Installing:42.50%".
      std::regex installing(R"(^Installing:\d+\.\d{2}%$)");
      int progress = 0;
      for (auto& t : host.Texts("UpdateMessage")) progress += std::regex_match(t, installing);
      EXPECT_GT(progress, 0);
      EXPECT_NE(std::find(host.events.begin(), host.events.end(), "GAME_UNZIP_COMPLETE|unzip|unzip_complete"),
                host.events.end());
    }
    std::string serverList = ServerList();
    std::multiset<std::string> expected;
    if (c.downloadsChanged) {
      // A name absent from the earlier list yields an empty MD5 from before[name], so files new in
      // the release count as changed too.
      for (auto& [name, md5] : Md5ByName(serverList))
        if (before[name] != md5) expected.insert(name);
      EXPECT_FALSE(expected.empty());
    }
    EXPECT_EQ(FetchedFiles(*plan_, prefix), expected);
    EXPECT_EQ(plan_->Count("/ReqAndroidHotfixSuffix"), 1);
    EXPECT_EQ(plan_->Count(prefix + "versiontime.txt"), 1);

    ExpectWritableMatches(serverList);
    if (c.downloadsChanged) {
      EXPECT_EQ(ReadFile(std::filesystem::path(Writable()) / "files.txt"), serverList);
    }
    // The list is requested only when the server's stamp is newer: 1002 over 1001 in the first
    // row, but not 1002 against 1002 or 1003.
    EXPECT_EQ(plan_->Count(prefix + "files.txt"), c.downloadsChanged ? 1 : 0);
    EXPECT_EQ(ReadFile(std::filesystem::path(Writable()) / "versiontime.txt"), c.stamp);
    EXPECT_EQ(host.Texts("UpdateMessage").back(), "Go to Login");
    EXPECT_EQ(host.Count("UpdateEnd"), 1);
  }
}

}  // namespace
}  // namespace update_test
