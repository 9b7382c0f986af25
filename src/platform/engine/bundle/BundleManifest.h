// The manifest of a build: every bundle with its content hash (lower-case hex MD5 of the bundle
// file's bytes) and its dependencies. Stored as the asset `kManifestAssetName` of the manifest bundle.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"

namespace engine {

class BundleManifest : public Object {
 public:
  std::string TypeName() const override { return "AssetBundleManifest"; }

  std::vector<std::string> GetAllAssetBundles() const;  // sorted by name
  // Every direct and indirect dependency, each once, a dependency's own dependencies before it.
  std::vector<std::string> GetAllDependencies(const std::string& bundle) const;
  std::vector<std::string> GetDirectDependencies(const std::string& bundle) const;
  // Empty when the bundle is not listed.
  std::string GetAssetBundleHash(const std::string& bundle) const;
  bool Contains(const std::string& bundle) const { return entries_.count(bundle) > 0; }

  // Reads the stored form; false with `error` set when it is malformed (bad names, bad hashes).
  // Dependencies on bundles the manifest does not list are kept as given.
  bool Parse(std::string_view stored, std::string& error);

  struct Input {
    std::string name;  // lower case
    std::string hash;
    std::vector<std::string> dependencies;  // direct ones
  };
  // Stored form for a build; refuses unknown, repeated and cyclic dependencies.
  static std::optional<std::string> Build(const std::vector<Input>& bundles, std::string& error);

  static bool IsValidHash(std::string_view hash);

 private:
  struct Entry {
    std::string hash;
    std::vector<std::string> direct;
    std::vector<std::string> all;
  };
  std::map<std::string, Entry> entries_;
};

}  // namespace engine
