#include "services/SceneObjects_wrap.h"

#include "platform/engine/Assets.h"
#include "platform/engine/bundle/BundleAssets.h"
#include "platform/lua/Binder.h"
#include "platform/lua/EngineClasses.h"

namespace AppFramework {

namespace {
float ClipLength(const engine::AudioClip& c) { return c.length(); }

template <class T>
bool Registered(lua_State* L) {
  if (!luab::detail::PushMetatable(L, &luab::InfoOf<T>())) return false;
  lua_pop(L, 1);
  return true;
}
}  // namespace

void Register_SceneObjects(lua_State* L) {
  if (!Registered<engine::GameObject>(L)) luab::RegisterEngineClasses(L);
  if (!Registered<engine::Sprite>(L))
    luab::Class<engine::Sprite>(L, "Engine.Sprite", luab::Expose::PathOnly).Base<engine::Object>();
  if (!Registered<engine::AudioClip>(L))
    luab::Class<engine::AudioClip>(L, "Engine.AudioClip", luab::Expose::PathOnly)
        .Base<engine::Object>()
        .Property<&ClipLength>("length");
}

}  // namespace AppFramework
