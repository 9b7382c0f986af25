#include "services/Lua_PanelManager.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/bundle/BundleAssets.h"
#include "platform/engine/ui/Widgets.h"
#include "services/ResourceManager.h"

namespace AppFramework {

namespace {
// The net effect of insetting the rect 0 from each edge of its parent: anchored to the four
// corners with no margins.
void StretchOverParent(engine::GameObject& go) {
  auto rt = go.GetComponent<engine::RectTransform>();
  if (!rt) return;
  rt->anchoredPosition = {0, 0};
  rt->sizeDelta = {0, 0};
  rt->anchorMax = {1, 1};
  rt->anchorMin = {0, 0};
  go.localScale = engine::Vec3::One();
}

// The template as the log names it: the name of its top object and its kind.
std::string Description(const engine::Object& o) {
  std::string name = o.name();
  if (auto* prefab = dynamic_cast<const engine::Prefab*>(&o); prefab && prefab->tree.contains("name") &&
                                                              prefab->tree["name"].is_string())
    name = prefab->tree["name"].get<std::string>();
  return name + " (GameObject)";
}

constexpr int kDefaultLayer = 0;  // the engine layer named "Default"
}  // namespace

void Lua_PanelManager::Awake() {
  m_defaultNodeT = engine::GameObject::Find("Group_Default_Node");
  m_uiNodeT = engine::GameObject::Find("Group_UI_Node");
  m_frontNodeT = engine::GameObject::Find("Group_Front_Node");
  m_atlasNodeT = engine::GameObject::Find("Group_Atlas_Node");
}

engine::Ptr<engine::GameObject> Lua_PanelManager::NodeFor(int layer) const {
  const auto& node = layer == 3 ? m_frontNodeT : layer == 2 ? m_uiNodeT : m_defaultNodeT;
  if (!node) engine::Log::Warning("Lua_PanelManager: no panel node for layer " + std::to_string(layer));
  return node;
}

engine::Ptr<LuaBehaviour> Lua_PanelManager::Build(const engine::Ptr<engine::Object>& asset, const std::string& abName,
                                                  int layer, bool record) {
  const std::string self = gameObject()->name();
  if (!asset) {
    engine::Log::Error("CreatePanel Error Obj Not Find>> " + self);
    return {};
  }
  auto prefab = asset.As<engine::Prefab>();
  if (!prefab) {
    engine::Log::Error("CreatePanel Error Obj Fial>> " + self);
    return {};
  }
  auto go = prefab->Instantiate(NodeFor(layer));
  if (!go) {
    engine::Log::Error("CreatePanel Error Obj Fial>> " + self);
    return {};
  }
  go->layer = kDefaultLayer;
  if (record && layer != 3) m_initiateDic.emplace_back(go, abName);
  StretchOverParent(*go);
  auto behaviour = go->GetComponent<LuaBehaviour>();
  if (!behaviour) behaviour = go->AddComponent<LuaBehaviour>();
  return behaviour;
}

engine::Ptr<LuaBehaviour> Lua_PanelManager::CreatePanel(const std::string& assetBundleName, int layer) {
  auto res = ResManager();
  if (!res) return {};
  auto asset = res->Load(assetBundleName);
  auto behaviour = Build(asset, assetBundleName, layer, true);
  if (behaviour)
    engine::Log::Info("CreatePanel::>> " + gameObject()->name() + " " + Description(*asset));
  return behaviour;
}

void Lua_PanelManager::CreatePanel2(const std::string& abName, int layer, bool async, luab::FunctionRef func) {
  auto res = ResManager();
  if (!res) return;
  auto self = Self<Lua_PanelManager>();
  auto shared = std::make_shared<luab::FunctionRef>(std::move(func));
  auto answer = [self, abName, layer, shared](const engine::Ptr<engine::Object>& asset) {
    if (!self) return;
    auto behaviour = self->Build(asset, abName, layer, false);
    if (!behaviour) {
      shared->CallOnce();
      shared->Release();
      return;
    }
    shared->CallOnce(behaviour, behaviour->gameObject());
    shared->Release();
    engine::Log::Warning("CreatePanel::>> " + self->gameObject()->name() + " " + Description(*asset));
  };
  if (async) {
    res->LoadAsync(abName, std::string(), engine::AssetType::Object, answer);
  } else {
    answer(res->Load(abName));
  }
}

void Lua_PanelManager::Forget(const engine::Ptr<engine::GameObject>& go) {
  auto found = std::find_if(m_initiateDic.begin(), m_initiateDic.end(), [&](const auto& e) { return e.first == go; });
  if (found == m_initiateDic.end()) return;
  const std::string bundle = found->second;
  m_initiateDic.erase(found);
  if (auto res = ResManager()) res->Unload(bundle, false);
}

void Lua_PanelManager::Close(const engine::Ptr<engine::GameObject>& go) {
  if (go.IsNull()) return;
  Forget(go);
  go->Destroy();
}

void Lua_PanelManager::CloseAll() {
  auto records = std::move(m_initiateDic);
  m_initiateDic.clear();
  auto res = ResManager();
  for (auto& [go, bundle] : records) {
    engine::Log::Warning("Panel未销毁AssetBundle：" + bundle);
    if (!go.IsNull()) go->Destroy();
    if (res) res->Unload(bundle, false);
  }
}

void Lua_PanelManager::CreateAtlas(const std::string& assetBundleName, luab::FunctionRef func) {
  auto res = ResManager();
  auto asset = res ? res->Load(assetBundleName) : engine::Ptr<engine::Object>();
  auto prefab = asset.As<engine::Prefab>();
  engine::Ptr<engine::GameObject> go = prefab ? prefab->Instantiate(m_atlasNodeT) : engine::Ptr<engine::GameObject>();
  if (!go) {
    engine::Log::Error("CreateAtlas: " + assetBundleName + " holds no object template");
    if (res && asset) res->Unload(assetBundleName, false);
    func.CallOnce();
    return;
  }
  auto atlas = go->GetComponent<UIAtlas>();
  if (!atlas) atlas = go->AddComponent<UIAtlas>();
  m_initiateDic.emplace_back(go, assetBundleName);
  func.CallOnce(atlas);
}

engine::Ptr<engine::GameObject> Lua_PanelManager::FindTransform(const std::string& name) const {
  return engine::GameObject::Find(name);
}

}  // namespace AppFramework
