// Writes bundle files: assets are checked as they are added, so a bundle that is written can be read.
//
//   engine::BundleWriter w;
//   if (!w.Add("hero.png", engine::AssetType::Texture2D, pngBytes)) fail(w.error());
//   auto bytes = w.Build();
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/bundle/BundleFormat.h"
#include "platform/engine/bundle/BundleManifest.h"

namespace engine {

class BundleWriter {
 public:
  // False with error() set when the name is refused or repeated, or the bytes are not of the type.
  bool Add(const std::string& name, AssetType type, std::string bytes);
  // The build's manifest, as the asset kManifestAssetName.
  bool AddManifest(const std::vector<BundleManifest::Input>& bundles);
  // The bundle file's bytes (the same for the same assets); nothing, with error() set, when a
  // sprite atlas refers to a texture the bundle lacks or cuts outside it.
  std::optional<std::string> Build();
  bool WriteFile(const std::string& path);
  const std::string& error() const { return error_; }

 private:
  bool Fail(std::string why);
  bool CheckAtlas(const std::string& name, const std::string& bytes);

  struct Pending {
    std::string name;
    AssetType type;
    std::string bytes;
  };
  std::map<std::string, Pending> assets_;  // by lower-case name: the table's order
  std::map<std::string, std::pair<int, int>> textureSizes_;
  std::string error_;
};

}  // namespace engine
