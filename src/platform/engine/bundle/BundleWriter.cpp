/*
 * Collects assets in memory, checks them and packs them into one zip archive with a JSON header.
 * Add checks an asset by itself and notes texture sizes; Build then checks atlases against those
 * sizes, because an atlas may be added before its texture. Build leaves the collected assets in
 * place, so more can be added and Build called again. Failures leave their text in error_, which a
 * later success does not clear.
 */
#include "platform/engine/bundle/BundleWriter.h"

#include <nlohmann/json.hpp>

#include "platform/engine/FileUtil.h"
#include "platform/engine/bundle/BundleAssets.h"
#include "platform/engine/bundle/ZipWriter.h"

namespace engine {

using nlohmann::json;

// Returns false so that a check can record its reason and leave in one statement.
bool BundleWriter::Fail(std::string why) {
  error_ = std::move(why);
  return false;
}

bool BundleWriter::Add(const std::string& name, AssetType type, std::string bytes) {
  if (!IsValidBundleName(name))
    return Fail("asset name \"" + name + "\" refused (not UTF-8, absolute, \"..\", backslash or control characters)");
  // An empty tag marks a kind that has no stored form, here Object and Sprite.
  if (*AssetTypeTag(type) == '\0') return Fail("asset \"" + name + "\": type " + AssetTypeName(type) + " cannot be stored");
  // The folded name is just the key; the asset keeps its own spelling in the archive. "Hero.png"
  // and "hero.png" therefore collide.
  std::string key = ToLowerAscii(name);
  if (assets_.count(key)) return Fail("asset \"" + name + "\" is added twice (names ignore case)");

  std::string why;
  auto bad = [&](const std::string& what) { return Fail("asset \"" + name + "\": " + what); };
  switch (type) {
    case AssetType::Texture2D: {
      Texture2D tex;
      if (!DecodePng(bytes, tex, why)) return bad(why);
      // Kept for CheckAtlas, so that Build need not decode the image again.
      textureSizes_[key] = {tex.width, tex.height};
      break;
    }
    case AssetType::AudioClip: {
      AudioClip clip;
      if (!DecodeWav(bytes, clip, why)) return bad(why);
      break;
    }
    case AssetType::Prefab: {
      json j = json::parse(bytes, nullptr, false);
      if (j.is_discarded() || !j.is_object()) return bad("prefab is not a JSON object");
      break;
    }
    case AssetType::Material: {
      json j = json::parse(bytes, nullptr, false);
      if (j.is_discarded() || !j.is_object() || !j.contains("shader") || !j["shader"].is_string())
        return bad("material is not a JSON object with a \"shader\" name");
      break;
    }
    // Just the outer shape is checked here; the texture's presence and the sprite rectangles wait
    // for Build.
    case AssetType::SpriteAtlas: {
      json j = json::parse(bytes, nullptr, false);
      if (j.is_discarded() || !j.is_object() || !j.contains("texture") || !j["texture"].is_string() ||
          !IsValidBundleName(j["texture"].get<std::string>()) || !j.contains("sprites") || !j["sprites"].is_array())
        return bad("atlas is not a JSON object with a \"texture\" name and a \"sprites\" list");
      break;
    }
    case AssetType::Manifest: {
      BundleManifest m;
      if (!m.Parse(bytes, why)) return bad(why);
      break;
    }
    // Text assets end up here and are stored without a content check.
    default: break;
  }
  // Reached after the checks have passed, so a refused asset is not stored.
  assets_[key] = {name, type, std::move(bytes)};
  return true;
}

// The hashes cover finished bundle files, so the listed bundles must be built before this call. A
// second call on the same writer is refused as a repeated name.
bool BundleWriter::AddManifest(const std::vector<BundleManifest::Input>& bundles) {
  auto stored = BundleManifest::Build(bundles, error_);
  if (!stored) return false;
  return Add(kManifestAssetName, AssetType::Manifest, std::move(*stored));
}

bool BundleWriter::CheckAtlas(const std::string& name, const std::string& bytes) {
  // Parsing and reading "texture" without checks relies on Add having verified this shape.
  json j = json::parse(bytes);
  std::string tex = j["texture"];
  auto size = textureSizes_.find(ToLowerAscii(tex));
  if (size == textureSizes_.end()) return Fail("atlas \"" + name + "\": texture \"" + tex + "\" is not in the bundle");
  auto [w, h] = size->second;
  for (auto& s : j["sprites"]) {
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
      return Fail("atlas \"" + name + "\": a sprite has no name");
    std::string sprite = s["name"];
    for (const char* k : {"x", "y", "width", "height"})
      if (!s.contains(k) || !s[k].is_number()) return Fail("atlas \"" + name + "\": sprite \"" + sprite + "\" lacks \"" + k + "\"");
    double x = s["x"], y = s["y"], sw = s["width"], sh = s["height"];
    // Touching the edge is allowed: in a texture 64 wide, x 48 with width 16 ends at 64 and
    // passes, while width 17 ends at 65 and is refused.
    if (x < 0 || y < 0 || sw <= 0 || sh <= 0 || x + sw > w || y + sh > h)
      return Fail("atlas \"" + name + "\": sprite \"" + sprite + "\" lies outside its texture");
  }
  return true;
}

std::optional<std::string> BundleWriter::Build() {
  for (auto& [key, a] : assets_)
    if (a.type == AssetType::SpriteAtlas && !CheckAtlas(a.name, a.bytes)) return std::nullopt;

  nlohmann::ordered_json table = nlohmann::ordered_json::array();
  for (auto& [key, a] : assets_) table.push_back({{"name", a.name}, {"type", AssetTypeTag(a.type)}});
  // The ordered JSON type keeps keys as written here, so "format" and "version" come first.
  nlohmann::ordered_json header = {{"format", kBundleFormatName}, {"version", kBundleFormatVersion}, {"assets", table}};

  ZipWriter zip;
  zip.Add(kBundleHeaderEntry, header.dump(1), false);  // stored: opening a bundle inflates nothing
  // PNG data is compressed already; deflating it again only costs time when loading.
  for (auto& [key, a] : assets_) zip.Add(kBundleAssetPrefix + a.name, a.bytes, a.type != AssetType::Texture2D);
  std::string out;
  if (!zip.Finish(out, error_)) return std::nullopt;
  return out;
}

bool BundleWriter::WriteFile(const std::string& path) {
  auto bytes = Build();
  // Build has already set the error, and nothing has been written to disk at this point.
  if (!bytes) return false;
  std::string why;
  if (!WriteFileAtomic(path, *bytes, &why)) return Fail(why);
  return true;
}

}  // namespace engine
