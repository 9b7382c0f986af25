/*
 * Loads sound clips from bundles on request and plays them on audio sources attached to one
 * carrier object. A play method asks for a load only when it needs one, and the answer, if the
 * manager still lives, normally goes to the matching underscore method. Hero and effect clips
 * share m_clipDict, so a name found there skips the load, while music runs through a coroutine
 * that fades out, swaps the clip and fades in. Awake must come first, since it creates the music
 * source; hero and effect sources are made on demand.
 */
#include "services/Lua_SoundManager.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SettingsStore.h"
#include "script_host/LuaBinder.h"
#include "services/ResourceManager.h"

namespace AppFramework {

namespace {
const bool kBindingAdded = (LuaBinder::Add("AppFramework.Lua_SoundManager", &Register_Lua_SoundManager), true);
constexpr const char* kIgnoreClearKey = "pwlotrxignoreclearsound";
}  // namespace

engine::Ptr<Lua_SoundManager> Lua_SoundManager::Instance;

void Lua_SoundManager::Awake() {
  (void)kBindingAdded;
  Instance = Self<Lua_SoundManager>();
  m_groupListener = engine::GameObject::Find("Group_AudioListener");
  if (!m_groupListener) {
    engine::Log::Warning("Lua_SoundManager: no Group_AudioListener in the scene; the sources go on " +
                         gameObject()->name());
    m_groupListener = gameObject();
  }
  if (!m_musicSource) {
    m_musicSource = m_groupListener->AddComponent<engine::AudioSource>();
    m_musicSource->loop = true;
  }
}

engine::Ptr<engine::AudioSource> Lua_SoundManager::AddSource() {
  auto carrier = m_groupListener ? m_groupListener : gameObject();
  return carrier->AddComponent<engine::AudioSource>();
}

void Lua_SoundManager::UnloadClip(const engine::Ptr<engine::AudioClip>& clip) {
  if (clip) clip->Destroy();
}

void Lua_SoundManager::SetMusicVolume(float v) {
  // Stored even when there is no source, because the next fade-in aims at this value.
  m_musicVolume = v;
  if (m_musicSource) m_musicSource->set_volume(v);
}

void Lua_SoundManager::PlayMusic(const std::string& name) {
  if (name == m_curMusic) return;
  if (engine::PlayerPrefs::HasKey(kIgnoreClearKey) && engine::PlayerPrefs::GetInt(kIgnoreClearKey) == 1) {
    engine::Log::Info(kIgnoreClearKey);
  } else {
    ClearSound();
  }
  // Set before the load is answered, so a repeated request for the same name in the meantime
  // returns at the top instead of starting a second switch.
  m_curMusic = name;
  auto res = ResManager();
  if (!res) return;
  const std::string bundle = "Audio/Music/" + name;
  auto self = Self<Lua_SoundManager>();
  res->LoadAsync<engine::AudioClip>(bundle, [self, bundle](engine::Ptr<engine::AudioClip> clip) {
    if (!self) return;
    if (auto r = self->ResManager()) r->Unload(bundle, false);
    self->_PlayMusic(clip);
  });
}

void Lua_SoundManager::_PlayMusic(const engine::Ptr<engine::AudioClip>& clip) { StartCoroutine(_IEPlayMusic(clip)); }

// The clip is taken by value so that the coroutine frame holds its own pointer across the
// suspensions; a reference could outlive its argument.
engine::Routine Lua_SoundManager::_IEPlayMusic(engine::Ptr<engine::AudioClip> clip) {
  // Named routines: GCC mishandles temporaries inside co_await.
  engine::Routine fadeOut = _MusicToVolume(0.f);
  co_await std::move(fadeOut);
  // The old clip is destroyed only after the fade-out, because the source has been playing it
  // until now.
  if (!m_musicSource.IsNull() && m_musicSource->clip) UnloadClip(m_musicSource->clip);
  if (m_musicSource) {
    m_musicSource->clip = clip;
    m_musicSource->Play();
  }
  // m_musicVolume is read after the fade-out, so a volume set during that fade is the one reached.
  engine::Routine fadeIn = _MusicToVolume(m_musicVolume);
  co_await std::move(fadeIn);
}

engine::Routine Lua_SoundManager::_MusicToVolume(float targetVolumn) {
  auto source = m_musicSource;
  if (!source) co_return;
  const float startV = source->volume();
  double elapsed = 0;
  for (;;) {
    // The frame's time is added before the first step, so the volume moves at once. Going from 0.5
    // to 0 in frames of 0.1 s, t is 0.1 / 0.4 = 0.25 and the volume 0.375 after the first step,
    // then 0.25 after the second.
    elapsed += engine::Time::deltaTime();
    const double t = std::clamp(elapsed / kFadeSeconds, 0.0, 1.0);
    source->set_volume(static_cast<float>(startV + (targetVolumn - startV) * t));
    // The time being up ends the fade too: a target outside 0..1 is never read back.
    if (source->volume() == targetVolumn || t >= 1.0) co_return;
    co_await engine::NextFrame{};
    if (!source) co_return;
  }
}

void Lua_SoundManager::PlayHeroSound(const std::string& name) {
  if (auto cached = m_clipDict.find(name); cached != m_clipDict.end()) {
    _PlayHeroSound(cached->second);
    return;
  }
  auto res = ResManager();
  if (!res) return;
  const std::string bundle = "Audio/Hero/" + name;
  auto self = Self<Lua_SoundManager>();
  res->LoadAsync<engine::AudioClip>(bundle, [self, bundle, name](engine::Ptr<engine::AudioClip> clip) {
    if (!self) return;
    if (auto r = self->ResManager()) r->Unload(bundle, false);
    // Two requests made before the first answer both load. The later answer keeps the cached clip
    // and plays it again, whereas in PlaySound a late duplicate plays nothing.
    if (self->m_clipDict.count(name)) {
      engine::Log::Info("已经加载过音效了" + name);
    } else {
      self->m_clipDict[name] = clip;
    }
    self->_PlayHeroSound(self->m_clipDict[name]);
  });
}

void Lua_SoundManager::_PlayHeroSound(const engine::Ptr<engine::AudioClip>& clip) {
  if (!_heroSource) _heroSource = AddSource();
  _heroSource->clip = clip;
  _heroSource->Play();
  _heroSource->set_volume(SoundVolume);
}

void Lua_SoundManager::PlaySound(const std::string& name, bool timeScale, const std::optional<std::string>& spare) {
  if (auto cached = m_clipDict.find(name); cached != m_clipDict.end()) {
    // A failed load without a spare leaves an empty entry. Dropping it keeps this call silent but
    // lets the next one load again.
    if (!cached->second) {
      engine::Log::Info("音效丢失：" + name);
      m_clipDict.erase(cached);
      return;
    }
    _PlaySound(cached->second, timeScale);
    return;
  }
  auto res = ResManager();
  if (!res) return;
  const std::string bundle = "Audio/Sound/" + name;
  auto self = Self<Lua_SoundManager>();
  res->LoadAsync<engine::AudioClip>(bundle, [self, bundle, name, timeScale, spare](engine::Ptr<engine::AudioClip> clip) {
    if (!self) return;
    if (!clip && spare) {
      engine::Log::Info("找不到音效:" + name + ":" + *spare);
      // No spare is passed on, so the retry cannot chain further, even when the spare is the same
      // name.
      self->PlaySound(*spare, timeScale);
      return;
    }
    if (auto r = self->ResManager()) r->Unload(bundle, false);
    if (self->m_clipDict.count(name)) {
      engine::Log::Info("已经加载过音效了" + name);
      return;
    }
    self->m_clipDict[name] = clip;
    self->_PlaySound(clip, timeScale);
  });
}

void Lua_SoundManager::_PlaySound(const engine::Ptr<engine::AudioClip>& clip, bool timeScale) {
  engine::Ptr<engine::AudioSource> source;
  // The first idle source is reused and a new one is added only when all are busy, so three
  // overlapping effects need three sources.
  for (auto& s : m_soundSources)
    if (s && !s->isPlaying()) {
      source = s;
      break;
    }
  if (!source) {
    source = AddSource();
    m_soundSources.push_back(source);
  }
  // Set on each play because the source is reused: without the 1, an earlier scaled pitch would
  // stay on it.
  source->set_pitch(timeScale ? engine::Engine::Current().timeScale() : 1.f);
  // PlayOneShot gets the clip as an argument; the field is set as well because Stop finds the
  // channel by comparing it.
  source->clip = clip;
  source->PlayOneShot(clip, SoundVolume);
}

void Lua_SoundManager::Stop(const std::string& name) {
  auto cached = m_clipDict.find(name);
  if (cached == m_clipDict.end()) return;
  for (auto& s : m_soundSources)
    if (s && s->clip == cached->second) s->Stop();
}

void Lua_SoundManager::ClearSound() {
  engine::Log::Info("------ClearSound------");
  for (auto& [name, clip] : m_clipDict) {
    if (!clip) continue;
    engine::Log::Info("ClearSound:" + name);
    UnloadClip(clip);
  }
  m_clipDict.clear();
}

}  // namespace AppFramework
