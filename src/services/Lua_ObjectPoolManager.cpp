#include "services/Lua_ObjectPoolManager.h"

#include "platform/engine/Log.h"
#include "script_host/LuaBinder.h"

namespace AppFramework {

namespace {
const bool kBindingAdded =
    (LuaBinder::Add("AppFramework.Lua_ObjectPoolManager", &Register_Lua_ObjectPoolManager), true);
}

std::string Lua_ObjectPoolManager::TypeName() const {
  (void)kBindingAdded;
  return "Lua_ObjectPoolManager";
}

engine::Ptr<engine::GameObject> Lua_ObjectPoolManager::PoolRoot() {
  if (!m_PoolRootObject) {
    m_PoolRootObject = engine::GameObject::Create("ObjectPool", gameObject());
    m_PoolRootObject->localScale = engine::Vec3::One();
    m_PoolRootObject->localPosition = {};
  }
  return m_PoolRootObject;
}

std::shared_ptr<GameObjectPool> Lua_ObjectPoolManager::CreatePool(const std::string& poolName,
                                                                  const engine::Ptr<engine::GameObject>& prefab,
                                                                  int fitSize, int initSize) {
  if (auto found = m_GameObjectPools.find(poolName); found != m_GameObjectPools.end()) {
    engine::Log::Warning("对象池已存在：" + poolName);
    return found->second;
  }
  auto pool = std::make_shared<GameObjectPool>(poolName, prefab, PoolRoot(), fitSize, initSize);
  m_GameObjectPools[poolName] = pool;
  return pool;
}

std::shared_ptr<GameObjectPool> Lua_ObjectPoolManager::CreatePool(const engine::Ptr<engine::GameObject>& prefab,
                                                                  int fitSize, int initSize) {
  return std::make_shared<GameObjectPool>(prefab, PoolRoot(), fitSize, initSize);
}

std::shared_ptr<GameObjectPool> Lua_ObjectPoolManager::GetPool(const std::string& poolName) const {
  auto found = m_GameObjectPools.find(poolName);
  return found == m_GameObjectPools.end() ? nullptr : found->second;
}

engine::Ptr<engine::GameObject> Lua_ObjectPoolManager::Get(const std::string& poolName) {
  auto pool = GetPool(poolName);
  if (!pool) {
    engine::Log::Error("Invalid pool name specified: " + poolName);
    return {};
  }
  auto go = pool->NextAvailableObject();
  if (!go) engine::Log::Warning("No object available in pool. Consider setting fixedSize to false.: " + poolName);
  return go;
}

void Lua_ObjectPoolManager::Release(const std::string& poolName, const engine::Ptr<engine::GameObject>& go) {
  auto pool = GetPool(poolName);
  if (!pool) {
    engine::Log::Warning("No pool available with name: " + poolName);
    return;
  }
  pool->ReturnObjectToPool(poolName, go);
}

void Lua_ObjectPoolManager::RemovePool(const std::string& poolName) {
  auto found = m_GameObjectPools.find(poolName);
  if (found == m_GameObjectPools.end()) {
    engine::Log::Warning("No pool available with name: " + poolName);
    return;
  }
  auto pool = found->second;
  m_GameObjectPools.erase(found);
  pool->Clear();
}

void Lua_ObjectPoolManager::RemovePool(const GameObjectPool& pool) {
  // An unnamed pool is never registered.
  if (!pool.Name()) {
    engine::Log::Warning("No pool available with name: ");
    return;
  }
  RemovePool(*pool.Name());
}

}  // namespace AppFramework
