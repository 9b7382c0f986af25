/*
 * Plays clips on the engine's unscaled clock without producing sound. Advance moves the source's
 * own clip and its one-shots by the time since the last call, and both play calls run it first so
 * that earlier time is not charged to a new clip.
 */
#include "platform/engine/Audio.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"

namespace engine {

namespace {
double Now() {
  auto* e = Engine::TryCurrent();
  return e ? e->unscaledTime() : 0;
}
}  // namespace

void AudioSource::Play() {
  Advance();
  position_ = 0;
  playing_ = static_cast<bool>(clip);
}

void AudioSource::PlayOneShot(const Ptr<AudioClip>& oneShot, float volumeScale) {
  Advance();
  if (!oneShot) return;
  // The volume is fixed at this moment: 0.5 times a scale of 0.5 stays 0.25 even if the source's
  // volume changes later.
  oneShots_.push_back({oneShot, Clamp01(volume_ * volumeScale), 0});
}

void AudioSource::Stop() {
  playing_ = false;
  position_ = 0;
  oneShots_.clear();
}

bool AudioSource::isPlaying() const {
  if (playing_ && clip) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(), [](const OneShot& s) { return s.clip.Alive(); });
}

void AudioSource::Update() { Advance(); }

void AudioSource::Advance() {
  const double now = Now();
  // A negative lastTime_ means no earlier advance, so the first call only sets the starting point.
  const double step = lastTime_ < 0 ? 0 : (now - lastTime_) * pitch_;
  lastTime_ = now;
  if (playing_) {
    if (!clip) {
      playing_ = false;
      position_ = 0;
    } else if (step > 0) {
      const double length = clip->length();
      position_ += step;
      if (position_ >= length) {
        if (loop && length > 0) {
          // Keeps the overshoot: a 10 second clip at 9.9 advanced by 0.3 continues at 0.2.
          position_ = std::fmod(position_, length);
        } else {
          playing_ = false;
          position_ = 0;
        }
      }
    }
  }
  for (auto& s : oneShots_) s.position += step;
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                 [](const OneShot& s) { return !s.clip || s.position >= s.clip->length(); }),
                  oneShots_.end());
}

}  // namespace engine
