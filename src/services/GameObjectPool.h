// A pool of copies of one template scene object. The template itself is the pool's first pooled
// object: it is deactivated and given out like a copy, but never destroyed by the pool.
//
//   GameObjectPool pool("bullet", bulletTemplate, root, /*fitSize*/ 4, /*initSize*/ 3);
//   auto go = pool.Spawn({0, 1, 0});   // an idle object, or a new copy when none is idle
//   pool.Despawn(go);                  // back to the idle stack, or destroyed above fitSize
//
// Copies are made under `root` (the template's parent when it has one) and named with the
// engine's copy name followed by a counter that only grows.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace AppFramework {

class GameObjectPool {
 public:
  GameObjectPool(const std::string& poolName, const engine::Ptr<engine::GameObject>& prefabGo,
                 const engine::Ptr<engine::GameObject>& root, int fitSize, int initSize);
  GameObjectPool(const engine::Ptr<engine::GameObject>& prefabGo, const engine::Ptr<engine::GameObject>& root,
                 int fitSize, int initSize);

  // An idle object, activated; a new copy when none is idle. Placed at the world position.
  engine::Ptr<engine::GameObject> Spawn(const engine::Vec3& position);
  // Ignores objects the pool did not copy (the template included).
  void Despawn(const engine::Ptr<engine::GameObject>& go);
  // An idle object, activated; nothing (with a warning) when none is idle. Never copies.
  engine::Ptr<engine::GameObject> NextAvailableObject();
  // Puts the object back when poolName is this pool's name; logs an error otherwise.
  void ReturnObjectToPool(const std::string& poolName, const engine::Ptr<engine::GameObject>& po);
  // Destroys every copy; the template stays as it is.
  void Clear();

  const std::optional<std::string>& Name() const { return Name_; }
  void SetName(std::optional<std::string> name) { Name_ = std::move(name); }

  int fitSize = 0;
  engine::Ptr<engine::GameObject> root;
  engine::Ptr<engine::GameObject> prefabGo;
  std::vector<engine::Ptr<engine::GameObject>> availables;    // a stack: the back is given out first
  std::vector<engine::Ptr<engine::GameObject>> allInstances;  // every live copy, not the template
  int count = 1;

 private:
  void Build(const engine::Ptr<engine::GameObject>& givenRoot, int initSize);
  void AddObjectToPool(const engine::Ptr<engine::GameObject>& go);
  engine::Ptr<engine::GameObject> NewObjectInstance();
  std::string NameText() const { return Name_.value_or(std::string()); }

  std::optional<std::string> Name_;
};

// A description of a pool; nothing in the framework reads it.
struct PoolInfo {
  std::string poolName;
  engine::Ptr<engine::GameObject> prefab;
  int poolSize = 0;
  bool fixedSize = false;
};

}  // namespace AppFramework
