// Releases of resource bundles written in a test folder, and a manager fixture over them.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/bundle/BundleFormat.h"
#include "services/ResourceManager.h"
#include "support/EngineFixture.h"

namespace res_test {

struct AssetSpec {
  std::string name;
  engine::AssetType type;
  std::string bytes;
};

struct BundleSpec {
  enum class File { Written, Missing, Truncated };
  std::string name;
  std::vector<AssetSpec> assets;
  std::vector<std::string> dependencies;     // direct, as the manifest lists them
  std::vector<std::string> allDependencies;  // the flat list the manifest gives
  File file = File::Written;
};

// A bundle file's bytes (fails the test on a writer error).
std::string BundleBytes(const std::vector<AssetSpec>& assets);
// Writes every bundle under root and the manifest bundle "StreamingAssets" listing each one with
// the hash of its bytes, as given (unlisted dependencies included).
void WriteRelease(const std::filesystem::path& root, const std::vector<BundleSpec>& bundles);

// The bundles most tests load: shared and chained dependencies, and broken files.
std::vector<BundleSpec> StandardBundles();

// A manager on "GameManager" initialised over StandardBundles() in the package folder.
class ResourceTest : public testing_support::EngineTest {
 public:
  void Configure(engine::EngineOptions& o) override;
  void SetUp() override;
  void TearDown() override;
  using EngineTest::E;
  using EngineTest::log_;

  // The record's count, or -1 without a record.
  int Count(const std::string& abName) const;
  bool HasBundle(const std::string& abName) const;
  // A callback that appends "<tag>=<text>" or "<tag>=none" to answers_.
  AppFramework::ResourceManager::Callback<engine::TextAsset> Answer(const std::string& tag);
  // Enough frames for any load of the standard bundles to finish.
  void Settle() { E().RunFrames(20); }

  std::filesystem::path root_;
  engine::Ptr<engine::GameObject> go_;
  engine::Ptr<AppFramework::ResourceManager> res_;
  std::vector<std::string> answers_;
};

}  // namespace res_test
