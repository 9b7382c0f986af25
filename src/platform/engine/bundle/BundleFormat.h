// Fixed names of the resource bundle file format (see FORMAT.md beside this file).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr const char* kBundleFormatName = "gcbundle";
inline constexpr int kBundleFormatVersion = 1;
inline constexpr const char* kBundleHeaderEntry = "bundle.json";
inline constexpr const char* kBundleAssetPrefix = "assets/";
// File extension of Lua bundles (resource bundles are named by their bundle name alone).
inline constexpr const char* kBundleFileExtension = ".bundle";
// Name of the manifest asset inside a build's manifest bundle.
inline constexpr const char* kManifestAssetName = "AssetBundleManifest";

// What a loaded asset is, and what a caller asks a bundle for. `Object` asks for any kind;
// `Sprite` is served from textures and sprite atlases, it is never stored on its own.
enum class AssetType { Object, TextAsset, Texture2D, Sprite, SpriteAtlas, AudioClip, Prefab, Material, Manifest };

// The engine's name of a type, as shown in logs ("TextAsset", "Texture2D", ...).
const char* AssetTypeName(AssetType type);
// The tag stored in a bundle header ("text", "texture", ...); empty for types never stored.
const char* AssetTypeTag(AssetType type);
std::optional<AssetType> AssetTypeFromTag(std::string_view tag);

// Names of bundles and assets: UTF-8, relative, "/"-separated, no "." or ".." segment, no
// backslash, no drive letter, no control character. Shared by the writer, the reader and the packer.
bool IsValidBundleName(std::string_view name);

// ASCII lower case, as bundle names are compared.
std::string ToLowerAscii(std::string_view s);

}  // namespace engine
