// A release built from a content folder, and where it is written.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "Content.h"
#include "platform/engine/bundle/BundleFormat.h"

namespace pack {

struct ReleaseFile {
  std::string name;  // relative to the resource folder, "/"-separated
  std::string bytes;
  bool compress;     // worth deflating in the package archive (bundles are compressed already)
};

// The asset type a bundle file's name gives it.
engine::AssetType AssetTypeForFile(const std::string& fileName);

// Every file of the release sorted by name, "files.txt" and "versiontime.txt" included.
std::vector<ReleaseFile> BuildRelease(const Content& content);

// Writes <out>/package.zip and the server tree <out>/server/android/...; `out` must be empty or missing.
void WriteRelease(const std::vector<ReleaseFile>& files, const ContentSpec& spec, const std::filesystem::path& out);

}  // namespace pack
