/*
 * Drives one behaviour through its notifications. Play creates it on first use and resumes the
 * same one after Pause; Stop drops it, so the next Play creates another. Update prepares data,
 * then the frame, only while playing.
 */
#include "platform/engine/Playable.h"

#include "platform/engine/Engine.h"

namespace engine {

void PlayableDirector::Play() {
  if (playing_) return;
  if (!behaviour_) {
    if (!playableAsset) return;
    behaviour_ = playableAsset->CreatePlayable(bindings, gameObject());
    if (!behaviour_) return;
    behaviour_->OnPlayableCreate();
    behaviour_->OnGraphStart();
  }
  playing_ = true;
  behaviour_->OnBehaviourPlay(FrameData{});
}

void PlayableDirector::Pause() {
  if (!playing_ || !behaviour_) return;
  playing_ = false;
  behaviour_->OnBehaviourPause(FrameData{});
}

void PlayableDirector::Delay() {
  if (behaviour_) behaviour_->OnBehaviourDelay(FrameData{});
}

void PlayableDirector::Stop() {
  if (!behaviour_) return;
  Pause();
  // Moved out first, so a Stop called from the notifications below finds no behaviour and returns.
  auto b = std::move(behaviour_);
  behaviour_.reset();
  b->OnGraphStop();
  b->OnPlayableDestroy();
}

void PlayableDirector::Update() {
  if (!playing_ || !behaviour_) return;
  FrameData f{Engine::Current().deltaTime()};
  auto b = behaviour_;  // a notification may stop the director
  b->PrepareData(f);
  b->PrepareFrame(f);
}

}  // namespace engine
