#include "services/GameObjectPool.h"

#include <algorithm>

#include "platform/engine/Instantiate.h"
#include "platform/engine/Log.h"

namespace AppFramework {

GameObjectPool::GameObjectPool(const std::string& poolName, const engine::Ptr<engine::GameObject>& prefabGo_,
                               const engine::Ptr<engine::GameObject>& root_, int fitSize_, int initSize)
    : fitSize(fitSize_), prefabGo(prefabGo_), Name_(poolName) {
  Build(root_, initSize);
}

GameObjectPool::GameObjectPool(const engine::Ptr<engine::GameObject>& prefabGo_,
                               const engine::Ptr<engine::GameObject>& root_, int fitSize_, int initSize)
    : fitSize(fitSize_), prefabGo(prefabGo_) {
  Build(root_, initSize);
}

void GameObjectPool::Build(const engine::Ptr<engine::GameObject>& givenRoot, int initSize) {
  root = prefabGo && prefabGo->parent() ? prefabGo->parent() : givenRoot;
  if (!prefabGo) {
    engine::Log::Error("GameObjectPool " + NameText() + ": the template is missing or destroyed");
    return;
  }
  AddObjectToPool(prefabGo);
  for (int i = 1; i < initSize; ++i)
    if (auto copy = NewObjectInstance()) AddObjectToPool(copy);
}

void GameObjectPool::AddObjectToPool(const engine::Ptr<engine::GameObject>& go) {
  go->SetActive(false);
  availables.push_back(go);
}

engine::Ptr<engine::GameObject> GameObjectPool::NewObjectInstance() {
  auto copy = engine::Instantiate(prefabGo, root);
  if (!copy) return {};
  copy->set_name(copy->name() + std::to_string(count));
  ++count;
  allInstances.push_back(copy);
  return copy;
}

engine::Ptr<engine::GameObject> GameObjectPool::NextAvailableObject() {
  // Objects destroyed by others while idle are dropped rather than handed out.
  while (!availables.empty() && !availables.back()) availables.pop_back();
  if (availables.empty()) {
    engine::Log::Warning("No object available & cannot grow pool: " + NameText());
    return {};
  }
  auto go = availables.back();
  availables.pop_back();
  go->SetActive(true);
  return go;
}

engine::Ptr<engine::GameObject> GameObjectPool::Spawn(const engine::Vec3& position) {
  while (!availables.empty() && !availables.back()) availables.pop_back();
  engine::Ptr<engine::GameObject> go;
  if (!availables.empty()) {
    go = availables.back();
    availables.pop_back();
  } else {
    go = NewObjectInstance();
    if (!go) return {};
  }
  go->set_position(position);
  go->SetActive(true);
  return go;
}

void GameObjectPool::Despawn(const engine::Ptr<engine::GameObject>& go) {
  auto it = std::find(allInstances.begin(), allInstances.end(), go);
  if (go.IsNull() || it == allInstances.end()) return;
  if (static_cast<int>(allInstances.size()) > fitSize) {
    allInstances.erase(it);
    go->Destroy();
    return;
  }
  AddObjectToPool(go);
}

void GameObjectPool::ReturnObjectToPool(const std::string& poolName, const engine::Ptr<engine::GameObject>& po) {
  if (Name_ && poolName == *Name_) {
    if (po) AddObjectToPool(po);
    return;
  }
  engine::Log::Error("Trying to add object to incorrect pool " + poolName + " ");
}

void GameObjectPool::Clear() {
  availables.clear();
  for (int i = static_cast<int>(allInstances.size()) - 1; i >= 0; --i) {
    engine::Log::Info(std::to_string(i));
    if (allInstances[i]) allInstances[i]->Destroy();
    allInstances.erase(allInstances.begin() + i);
  }
}

}  // namespace AppFramework
