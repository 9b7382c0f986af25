/*
 * Advances animation time by the engine's frame time and reports what that time passes. Animator
 * sends clip events as messages to its own game object. AnimationState keeps one entry per track
 * and raises listener events as entries start, complete and end; listeners may call back into it,
 * so the order of slot changes and events matters.
 */
#include "platform/engine/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"

namespace engine {

void Animator::Play() {
  playing_ = true;
  time_ = 0;
  // Events at time 0 are sent here because the first Update looks only at times greater than 0.
  for (auto& e : events)
    if (e.time <= 0) FireEvent(e);
}

void Animator::FireEvent(const AnimationEvent& e) {
  // The integer travels as text, so 7 arrives as "7". Without a game object the event is dropped.
  if (auto go = gameObject()) go->SendMessage(e.functionName, std::to_string(e.intParameter));
}

void Animator::Update() {
  if (!playing_) return;
  const float before = time_;
  time_ += static_cast<float>(Engine::Current().deltaTime());
  // The range excludes from and includes to, so an event on a frame boundary is sent once: at 0.5
  // it fires in the frame 0.4 to 0.5 and not in 0.5 to 0.6.
  auto fireBetween = [this](float from, float to) {
    auto list = events;  // a receiver may change the clip
    for (auto& e : list)
      if (e.time > from && e.time <= to) FireEvent(e);
  };
  // A clip whose length is not positive has no end: its time just runs on, and the fmod below
  // never divides by zero.
  if (time_ < length || length <= 0) {
    fireBetween(before, time_);
    return;
  }
  fireBetween(before, length);
  if (!loop) {
    playing_ = false;
    time_ = length;
    return;
  }
  time_ = std::fmod(time_ - length, length);
  // Starting below zero includes events at time 0 of the new loop. With length 1, a step from 0.9
  // to 1.2 first sends events up to 1, then sets the time to 0.2 and sends those from 0 to 0.2.
  fireBetween(-1.f, time_);
}

// ---- skeletal animation ----

std::shared_ptr<SkeletonAnimationClip> SkeletonData::AddAnimation(const std::string& name, float duration) {
  auto a = std::make_shared<SkeletonAnimationClip>(SkeletonAnimationClip{name, duration});
  animations.push_back(a);
  return a;
}

std::shared_ptr<SkeletonAnimationClip> SkeletonData::FindAnimation(const std::string& name) const {
  for (auto& a : animations)
    if (a && a->name == name) return a;
  return nullptr;
}

TrackEntryPtr AnimationState::SetAnimation(int track, const std::string& name, bool loop) {
  // A negative track or an unknown name returns before anything changes, so the current animation
  // keeps playing.
  if (track < 0) return nullptr;
  auto clip = data_ ? data_->FindAnimation(name) : nullptr;
  if (!clip) return nullptr;
  if (static_cast<size_t>(track) >= tracks_.size()) tracks_.resize(track + 1);
  // The old entry is still the current one while its Interrupt, End and Dispose listeners run;
  // Start follows once the new entry is in place.
  if (auto old = tracks_[track]) EndEntry(old, true);
  auto e = std::make_shared<TrackEntry>(TrackEntry{track, clip, loop, 0});
  tracks_[track] = e;
  Start.Invoke(e);
  return e;
}

TrackEntryPtr AnimationState::GetCurrent(int track) const {
  return track >= 0 && static_cast<size_t>(track) < tracks_.size() ? tracks_[track] : nullptr;
}

void AnimationState::EndEntry(const TrackEntryPtr& e, bool interrupted) {
  if (interrupted) Interrupt.Invoke(e);
  End.Invoke(e);
  Dispose.Invoke(e);
}

void AnimationState::ClearTrack(int track) {
  auto e = GetCurrent(track);
  if (!e) return;
  // Emptied before the listeners run, so a listener that clears this track again finds nothing and
  // the entry ends once.
  tracks_[track] = nullptr;
  EndEntry(e, false);
}

void AnimationState::ClearTracks() {
  for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) ClearTrack(i);
  tracks_.clear();
}

int AnimationState::trackCount() const {
  return static_cast<int>(std::count_if(tracks_.begin(), tracks_.end(), [](auto& e) { return e != nullptr; }));
}

// An event added to the state has to be added here and in listenerCount too, or its listeners
// would survive the clearing.
void AnimationState::ClearListeners() {
  Start.RemoveAllListeners();
  Interrupt.RemoveAllListeners();
  End.RemoveAllListeners();
  Dispose.RemoveAllListeners();
  Complete.RemoveAllListeners();
  EventRaised.RemoveAllListeners();
}

size_t AnimationState::listenerCount() const {
  return Start.listenerCount() + Interrupt.listenerCount() + End.listenerCount() + Dispose.listenerCount() +
         Complete.listenerCount() + EventRaised.listenerCount();
}

void AnimationState::Update(float dt) {
  auto tracks = tracks_;  // a listener may set or clear tracks
  for (auto& e : tracks) {
    if (!e || !e->animation) continue;
    const float d = e->animation->duration;
    const float before = e->trackTime;
    e->trackTime += dt;
    if (d <= 0) continue;
    // Complete once per play passed; a play that does not loop completes once and ends its track.
    if (!e->loop) {
      if (before < d && e->trackTime >= d) {
        Complete.Invoke(e);
        // A Complete listener may already have set another animation on this track; the check
        // keeps that new entry from being cleared.
        if (GetCurrent(e->trackIndex) == e) ClearTrack(e->trackIndex);
      }
      continue;
    }
    // trackTime is never wrapped, so whole plays are counted by division. With d = 0.5, going from
    // 0.4 to 1.1 gives 2 - 0 = 2 completions.
    const long long plays = static_cast<long long>(std::floor(e->trackTime / d)) -
                            static_cast<long long>(std::floor(before / d));
    // The cap bounds the work of one frame when the duration is tiny compared with the step.
    for (long long i = 0; i < plays && i < 1000; ++i) Complete.Invoke(e);
  }
}

float FrameTime() { return static_cast<float>(Engine::Current().deltaTime()); }

}  // namespace engine
