#include "services/ResourceManager.h"

#include <exception>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SpriteAtlasManager.h"
#include "platform/engine/bundle/AssetBundleRequest.h"
#include "platform/engine/net/WebClient.h"
#include "platform/engine/net/WebRequest.h"
#include "script_host/LuaBinder.h"
#include "script_host/Lua_LuaManager.h"
#include "script_host/Util.h"

namespace AppFramework {

using engine::Log;

namespace {
// The scripts get the class when the host binds its classes.
const bool kBindingAdded = (LuaBinder::Add("AppFramework.ResourceManager", &Register_ResourceManager), true);
// The Lua host reads scripts below the package folder while bundles load from there.
const bool kHostFlagSet = (Lua_LuaManager::IsLoadSAssets = [] { return ResourceManager::IsLoadSAssets(); }, true);

std::vector<std::string> Take(std::map<std::string, std::vector<std::string>>& lists, const std::string& name) {
  std::vector<std::string> out;
  if (auto it = lists.find(name); it != lists.end()) {
    out = std::move(it->second);
    lists.erase(it);
  }
  return out;
}
}  // namespace

// ---------------- statics and names ----------------

void ResourceManager::SetIsLoadSAssets(bool value) {
  isLoadSAssets = value;
  Log::Info(std::string("isLoadSAssets:") + (value ? "True" : "False"));
}

std::string ResourceManager::GetRealAssetBundle(const std::string& abName) { return engine::ToLowerAscii(abName); }

std::string ResourceManager::BundlePath(const std::string& abName) const { return m_BaseDownloadingURL + abName; }

std::shared_ptr<AssetBundleInfo> ResourceManager::Record(const std::string& abName) const {
  auto it = m_LoadedAssetBundles.find(abName);
  return it == m_LoadedAssetBundles.end() ? nullptr : it->second;
}

bool ResourceManager::_Exists(const std::string& abName) const {
  return m_AssetBundleManifest && engine::BundleManifest::IsValidHash(m_AssetBundleManifest->GetAssetBundleHash(abName));
}

std::shared_ptr<AssetBundleInfo> ResourceManager::GetLoadedAssetBundle(const std::string& abName) const {
  if (abName.empty()) return nullptr;
  auto info = Record(abName);
  if (!info) return nullptr;
  if (auto deps = m_Dependencies.find(abName); deps != m_Dependencies.end())
    for (const auto& dep : deps->second)
      if (!m_LoadedAssetBundles.count(dep)) return nullptr;
  return info;
}

const std::vector<std::string>* ResourceManager::GetRecordedDependencies(const std::string& abName) const {
  auto it = m_Dependencies.find(abName);
  return it == m_Dependencies.end() ? nullptr : &it->second;
}

size_t ResourceManager::PendingRequestCount(const std::string& abName) const {
  auto it = m_LoadRequests.find(GetRealAssetBundle(abName));
  return it == m_LoadRequests.end() ? 0 : it->second.size();
}

// ---------------- manifest ----------------

void ResourceManager::Initialize(const std::string& manifestName) {
  std::string root =
      isLoadSAssets ? engine::Engine::Current().device().streamingAssetsPath + "/" : Util::PersistDataPath();
  m_BaseDownloadingURL = root;
  Log::Info("Initialize m_BaseDownloadingURL:" + root);

  engine::Ptr<engine::AssetBundle> bundle;
  // The name comes from a script too: it must stay below the root.
  if (engine::IsValidBundleName(manifestName)) bundle = engine::AssetBundle::LoadFromFile(root + manifestName);
  else Log::Error("[ResourceManager]manifest bundle name refused: \"" + manifestName + "\"");
  engine::Ptr<engine::BundleManifest> manifest;
  if (bundle) manifest = bundle->LoadAsset<engine::BundleManifest>(ASSETBUNDLE_MANIFEST);

  // The manifest object outlives its bundle's file.
  if (m_ManifestBundle) m_ManifestBundle->Unload(false);
  m_ManifestBundle = {};
  if (!manifest) {
    Log::Error(std::string(ASSETBUNDLE_MANIFEST) + " initialize fail");
    if (bundle) bundle->Unload(true);
    m_AssetBundleManifest = {};
    return;
  }
  m_ManifestBundle = bundle;
  m_AssetBundleManifest = manifest;
}

// ---------------- synchronous path ----------------

engine::Ptr<engine::Object> ResourceManager::Load(const std::string& abName, const std::string& assetName) {
  std::string name = GetRealAssetBundle(abName);
  if (!_Exists(name)) {
    Log::Warning("找不到资源:" + name);
    return {};
  }
  return _Load(name, assetName, engine::AssetType::Object);
}

engine::Ptr<engine::Object> ResourceManager::_Load(const std::string& abName, const std::string& assetName,
                                                   engine::AssetType assetType) {
  auto info = LoadAssetBundleInternal(abName);
  // A record without a bundle (failed open, or its file still loading) keeps the reference taken.
  if (!info || !info->m_AssetBundle) return {};
  engine::Ptr<engine::AssetBundle> bundle = info->m_AssetBundle;
  std::string asset = assetName;
  if (asset.empty()) {
    auto names = bundle->GetAllAssetNames();
    if (names.empty()) {
      Log::Error("[ResourceManager]资源" + abName + "找不到类型" + engine::AssetTypeName(assetType));
      return {};
    }
    asset = names.front();
  }
  return bundle->LoadAsset(asset, assetType);
}

std::shared_ptr<AssetBundleInfo> ResourceManager::AcquireOne(const std::string& abName) {
  if (auto info = Record(abName)) {
    ++info->m_ReferencedCount;
    return info;
  }
  auto bundle = engine::AssetBundle::LoadFromFile(BundlePath(abName));
  if (!bundle) Log::Warning("Cannot find assetbundle:" + abName);
  auto info = std::make_shared<AssetBundleInfo>(bundle);
  m_LoadedAssetBundles[abName] = info;
  return info;
}

std::shared_ptr<AssetBundleInfo> ResourceManager::LoadAssetBundleInternal(const std::string& abName) {
  bool isNew = !Record(abName);
  auto info = AcquireOne(abName);
  if (isNew) LoadDependencies(abName);
  return info;
}

void ResourceManager::LoadDependencies(const std::string& abName) {
  std::vector<std::string> deps;
  if (m_AssetBundleManifest) deps = m_AssetBundleManifest->GetAllDependencies(abName);
  if (deps.empty()) return;
  m_Dependencies[abName] = deps;
  for (const auto& dep : deps) AcquireOne(dep);
}

// ---------------- release ----------------

void ResourceManager::Unload(const std::string& abName, bool isThorough) {
  UnloadAssetBundleInternal(GetRealAssetBundle(abName), isThorough);
}

void ResourceManager::UnloadAssetBundleInternal(const std::string& abName, bool isThorough) {
  auto info = GetLoadedAssetBundle(abName);
  if (!info) return;
  if (--info->m_ReferencedCount > 0) return;
  // The routine serving the pending list takes references for its later requests.
  if (m_LoadRequests.count(abName)) return;
  if (!info->m_AssetBundle.IsNull()) info->m_AssetBundle->Unload(isThorough);
  m_LoadedAssetBundles.erase(abName);
  // Taken out first: a dependency cycle in a hand-made manifest must not come back to this list.
  for (const auto& dep : Take(m_Dependencies, abName)) UnloadAssetBundleInternal(dep, isThorough);
}

// ---------------- asynchronous path ----------------

void ResourceManager::LoadAsync(const std::string& abName, luab::FunctionRef func) {
  auto script = std::make_shared<luab::FunctionRef>(std::move(func));
  LoadAsync(abName, std::string(), engine::AssetType::Object,
            [script](const engine::Ptr<engine::Object>& asset) { script->CallOnce(asset); });
}

void ResourceManager::LoadAsync(const std::string& abName, const std::string& assetName, engine::AssetType assetType,
                                ObjectCallback del) {
  std::string name = GetRealAssetBundle(abName);
  if (!_Exists(name)) {
    Log::Warning("找不到资源:" + name);
    Answer(del, {}, name);
    return;
  }
  LoadAssetRequest request;
  request.assetType = assetType;
  request.assetName = assetName;
  request.del = std::move(del);
  if (auto list = m_LoadRequests.find(name); list != m_LoadRequests.end()) {
    list->second.push_back(std::move(request));
    return;
  }
  if (m_Stopping || !isActiveAndEnabled()) {
    // No routine can run here, so nothing would ever serve the request.
    Log::Warning("[ResourceManager]inactive, cannot load " + name);
    Answer(request.del, {}, name);
    return;
  }
  m_LoadRequests[name].push_back(std::move(request));
  if (StartCoroutine(OnLoadAsset(name)).IsNull()) DropRequests(name);
}

void ResourceManager::Answer(ObjectCallback& del, const engine::Ptr<engine::Object>& asset, const std::string& abName) {
  if (!del) return;
  ObjectCallback callback = std::move(del);
  del = nullptr;
  // A failing callback must not end the routine that serves the requests after it.
  try {
    callback(asset);
  } catch (const std::exception& ex) {
    Log::Error("[ResourceManager]callback of " + abName + " failed: " + ex.what());
  }
}

bool ResourceManager::IsLoading(const std::string& abName, const std::shared_ptr<AssetBundleInfo>& info) const {
  auto it = m_LoadingBundles.find(abName);
  return it != m_LoadingBundles.end() && it->second->info == info;
}

engine::Routine ResourceManager::OnLoadAsset(std::string abName) {
  const uint64_t generation = m_LoadGeneration;
  // A record another routine is still loading (as a dependency) is waited for: its file opens once.
  // (Named locals, not temporaries, live across the waits: GCC mishandles those in co_await.)
  const auto pending = Record(abName);
  if (pending && IsLoading(abName, pending)) {
    engine::WaitUntil loaded([this, abName, pending] { return !IsLoading(abName, pending); });
    co_await loaded;
    if (generation != m_LoadGeneration) co_return;
  }
  if (!GetLoadedAssetBundle(abName)) {
    co_await OnLoadAssetBundle(abName);
    if (generation != m_LoadGeneration) co_return;
    if (!GetLoadedAssetBundle(abName)) {
      Log::Error("OnLoadAsset--->>>" + abName);
      DropRequests(abName);
      co_return;
    }
  }

  // The list is read again before every request: requests appended meanwhile join this pass.
  for (size_t i = 0;; ++i) {
    auto list = m_LoadRequests.find(abName);
    if (list == m_LoadRequests.end() || i >= list->second.size()) break;
    const engine::AssetType assetType = list->second[i].assetType;
    const std::string assetName = list->second[i].assetName;
    engine::Ptr<engine::Object> asset;
    bool fromBundle = false;
    // A record without a bundle (a failed synchronous open) answers none and takes no reference.
    const auto info = Record(abName);
    if (info && info->m_AssetBundle) {
      engine::Ptr<engine::AssetBundle> bundle = info->m_AssetBundle;
      std::shared_ptr<engine::AssetBundleRequest> load =
          assetName.empty() ? bundle->LoadAllAssetsAsync(assetType) : bundle->LoadAssetAsync(assetName, assetType);
      co_await load;
      if (generation != m_LoadGeneration) co_return;
      asset = load->asset();
      fromBundle = true;
    }
    list = m_LoadRequests.find(abName);
    if (list == m_LoadRequests.end() || i >= list->second.size()) break;
    Answer(list->second[i].del, asset, abName);
    if (generation != m_LoadGeneration) co_return;
    // The first request is covered by the count the record already has.
    if (i > 0 && fromBundle)
      if (auto current = Record(abName)) ++current->m_ReferencedCount;
  }
  m_LoadRequests.erase(abName);
}

engine::Routine ResourceManager::OnLoadAssetBundle(std::string abName) {
  const uint64_t generation = m_LoadGeneration;
  // A record that is already there (its bundle loaded but a dependency unloaded on its own, or a
  // failed synchronous open) is reused with its count: only what it lacks is loaded.
  auto loading = std::make_shared<LoadingBundle>();
  loading->info = Record(abName);
  loading->isNew = !loading->info;
  if (loading->isNew) {
    loading->info = std::make_shared<AssetBundleInfo>();
    m_LoadedAssetBundles[abName] = loading->info;
  }
  const auto info = loading->info;
  m_LoadingBundles[abName] = loading;

  std::vector<std::string> deps;
  if (m_AssetBundleManifest) deps = m_AssetBundleManifest->GetAllDependencies(abName);
  if (!deps.empty()) m_Dependencies[abName] = deps;
  for (const auto& dep : deps) {
    // One still loading counts as present.
    if (auto depInfo = Record(dep)) {
      if (loading->isNew) {
        ++depInfo->m_ReferencedCount;
        loading->held.push_back(dep);
      }
      continue;
    }
    // Its new record, made at once, is this load's reference.
    loading->held.push_back(dep);
    co_await OnLoadAssetBundle(dep);
    if (generation != m_LoadGeneration) co_return;
    if (!Record(dep)) loading->held.pop_back();
  }

  bool opened = false;
  engine::Ptr<engine::AssetBundle> bundle;
  if (!info->m_AssetBundle) {
    auto open = engine::AssetBundle::LoadFromFileAsync(BundlePath(abName));
    co_await open;
    if (generation != m_LoadGeneration) co_return;
    bundle = open->assetBundle();
    opened = true;
  }
  if (IsLoading(abName, info)) m_LoadingBundles.erase(abName);
  if (!opened) co_return;
  if (Record(abName) != info) {
    if (bundle) bundle->Unload(false);  // released while its file was loading: nobody holds it
  } else if (bundle) {
    info->m_AssetBundle = bundle;
  } else if (loading->isNew) {
    m_LoadedAssetBundles.erase(abName);
    ForgetLoad(abName, *loading);
  }
}

void ResourceManager::ForgetLoad(const std::string& abName, const LoadingBundle& loading) {
  // A bundle that never loaded holds nothing: otherwise its dependencies could never be unloaded.
  m_Dependencies.erase(abName);
  for (const auto& dep : loading.held) UnloadAssetBundleInternal(dep, false);
}

void ResourceManager::DropRequests(const std::string& abName) {
  auto it = m_LoadRequests.find(abName);
  if (it == m_LoadRequests.end()) return;
  auto requests = std::move(it->second);
  m_LoadRequests.erase(it);
  for (auto& request : requests) Answer(request.del, {}, abName);
}

void ResourceManager::AbandonLoads() {
  ++m_LoadGeneration;
  // Loads cut short end as failed opens.
  for (auto& [name, loading] : std::exchange(m_LoadingBundles, {})) {
    if (!loading->isNew || Record(name) != loading->info || loading->info->m_AssetBundle) continue;
    m_LoadedAssetBundles.erase(name);
    ForgetLoad(name, *loading);
  }
  auto lists = std::exchange(m_LoadRequests, {});
  for (auto& [name, requests] : lists)
    for (auto& request : requests) Answer(request.del, {}, name);
}

// ---------------- lifecycle ----------------

void ResourceManager::OnEnable() {
  m_AtlasSubscription = engine::SpriteAtlasManager::AddAtlasRequested(
      [this](const std::string& atlasName, const engine::SpriteAtlasManager::Reply& reply) {
        RequestAtlas(atlasName, reply);
      });
}

void ResourceManager::OnDisable() {
  engine::SpriteAtlasManager::RemoveAtlasRequested(m_AtlasSubscription);
  m_AtlasSubscription = 0;
  // Deactivation has stopped the routines; a disabled component's routines go on.
  if (!gameObject() || !gameObject()->activeInHierarchy()) AbandonLoads();
}

void ResourceManager::OnDestroy() {
  m_Stopping = true;
  AbandonLoads();
}

// ---------------- sprite atlases ----------------

void ResourceManager::RequestAtlas(const std::string& atlasName, const AtlasReply& reply) {
  Log::Info("=====RequestAtlas======" + atlasName);
  auto obj = Load("SpriteAtlas/" + atlasName);
  Log::Info(obj ? obj->name() + " (" + obj->TypeName() + ")" : std::string("Null"));
  if (reply) reply(obj.As<engine::SpriteAtlas>());
}

// ---------------- textures by URL ----------------

engine::Ptr<engine::Texture2D> ResourceManager::LoadTexture(const std::string& path) {
  auto request = engine::WebRequest::Get(path);
  engine::Engine::Current().web().SendBlocking(request);
  if (request->isNetworkError() || request->isHttpError()) {
    std::string why = request->error().empty() ? "HTTP " + std::to_string(request->responseCode()) : request->error();
    Log::Warning("[ResourceManager]LoadTexture " + path + ": " + why);
    return {};
  }
  auto texture = std::make_shared<engine::Texture2D>();
  texture->width = 1;
  texture->height = 1;
  texture->pixels.assign(4, 255);
  std::string error;
  // Bytes that are no image must not look like a loaded texture.
  if (!engine::DecodePng(request->data(), *texture, error)) {
    Log::Warning("[ResourceManager]LoadTexture " + path + ": " + error);
    return {};
  }
  return engine::Ptr<engine::Texture2D>(texture);
}

}  // namespace AppFramework
