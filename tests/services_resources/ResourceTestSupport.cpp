#include "ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "BundleTestData.h"
#include "platform/engine/bundle/BundleWriter.h"
#include "platform/engine/bundle/Md5.h"
#include "support/TempDir.h"

namespace res_test {

using engine::AssetType;

std::string BundleBytes(const std::vector<AssetSpec>& assets) {
  engine::BundleWriter writer;
  for (const auto& a : assets) EXPECT_TRUE(writer.Add(a.name, a.type, a.bytes)) << writer.error();
  auto bytes = writer.Build();
  EXPECT_TRUE(bytes) << writer.error();
  return bytes.value_or("");
}

void WriteRelease(const std::filesystem::path& root, const std::vector<BundleSpec>& bundles) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& b : bundles) {
    std::string bytes = BundleBytes(b.assets);
    if (b.file == BundleSpec::File::Written) testing_support::WriteFile(root / b.name, bytes);
    if (b.file == BundleSpec::File::Truncated) testing_support::WriteFile(root / b.name, bytes.substr(0, bytes.size() / 2));
    list.push_back({{"name", b.name},
                    {"hash", engine::Md5Hex(bytes)},
                    {"dependencies", b.dependencies},
                    {"allDependencies", b.allDependencies}});
  }
  engine::BundleWriter manifest;
  ASSERT_TRUE(manifest.Add(engine::kManifestAssetName, AssetType::Manifest, nlohmann::json{{"bundles", list}}.dump()))
      << manifest.error();
  ASSERT_TRUE(manifest.WriteFile((root / "StreamingAssets").string())) << manifest.error();
}

namespace {
AssetSpec Text(const std::string& name, const std::string& text) { return {name, AssetType::TextAsset, text}; }
}  // namespace

std::vector<BundleSpec> StandardBundles() {
  const std::string atlas =
      R"({"texture": "icons.png", "sprites": [{"name": "star", "x": 0, "y": 0, "width": 4, "height": 4},)"
      R"( {"name": "moon", "x": 4, "y": 4, "width": 4, "height": 4}]})";
  using File = BundleSpec::File;
  return {
      {"ui/common", {Text("a.txt", "common-a"), Text("b.txt", "common-b")}, {}, {}},
      {"ui/login", {Text("loginpanel.txt", "login")}, {"ui/common"}, {"ui/common"}},
      {"ui/shop", {Text("shop.txt", "shop")}, {"ui/common"}, {"ui/common"}},
      {"chain/c", {Text("c.txt", "c")}, {}, {}},
      {"chain/b", {Text("b.txt", "b")}, {"chain/c"}, {"chain/c"}},
      {"chain/a", {Text("a.txt", "a")}, {"chain/b"}, {"chain/c", "chain/b"}},
      {"empty", {}, {}, {}},
      {"media/pic", {{"pic.png", AssetType::Texture2D, bundle_test::MakePng(8, 8, 3)}, Text("note.txt", "note")}, {}, {}},
      {"spriteatlas/icons",
       {{"icons.atlas.json", AssetType::SpriteAtlas, atlas},
        {"icons.png", AssetType::Texture2D, bundle_test::MakePng(8, 8, 1)}},
       {},
       {}},
      {"listed/missing", {Text("x.txt", "x")}, {}, {}, File::Missing},
      {"corrupt", {Text("x.txt", std::string(4000, 'x'))}, {}, {}, File::Truncated},
      {"broken/deps", {Text("y.txt", "y")}, {"nowhere/ghost"}, {"nowhere/ghost"}},
  };
}

void ResourceTest::Configure(engine::EngineOptions& o) { o.device.streamingAssetsPath = (tmp_ / "pkg").string(); }

void ResourceTest::SetUp() {
  EngineTest::SetUp();
  AppFramework::ResourceManager::SetIsLoadSAssets(true);
  root_ = tmp_ / "pkg";
  WriteRelease(root_, StandardBundles());
  go_ = E().CreateObject("GameManager");
  res_ = go_->AddComponent<AppFramework::ResourceManager>();
  res_->Initialize("StreamingAssets");
  ASSERT_TRUE(res_->manifest());
}

void ResourceTest::TearDown() {
  EngineTest::TearDown();
  AppFramework::ResourceManager::SetIsLoadSAssets(false);
  AppFramework::ResourceManager::SetBaseDownloadingURL("");
}

int ResourceTest::Count(const std::string& abName) const {
  const auto& records = res_->GetLoadedAssetBundles();
  auto it = records.find(abName);
  return it == records.end() ? -1 : it->second->m_ReferencedCount;
}

bool ResourceTest::HasBundle(const std::string& abName) const {
  const auto& records = res_->GetLoadedAssetBundles();
  auto it = records.find(abName);
  return it != records.end() && static_cast<bool>(it->second->m_AssetBundle);
}

AppFramework::ResourceManager::Callback<engine::TextAsset> ResourceTest::Answer(const std::string& tag) {
  return [this, tag](engine::Ptr<engine::TextAsset> text) {
    answers_.push_back(tag + "=" + (text ? text->text() : std::string("none")));
  };
}

}  // namespace res_test
