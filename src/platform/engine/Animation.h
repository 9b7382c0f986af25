// Animation stand-ins: an animation controller that plays a clip's timed events, and the skeletal
// animation components (skeleton data with named animations, an animation state with tracks and
// event listeners). Nothing is drawn; time, tracks and events are what the code above reads.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ui/Event.h"
#include "platform/engine/ui/Widgets.h"

namespace engine {

// One timed event of a clip: at `time` seconds the named method receives the integer (by message).
struct AnimationEvent {
  std::string functionName;
  int intParameter = 0;
  float time = 0;
};

// The animation controller of an object. Playing a clip of `length` seconds sends each of its
// events, once, when the clip's time passes it; a looping clip sends them again each loop.
class Animator : public Component {
 public:
  std::string TypeName() const override { return "Animator"; }
  float length = 1;
  bool loop = false;
  std::vector<AnimationEvent> events;
  void Play();
  void Stop() { playing_ = false; }
  bool playing() const { return playing_; }
  float clipTime() const { return time_; }
  // Sends one event now, as the clip would (the method gets the integer as its message text).
  void FireEvent(const AnimationEvent& e);
  void Update() override;

 private:
  bool playing_ = false;
  float time_ = 0;
};

// ---- skeletal animation ----

struct SkeletonAnimationClip {
  std::string name;
  float duration = 0;
};

class SkeletonData {
 public:
  std::vector<std::shared_ptr<SkeletonAnimationClip>> animations;
  std::shared_ptr<SkeletonAnimationClip> AddAnimation(const std::string& name, float duration);
  // The animation named `name`, or none.
  std::shared_ptr<SkeletonAnimationClip> FindAnimation(const std::string& name) const;
};

struct TrackEntry {
  int trackIndex = 0;
  std::shared_ptr<SkeletonAnimationClip> animation;
  bool loop = false;
  float trackTime = 0;
};
using TrackEntryPtr = std::shared_ptr<TrackEntry>;

// Tracks of animations played at once, and the events they raise: Start when an animation is set,
// Interrupt and End when another replaces it or its track is cleared, Complete at the end of each
// play (each loop), Dispose when the entry is dropped, Event for a named key of the animation.
class AnimationState {
 public:
  using EntryEvent = Event<TrackEntryPtr>;
  EntryEvent Start, Interrupt, End, Dispose, Complete;
  Event<TrackEntryPtr, std::string> EventRaised;

  explicit AnimationState(std::shared_ptr<SkeletonData> data) : data_(std::move(data)) {}
  // Null when the data has no animation of that name.
  TrackEntryPtr SetAnimation(int track, const std::string& name, bool loop);
  TrackEntryPtr GetCurrent(int track) const;
  void ClearTrack(int track);
  void ClearTracks();
  int trackCount() const;
  // Removes every listener of every event the state declares.
  void ClearListeners();
  size_t listenerCount() const;
  void Update(float dt);
  const std::shared_ptr<SkeletonData>& data() const { return data_; }

 private:
  void EndEntry(const TrackEntryPtr& e, bool interrupted);
  std::shared_ptr<SkeletonData> data_;
  std::vector<TrackEntryPtr> tracks_;
};

// Scaled frame time of the current engine.
float FrameTime();

// The skeletal animation parts shared by the scene component and its UI graphic form: skeleton
// data, and an animation state made for it, advanced each frame.
template <class Base>
class WithSkeleton : public Base {
 public:
  void SetSkeletonData(std::shared_ptr<SkeletonData> data) {
    data_ = std::move(data);
    if (state_) state_->ClearTracks();
    state_ = std::make_shared<AnimationState>(data_);
  }
  const std::shared_ptr<SkeletonData>& skeletonData() const { return data_; }
  const std::shared_ptr<AnimationState>& state() const { return state_; }
  void Update() override {
    if (state_) state_->Update(FrameTime());
  }
  void OnDestroy() override {
    if (state_) state_->ClearListeners();
  }

 private:
  std::shared_ptr<SkeletonData> data_;
  std::shared_ptr<AnimationState> state_;
};

class SkeletonAnimation : public WithSkeleton<Component> {
 public:
  std::string TypeName() const override { return "SkeletonAnimation"; }
};

class SkeletonGraphic : public WithSkeleton<MaskableGraphic> {
 public:
  std::string TypeName() const override { return "SkeletonGraphic"; }
};

}  // namespace engine
