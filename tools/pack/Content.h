// The content folder a release is packed from (layout in README.md and `pack --help`).
#pragma once
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace pack {

// A refusal of the input; the message names the file.
struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class LuaMode { Text, Raw, Bundle };

struct ContentSpec {
  int32_t versionTime = 0;
  std::string resVersion;
  std::string folder;
  LuaMode luaMode = LuaMode::Text;
};

struct BundleSource {
  std::string name;                          // lower case, "/"-separated
  std::filesystem::path dir;
  std::vector<std::string> assets;           // file names, sorted
  std::vector<std::string> dependencies;     // from deps.json, lower case
};

struct LuaSource {
  std::string rel;  // path under lua/, "/"-separated
  std::filesystem::path path;
};

struct Content {
  std::filesystem::path root;
  ContentSpec spec;
  std::vector<BundleSource> bundles;  // sorted by name
  std::vector<LuaSource> lua;         // sorted by path
};

// Reads and checks content.json and the folder layout; throws Error on anything it refuses.
Content ReadContent(const std::filesystem::path& root);

std::string ReadBytes(const std::filesystem::path& path);

}  // namespace pack
