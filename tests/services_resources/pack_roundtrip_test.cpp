// A content folder packed by the real packer, every bundle opened through the manager, every
// asset compared with its source.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "BundleTestData.h"
#include "ResourceTestSupport.h"
#include "platform/engine/bundle/BundleAssets.h"
#include "platform/engine/bundle/Md5.h"
#include "support/TempDir.h"

#ifdef PACK_EXE

using AppFramework::ResourceManager;
namespace fs = std::filesystem;

namespace {

// Builds a small content folder in the temp directory, runs the packer executable on it, points
// ResourceManager at the output and compares what it loads with the bytes that went in. The map of
// sources drives both the writing and the checking, so the expected values are stated once.
// Bundles are first opened by synchronous loads, and one is then unloaded and fetched again
// asynchronously. The load flag and base URL are static and outlive a test, so TearDown resets
// them.
class PackRoundTripTest : public testing_support::EngineTest {
 protected:
  void TearDown() override {
    EngineTest::TearDown();
    ResourceManager::SetIsLoadSAssets(false);
    ResourceManager::SetBaseDownloadingURL("");
  }
};

TEST_F(PackRoundTripTest, EveryPackedAssetLoadsAsItsSource) {
  const fs::path content = tmp_ / "content";
  // Source file (under bundles/) -> bytes.
  const std::map<std::string, std::string> sources = {
      {"UI/Common/a.txt", "common a"},
      {"UI/Common/b.bytes", std::string("\0\1\2\xff binary", 11)},
      {"UI/Login/loginpanel.txt", "login panel"},
      {"Media/pic.png", bundle_test::MakePng(6, 4, 2)},
      {"Media/note.txt", "note"},
  };
  testing_support::WriteFile(content / "content.json",
                             R"({"versionTime": 1001, "resVersion": "12", "folder": "r7", "luaMode": "text"})");
  testing_support::WriteFile(content / "lua/main.lua", "function Main() end\n");
  for (const auto& [file, bytes] : sources) testing_support::WriteFile(content / "bundles" / file, bytes);
  // This is what makes ui/login depend on ui/common; the manifest check further down expects
  // exactly this entry.
  testing_support::WriteFile(content / "bundles/UI/Login/deps.json", R"(["ui/common"])");

  const fs::path out = tmp_ / "out";
  // Both output streams go to pack.log, so a failing run can show the packer's own words in the
  // assertion message.
  const std::string command = std::string(PACK_EXE) + " '" + content.string() + "' '" + out.string() + "' > '" +
                              (tmp_ / "pack.log").string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << testing_support::ReadFile(tmp_ / "pack.log");

  // The last two parts follow content.json: resVersion "12" gives v12 and folder "r7" gives r7.
  const fs::path root = out / "server/android/v12/r7";
  E().device().streamingAssetsPath = root.string();
  ResourceManager::SetIsLoadSAssets(true);
  auto res = E().CreateObject("GameManager")->AddComponent<ResourceManager>();
  res->Initialize("StreamingAssets");
  ASSERT_TRUE(res->manifest());

  const auto bundles = res->manifest()->GetAllAssetBundles();
  EXPECT_EQ(bundles, (std::vector<std::string>{"media", "ui/common", "ui/login"}));
  EXPECT_EQ(res->manifest()->GetAllDependencies("ui/login"), std::vector<std::string>{"ui/common"});
  // A source whose folder matches no bundle is silently skipped by the loop, so the count is
  // compared with the number of sources at the end.
  size_t compared = 0;
  for (const auto& name : bundles) {
    SCOPED_TRACE(name);
    EXPECT_EQ(res->manifest()->GetAssetBundleHash(name), engine::Md5Hex(testing_support::ReadFile(root / name)));
    for (const auto& [file, bytes] : sources) {
      fs::path source(file);
      // For example, UI/Common/a.txt has the parent UI/Common, which lower-cases to the bundle
      // name ui/common.
      if (engine::ToLowerAscii(source.parent_path().generic_string()) != name) continue;
      const std::string asset = source.filename().string();
      SCOPED_TRACE(asset);
      auto obj = res->Load(name, asset);
      ASSERT_TRUE(obj);
      if (auto text = obj.As<engine::TextAsset>()) {
        EXPECT_EQ(text->bytes, bytes);
      } else {
        auto texture = obj.As<engine::Texture2D>();
        ASSERT_TRUE(texture);
        // Pictures are compared after decoding, by size and pixels, because a loaded texture holds
        // no PNG bytes to compare.
        engine::Texture2D expected;
        std::string error;
        ASSERT_TRUE(engine::DecodePng(bytes, expected, error)) << error;
        EXPECT_EQ(texture->width, expected.width);
        EXPECT_EQ(texture->height, expected.height);
        EXPECT_EQ(texture->pixels, expected.pixels);
      }
      ++compared;
    }
  }
  EXPECT_EQ(compared, sources.size());

  // The asynchronous road serves the same bytes, dependencies first.
  std::string login;
  // Gives back the single Load the loop made from ui/login.
  res->Unload("ui/login");
  // A null result is stored as "none", which differs from the empty string left behind if the
  // callback never runs.
  res->LoadAsync<engine::TextAsset>("UI/Login", [&](engine::Ptr<engine::TextAsset> t) { login = t ? t->text() : "none"; });
  E().RunFrames(10);
  EXPECT_EQ(login, "login panel");
}

}  // namespace

#endif  // PACK_EXE
