#include "platform/engine/Instantiate.h"

#include <map>
#include <mutex>
#include <typeindex>
#include <vector>

#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace engine {

namespace {

std::mutex& CopiersMutex() {
  static std::mutex m;
  return m;
}
std::map<std::type_index, ComponentCopies::Copier>& Copiers() {
  static std::map<std::type_index, ComponentCopies::Copier> m;
  return m;
}

// The engine's own copyable components.
const bool kEngineCopies = ComponentCopies::Register<AudioSource>() && ComponentCopies::Register<AudioListener>();

// The template's tree as it was before any copy was added to it (the parent may lie inside it).
struct Node {
  std::shared_ptr<GameObject> go;
  std::vector<std::shared_ptr<Component>> components;
  std::vector<Node> children;
};

Node Snapshot(const std::shared_ptr<GameObject>& go) {
  Node n{go, {}, {}};
  for (auto& c : go->componentList())
    if (!c->IsDestroyed()) n.components.push_back(c);
  for (auto& ch : go->childList())
    if (!ch->IsDestroyed() && !ch->destroyScheduled) n.children.push_back(Snapshot(ch));
  return n;
}

// Builds the copy inactive, so nothing is created before the whole tree is there.
Ptr<GameObject> Build(const Node& n, const std::string& name, const Ptr<GameObject>& parent) {
  auto copy = Engine::Current().CreateObject(name, parent);
  copy->SetActive(false);
  copy->layer = n.go->layer;
  copy->tag = n.go->tag;
  copy->localPosition = n.go->localPosition;
  copy->localScale = n.go->localScale;
  copy->localEulerAngles = n.go->localEulerAngles;
  for (auto& c : n.components) {
    if (auto dup = ComponentCopies::Copy(*c)) {
      copy->AddComponentShared(dup);
    } else {
      Log::Warning("Instantiate: " + c->TypeName() + " on " + n.go->name() + " cannot be copied; left out");
    }
  }
  for (auto& ch : n.children) {
    auto child = Build(ch, ch.go->name(), copy);
    if (ch.go->activeSelf()) child->SetActive(true);
  }
  return copy;
}

}  // namespace

void ComponentCopies::Add(const std::type_info& type, Copier copier) {
  std::lock_guard lock(CopiersMutex());
  Copiers()[std::type_index(type)] = std::move(copier);
}

std::shared_ptr<Component> ComponentCopies::Copy(const Component& c) {
  (void)kEngineCopies;
  Copier copier;
  {
    std::lock_guard lock(CopiersMutex());
    auto it = Copiers().find(std::type_index(typeid(c)));
    if (it == Copiers().end()) return nullptr;
    copier = it->second;
  }
  return copier(c);
}

Ptr<GameObject> Instantiate(const Ptr<GameObject>& original, const Ptr<GameObject>& parent) {
  if (!original) {
    Log::Error("Instantiate: the object to copy is missing or destroyed");
    return {};
  }
  if (!parent.IsNull() && !parent) {
    Log::Error("Instantiate: the parent of the copy of " + original->name() + " is destroyed");
    return {};
  }
  const Node tree = Snapshot(original.shared());
  auto copy = Build(tree, original->name() + "(Clone)", parent);
  if (original->activeSelf()) copy->SetActive(true);
  return copy;
}

}  // namespace engine
