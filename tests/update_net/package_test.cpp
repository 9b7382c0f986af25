// The package is checked like the network: every extracted file against the package list's size
// and MD5, no duplicate or link entries, no duplicate list lines. The writable folder is one plain
// name below the data folder, and nothing outside it is ever removed, nor anything inside it before
// the package is known to be readable.
#include "UpdateFixture.h"
#include "framework/GameSettingsAsset.h"
#include "platform/engine/bundle/Md5.h"
#include "platform/engine/bundle/ZipWriter.h"
#include "support/TempDir.h"
#include "update/pipeline/AtomicFile.h"
#include "update/pipeline/FileList.h"

namespace update_test {
namespace {

namespace fs = std::filesystem;
namespace pl = AppFramework::pipeline;
using testing_support::ReadFile;
using testing_support::WriteFile;

// A package's entries: name under "assets/" to bytes, in the order they go into the archive.
using Entries = std::vector<std::pair<std::string, std::string>>;

Entries ReleaseEntries(const fs::path& release) {
  Entries out;
  fs::path root = release / "server/android/v12/r7";
  for (auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) out.emplace_back(fs::relative(e.path(), root).generic_string(), ReadFile(e.path()));
  return out;
}

std::string& Bytes(Entries& entries, const std::string& name) {
  for (auto& [n, b] : entries)
    if (n == name) return b;
  ADD_FAILURE() << "no entry " << name;
  static std::string none;
  return none;
}

// Replaces every occurrence of `from` by `to` (same length) in the archive's bytes.
void Patch(std::string& zip, const std::string& from, const std::string& to) {
  ASSERT_EQ(from.size(), to.size());
  size_t n = 0;
  for (size_t at; (at = zip.find(from)) != std::string::npos; ++n) zip.replace(at, from.size(), to);
  ASSERT_GT(n, 0u) << from;
}

// Marks the central-directory record of `name` as a symbolic link (unix mode 0120777).
void MarkLink(std::string& zip, const std::string& name) {
  for (size_t at = 0; (at = zip.find("PK\x01\x02", at)) != std::string::npos; ++at) {
    auto u16 = [&](size_t off) { return static_cast<unsigned char>(zip[at + off]) | static_cast<unsigned char>(zip[at + off + 1]) << 8; };
    size_t nameLen = u16(28);
    if (zip.compare(at + 46, nameLen, name) != 0) continue;
    uint32_t attr = 0120777u << 16;
    for (int i = 0; i < 4; ++i) zip[at + 38 + i] = static_cast<char>((attr >> (8 * i)) & 0xff);
    zip[at + 5] = 3;  // made by: unix
    return;
  }
  ADD_FAILURE() << "no central record for " << name;
}

struct CraftedPackage {
  const char* what;
  std::function<void(Entries&)> change;              // on the release's entries
  std::function<void(std::string&)> patch;           // on the archive's bytes
  const char* reason;                                // in the extraction's stop text
};

TEST_F(UpdateNetTest, CraftedPackagesFailTheExtraction) {
  auto v1 = Pack("v1", 1001, BaseContent());
  const std::string small = "lua/game/logic.lua";
  const CraftedPackage cases[] = {
      {"an entry with wrong bytes of the listed size",
       [&](Entries& e) { Bytes(e, small)[3] ^= 0x20; }, nullptr, "MD5 mismatch"},
      {"an entry shorter than listed", [&](Entries& e) { Bytes(e, small).pop_back(); }, nullptr, "size mismatch"},
      {"a 64 MB bomb in place of a small file", [&](Entries& e) { Bytes(e, small) = std::string(64 << 20, '\0'); },
       nullptr, "Body larger than"},
      {"two entries of one name, the wrong one first",
       [&](Entries& e) { e.insert(e.begin(), {"lua/game/logic.lux", "return { version = 666 }\n"}); },
       [](std::string& zip) { Patch(zip, "assets/lua/game/logic.lux", "assets/lua/game/logic.lua"); },
       "listed twice"},
      {"two entries of one name, the right one first",
       [&](Entries& e) { e.emplace_back("lua/game/logic.lux", "return { version = 666 }\n"); },
       [](std::string& zip) { Patch(zip, "assets/lua/game/logic.lux", "assets/lua/game/logic.lua"); },
       "listed twice"},
      {"a symbolic-link entry", nullptr, [&](std::string& zip) { MarkLink(zip, "assets/" + small); }, "symbolic link"},
      {"a line of the package list twice",
       [&](Entries& e) {
         std::string& list = Bytes(e, "files.txt");
         list += "\n" + list.substr(0, list.find('\n'));
       },
       nullptr, "more than once"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshRow(v1, v1);
    Entries entries = ReleaseEntries(v1);
    if (c.change) c.change(entries);
    engine::ZipWriter zip;
    for (auto& [name, bytes] : entries) zip.Add("assets/" + name, bytes, true);
    std::string archive, why;
    ASSERT_TRUE(zip.Finish(archive, why)) << why;
    if (c.patch) c.patch(archive);
    WriteFile(tmp_ / "client.apk", archive);

    auto& host = Launch();
    RunUntil([&] { return !host.stopReason.empty(); }, 30);
    EXPECT_EQ(host.stopReason, "the packaged resources could not be extracted");
    ASSERT_FALSE(host.Texts("UpdateMessage").empty());
    const std::string last = host.Texts("UpdateMessage").back();
    EXPECT_EQ(last.rfind("Installing Failed!", 0), 0u) << last;
    EXPECT_NE(last.find(c.reason), std::string::npos) << last;
    EXPECT_FALSE(fs::exists(fs::path(Writable()) / "versiontime.txt")) << "a failed extraction was recorded";
    // Whatever did land is right: the package list's MD5 for every file in the folder (temporary
    // files of the stopped transfers are no part of it; the next start sweeps them).
    std::map<std::string, std::string> listed;
    for (auto& e : pl::ReadFileList(PackageList(v1), pl::ListKind::Local).entries) listed[e.name] = e.md5;
    for (auto& [name, md5] : HashTree()) {
      if (name == "files.txt" || name.rfind(pl::kTempFolderName, 0) == 0) continue;
      EXPECT_EQ(md5, listed[name]) << "wrong bytes kept: " << name;
    }

    // With a sound package the next launch extracts it whole.
    InstallPackage(v1);
    RestartEngine();
    Launch();
    ASSERT_TRUE(RunUntilEnd());
    ExpectWritableMatches(PackageList(v1));
    EXPECT_EQ(ReadFile(fs::path(Writable()) / "versiontime.txt"), "1001");
  }
}

struct AppNameCase {
  const char* what;
  std::string appName;
  bool accepted;
};

TEST_F(UpdateNetTest, AppNameNamesOnePlainFolder) {
  auto v1 = Pack("v1", 1001, BaseContent());
  const AppNameCase cases[] = {
      {"two levels up", "../..", false},
      {"one level up", "..", false},
      {"the data folder itself", ".", false},
      {"empty", "", false},
      {"a path", "a/b", false},
      {"a backslash", "a\\b", false},
      {"a line feed", "a\nb", false},
      {"a plain name", "Game", true},
      {"a name with dots inside", "My.Game", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshRow(v1, v1);
    AppFramework::GameSettingsAsset::Get().AppName = c.appName;
    WriteFile(tmp_ / "canary", "outside");
    WriteFile(tmp_ / "persistent/canary", "beside");
    WriteFile(tmp_ / "persistent/other/keep", "another app's");
    auto before = HashOutside();

    auto& host = Launch();
    RunUntil([&] { return host.Ended() || !host.stopReason.empty(); }, 60);
    auto after = HashOutside();
    if (c.accepted) {
      // (the writable folder is named after the name in lower case)
      std::string folder = (tmp_ / "persistent").string() + "/" + std::string(c.appName == "Game" ? "game" : "my.game") + "/";
      for (auto& [path, md5] : before) EXPECT_TRUE(after.count(path)) << "removed: " << path;
      EXPECT_TRUE(host.Ended());
      EXPECT_TRUE(fs::exists(folder + "versiontime.txt"));
      continue;
    }
    EXPECT_EQ(before, after) << "touched outside the writable folder";
    EXPECT_EQ(host.stopReason, "the packaged resources could not be extracted");
    EXPECT_TRUE(log_.Contains("AppName")) << "no clear error";

    // With a plain name the next launch completes.
    AppFramework::GameSettingsAsset::Get().AppName = "Game";
    RestartEngine();
    Launch();
    ASSERT_TRUE(RunUntilEnd());
    ExpectWritableMatches(PackageList(v1));
    EXPECT_EQ(before, HashOutside());
  }
}

struct UnreadablePackage {
  const char* what;
  std::function<void(const fs::path& apk)> breakIt;
};

// An installed update stays whole when a newer package turns out unreadable.
TEST_F(UpdateNetTest, UnreadablePackageWipesNothing) {
  auto v1 = Pack("v1", 1001, BaseContent());
  auto v2 = Pack("v2", 1002, ChangedContent());
  auto v3 = Pack("v3", 1003, ChangedContent());
  const UnreadablePackage cases[] = {
      {"not an archive", [](const fs::path& apk) { WriteFile(apk, "this is not a zip archive"); }},
      {"an archive cut short",
       [](const fs::path& apk) {
         std::string bytes = ReadFile(apk);
         WriteFile(apk, bytes.substr(0, bytes.size() / 2));
       }},
      {"a list that does not read",
       [&](const fs::path& apk) {
         engine::ZipWriter zip;
         for (auto& [name, bytes] : ReleaseEntries(v3))
           zip.Add("assets/" + name, name == "files.txt" ? bytes + "\nonly|two" : bytes, false);
         std::string archive, why;
         ASSERT_TRUE(zip.Finish(archive, why)) << why;
         WriteFile(apk, archive);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshRow(v1, v2);
    Launch();
    ASSERT_TRUE(RunUntilEnd());
    ExpectWritableMatches(ServerList());

    InstallPackage(v3);
    c.breakIt(tmp_ / "client.apk");
    RestartEngine();
    auto& host = Launch();
    RunUntil([&] { return !host.stopReason.empty(); }, 30);
    EXPECT_EQ(host.stopReason, "the packaged resources could not be extracted");
    ExpectWritableMatches(ServerList());
    EXPECT_EQ(ReadFile(fs::path(Writable()) / "files.txt"), ServerList());
    EXPECT_EQ(ReadFile(fs::path(Writable()) / "versiontime.txt"), "1002");
  }
}

struct PackageStamp {
  const char* what;
  std::string text;    // the package's "versiontime.txt"
  bool copiedAgain;    // a second launch extracts again
};

// A package stamp that is empty or only white space is a missing stamp: every launch copies.
TEST_F(UpdateNetTest, BlankPackageStampForcesTheCopy) {
  auto v1 = Pack("v1", 1001, BaseContent());
  const PackageStamp cases[] = {
      {"empty", "", true},
      {"a space", " ", true},
      {"a line end", "\r\n", true},
      {"a stamp with blanks around it", "\t 1001 \n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshRow(v1, v1);
    AppFramework::GameSettingsAsset::Get().UpdateMode = false;
    Entries entries = ReleaseEntries(v1);
    Bytes(entries, "versiontime.txt") = c.text;
    engine::ZipWriter zip;
    for (auto& [name, bytes] : entries) zip.Add("assets/" + name, bytes, false);
    std::string archive, why;
    ASSERT_TRUE(zip.Finish(archive, why)) << why;
    WriteFile(tmp_ / "client.apk", archive);

    Launch();
    ASSERT_TRUE(RunUntilEnd());
    ExpectWritableMatches(PackageList(v1));
    RestartEngine();
    log_.Clear();
    Launch();
    ASSERT_TRUE(RunUntilEnd());
    EXPECT_EQ(log_.Contains("[GameManager]进入解压模式"), c.copiedAgain);
    ExpectWritableMatches(PackageList(v1));
    AppFramework::GameSettingsAsset::Get().UpdateMode = true;
  }
}

}  // namespace
}  // namespace update_test
