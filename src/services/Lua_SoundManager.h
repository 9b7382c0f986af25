// Background music with fades, voice lines on one hero channel, and pooled sound effects, every
// clip out of a resource bundle ("Audio/Music/<name>", "Audio/Hero/<name>", "Audio/Sound/<name>").
//
//   mgr->PlayMusic("battle");              // fade out, unload the old clip, fade in the new one
//   mgr->PlaySound("click", false, "tap"); // "tap" is tried once when "click" has no clip
//
// Every audio source sits on the scene object "Group_AudioListener" (the manager's own object
// when the scene lacks it, with a warning). Effect and hero clips are cached by the name the
// script passed, empty answers included; music clips never are. A change of music empties the
// cache unless the stored integer "pwlotrxignoreclearsound" is 1. No call reports a failure.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/MVC_Manager.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Routine.h"
#include "platform/lua/LuaApi.h"

namespace AppFramework {

class Lua_SoundManager : public MVC_Manager {
 public:
  std::string TypeName() const override { return "Lua_SoundManager"; }

  // The manager created last.
  static engine::Ptr<Lua_SoundManager> Instance;

  void PlayMusic(const std::string& name);
  void PlayHeroSound(const std::string& name);
  void PlaySound(const std::string& name, bool timeScale = false, const std::optional<std::string>& spare = {});
  // Stops the effect channels playing the clip cached under name; music and hero are untouched.
  void Stop(const std::string& name);
  // Unloads and forgets every cached clip.
  void ClearSound();
  // Starts the music switch with a clip the caller holds.
  void _PlayMusic(const engine::Ptr<engine::AudioClip>& clip);
  // The music switch, not started: fade out, unload the old clip, play the new one, fade in.
  engine::Routine _IEPlayMusic(engine::Ptr<engine::AudioClip> clip);

  float MusicVolume() const { return m_musicVolume; }
  // Applies to the music source at once; a fade under way overrides it on its next step.
  void SetMusicVolume(float v);
  // Applies from the next play.
  float SoundVolume = 0.5f;

  // ---- state, for the client's report and tests ----
  const std::string& CurrentMusic() const { return m_curMusic; }
  const engine::Ptr<engine::AudioSource>& MusicSource() const { return m_musicSource; }
  const engine::Ptr<engine::AudioSource>& HeroSource() const { return _heroSource; }
  const std::vector<engine::Ptr<engine::AudioSource>>& SoundSources() const { return m_soundSources; }
  const std::map<std::string, engine::Ptr<engine::AudioClip>>& ClipCache() const { return m_clipDict; }

  // Seconds of scaled game time a fade lasts.
  static constexpr double kFadeSeconds = 0.4;

 protected:
  void Awake() override;

 private:
  void _PlayHeroSound(const engine::Ptr<engine::AudioClip>& clip);
  void _PlaySound(const engine::Ptr<engine::AudioClip>& clip, bool timeScale);
  engine::Routine _MusicToVolume(float targetVolumn);
  engine::Ptr<engine::AudioSource> AddSource();
  static void UnloadClip(const engine::Ptr<engine::AudioClip>& clip);

  engine::Ptr<engine::GameObject> m_groupListener;
  std::map<std::string, engine::Ptr<engine::AudioClip>> m_clipDict;
  std::string m_curMusic;
  engine::Ptr<engine::AudioSource> m_musicSource;
  std::vector<engine::Ptr<engine::AudioSource>> m_soundSources;
  float m_musicVolume = 0.5f;
  engine::Ptr<engine::AudioSource> _heroSource;
};

// Script-facing registration (Lua_SoundManager_wrap.cpp).
void Register_Lua_SoundManager(lua_State* L);

}  // namespace AppFramework
