// The update's text formats and address rules, without a server.
#include <regex>

#include "framework/GameSettingsAsset.h"
#include "support/EngineFixture.h"
#include "update/Lua_GameManager.h"
#include "update/pipeline/AtomicFile.h"
#include "update/pipeline/FileList.h"
#include "update/pipeline/HotUpdatePipeline.h"

namespace update_test {
namespace {

namespace pl = AppFramework::pipeline;
using AppFramework::HotUpdatePipeline;

TEST(UpdateFormats, ListsStampsFoldersAndIntervals) {
  // Resource-folder strings.
  struct Folder {
    const char* text;
    const char* dir;
  };
  const Folder folders[] = {{"v11:r5#v12:r7", "r7"}, {"#v12:r7##", "r7"}, {"v12:r7:x", "r7"},
                            {"v11:r5", "r0"},        {"", "r0"},          {"v12#v12:r9", "r9"},
                            {"v12:r3#v12:r4", "r3"}};
  for (auto& f : folders) EXPECT_EQ(pl::ResolveResDir(f.text, "12"), f.dir) << f.text;

  // Stamps: digits with blanks around them; no sign; empty or blank is no stamp.
  const std::pair<const char*, std::optional<int32_t>> stamps[] = {
      {" 1002\r\n", 1002}, {"0", 0},          {"", std::nullopt},   {" \t\r\n", std::nullopt},
      {"-3", std::nullopt}, {"+8", std::nullopt}, {"+-8", std::nullopt}, {"-+8", std::nullopt},
      {"1 2", std::nullopt}, {"10a", std::nullopt}, {"99999999999", std::nullopt}, {"2147483647", 2147483647},
  };
  for (auto& [text, value] : stamps) EXPECT_EQ(pl::ParseStamp(text), value) << text;
  EXPECT_EQ(pl::FormatStamp(-7), "-7");

  // Index write intervals by entry count.
  const std::pair<size_t, int> intervals[] = {{0, 1}, {1, 1}, {10, 6}, {11, 3}, {20, 6}, {21, 10}, {1000, 10}, {1001, 20}};
  for (auto [n, k] : intervals) EXPECT_EQ(HotUpdatePipeline::WriteInterval(n), k) << n;

  // Readers: the local one skips blank lines, the server one only empty ones; CR LF reads as LF;
  // two fields give size 0.
  std::string md5(32, 'a');
  std::string text = "a|" + md5 + "|3\r\n  \n\nb | " + md5 + " \n";
  auto local = pl::ReadFileList(text, pl::ListKind::Local);
  ASSERT_EQ(local.entries.size(), 2u);
  EXPECT_TRUE(local.refused.empty());
  EXPECT_EQ(local.entries[0].size, 3);
  EXPECT_EQ(local.entries[1].name, "b");
  EXPECT_FALSE(local.entries[1].hasSize);
  auto server = pl::ReadFileList(text, pl::ListKind::Server);
  EXPECT_EQ(server.entries.size(), 2u);
  EXPECT_TRUE(server.damaged());  // the blank line has no MD5
  EXPECT_EQ(server.invalid.size(), 1u);

  // Repeats: word for word counts once; two records of one name damage the list and drop the name.
  auto repeated = pl::ReadFileList("a|" + md5 + "|3\na|" + md5 + "|3\nb|" + md5 + "|1", pl::ListKind::Server);
  EXPECT_FALSE(repeated.damaged());
  EXPECT_EQ(repeated.entries.size(), 2u);
  for (const std::string& second : {"a|" + std::string(32, 'b') + "|3", "a|" + md5 + "|4", "a|" + md5}) {
    auto conflict = pl::ReadFileList("a|" + md5 + "|3\n" + second, pl::ListKind::Server);
    EXPECT_TRUE(conflict.damaged()) << second;
    for (auto& e : conflict.entries) EXPECT_NE(e.name, "a") << second;
  }
  // An unsafe name is refused alone; the list stays usable.
  auto unsafe = pl::ReadFileList("../a|" + md5 + "|3\nb|" + md5 + "|1", pl::ListKind::Server);
  EXPECT_FALSE(unsafe.damaged());
  EXPECT_EQ(unsafe.refused.size(), 1u);
  EXPECT_EQ(unsafe.entries.size(), 1u);
  // The update's temporary folder is not a name a list can hold.
  EXPECT_FALSE(pl::IsSafeListName(std::string(pl::kTempFolderName) + "/x"));
  EXPECT_TRUE(pl::IsSafeListName(std::string("a/") + pl::kTempFolderName));

  // The package list: CR, LF and CR LF end lines; three fields, an MD5 and a 32-bit size are
  // required, and every name once.
  std::string error;
  auto lines = pl::ReadPackageList("a|" + md5 + "|1\rb|" + md5 + "|2\nc|" + md5 + "|3\r\n\r\nd|" + md5 + "|4", error);
  ASSERT_TRUE(lines) << error;
  EXPECT_EQ(*lines, (std::vector<std::string>{"a|" + md5 + "|1", "b|" + md5 + "|2", "c|" + md5 + "|3", "d|" + md5 + "|4"}));
  EXPECT_FALSE(pl::ReadPackageList("a|" + md5 + "|4294967296", error));
  EXPECT_FALSE(pl::ReadPackageList("a|" + md5 + "|-1", error));
  EXPECT_FALSE(pl::ReadPackageList("a|m|1", error));
  EXPECT_FALSE(pl::ReadPackageList("a|" + md5, error));
  EXPECT_FALSE(pl::ReadPackageList("a|" + md5 + "|1\na|" + md5 + "|1", error));
  EXPECT_NE(error.find("more than once"), std::string::npos) << error;

  // The index: name|MD5 joined by line feeds, none after the last.
  EXPECT_EQ(pl::FormatIndex({{"a", "1"}, {"b/c", "2"}}), "a|1\nb/c|2");

  // Names as address paths.
  EXPECT_EQ(HotUpdatePipeline::EscapePath("ui/panel 1+x%2e/中"), "ui/panel%201+x%252e/%E4%B8%AD");

  // The cache-busting value: year, minute, day, 12-hour hour, minute, second.
  std::string r = HotUpdatePipeline::MakeRandom();
  ASSERT_TRUE(std::regex_match(r, std::regex(R"(\d{14})"))) << r;
  int hour = std::stoi(r.substr(8, 2));
  EXPECT_TRUE(hour >= 1 && hour <= 12) << r;
  EXPECT_TRUE(r.substr(4, 2) == r.substr(10, 2) || r.substr(12, 2) == "00") << r;  // the minute twice
}

class UpdateAddressTest : public testing_support::EngineTest {};

TEST_F(UpdateAddressTest, AddressesWithAndWithoutTheUpdateSwitch) {
  AppFramework::GameSettingsAsset::Reset();
  auto& s = AppFramework::GameSettingsAsset::Get();
  s.UpdateWebUrl = "http://a/";
  s.BackUpWebUrl = "http://b/";
  s.ResPath = "D:\\Res\\Android";
  auto gm = E().CreateObject("GameManager")->AddComponent<AppFramework::Lua_GameManager>();
  AppFramework::QuietUpdateHost host(gm.get());
  HotUpdatePipeline pipeline(host, gm->State());
  gm->serverResourceDir = "v12/r7/";
  struct Case {
    bool update, editor;
    int downCount;
    std::string want;
  };
  const Case cases[] = {
      {true, false, 1, "http://a/android/v12/r7/ui/x?v=r"},
      {true, false, 2, "http://b/android/v12/r7/ui/x?v=r"},
      {false, true, 1, "d:/res/android/ui/x"},
      {false, false, 1, "jar:file://./client.apk!/assets/ui/x"},
  };
  for (auto& c : cases) {
    s.UpdateMode = c.update;
    E().device().isEditor = c.editor;
    E().device().dataPath = "./client.apk";
    gm->downCount = c.downCount;
    EXPECT_EQ(pipeline.GetUpdatePath("ui/x", "r"), c.want);
  }
  AppFramework::GameSettingsAsset::Reset();
}

}  // namespace
}  // namespace update_test
