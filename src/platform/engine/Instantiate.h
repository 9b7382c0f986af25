// Copies of scene objects: the object and its children with their names, flags, placement and the
// components the engine knows how to copy (their settings, not their listeners or script state).
// References to objects of the copied tree (a slider's fill, a scroll view's content) point into
// the copy.
// A component type without a copier is left out of the copy, with a warning naming it. The copy is
// built inactive and its components are created (Awake, OnEnable) once the whole tree is there.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace engine {

class ComponentCopier {
 public:
  using Copy = std::function<void(const Component& from, GameObject& to)>;
  // Copies T's settings with fn(from, to) where `to` is a new T on the copy.
  template <class T>
  static void Register(std::function<void(const T& from, T& to)> fn) {
    Add(typeid(T).name(), [fn](const Component& from, GameObject& go) {
      auto to = go.AddComponent<T>();
      fn(static_cast<const T&>(from), *to);
    });
  }
  static void Add(const std::string& typeName, Copy fn);
  static const Copy* Find(const Component& c);

  // For references to objects: inside a copy, the copy of an object of the copied tree (other
  // objects, and everything outside a copy, map to themselves). Only complete once the whole tree
  // is there, so copiers read it in a fix queued with AfterTree.
  static Ptr<GameObject> CopyOf(const Ptr<GameObject>& original);
  // Runs fn once the whole tree is copied, before the copy's components are created; outside a
  // copy, at once.
  static void AfterTree(std::function<void()> fn);
};

// A copy of original under parent (a root when parent is empty); empty when original is not alive.
Ptr<GameObject> Instantiate(const Ptr<GameObject>& original, const Ptr<GameObject>& parent = {});

}  // namespace engine
