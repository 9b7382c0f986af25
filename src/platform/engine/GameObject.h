// Scene objects: a name, a transform, ordered children, components, an active flag.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {

class Component;
class Engine;

class GameObject : public Object {
 public:
  // Creates an object in the current engine's scene (under parent when given).
  static Ptr<GameObject> Create(const std::string& name, const Ptr<GameObject>& parent = {});
  // Finds an active object by name, or by a path of names "a/b/c" from a root.
  static Ptr<GameObject> Find(const std::string& nameOrPath);

  std::string TypeName() const override { return "GameObject"; }
  void Destroy() override;  // at the end of the frame, with its children and components

  // ---- hierarchy ----
  Ptr<GameObject> parent() const { return parent_; }
  void SetParent(const Ptr<GameObject>& parent);
  int childCount() const { return static_cast<int>(children_.size()); }
  Ptr<GameObject> GetChild(int index) const;
  std::vector<Ptr<GameObject>> children() const;
  // Child by name or by a relative path "a/b"; direct children first, like a transform lookup.
  Ptr<GameObject> FindChild(const std::string& path) const;
  // Depth-first search of all descendants by name.
  Ptr<GameObject> FindDescendant(const std::string& name) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  std::string Path() const;

  // ---- activity ----
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }
  void DontDestroyOnLoad() { dontDestroyOnLoad_ = true; }
  int layer = 0;
  std::string tag = "Untagged";

  // ---- transform ----
  Vec3 localPosition{};
  Vec3 localScale = Vec3::One();
  Vec3 localEulerAngles{};
  Vec3 lossyScale() const;
  // World position from the parents' positions and scales (the stand-in keeps no rotations).
  Vec3 position() const;
  void set_position(const Vec3& world);

  // ---- components ----
  template <class T, class... Args>
  Ptr<T> AddComponent(Args&&... args) {
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    Attach(c);
    return Ptr<T>(c);
  }
  Ptr<Component> AddComponentShared(const std::shared_ptr<Component>& c) {
    Attach(c);
    return Ptr<Component>(c);
  }
  template <class T>
  Ptr<T> GetComponent() const {
    for (auto& c : components_)
      if (auto t = std::dynamic_pointer_cast<T>(c); t && !t->IsDestroyed()) return Ptr<T>(t);
    return {};
  }
  template <class T>
  std::vector<Ptr<T>> GetComponents() const {
    std::vector<Ptr<T>> out;
    for (auto& c : components_)
      if (auto t = std::dynamic_pointer_cast<T>(c); t && !t->IsDestroyed()) out.emplace_back(t);
    return out;
  }
  // This object first, then descendants depth-first; inactive ones only when asked.
  template <class T>
  Ptr<T> GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return {};
    if (auto t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return {};
  }
  template <class T>
  std::vector<Ptr<T>> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<Ptr<T>> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  std::vector<Ptr<Component>> AllComponents() const;

  // Calls the named method on every component that handles it; false when none did.
  bool SendMessage(const std::string& method, const std::string& arg);

  // ---- internal ----
  void DetachComponent(Component* c);
  void DestroyTree();  // runs OnDisable/OnDestroy, marks everything destroyed
  void OnActiveChanged(bool nowActive);
  const std::vector<std::shared_ptr<GameObject>>& childList() const { return children_; }
  const std::vector<std::shared_ptr<Component>>& componentList() const { return components_; }
  bool destroyScheduled = false;

 private:
  template <class T>
  void CollectInChildren(std::vector<Ptr<T>>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& t : GetComponents<T>()) out.push_back(t);
    for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }
  void Attach(const std::shared_ptr<Component>& c);
  void RemoveChild(GameObject* child);

  Ptr<GameObject> parent_;
  std::vector<std::shared_ptr<GameObject>> children_;
  std::vector<std::shared_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool dontDestroyOnLoad_ = false;
};

}  // namespace engine
