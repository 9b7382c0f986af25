// The named pools of scene objects the scripts share. Copies live under the pool root, a child
// "ObjectPool" of the manager's object (made again when it has been destroyed).
//
//   auto pool = mgr->CreatePool("coin", coinTemplate, /*fitSize*/ 8, /*initSize*/ 4);
//   auto coin = mgr->Get("coin");   // nothing when every object is out: Get never grows a pool
//   mgr->Release("coin", coin);
//
// Unknown pool names never raise: they log and give nothing.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "framework/MVC_Manager.h"
#include "platform/lua/LuaApi.h"
#include "services/GameObjectPool.h"

namespace AppFramework {

class Lua_ObjectPoolManager : public MVC_Manager {
 public:
  // Out of line: it anchors the class (and its script binding) in this library's object file.
  std::string TypeName() const override;

  // A pool already registered under the name is returned unchanged (with a warning).
  std::shared_ptr<GameObjectPool> CreatePool(const std::string& poolName, const engine::Ptr<engine::GameObject>& prefab,
                                             int fitSize, int initSize);
  // An unnamed pool under the pool root, not registered.
  std::shared_ptr<GameObjectPool> CreatePool(const engine::Ptr<engine::GameObject>& prefab, int fitSize, int initSize);
  std::shared_ptr<GameObjectPool> GetPool(const std::string& poolName) const;
  engine::Ptr<engine::GameObject> Get(const std::string& poolName);
  void Release(const std::string& poolName, const engine::Ptr<engine::GameObject>& go);
  void RemovePool(const std::string& poolName);
  void RemovePool(const GameObjectPool& pool);

  engine::Ptr<engine::GameObject> PoolRoot();
  const std::map<std::string, std::shared_ptr<GameObjectPool>>& pools() const { return m_GameObjectPools; }

 private:
  engine::Ptr<engine::GameObject> m_PoolRootObject;
  std::map<std::string, std::shared_ptr<GameObjectPool>> m_GameObjectPools;
};

// Script-facing registration of the manager and GameObjectPool (Lua_ObjectPoolManager_wrap.cpp).
void Register_Lua_ObjectPoolManager(lua_State* L);

}  // namespace AppFramework
