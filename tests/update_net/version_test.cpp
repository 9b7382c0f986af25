// Stamps decide which copy wins. A server whose stamp is not newer than the writable copy's never
// takes it back to an older release, whatever its list holds; a new app whose package is newer
// than the writable copy replaces that copy with the package (files the package no longer has
// included), and a server newer still updates it from there. Each row is judged by re-hashing the
// writable folder against the list of the release that must be installed.
#include <set>

#include "UpdateFixture.h"
#include "platform/engine/Text.h"
#include "support/TempDir.h"
#include "update/pipeline/FileList.h"

namespace update_test {
namespace {

namespace fs = std::filesystem;
namespace pl = AppFramework::pipeline;
using testing_support::ReadFile;

ContentFiles ThirdContent() {
  ContentFiles c = ChangedContent();
  c.erase("lua/game/extra.lua");
  c["bundles/ui/panel01/layout.txt"] = "panel 01, third release\n";
  c["lua/main.lua"] = "function Main() print('v3') end\n";
  return c;
}

ContentFiles FourthContent() {
  ContentFiles c = ThirdContent();
  c["bundles/ui/panel02/layout.txt"] = "panel 02, fourth release\n";
  c["lua/main.lua"] = "function Main() print('v4') end\n";
  return c;
}

// A list without the line of `name`.
std::string Without(const std::string& list, const std::string& name) {
  std::string out;
  for (std::string_view line : engine::Split(list, '\n')) {
    if (line.substr(0, line.find('|')) == name) continue;
    if (!out.empty()) out += '\n';
    out += line;
  }
  return out;
}

struct VersionCase {
  const char* what;
  const char* installedTag;  // the writable copy before the launch: this release, updated from v1
  const char* packageTag;    // the app's package at the launch
  const char* serverTag;     // what the servers publish at the launch
  const char* serverStamp;   // replaces the published stamp text (nullptr: as packed)
  const char* resultTag;     // the release the writable folder must hold afterwards
  const char* stamp;         // the writable "versiontime.txt" afterwards
  bool extracts;
  bool downloads;            // any release file fetched
  const char* deleted = nullptr;  // a listed file removed from the copy before the launch; it is
                                  // back afterwards only when the row downloads
};

TEST_F(UpdateNetTest, StampsNeverDowngradeAndANewerPackageReplacesTheCopy) {
  std::map<std::string, fs::path> r{{"v1", Pack("v1", 1001, BaseContent())},
                                    {"v2", Pack("v2", 1002, ChangedContent())},
                                    {"v3", Pack("v3", 1003, ThirdContent())},
                                    {"v4", Pack("v4", 1004, FourthContent())}};
  const VersionCase cases[] = {
      // The server's stamp is lower than the copy's, or not higher.
      {"server rolled back to the package's release", "v2", "v1", "v1", nullptr, "v2", "1002", false, false},
      {"server stamp equal, its list an older release's", "v2", "v1", "v1", "1002", "v2", "1002", false, false},
      {"server stamp empty", "v2", "v1", "v1", "", "v2", "1002", false, false},
      {"server stamp blank but for white space", "v2", "v1", "v1", " \r\n", "v2", "1002", false, false},
      {"server stamp zero", "v2", "v1", "v1", "0", "v2", "1002", false, false},
      {"server stamp one below the copy's", "v3", "v1", "v2", "1002", "v3", "1003", false, false},
      // A listed file gone from the copy is fetched again only from a server of the same stamp; a
      // lower one's list is an older release's, and fetching from it would take the copy back.
      {"server rolled back, a changed file deleted", "v2", "v1", "v1", nullptr, "v2", "1002", false, false,
       "lua/main.lua"},
      {"server stamp one below, a file both releases share deleted", "v3", "v1", "v2", "1002", "v3", "1003", false,
       false, "ui/panel05"},
      {"server stamp equal, a listed file deleted", "v2", "v1", "v2", nullptr, "v2", "1002", false, true,
       "lua/main.lua"},
      // A new app: the package's stamp against the copy's.
      {"newer package, server at the package's release", "v2", "v3", "v3", nullptr, "v3", "1003", true, false},
      {"newer package, server older than the package", "v2", "v3", "v2", nullptr, "v3", "1003", true, false},
      {"newer package, server newer still", "v2", "v3", "v4", nullptr, "v4", "1004", true, true},
      {"older package than the copy", "v3", "v2", "v3", nullptr, "v3", "1003", false, false},
      {"package equal to the copy", "v3", "v3", "v3", nullptr, "v3", "1003", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The copy: v1's package, updated from the servers to the installed release.
    FreshRow(r["v1"], r[c.installedTag]);
    Launch();
    ASSERT_TRUE(RunUntilEnd()) << "the update to the installed release did not end";
    ExpectWritableMatches(PackageList(r[c.installedTag]));
    if (c.deleted) {
      ASSERT_TRUE(fs::remove(fs::path(Writable()) / c.deleted)) << c.deleted;
    }

    for (int launch = 1; launch <= 2; ++launch) {
      SCOPED_TRACE("launch " + std::to_string(launch));
      InstallPackage(r[c.packageTag]);
      Publish(r[c.serverTag]);
      if (c.serverStamp) testing_support::WriteFile(ServerFile("versiontime.txt"), c.serverStamp);
      RestartEngine();
      plan_->ClearHits();
      log_.Clear();
      Launch();
      ASSERT_TRUE(RunUntilEnd()) << "the launch did not end";
      EXPECT_EQ(host_->ended, 1);
      const std::string expected = PackageList(r[c.resultTag]);
      if (c.deleted && !c.downloads) {
        // The release's files but the deleted one, which no other release's bytes replace.
        EXPECT_FALSE(fs::exists(fs::path(Writable()) / c.deleted)) << "replaced from another release";
        ExpectWritableMatches(Without(expected, c.deleted));
      } else {
        ExpectWritableMatches(expected);
      }
      EXPECT_EQ(ReadFile(fs::path(Writable()) / "versiontime.txt"), c.stamp);
      // Nothing but the release's files, its list and its stamp (and the update's empty
      // temporary folder) in the writable folder: a replaced copy keeps no file of the old one.
      std::set<std::string> allowed{"files.txt", "versiontime.txt"};
      for (auto& e : pl::ReadFileList(expected, pl::ListKind::Server).entries) allowed.insert(e.name);
      for (auto& [name, md5] : HashTree()) EXPECT_TRUE(allowed.count(name)) << "left from another release: " << name;
      // The first launch does the work; the second finds nothing to do.
      const bool first = launch == 1;
      EXPECT_EQ(log_.Contains("[GameManager]进入解压模式"), first && c.extracts);
      int fetched = 0;
      for (auto& h : plan_->Hits())
        if (h.path.rfind(ServerPath(""), 0) == 0 && h.path != ServerPath("files.txt") &&
            h.path != ServerPath("versiontime.txt"))
          ++fetched;
      EXPECT_EQ(fetched > 0, first && c.downloads) << fetched << " files fetched";
    }
  }
}

}  // namespace
}  // namespace update_test
