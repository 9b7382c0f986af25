/*
 * Opens a zip archive as a table of named, typed assets and decodes an asset when it is requested.
 * Both synchronous open calls end in Open, which runs ReadHeader to check the JSON header and fill
 * items_ and byLowerName_; a bundle is handed out once its whole table has passed. A load goes
 * from name to item index, through Served to the kind to build, then to Load, which looks in
 * loaded_ before it calls Decode. Decode comes back into Load for the texture behind a sprite or
 * an atlas, so that texture is cached like any other. zip_ doubles as the open flag, and Unload
 * clears it.
 */
#include "platform/engine/bundle/AssetBundle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"

namespace engine {

using nlohmann::json;

namespace {
// Size limits handed to the archive reader: 16 MiB for the header text and 1 GiB for the bytes of
// one asset.
constexpr size_t kMaxHeaderSize = 16u << 20;
constexpr size_t kMaxAssetSize = 1u << 30;
// Smaller bundle files are read whole when opened; larger ones are read entry by entry.
constexpr uint64_t kReadWholeLimit = 256u << 10;

void LogOpenError(const std::string& source, const std::string& why) {
  Log::Error("AssetBundle: cannot open " + source + ": " + why);
}

// False with `why` set when the file cannot be read to its end.
bool ReadWhole(int fd, std::string& out, std::string& why) {
  // `out` arrives already sized to the expected length, and that size is the target. read may
  // deliver less than asked, so each round continues at `got`; an empty string succeeds without a
  // read.
  size_t got = 0;
  while (got < out.size()) {
    ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    // A signal that interrupts the call is not a failure, so the same range is asked for again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      why = n < 0 ? std::string("read failed: ") + std::strerror(errno) : "file ended early";
      return false;
    }
    got += static_cast<size_t>(n);
  }
  return true;
}
}  // namespace

// ---------------- opening ----------------

Ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  // When open fails, fstat is skipped, so errno still belongs to the call that failed. The message
  // is built before close, which could overwrite errno.
  if (fd < 0 || fstat(fd, &st) != 0) {
    LogOpenError(path, std::strerror(errno));
    if (fd >= 0) ::close(fd);
    return {};
  }
  // Opening a directory read-only succeeds on POSIX systems, so the kind is checked before st_size
  // is taken as the number of bytes to read.
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    LogOpenError(path, "not a file");
    return {};
  }
  auto size = static_cast<uint64_t>(st.st_size);
  // The limit is inclusive: a file of exactly 262144 bytes is read whole, and one byte more goes
  // through the descriptor instead.
  if (size <= kReadWholeLimit) {
    std::string bytes(static_cast<size_t>(size), '\0'), why;
    bool ok = ReadWhole(fd, bytes, why);
    ::close(fd);
    if (!ok) {
      LogOpenError(path, why);
      return {};
    }
    return LoadFromMemory(std::move(bytes), path);
  }
  std::string error;
  auto archive = ZipReader::FromFile(fd, size, error);  // owns fd from here on
  if (!archive) {
    LogOpenError(path, error);
    return {};
  }
  return Open(std::move(archive), path);
}

// The bytes are taken by value and moved on, so a caller that passes std::move(s) gives up its
// buffer instead of having it copied here.
Ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string bytes, const std::string& label) {
  std::string error;
  auto archive = ZipReader::FromMemory(std::move(bytes), error);
  if (!archive) {
    LogOpenError(label, error);
    return {};
  }
  return Open(std::move(archive), label);
}

Ptr<AssetBundle> AssetBundle::Open(std::unique_ptr<ZipReader> archive, const std::string& source) {
  // The constructor is private, which std::make_shared cannot reach, hence the plain new inside a
  // shared_ptr.
  std::shared_ptr<AssetBundle> bundle(new AssetBundle());
  bundle->zip_ = std::move(archive);
  bundle->source_ = source;
  bundle->set_name(source);
  std::string error;
  if (!bundle->ReadHeader(error)) {
    LogOpenError(source, error);
    // The table may be half filled at this point. The bundle is closed and dropped, so no caller
    // gets to see the partial items_.
    bundle->Unload(false);
    return {};
  }
  return Ptr<AssetBundle>(bundle);
}

AssetBundle::~AssetBundle() = default;

// Stops at the first bad entry with `error` set. Each listed asset must have its data entry in the
// archive, so a missing one fails the open and not some later load.
bool AssetBundle::ReadHeader(std::string& error) {
  int index = zip_->Find(kBundleHeaderEntry);
  if (index < 0) {
    error = std::string("no ") + kBundleHeaderEntry + " header (not a bundle)";
    return false;
  }
  std::string text;
  if (!zip_->Read(index, kMaxHeaderSize, text, error)) {
    error = "header is damaged: " + error;
    return false;
  }
  // The last argument turns exceptions off: malformed text gives a discarded value, which the next
  // test catches.
  json header = json::parse(text, nullptr, false);
  if (header.is_discarded() || !header.is_object()) {
    error = "header is not a JSON object";
    return false;
  }
  // The order of these tests matters. On a non-const json, operator[] with an absent key inserts a
  // null, and converting a value of the wrong type throws, so contains and the type check come
  // before each use.
  if (!header.contains("format") || !header["format"].is_string() || header["format"] != kBundleFormatName) {
    error = std::string("header does not name the format \"") + kBundleFormatName + "\"";
    return false;
  }
  if (!header.contains("version") || !header["version"].is_number_integer()) {
    error = "header has no format version";
    return false;
  }
  // The 64-bit read keeps a number such as 4294967297 from being cut down to 1 before it is
  // compared.
  if (header["version"].get<long long>() != kBundleFormatVersion) {
    error = "unsupported format version " + header["version"].dump() + " (this reader reads version " +
            std::to_string(kBundleFormatVersion) + ")";
    return false;
  }
  if (!header.contains("assets") || !header["assets"].is_array()) {
    error = "header has no asset table";
    return false;
  }
  for (auto& a : header["assets"]) {
    if (!a.is_object() || !a.contains("name") || !a["name"].is_string() || !a.contains("type") || !a["type"].is_string()) {
      error = "asset table entry without a name or a type";
      return false;
    }
    std::string name = a["name"];
    if (!IsValidBundleName(name)) {
      error = "asset name \"" + name + "\" refused (not UTF-8, absolute, \"..\" or invalid characters)";
      return false;
    }
    auto type = AssetTypeFromTag(a["type"].get<std::string>());
    if (!type) {
      error = "asset \"" + name + "\" has unknown type \"" + a["type"].get<std::string>() + "\"";
      return false;
    }
    int data = zip_->Find(kBundleAssetPrefix + name);
    if (data < 0) {
      error = "asset \"" + name + "\" has no data";
      return false;
    }
    // items_.size() is the index that the push_back below gives this item, so map and vector must
    // grow together in this order. emplace refuses an existing key, which also catches names that
    // differ only in ASCII case, such as "Icon" and "icon".
    if (!byLowerName_.emplace(ToLowerAscii(name), items_.size()).second) {
      error = "asset \"" + name + "\" is listed twice";
      return false;
    }
    items_.push_back({name, *type, data});
  }
  return true;
}

// ---------------- table ----------------

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> out;
  // Unload leaves items_ filled, so this test is what makes a closed bundle report no names.
  if (unloaded()) return out;
  for (auto& i : items_) out.push_back(i.name);
  return out;
}

bool AssetBundle::Contains(const std::string& assetName) const {
  return !unloaded() && byLowerName_.count(ToLowerAscii(assetName)) > 0;
}

std::optional<AssetType> AssetBundle::GetAssetType(const std::string& assetName) const {
  auto it = byLowerName_.find(ToLowerAscii(assetName));
  if (unloaded() || it == byLowerName_.end()) return std::nullopt;
  return items_[it->second].type;
}

// ---------------- loading ----------------

namespace {
// The kind an asset is served as for a request, or nothing when the request does not fit it.
std::optional<AssetType> Served(AssetType stored, AssetType requested) {
  // A Texture2D requested as Sprite is served as Sprite, while a SpriteAtlas requested as Sprite
  // gets nothing here; LoadAllAssets expands atlases itself.
  if (requested == AssetType::Object || requested == stored) return stored;
  if (requested == AssetType::Sprite && stored == AssetType::Texture2D) return AssetType::Sprite;
  return std::nullopt;
}
}  // namespace

void AssetBundle::LogError(const std::string& what) const { Log::Error("AssetBundle " + source_ + ": " + what); }

Ptr<Object> AssetBundle::LoadAsset(const std::string& assetName, AssetType type) {
  if (unloaded()) {
    LogError("load of \"" + assetName + "\" after the bundle was unloaded");
    return {};
  }
  auto it = byLowerName_.find(ToLowerAscii(assetName));
  // An unknown name or an unfitting type gives null without a log line, unlike a closed bundle or
  // a damaged asset.
  if (it == byLowerName_.end()) return {};
  auto served = Served(items_[it->second].type, type);
  if (!served) return {};
  return Load(it->second, *served);
}

std::vector<Ptr<Object>> AssetBundle::LoadAllAssets(AssetType type) {
  std::vector<Ptr<Object>> out;
  if (unloaded()) {
    LogError("load of all assets after the bundle was unloaded");
    return out;
  }
  // An item that fails to load is logged by Load and left out, so the result can be shorter than
  // the number of matching table entries.
  for (size_t i = 0; i < items_.size(); ++i) {
    if (type == AssetType::Sprite && items_[i].type == AssetType::SpriteAtlas) {
      // The atlas comes through the cache, so repeated calls hand out the same sprite objects
      // while the atlas is alive.
      if (auto atlas = Load(i, AssetType::SpriteAtlas).As<SpriteAtlas>())
        for (auto& s : atlas->sprites) out.emplace_back(s);
      continue;
    }
    auto served = Served(items_[i].type, type);
    if (!served) continue;
    if (auto obj = Load(i, *served)) out.push_back(obj);
  }
  return out;
}

Ptr<Object> AssetBundle::Load(size_t item, AssetType served) {
  // The kind is part of the key because one texture item can be loaded both as a Texture2D and as
  // a whole-image Sprite, which are two objects.
  auto key = std::make_pair(item, served);
  // The handle of a destroyed object tests false; the asset is then decoded afresh and its entry
  // overwritten.
  if (auto it = loaded_.find(key); it != loaded_.end() && it->second) return it->second;
  std::string error;
  Ptr<Object> obj = Decode(item, served, error);
  // A failure leaves no cache entry, so the next request decodes, and logs, again.
  if (!obj) {
    LogError("asset \"" + items_[item].name + "\" is damaged: " + error);
    return {};
  }
  obj->set_name(items_[item].name);
  loaded_[key] = obj;
  return obj;
}

Ptr<Object> AssetBundle::Decode(size_t item, AssetType served, std::string& error) {
  if (served == AssetType::Sprite) {  // a whole texture as one sprite
    // Going through Load makes this sprite share its texture with direct Texture2D requests. If
    // the texture is damaged, two lines are logged: one by the inner Load and one for the sprite.
    auto tex = Load(item, AssetType::Texture2D).As<Texture2D>();
    if (!tex) {
      error = "its texture cannot be loaded";
      return {};
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = tex;
    sprite->rect = {0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height)};
    return Ptr<Object>(sprite);
  }
  std::string bytes;
  if (!zip_->Read(items_[item].entry, kMaxAssetSize, bytes, error)) return {};
  switch (served) {
    case AssetType::TextAsset: {
      auto t = std::make_shared<TextAsset>();
      t->bytes = std::move(bytes);
      return Ptr<Object>(t);
    }
    case AssetType::Texture2D: {
      auto t = std::make_shared<Texture2D>();
      if (!DecodePng(bytes, *t, error)) return {};
      return Ptr<Object>(t);
    }
    case AssetType::AudioClip: {
      auto c = std::make_shared<AudioClip>();
      if (!DecodeWav(bytes, *c, error)) return {};
      return Ptr<Object>(c);
    }
    case AssetType::Prefab: {
      auto p = std::make_shared<Prefab>();
      p->tree = json::parse(bytes, nullptr, false);
      if (p->tree.is_discarded() || !p->tree.is_object()) {
        error = "prefab is not a JSON object";
        return {};
      }
      // For a bundle opened as "ui/login" this gives, for example,
      // "ui/login:loginpanel.prefab.json", which Prefab::Instantiate passes on in place of the
      // bare name.
      p->source = source_ + ":" + items_[item].name;
      return Ptr<Object>(p);
    }
    case AssetType::Material: {
      auto m = std::make_shared<Material>();
      json j = json::parse(bytes, nullptr, false);
      if (j.is_discarded() || !j.is_object() || !j.contains("shader") || !j["shader"].is_string()) {
        error = "material is not a JSON object with a \"shader\" name";
        return {};
      }
      m->shaderName = j["shader"];
      // The shader name is removed before the move, so properties holds only the remaining keys.
      j.erase("shader");
      m->properties = std::move(j);
      return Ptr<Object>(m);
    }
    case AssetType::SpriteAtlas: return DecodeAtlas(item, bytes, error);
    case AssetType::Manifest: {
      auto m = std::make_shared<BundleManifest>();
      if (!m->Parse(bytes, error)) return {};
      return Ptr<Object>(m);
    }
    // Sprite has already returned at the top of the function. With no default label, a compiler
    // can warn about an enumerator that has no case.
    case AssetType::Object:
    case AssetType::Sprite: break;
  }
  error = "no decoder";
  return {};
}

Ptr<SpriteAtlas> AssetBundle::DecodeAtlas(size_t item, const std::string& bytes, std::string& error) {
  json j = json::parse(bytes, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("texture") || !j["texture"].is_string() ||
      !j.contains("sprites") || !j["sprites"].is_array()) {
    error = "atlas is not a JSON object with a \"texture\" and a \"sprites\" list";
    return {};
  }
  std::string texName = j["texture"];
  auto texIt = byLowerName_.find(ToLowerAscii(texName));
  // The index test refuses an atlas that names itself. Insisting on a stored Texture2D also means
  // the nested Load cannot lead into another atlas, so the recursion ends there.
  if (texIt == byLowerName_.end() || texIt->second == item || items_[texIt->second].type != AssetType::Texture2D) {
    error = "atlas texture \"" + texName + "\" is not a texture of this bundle";
    return {};
  }
  auto tex = Load(texIt->second, AssetType::Texture2D).As<Texture2D>();
  if (!tex) {
    error = "atlas texture \"" + texName + "\" cannot be loaded";
    return {};
  }
  auto atlas = std::make_shared<SpriteAtlas>();
  atlas->texture = tex;
  for (auto& s : j["sprites"]) {
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
      error = "atlas sprite without a name";
      return {};
    }
    Rect r;
    // fields and keys are parallel arrays: the loop writes the number found under keys[k] through
    // fields[k], so their order must match.
    float* fields[] = {&r.x, &r.y, &r.width, &r.height};
    const char* keys[] = {"x", "y", "width", "height"};
    for (int k = 0; k < 4; ++k) {
      if (!s.contains(keys[k]) || !s[keys[k]].is_number()) {
        error = "atlas sprite \"" + s["name"].get<std::string>() + "\" lacks \"" + keys[k] + "\"";
        return {};
      }
      *fields[k] = s[keys[k]].get<float>();
    }
    // The area must be positive, and touching the edge is allowed: in a texture 64 pixels wide, x
    // 48 with width 16 passes and width 17 is refused.
    if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.x + r.width > tex->width ||
        r.y + r.height > tex->height) {
      error = "atlas sprite \"" + s["name"].get<std::string>() + "\" lies outside its texture";
      return {};
    }
    auto sprite = std::make_shared<Sprite>();
    // SpriteAtlas::GetSprite compares this name exactly, case included, unlike the asset names of
    // the bundle.
    sprite->set_name(s["name"]);
    sprite->texture = tex;
    sprite->rect = r;
    atlas->sprites.emplace_back(sprite);
  }
  return Ptr<SpriteAtlas>(atlas);
}

// ---------------- unloading ----------------

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (unloadAllLoadedObjects) {
    for (auto& [key, obj] : loaded_) {
      if (!obj) continue;
      // Atlas sprites have no entries of their own in loaded_, so they are reached through their
      // atlas, before it is destroyed itself.
      if (auto atlas = obj.As<SpriteAtlas>())
        for (auto& s : atlas->sprites)
          if (s) s->Destroy();
      obj->Destroy();
    }
  }
  // With the cache emptied, a later call has nothing left to destroy: Unload(true) after
  // Unload(false) no longer reaches the assets loaded earlier.
  loaded_.clear();
  zip_.reset();
  MarkDestroyed();
}

}  // namespace engine
