// Audio sources and the listening point as engine state. There is no audio device: a source holds
// its clip, volume, pitch and loop flag, and plays on the engine clock, so tests read what is heard.
//
//   auto src = listenerObject->AddComponent<engine::AudioSource>();
//   src->clip = clip; src->loop = true; src->Play();
//   src->PlayOneShot(effect, 0.5f);   // beside the clip, at that volume
//
// Playback advances each frame by the unscaled frame time times the pitch (a pitch of 0 holds it).
// A clip that is not looping stops at its length; a clip destroyed while it plays stops at once.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/bundle/BundleAssets.h"

namespace engine {

// The scene's listening point; a marker the scene's audio object carries.
class AudioListener : public Component {
 public:
  std::string TypeName() const override { return "AudioListener"; }
};

class AudioSource : public Component {
 public:
  std::string TypeName() const override { return "AudioSource"; }

  Ptr<AudioClip> clip;
  bool loop = false;

  float volume() const { return volume_; }
  void set_volume(float v) { volume_ = Clamp01(v); }
  float pitch() const { return pitch_; }
  void set_pitch(float p) { pitch_ = p < 0 ? 0 : p; }

  // Plays `clip` from its start (again, when it already plays). Nothing without a live clip.
  void Play();
  // Plays a clip once beside the source's own clip, at volume × volumeScale; Stop ends it too.
  void PlayOneShot(const Ptr<AudioClip>& oneShot, float volumeScale = 1.f);
  void Stop();
  // The clip or a one-shot is sounding.
  bool isPlaying() const;
  // Seconds into the source's own clip.
  float time() const { return static_cast<float>(position_); }

  struct OneShot {
    Ptr<AudioClip> clip;
    float volume = 1.f;
    double position = 0;
  };
  const std::vector<OneShot>& oneShots() const { return oneShots_; }

  void Update() override;
  void OnDisable() override { Stop(); }

 private:
  float volume_ = 1.f;
  float pitch_ = 1.f;
  bool playing_ = false;
  double position_ = 0;
  double lastTime_ = -1;  // unscaled engine time of the last advance
  std::vector<OneShot> oneShots_;
  void Advance();
};

}  // namespace engine
