#include "services/SceneObjects_wrap.h"

#include <string>

#include "platform/engine/Audio.h"
#include "platform/engine/GameObject.h"
#include "platform/lua/Binder.h"

namespace AppFramework {

namespace {
std::string Name(const engine::GameObject& go) { return go.name(); }
void SetName(engine::GameObject& go, std::string name) { go.set_name(std::move(name)); }
bool ActiveSelf(const engine::GameObject& go) { return go.activeSelf(); }
bool ActiveInHierarchy(const engine::GameObject& go) { return go.activeInHierarchy(); }
void SetActive(engine::GameObject& go, bool on) { go.SetActive(on); }
engine::Ptr<engine::GameObject> Parent(const engine::GameObject& go) { return go.parent(); }
void DestroyObject(engine::GameObject& go) { go.Destroy(); }
engine::Ptr<engine::GameObject> Find(const std::string& name) { return engine::GameObject::Find(name); }
engine::Ptr<engine::GameObject> Create(const std::string& name) { return engine::GameObject::Create(name); }

std::string ClipName(const engine::AudioClip& c) { return c.name(); }
float ClipLength(const engine::AudioClip& c) { return c.length(); }
std::string SpriteName(const engine::Sprite& s) { return s.name(); }

// Another library may have bound the class in this state already.
template <class T>
bool Registered(lua_State* L) {
  if (!luab::detail::PushMetatable(L, &luab::InfoOf<T>())) return false;
  lua_pop(L, 1);
  return true;
}
}  // namespace

void Register_SceneObjects(lua_State* L) {
  if (!Registered<engine::Sprite>(L))
    luab::Class<engine::Sprite>(L, "Engine.Sprite", luab::Expose::PathOnly).Property<&SpriteName>("name");
  if (!Registered<engine::AudioClip>(L))
    luab::Class<engine::AudioClip>(L, "Engine.AudioClip", luab::Expose::PathOnly)
        .Property<&ClipName>("name")
        .Property<&ClipLength>("length");
  if (Registered<engine::GameObject>(L)) return;
  luab::Class<engine::GameObject>(L, "Engine.GameObject", luab::Expose::PathOnly)
      .Property<&Name, &SetName>("name")
      .Property<&ActiveSelf>("activeSelf")
      .Property<&ActiveInHierarchy>("activeInHierarchy")
      .Property<&Parent>("parent")
      .Method<&SetActive>("SetActive")
      .Method<&DestroyObject>("Destroy")
      .Static<&Find>("Find")
      .Static<&Create>("New");
}

}  // namespace AppFramework
