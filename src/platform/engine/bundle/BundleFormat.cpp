/*
 * Ties asset kinds to their display names and stored tags through one constant table, searched by
 * kind in one direction and by tag in the other. It also decides which names bundles and assets
 * may carry: well-formed UTF-8 first, then no control characters, then the shared relative-path
 * rule. Nothing here keeps state between calls.
 */
#include "platform/engine/bundle/BundleFormat.h"

#include <algorithm>

#include "platform/engine/Resources.h"

namespace engine {

namespace {
struct TypeInfo {
  AssetType type;
  const char* name;
  const char* tag;
};
// The first row doubles as the fallback in Info, so Object has to stay on top.
constexpr TypeInfo kTypes[] = {
    {AssetType::Object, "Object", ""},
    {AssetType::TextAsset, "TextAsset", "text"},
    {AssetType::Texture2D, "Texture2D", "texture"},
    {AssetType::Sprite, "Sprite", ""},
    {AssetType::SpriteAtlas, "SpriteAtlas", "spriteatlas"},
    {AssetType::AudioClip, "AudioClip", "audio"},
    {AssetType::Prefab, "Prefab", "prefab"},
    {AssetType::Material, "Material", "material"},
    {AssetType::Manifest, "AssetBundleManifest", "manifest"},
};
const TypeInfo& Info(AssetType type) {
  for (auto& t : kTypes)
    if (t.type == type) return t;
  return kTypes[0];
}
}  // namespace

const char* AssetTypeName(AssetType type) { return Info(type).name; }
const char* AssetTypeTag(AssetType type) { return Info(type).tag; }

std::optional<AssetType> AssetTypeFromTag(std::string_view tag) {
  // Object and Sprite have empty tags; without this test an empty tag would match the Object row.
  if (tag.empty()) return std::nullopt;
  for (auto& t : kTypes)
    if (tag == t.tag) return t.type;
  return std::nullopt;
}

namespace {
bool IsUtf8(std::string_view s) {
  auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size(), i = 0;
  while (i < n) {
    unsigned char c = p[i];
    // The lead byte gives the sequence length: C3 (as in C3 A9) gives 2, while a stray A9 gives 0
    // and is refused.
    size_t len = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
    if (len == 0 || n - i < len) return false;
    for (size_t k = 1; k < len; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return false;
    // Reading p[i + 1] is in bounds, since these lead bytes have len 3 or 4. For example, ED A0 80
    // would encode the surrogate U+D800.
    if ((c == 0xE0 && p[i + 1] < 0xA0) || (c == 0xED && p[i + 1] >= 0xA0) || (c == 0xF0 && p[i + 1] < 0x90) ||
        (c == 0xF4 && p[i + 1] >= 0x90))
      return false;  // overlong forms, surrogates, beyond U+10FFFF
    i += len;
  }
  return true;
}
}  // namespace

bool IsValidBundleName(std::string_view name) {
  if (!IsUtf8(name)) return false;
  if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
    return false;
  return IsSafeRelativeName(std::string(name));
}

std::string ToLowerAscii(std::string_view s) {
  std::string out(s);
  // Bytes from 0x80 up stay as they are, so UTF-8 remains valid but "É" and "é" still differ.
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace engine
