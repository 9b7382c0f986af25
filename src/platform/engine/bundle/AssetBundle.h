// A resource bundle opened from a file or from memory: a table of named assets, loaded on demand.
//
//   auto bundle = engine::AssetBundle::LoadFromFile(root + "ui/login");
//   auto prefab = bundle->LoadAsset<engine::Prefab>("loginpanel.prefab.json");
//   bundle->Unload(false);  // loaded assets stay usable; Unload(true) destroys them
//
// Asset names are compared without regard to ASCII case. A load returns the same object while it
// is alive. Open failures and damaged assets are logged as errors naming the file.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/bundle/BundleAssets.h"
#include "platform/engine/bundle/BundleFormat.h"
#include "platform/engine/bundle/BundleManifest.h"
#include "platform/engine/bundle/ZipReader.h"

namespace engine {

class AssetBundleCreateRequest;
class AssetBundleRequest;

template <class T>
struct AssetTypeOf;
template <> struct AssetTypeOf<Object> { static constexpr AssetType value = AssetType::Object; };
template <> struct AssetTypeOf<TextAsset> { static constexpr AssetType value = AssetType::TextAsset; };
template <> struct AssetTypeOf<Texture2D> { static constexpr AssetType value = AssetType::Texture2D; };
template <> struct AssetTypeOf<Sprite> { static constexpr AssetType value = AssetType::Sprite; };
template <> struct AssetTypeOf<SpriteAtlas> { static constexpr AssetType value = AssetType::SpriteAtlas; };
template <> struct AssetTypeOf<AudioClip> { static constexpr AssetType value = AssetType::AudioClip; };
template <> struct AssetTypeOf<Prefab> { static constexpr AssetType value = AssetType::Prefab; };
template <> struct AssetTypeOf<Material> { static constexpr AssetType value = AssetType::Material; };
template <> struct AssetTypeOf<BundleManifest> { static constexpr AssetType value = AssetType::Manifest; };

class AssetBundle : public Object {
 public:
  // Null (and an error line naming the file) when the file is missing, truncated, damaged or of
  // another format version.
  static Ptr<AssetBundle> LoadFromFile(const std::string& path);
  // `label` names the bundle in error lines.
  static Ptr<AssetBundle> LoadFromMemory(std::string bytes, const std::string& label = "memory");
  // Complete in a later frame, from the engine's frame loop; awaitable from routines.
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromMemoryAsync(std::string bytes,
                                                                       const std::string& label = "memory");

  ~AssetBundle() override;
  std::string TypeName() const override { return "AssetBundle"; }
  void Destroy() override { Unload(false); }

  const std::string& source() const { return source_; }
  // In table order; the first one is the bundle's first asset.
  std::vector<std::string> GetAllAssetNames() const;
  bool Contains(const std::string& assetName) const;
  std::optional<AssetType> GetAssetType(const std::string& assetName) const;

  // Null when the bundle has no such asset, the asset is of another type, or it is damaged.
  // `Object` asks for the asset as it is stored; `Sprite` also serves a texture as a whole-image sprite.
  Ptr<Object> LoadAsset(const std::string& assetName, AssetType type = AssetType::Object);
  template <class T>
  Ptr<T> LoadAsset(const std::string& assetName) {
    return LoadAsset(assetName, AssetTypeOf<T>::value).template As<T>();
  }
  // Every asset of the type, in table order (`Sprite` gathers textures and the sprites of atlases).
  std::vector<Ptr<Object>> LoadAllAssets(AssetType type = AssetType::Object);
  template <class T>
  std::vector<Ptr<T>> LoadAllAssets() {
    std::vector<Ptr<T>> out;
    for (auto& o : LoadAllAssets(AssetTypeOf<T>::value)) out.push_back(o.template As<T>());
    return out;
  }
  std::shared_ptr<AssetBundleRequest> LoadAssetAsync(const std::string& assetName, AssetType type = AssetType::Object);
  std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync(AssetType type = AssetType::Object);

  // Closes the file. With `unloadAllLoadedObjects` every asset loaded from the bundle is destroyed
  // (its handles test false); without, those assets stay usable. The bundle's own handles then test false.
  void Unload(bool unloadAllLoadedObjects);
  bool unloaded() const { return zip_ == nullptr; }

 private:
  AssetBundle() = default;
  static Ptr<AssetBundle> Open(std::unique_ptr<ZipReader> archive, const std::string& source);
  bool ReadHeader(std::string& error);
  Ptr<Object> Load(size_t item, AssetType served);
  Ptr<Object> Decode(size_t item, AssetType served, std::string& error);
  Ptr<SpriteAtlas> DecodeAtlas(size_t item, const std::string& bytes, std::string& error);
  void LogError(const std::string& what) const;

  struct Item {
    std::string name;
    AssetType type;
    int entry;  // archive entry of the asset's bytes
  };
  std::unique_ptr<ZipReader> zip_;
  std::string source_;
  std::vector<Item> items_;
  std::unordered_map<std::string, size_t> byLowerName_;
  std::map<std::pair<size_t, AssetType>, Ptr<Object>> loaded_;
};

}  // namespace engine
