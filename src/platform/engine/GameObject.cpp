/*
 * Keeps the scene tree and passes changes of activity and destruction down through it. A parent
 * holds its children in sibling order while each child points back, so SetParent and DestroyTree
 * update both sides. SetActive, SetParent and Attach lead to the components' awake and enable
 * steps. Loops that call into components or destroy children run over copies of the lists, because
 * that code may change them.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace engine {

Ptr<GameObject> GameObject::Create(const std::string& name, const Ptr<GameObject>& parent) {
  return Engine::Current().CreateObject(name, parent);
}

Ptr<GameObject> GameObject::Find(const std::string& nameOrPath) { return Engine::Current().Find(nameOrPath); }

void GameObject::Destroy() {
  // A second call before the object is gone does nothing, so it is scheduled once.
  if (IsDestroyed() || destroyScheduled) return;
  destroyScheduled = true;
  if (auto* e = Engine::TryCurrent()) {
    e->ScheduleDestroy(shared_from_this());
  } else {
    // With no engine there is no later point to wait for, so the tree goes down at once.
    DestroyTree();
  }
}

void GameObject::SetParent(const Ptr<GameObject>& parent) {
  if (parent.get() == parent_.get()) return;
  // The walk starts at the new parent itself, so making an object its own child is refused as
  // well.
  for (auto p = parent; p; p = p->parent()) {
    if (p.get() == this) {
      Log::Error("SetParent: " + name() + " cannot become a child of its own descendant");
      return;
    }
  }
  bool wasActive = activeInHierarchy();
  // Holds the object alive between leaving the old list and entering the new one.
  auto self = std::static_pointer_cast<GameObject>(shared_from_this());
  if (parent_) {
    parent_->RemoveChild(this);
  } else if (auto* e = Engine::TryCurrent()) {
    e->RemoveRoot(this);
  }
  // The local transform is left as it is, so the world position can change with the parent.
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(self);
  } else if (auto* e = Engine::TryCurrent()) {
    e->AddRoot(self);
  }
  bool nowActive = activeInHierarchy();
  // Moving an active object under an inactive parent changes its effective state though its own
  // flag stays the same, so its components must be told.
  if (wasActive != nowActive) OnActiveChanged(nowActive);
}

// Changes only the list; the child's parent_ is left to the caller.
void GameObject::RemoveChild(GameObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
  if (it != children_.end()) children_.erase(it);
}

Ptr<GameObject> GameObject::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return {};
  return Ptr<GameObject>(children_[index]);
}

std::vector<Ptr<GameObject>> GameObject::children() const {
  std::vector<Ptr<GameObject>> out;
  for (auto& c : children_) out.emplace_back(c);
  return out;
}

Ptr<GameObject> GameObject::FindChild(const std::string& path) const {
  if (path.empty()) return {};
  auto slash = path.find('/');
  std::string first = path.substr(0, slash);
  // For "a/b/c" first is "a" and the child searches for "b/c". If one child named "a" has no such
  // path, the next one with that name is tried.
  for (auto& c : children_) {
    if (c->IsDestroyed() || c->name() != first) continue;
    if (slash == std::string::npos) return Ptr<GameObject>(c);
    if (auto found = c->FindChild(path.substr(slash + 1))) return found;
  }
  return {};
}

Ptr<GameObject> GameObject::FindDescendant(const std::string& n) const {
  for (auto& c : children_) {
    if (c->IsDestroyed()) continue;
    if (c->name() == n) return Ptr<GameObject>(c);
    // A match deep under an earlier child wins over a direct child that comes later.
    if (auto found = c->FindDescendant(n)) return found;
  }
  return {};
}

int GameObject::GetSiblingIndex() const {
  // A root has no sibling list here and reports 0.
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  for (size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == this) return static_cast<int>(i);
  return 0;
}

void GameObject::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  auto it = std::find_if(sib.begin(), sib.end(), [&](auto& c) { return c.get() == this; });
  if (it == sib.end()) return;
  auto self = *it;
  sib.erase(it);
  // Clamped after the removal, so index is the final place: moving A to 2 in [A, B, C] leaves [B,
  // C], then gives [B, C, A].
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, self);
}

// The large index is clamped to the end of the list.
void GameObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

std::string GameObject::Path() const { return parent_ ? parent_->Path() + "/" + name() : name(); }

bool GameObject::activeInHierarchy() const {
  if (!activeSelf_ || IsDestroyed()) return false;
  return parent_.IsNull() || parent_->activeInHierarchy();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Under an inactive parent both values are false: the flag is stored, and the components hear
  // nothing until the parent becomes active.
  bool was = activeInHierarchy();
  activeSelf_ = active;
  bool now = activeInHierarchy();
  if (was != now) OnActiveChanged(now);
}

void GameObject::OnActiveChanged(bool nowActive) {
  // Copies: callbacks may add components or children.
  auto comps = components_;
  for (auto& c : comps) {
    if (c->IsDestroyed()) continue;
    // The awake step comes before the enabled state is refreshed, as in Attach.
    if (nowActive) c->RunAwakeIfActive();
    if (!nowActive) c->StopAllCoroutines();  // deactivation stops an object's routines
    c->RefreshEnabled();
  }
  auto kids = children_;
  for (auto& ch : kids)
    if (ch->activeSelf_ && !ch->IsDestroyed()) ch->OnActiveChanged(nowActive);
}

Vec3 GameObject::lossyScale() const {
  Vec3 s = localScale;
  if (parent_) {
    Vec3 p = parent_->lossyScale();
    s = {s.x * p.x, s.y * p.y, s.z * p.z};
  }
  return s;
}

Vec3 GameObject::position() const {
  if (!parent_) return localPosition;
  const Vec3 base = parent_->position();
  const Vec3 scale = parent_->lossyScale();
  // With the parent at x 10 and scale 2, local x 3 gives 10 + 3 * 2 = 16.
  return {base.x + localPosition.x * scale.x, base.y + localPosition.y * scale.y, base.z + localPosition.z * scale.z};
}

void GameObject::set_position(const Vec3& world) {
  if (!parent_) {
    localPosition = world;
    return;
  }
  const Vec3 base = parent_->position();
  const Vec3 scale = parent_->lossyScale();
  // The reverse of position(): world 16 gives (16 - 10) / 2 = 3. An axis with scale 0 has no
  // reverse and gets 0, which avoids a division by zero.
  auto local = [](float w, float b, float s) { return s != 0 ? (w - b) / s : 0.f; };
  localPosition = {local(world.x, base.x, scale.x), local(world.y, base.y, scale.y), local(world.z, base.z, scale.z)};
}

std::vector<Ptr<Component>> GameObject::AllComponents() const {
  std::vector<Ptr<Component>> out;
  for (auto& c : components_)
    if (!c->IsDestroyed()) out.emplace_back(c);
  return out;
}

bool GameObject::SendMessage(const std::string& method, const std::string& arg) {
  bool handled = false;
  auto comps = components_;
  // Does not stop at the first component that handles the message.
  for (auto& c : comps)
    if (!c->IsDestroyed() && c->HandleMessage(method, arg)) handled = true;
  return handled;
}

void GameObject::Attach(const std::shared_ptr<Component>& c) {
  if (IsDestroyed()) {
    Log::Error("AddComponent on destroyed object " + name());
    return;
  }
  // The component knows its object and is listed and registered before its awake step runs, so
  // that code can already find it.
  c->AttachTo(Ptr<GameObject>(std::static_pointer_cast<GameObject>(shared_from_this())));
  components_.push_back(c);
  if (auto* e = Engine::TryCurrent()) e->RegisterComponent(c);
  // The creation step runs inside the call that adds the component.
  c->RunAwakeIfActive();
  c->RefreshEnabled();
}

// Only takes the component off the list; its destroy step is not run here.
void GameObject::DetachComponent(Component* c) {
  auto it = std::find_if(components_.begin(), components_.end(), [&](auto& x) { return x.get() == c; });
  if (it != components_.end()) components_.erase(it);
}

// Components go first, then children, and the object is marked last. Each child therefore still
// sees an undestroyed parent and removes itself from children_; the copy in kids keeps it alive
// meanwhile. A repeated call returns at once.
void GameObject::DestroyTree() {
  if (IsDestroyed()) return;
  auto comps = components_;
  for (auto& c : comps) c->RunDestroy();
  auto kids = children_;
  for (auto& ch : kids) ch->DestroyTree();
  MarkDestroyed();
  components_.clear();
  children_.clear();
  if (parent_ && !parent_->IsDestroyed()) parent_->RemoveChild(this);
  parent_.reset();
}

}  // namespace engine
