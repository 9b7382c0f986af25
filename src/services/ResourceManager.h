// Loads content out of resource bundles for the scripts and the framework: one record per loaded
// bundle with a reference count, dependencies loaded before the bundle and released with it,
// synchronous loads at once, asynchronous loads through one queue of requests per bundle.
//
//   res->Initialize("StreamingAssets");
//   auto prefab = res->Load("ui/login", "loginpanel.prefab.json");
//   res->LoadAsync<engine::AudioClip>("sound/bgm", [](engine::Ptr<engine::AudioClip> clip) { ... });
//   res->Unload("ui/login");
//
// Every asynchronous callback is called exactly once: with the asset, or with none when the bundle
// is not in the manifest, cannot be opened, lacks the asset, or the manager stops before serving it.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/MVC_Manager.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Routine.h"
#include "platform/engine/bundle/AssetBundle.h"
#include "platform/engine/bundle/BundleAssets.h"
#include "platform/engine/bundle/BundleManifest.h"
#include "platform/lua/Reference.h"
#include "services/AssetBundleInfo.h"
#include "services/LoadAssetRequest.h"

namespace AppFramework {

class ResourceManager : public MVC_Manager {
 public:
  using ObjectCallback = LoadAssetRequest::Callback;
  template <class T>
  using Callback = std::function<void(engine::Ptr<T>)>;
  using AtlasReply = std::function<void(const engine::Ptr<engine::SpriteAtlas>&)>;

  // Name of the manifest asset inside the manifest bundle.
  static constexpr const char* ASSETBUNDLE_MANIFEST = engine::kManifestAssetName;

  std::string TypeName() const override { return "ResourceManager"; }

  // ---- statics, kept across manager instances ----
  // Root folder of every bundle file.
  static const std::string& BaseDownloadingURL() { return m_BaseDownloadingURL; }
  static void SetBaseDownloadingURL(std::string url) { m_BaseDownloadingURL = std::move(url); }
  // Read bundles from the package folder instead of the writable data folder.
  static bool IsLoadSAssets() { return isLoadSAssets; }
  static void SetIsLoadSAssets(bool value);

  // Sets the root folder and loads the manifest from the bundle of that name.
  void Initialize(const std::string& manifestName);
  const engine::Ptr<engine::BundleManifest>& manifest() const { return m_AssetBundleManifest; }

  const std::map<std::string, std::shared_ptr<AssetBundleInfo>>& GetLoadedAssetBundles() const {
    return m_LoadedAssetBundles;
  }
  // The record of a name when it and every dependency recorded with it have records; else none.
  std::shared_ptr<AssetBundleInfo> GetLoadedAssetBundle(const std::string& abName) const;
  // The dependency list recorded under a name, or none.
  const std::vector<std::string>* GetRecordedDependencies(const std::string& abName) const;
  // Whether the manifest lists the name with a valid content hash.
  bool _Exists(const std::string& abName) const;
  // Bundle names as every map keys them: plain ASCII lower case.
  static std::string GetRealAssetBundle(const std::string& abName);

  // ---- synchronous loads: the asset as stored, or none ----
  engine::Ptr<engine::Object> Load(const std::string& abName) { return Load(abName, std::string()); }
  // An empty asset name takes the bundle's first asset.
  engine::Ptr<engine::Object> Load(const std::string& abName, const std::string& assetName);

  // ---- asynchronous loads; the callback may run before the call returns ----
  // The script form: the bundle's first asset, passed to the script function (released after the call).
  void LoadAsync(const std::string& abName, luab::FunctionRef func);
  template <class T>
  void LoadAsync(const std::string& abName, Callback<T> del) {
    LoadAsync<T>(abName, std::string(), std::move(del));
  }
  // The callback receives none when the loaded object is none or not a T.
  template <class T>
  void LoadAsync(const std::string& abName, const std::string& assetName, Callback<T> del) {
    LoadAsync(abName, assetName, engine::AssetTypeOf<T>::value,
              [del = std::move(del)](const engine::Ptr<engine::Object>& asset) {
                if (del) del(asset.As<T>());
              });
  }
  void LoadAsync(const std::string& abName, const std::string& assetName, engine::AssetType assetType,
                 ObjectCallback del);

  // Releases one reference; at zero the bundle is unloaded (with isThorough its loaded assets are
  // destroyed too) and the dependencies recorded with it are released.
  void Unload(const std::string& abName, bool isThorough = false);

  // Answer to the engine's sprite-atlas request: the bundle "SpriteAtlas/<atlasName>".
  void RequestAtlas(const std::string& atlasName, const AtlasReply& reply);

  // Blocking GET of a URL or file URL, decoded as an image; none on any failure.
  engine::Ptr<engine::Texture2D> LoadTexture(const std::string& path);

  // Editor shader re-binding. Materials here name their shader and the engine resolves the name
  // when it draws, so there is nothing to re-bind.
  void ResetRender(const engine::Ptr<engine::GameObject>& g) { (void)g; }

  // Requests waiting for a bundle (tests and diagnostics).
  size_t PendingRequestCount(const std::string& abName) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Ptr<engine::Object> _Load(const std::string& abName, const std::string& assetName,
                                    engine::AssetType assetType);
  // The record of a name, taking a reference; opens the file and takes the dependencies when new.
  std::shared_ptr<AssetBundleInfo> LoadAssetBundleInternal(const std::string& abName);
  std::shared_ptr<AssetBundleInfo> AcquireOne(const std::string& abName);
  void LoadDependencies(const std::string& abName);
  void UnloadAssetBundleInternal(const std::string& abName, bool isThorough);

  engine::Routine OnLoadAsset(std::string abName);
  engine::Routine OnLoadAssetBundle(std::string abName);
  // Whether a routine is loading this record (its dependencies or its file) right now.
  bool IsLoading(const std::string& abName, const std::shared_ptr<AssetBundleInfo>& info) const;
  std::shared_ptr<AssetBundleInfo> Record(const std::string& abName) const;
  std::string BundlePath(const std::string& abName) const;
  struct LoadingBundle;
  // Removes a failed load's dependency list and releases the references it took.
  void ForgetLoad(const std::string& abName, const LoadingBundle& loading);
  // Removes the request list and answers every request in it with none.
  void DropRequests(const std::string& abName);
  // The routines were stopped with the component: nothing may stay queued or half loaded.
  void AbandonLoads();
  static void Answer(ObjectCallback& del, const engine::Ptr<engine::Object>& asset, const std::string& abName);

  engine::Ptr<engine::BundleManifest> m_AssetBundleManifest;
  std::map<std::string, std::shared_ptr<AssetBundleInfo>> m_LoadedAssetBundles;
  std::map<std::string, std::vector<std::string>> m_Dependencies;
  std::map<std::string, std::vector<LoadAssetRequest>> m_LoadRequests;
  static inline std::string m_BaseDownloadingURL;
  static inline bool isLoadSAssets = false;

  engine::Ptr<engine::AssetBundle> m_ManifestBundle;
  // Records whose asynchronous load is under way, by name.
  struct LoadingBundle {
    std::shared_ptr<AssetBundleInfo> info;
    bool isNew = false;             // made by that load (not an earlier record it completes)
    std::vector<std::string> held;  // dependencies it took a reference on so far
  };
  std::map<std::string, std::shared_ptr<LoadingBundle>> m_LoadingBundles;
  // Raised when the loads are abandoned, so a routine that resumes afterwards stops.
  uint64_t m_LoadGeneration = 0;
  int m_AtlasSubscription = 0;
  bool m_Stopping = false;
};

// Script-facing registration of ResourceManager and AssetBundleInfo (ResourceManager_wrap.cpp).
void Register_ResourceManager(lua_State* L);
}  // namespace AppFramework
