// The root folder rule, the manifest and its failures, and the package-folder flag.
#include <gtest/gtest.h>

#include <functional>

#include "ResourceTestSupport.h"
#include "platform/engine/bundle/BundleWriter.h"
#include "script_host/Util.h"
#include "support/TempDir.h"

using AppFramework::ResourceManager;
using AppFramework::Util;

namespace {

class InitializeTest : public testing_support::EngineTest {
 protected:
  void Configure(engine::EngineOptions& o) override { o.device.streamingAssetsPath = (tmp_ / "pkg").string(); }
  void SetUp() override {
    EngineTest::SetUp();
    res_ = E().CreateObject("GameManager")->AddComponent<ResourceManager>();
  }
  void TearDown() override {
    EngineTest::TearDown();
    ResourceManager::SetIsLoadSAssets(false);
    ResourceManager::SetBaseDownloadingURL("");
  }
  engine::Ptr<ResourceManager> res_;
};

TEST_F(InitializeTest, RootFolderFollowsThePackageFolderFlag) {
  struct Row {
    bool isLoadSAssets;
    std::function<std::string()> root;
  };
  const Row rows[] = {
      {true, [this] { return (tmp_ / "pkg").string() + "/"; }},
      {false, [] { return Util::PersistDataPath(); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.isLoadSAssets);
    log_.Clear();
    ResourceManager::SetIsLoadSAssets(row.isLoadSAssets);
    EXPECT_TRUE(log_.Contains(row.isLoadSAssets ? "isLoadSAssets:True" : "isLoadSAssets:False"));
    const std::string root = row.root();
    res_test::WriteRelease(root, {{"ui/common", {{"a.txt", engine::AssetType::TextAsset, "from " + root}}, {}, {}}});
    res_->Initialize("StreamingAssets");
    EXPECT_EQ(ResourceManager::BaseDownloadingURL(), root);
    EXPECT_TRUE(log_.Contains("Initialize m_BaseDownloadingURL:" + root));
    ASSERT_TRUE(res_->manifest());
    EXPECT_TRUE(res_->_Exists("ui/common"));
    auto text = res_->Load("ui/common", "a.txt").As<engine::TextAsset>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "from " + root);
    res_->Unload("ui/common");
  }
}

TEST_F(InitializeTest, ManifestFailuresLeaveEveryBundleUnlisted) {
  struct Row {
    const char* what;
    std::string manifestName;
    std::function<void(const std::string& root)> write;
  };
  const Row rows[] = {
      {"no manifest file", "StreamingAssets", [](const std::string&) {}},
      {"bundle without the manifest asset", "StreamingAssets",
       [](const std::string& root) {
         engine::BundleWriter w;
         ASSERT_TRUE(w.Add("readme.txt", engine::AssetType::TextAsset, "no manifest here"));
         ASSERT_TRUE(w.WriteFile(root + "StreamingAssets"));
       }},
      {"damaged manifest bundle", "StreamingAssets",
       [](const std::string& root) { testing_support::WriteFile(root + "StreamingAssets", "PK\x03\x04 garbage"); }},
      {"name leaving the root", "../StreamingAssets",
       [this](const std::string&) { res_test::WriteRelease(tmp_.path(), {}); }},
  };
  ResourceManager::SetIsLoadSAssets(true);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // A good manifest first: a failed Initialize replaces it by none.
    res_test::WriteRelease(tmp_ / "pkg", {{"ui/common", {{"a.txt", engine::AssetType::TextAsset, "a"}}, {}, {}}});
    res_->Initialize("StreamingAssets");
    ASSERT_TRUE(res_->_Exists("ui/common"));
    std::filesystem::remove(tmp_ / "pkg/StreamingAssets");
    row.write((tmp_ / "pkg").string() + "/");
    log_.Clear();
    res_->Initialize(row.manifestName);
    EXPECT_TRUE(log_.Contains("AssetBundleManifest initialize fail"));
    EXPECT_FALSE(res_->manifest());
    EXPECT_FALSE(res_->_Exists("ui/common"));
    EXPECT_FALSE(res_->Load("ui/common"));
    EXPECT_TRUE(log_.Contains("找不到资源:ui/common"));
    bool answered = false;
    res_->LoadAsync<engine::TextAsset>("ui/common", [&](engine::Ptr<engine::TextAsset> t) { answered = !t; });
    EXPECT_TRUE(answered);
  }
}

TEST_F(InitializeTest, StaticsOutliveTheManager) {
  ResourceManager::SetIsLoadSAssets(true);
  res_test::WriteRelease(tmp_ / "pkg", {});
  res_->Initialize("StreamingAssets");
  res_->gameObject()->Destroy();
  E().Step();
  EXPECT_TRUE(ResourceManager::IsLoadSAssets());
  EXPECT_EQ(ResourceManager::BaseDownloadingURL(), (tmp_ / "pkg").string() + "/");
}

}  // namespace
