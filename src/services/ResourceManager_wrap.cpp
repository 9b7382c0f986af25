// ResourceManager for the scripts: Initialize, GetLoadedAssetBundles, LoadTexture, LoadAsync, Load,
// Unload, ResetRender and the static BaseDownloadingURL and IsLoadSAssets; AssetBundleInfo records.
#include <optional>
#include <string>

#include "platform/lua/Binder.h"
#include "services/ResourceManager.h"

namespace AppFramework {

namespace {
void LoadAsyncScript(ResourceManager& self, const std::string& abName, luab::FunctionRef func) {
  self.LoadAsync(abName, std::move(func));
}

engine::Ptr<engine::Object> LoadScript(ResourceManager& self, const std::string& abName,
                                       std::optional<std::string> assetName) {
  return self.Load(abName, assetName.value_or(std::string()));
}

void UnloadScript(ResourceManager& self, const std::string& abName, std::optional<bool> isThorough) {
  self.Unload(abName, isThorough.value_or(false));
}

// A table from bundle name to its record.
int GetLoadedAssetBundlesScript(ResourceManager& self, lua_State* L) {
  const auto& records = self.GetLoadedAssetBundles();
  lua_createtable(L, 0, static_cast<int>(records.size()));
  for (const auto& [name, info] : records) {
    luab::Push(L, info);
    lua_setfield(L, -2, name.c_str());
  }
  return 1;
}

std::string GetBaseDownloadingURL() { return ResourceManager::BaseDownloadingURL(); }
void SetBaseDownloadingURL(std::string url) { ResourceManager::SetBaseDownloadingURL(std::move(url)); }
}  // namespace

void Register_ResourceManager(lua_State* L) {
  luab::Class<AssetBundleInfo>(L, "AppFramework.AssetBundleInfo")
      .Field<&AssetBundleInfo::m_AssetBundle>("m_AssetBundle")
      .Field<&AssetBundleInfo::m_ReferencedCount>("m_ReferencedCount");
  luab::Class<ResourceManager>(L, "AppFramework.ResourceManager")
      .Method<&ResourceManager::Initialize>("Initialize")
      .Method<&GetLoadedAssetBundlesScript>("GetLoadedAssetBundles")
      .Method<&ResourceManager::LoadTexture>("LoadTexture")
      .Method<&LoadAsyncScript>("LoadAsync")
      .Method<&LoadScript>("Load")
      .Method<&UnloadScript>("Unload")
      .Method<&ResourceManager::ResetRender>("ResetRender")
      .StaticProperty<&GetBaseDownloadingURL, &SetBaseDownloadingURL>("BaseDownloadingURL")
      .StaticProperty<&ResourceManager::IsLoadSAssets, &ResourceManager::SetIsLoadSAssets>("IsLoadSAssets");
}

}  // namespace AppFramework
