// Lua_SoundManager for the scripts: PlayMusic, PlayHeroSound, PlaySound (1 to 3 arguments), Stop,
// ClearSound, _PlayMusic, the MusicVolume and SoundVolume properties and the static Instance.
// _IEPlayMusic stays native: the scripts' StartCoroutine runs script functions, and a native
// routine has no script form to hand them.
#include <optional>
#include <string>

#include "platform/lua/Binder.h"
#include "services/Lua_SoundManager.h"
#include "services/SceneObjects_wrap.h"

namespace AppFramework {

namespace {
void PlaySoundScript(Lua_SoundManager& m, const std::string& name, std::optional<bool> timeScale,
                     std::optional<std::string> spare) {
  m.PlaySound(name, timeScale.value_or(false), spare);
}
void PlayMusic(Lua_SoundManager& m, const std::string& name) { m.PlayMusic(name); }
void PlayHero(Lua_SoundManager& m, const std::string& name) { m.PlayHeroSound(name); }
void StopScript(Lua_SoundManager& m, const std::string& name) { m.Stop(name); }
void Clear(Lua_SoundManager& m) { m.ClearSound(); }
void PlayClip(Lua_SoundManager& m, engine::Ptr<engine::AudioClip> clip) { m._PlayMusic(clip); }
float GetMusicVolume(const Lua_SoundManager& m) { return m.MusicVolume(); }
void SetMusicVolume(Lua_SoundManager& m, float v) { m.SetMusicVolume(v); }
float GetSoundVolume(const Lua_SoundManager& m) { return m.SoundVolume; }
void SetSoundVolume(Lua_SoundManager& m, float v) { m.SoundVolume = v; }
engine::Ptr<Lua_SoundManager> GetInstance() { return Lua_SoundManager::Instance; }
void SetInstance(engine::Ptr<Lua_SoundManager> m) { Lua_SoundManager::Instance = std::move(m); }
}  // namespace

void Register_Lua_SoundManager(lua_State* L) {
  Register_SceneObjects(L);
  luab::Class<Lua_SoundManager>(L, "AppFramework.Lua_SoundManager")
      .Method<&PlayMusic>("PlayMusic")
      .Method<&PlayHero>("PlayHeroSound")
      .Method<&PlaySoundScript>("PlaySound")
      .Method<&StopScript>("Stop")
      .Method<&Clear>("ClearSound")
      .Method<&PlayClip>("_PlayMusic")
      .Property<&GetMusicVolume, &SetMusicVolume>("MusicVolume")
      .Property<&GetSoundVolume, &SetSoundVolume>("SoundVolume")
      .StaticProperty<&GetInstance, &SetInstance>("Instance");
}

}  // namespace AppFramework
