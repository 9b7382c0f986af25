/*
 * Turns checked content into the release's files in memory, then writes them out twice, as a zip
 * archive and as a server tree. BuildRelease makes the bundles first, since the manifest needs
 * their MD5s, then adds the scripts, and computes the file list from the finished bytes.
 * WriteRelease builds nothing itself, so both copies hold the same bytes. Failures reported by the
 * bundle, zip and file helpers are turned into Error with the text they give.
 */
#include "Release.h"

#include <algorithm>
#include <map>

#include "platform/engine/FileUtil.h"
#include "platform/engine/bundle/BundleWriter.h"
#include "platform/engine/bundle/Md5.h"
#include "platform/engine/bundle/ZipWriter.h"
#include "script_host/MD5Tools.h"

namespace fs = std::filesystem;

namespace pack {

namespace {
// The size test comes first because the subtraction is unsigned and would wrap for a text shorter
// than the ending.
bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The manifest bundle is named like the platform's package folder; the game initialises from it.
constexpr const char* kManifestBundle = "StreamingAssets";
constexpr const char* kPlatformFolder = "android";

// Add and Build are checked separately so that a refused asset is reported with its file name, and
// a failure of the whole with the bundle's name.
std::string BuildBundle(const BundleSource& b) {
  engine::BundleWriter w;
  for (auto& file : b.assets)
    if (!w.Add(file, AssetTypeForFile(file), ReadBytes(b.dir / file)))
      throw Error("bundles/" + b.name + "/" + file + ": " + w.error());
  auto bytes = w.Build();
  if (!bytes) throw Error("bundles/" + b.name + ": " + w.error());
  return *bytes;
}

std::string BuildManifest(const std::vector<engine::BundleManifest::Input>& inputs) {
  engine::BundleWriter w;
  if (!w.AddManifest(inputs)) throw Error("bundles: " + w.error());
  auto bytes = w.Build();
  if (!bytes) throw Error("bundles: " + w.error());
  return *bytes;
}

// Scripts in one folder share a Lua bundle: "lua", then "_" and the folder with "/" turned into "_".
std::string LuaBundleName(const std::string& rel) {
  // "ui/Shop/main.lua" gives "lua_ui_shop" and "main.lua" gives "lua". The mapping is not one to
  // one: folders "a/b" and "a_b" both give "lua_a_b" and share that bundle.
  auto slash = rel.rfind('/');
  std::string name = "lua";
  if (slash != std::string::npos && slash > 0) {
    std::string dir = rel.substr(0, slash);
    std::replace(dir.begin(), dir.end(), '/', '_');
    name += "_" + dir;
  }
  return engine::ToLowerAscii(name);
}

void AddLua(const Content& c, std::vector<ReleaseFile>& out) {
  if (c.spec.luaMode != LuaMode::Bundle) {
    for (auto& s : c.lua) {
      std::string bytes = ReadBytes(s.path);
      if (c.spec.luaMode == LuaMode::Text) {
        // Text mode checks the script as UTF-8 before MD5Encrypt replaces its bytes, so the MD5
        // and size in "files.txt" describe the converted form. Raw mode skips both steps.
        bool utf8 = false;
        AppFramework::Utf8ToUtf16(bytes, &utf8);
        if (!utf8) throw Error("lua/" + s.rel + ": not UTF-8 text (pack it with \"luaMode\": \"raw\")");
        bytes = AppFramework::MD5Tools::MD5Encrypt(bytes);
      }
      out.push_back({"lua/" + s.rel, std::move(bytes), true});
    }
    return;
  }
  struct Group {
    engine::BundleWriter writer;
    std::map<std::string, std::string> from;  // asset name (lower case) -> script, for clear refusals
  };
  std::map<std::string, Group> groups;
  for (auto& s : c.lua) {
    std::string bundle = LuaBundleName(s.rel);
    // For a script directly under lua/, rfind returns npos and adding 1 wraps to 0, so the whole
    // name is kept. "ui/main.lua" becomes "main.lua.bytes".
    std::string asset = s.rel.substr(s.rel.rfind('/') + 1) + ".bytes";
    Group& g = groups[bundle];
    // emplace leaves an existing entry alone, so prev is the earlier script when two collide. That
    // happens for "Main.lua" and "main.lua" in one folder, or for "a/b/x.lua" and "a_b/x.lua".
    auto [prev, fresh] = g.from.emplace(engine::ToLowerAscii(asset), s.rel);
    if (!fresh)
      throw Error("lua/" + s.rel + " and lua/" + prev->second + " both become " + asset + " in Lua bundle " + bundle);
    if (!g.writer.Add(asset, engine::AssetType::TextAsset, ReadBytes(s.path))) throw Error("lua/" + s.rel + ": " + g.writer.error());
  }
  for (auto& [bundle, g] : groups) {
    auto bytes = g.writer.Build();
    if (!bytes) throw Error("lua bundle " + bundle + ": " + g.writer.error());
    out.push_back({"lua/" + bundle + engine::kBundleFileExtension, std::move(*bytes), false});
  }
}

// One line per file: name|md5|size, joined by line feeds, none after the last.
std::string FileList(const std::vector<ReleaseFile>& files) {
  std::string list;
  for (auto& f : files) {
    // Keeps each listed size within a signed 32-bit integer, at most 2147483647.
    if (f.bytes.size() > static_cast<size_t>(INT32_MAX)) throw Error(f.name + ": larger than 2 GiB");
    if (!list.empty()) list += '\n';
    list += f.name + "|" + engine::Md5Hex(f.bytes) + "|" + std::to_string(f.bytes.size());
  }
  return list;
}

// Compares bytes, so upper case sorts before lower case: "StreamingAssets" comes ahead of
// "files.txt".
void SortByName(std::vector<ReleaseFile>& files) {
  std::sort(files.begin(), files.end(), [](auto& a, auto& b) { return a.name < b.name; });
}

void Write(const fs::path& path, const std::string& bytes) {
  std::string why;
  if (!engine::WriteFileAtomic(path.string(), bytes, &why)) throw Error(why);
}
}  // namespace

// Case is ignored, so "Icon.PNG" is a texture. The JSON types need their full double ending:
// "hero.prefab.json" is a prefab, while "hero.json" falls through to a text asset.
engine::AssetType AssetTypeForFile(const std::string& fileName) {
  std::string n = engine::ToLowerAscii(fileName);
  if (EndsWith(n, ".prefab.json")) return engine::AssetType::Prefab;
  if (EndsWith(n, ".atlas.json")) return engine::AssetType::SpriteAtlas;
  if (EndsWith(n, ".mat.json")) return engine::AssetType::Material;
  if (EndsWith(n, ".png")) return engine::AssetType::Texture2D;
  if (EndsWith(n, ".wav")) return engine::AssetType::AudioClip;
  return engine::AssetType::TextAsset;
}

std::vector<ReleaseFile> BuildRelease(const Content& c) {
  std::vector<ReleaseFile> files;
  std::vector<engine::BundleManifest::Input> manifest;
  for (auto& b : c.bundles) {
    std::string bytes = BuildBundle(b);
    // The MD5 has to be taken before the next statement moves the bytes away.
    manifest.push_back({b.name, engine::Md5Hex(bytes), b.dependencies});
    files.push_back({b.name, std::move(bytes), false});
  }
  // Written even when there are no bundles. It covers only those from bundles/; Lua bundles are
  // added afterwards and are not in it.
  files.push_back({kManifestBundle, BuildManifest(manifest), false});
  AddLua(c, files);
  SortByName(files);
  // Taken before the next two files are added, so neither is listed; "files.txt" could not contain
  // its own MD5. The sort above fixes the order of its lines, and the one below puts the two late
  // files in place.
  std::string list = FileList(files);
  files.push_back({"files.txt", list, true});
  files.push_back({"versiontime.txt", std::to_string(c.spec.versionTime), true});
  SortByName(files);
  return files;
}

void WriteRelease(const std::vector<ReleaseFile>& files, const ContentSpec& spec, const fs::path& out) {
  std::error_code ec;
  // A missing folder passes as well as an empty one. The test comes before the first write, so a
  // refusal changes nothing on disk.
  if (fs::exists(out, ec) && !fs::is_empty(out, ec))
    throw Error(out.string() + ": output folder is not empty (pack writes a fresh release)");

  engine::ZipWriter package;
  for (auto& f : files) package.Add("assets/" + f.name, f.bytes, f.compress);
  std::string zip, why;
  if (!package.Finish(zip, why)) throw Error("package.zip: " + why);
  // If a later write fails, what was already written stays, and the next run refuses the folder
  // until it is emptied.
  Write(out / "package.zip", zip);

  fs::path platform = out / "server" / kPlatformFolder;
  // With resVersion "12" and folder "r7" this holds "v12:r7", and the files go to
  // server/android/v12/r7/. Both are built from the same two fields and must keep matching.
  Write(platform / "serverresourcedir.txt", "v" + spec.resVersion + ":" + spec.folder);
  fs::path release = platform / ("v" + spec.resVersion) / spec.folder;
  for (auto& f : files) Write(release / f.name, f.bytes);
}

}  // namespace pack
