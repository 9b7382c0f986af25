// Lua_ObjectPoolManager and GameObjectPool for the scripts: CreatePool (named or not), GetPool,
// Get, Release, RemovePool (by name or by pool); pools made with GameObjectPool.New (4 or 5
// arguments), Spawn(x, y, z), Despawn, NextAvailableObject, ReturnObjectToPool, Clear, Name.
#include <memory>
#include <optional>
#include <string>

#include "platform/lua/Binder.h"
#include "services/Lua_ObjectPoolManager.h"
#include "services/SceneObjects_wrap.h"

namespace AppFramework {

namespace {
using GoPtr = engine::Ptr<engine::GameObject>;
using PoolPtr = std::shared_ptr<GameObjectPool>;

PoolPtr CreateNamed(Lua_ObjectPoolManager& m, const std::string& name, GoPtr prefab, int fitSize, int initSize) {
  return m.CreatePool(name, prefab, fitSize, initSize);
}
PoolPtr CreateUnnamed(Lua_ObjectPoolManager& m, GoPtr prefab, int fitSize, int initSize) {
  return m.CreatePool(prefab, fitSize, initSize);
}
void RemoveByName(Lua_ObjectPoolManager& m, const std::string& name) { m.RemovePool(name); }
void RemoveByPool(Lua_ObjectPoolManager& m, const GameObjectPool& pool) { m.RemovePool(pool); }
PoolPtr GetPool(Lua_ObjectPoolManager& m, const std::string& name) { return m.GetPool(name); }
GoPtr Get(Lua_ObjectPoolManager& m, const std::string& name) { return m.Get(name); }
void Release(Lua_ObjectPoolManager& m, const std::string& name, GoPtr go) { m.Release(name, go); }

PoolPtr NewNamed(const std::string& name, GoPtr prefab, GoPtr root, int fitSize, int initSize) {
  return std::make_shared<GameObjectPool>(name, prefab, root, fitSize, initSize);
}
PoolPtr NewUnnamed(GoPtr prefab, GoPtr root, int fitSize, int initSize) {
  return std::make_shared<GameObjectPool>(prefab, root, fitSize, initSize);
}
GoPtr Spawn(GameObjectPool& p, float x, float y, float z) { return p.Spawn({x, y, z}); }
void Despawn(GameObjectPool& p, GoPtr go) { p.Despawn(go); }
GoPtr Next(GameObjectPool& p) { return p.NextAvailableObject(); }
void ReturnObject(GameObjectPool& p, const std::string& name, GoPtr go) { p.ReturnObjectToPool(name, go); }
void Clear(GameObjectPool& p) { p.Clear(); }
std::optional<std::string> PoolName(const GameObjectPool& p) { return p.Name(); }
void SetPoolName(GameObjectPool& p, std::optional<std::string> name) { p.SetName(std::move(name)); }
}  // namespace

void Register_Lua_ObjectPoolManager(lua_State* L) {
  Register_SceneObjects(L);
  luab::Class<GameObjectPool>(L, "AppFramework.GameObjectPool")
      .Static<&NewNamed, &NewUnnamed>("New")
      .Method<&Spawn>("Spawn")
      .Method<&Despawn>("Despawn")
      .Method<&Next>("NextAvailableObject")
      .Method<&ReturnObject>("ReturnObjectToPool")
      .Method<&Clear>("Clear")
      .Property<&PoolName, &SetPoolName>("Name");
  luab::Class<Lua_ObjectPoolManager>(L, "AppFramework.Lua_ObjectPoolManager")
      .Method<&CreateNamed, &CreateUnnamed>("CreatePool")
      .Method<&GetPool>("GetPool")
      .Method<&Get>("Get")
      .Method<&Release>("Release")
      .Method<&RemoveByName, &RemoveByPool>("RemovePool");
}

}  // namespace AppFramework
