/*
 * Counts running jobs under a mutex so that a caller can wait for them, and gives up when none
 * ends for a whole stall period. Each Begin must be matched by an End on its Job.
 */
#include "platform/engine/BackgroundWork.h"

#include "platform/engine/Engine.h"

namespace engine {

void BackgroundWork::Job::End() {
  // state_ is cleared by the first End, so a second one does not lower the count again.
  if (!state_) return;
  {
    std::lock_guard<std::mutex> lock(state_->m);
    ++state_->ended;
    if (--state_->running == 0) state_->idle.notify_all();
  }
  state_.reset();
}

BackgroundWork::Job BackgroundWork::Begin() {
  std::lock_guard<std::mutex> lock(state_->m);
  ++state_->running;
  return Job(state_);
}

size_t BackgroundWork::running() const {
  std::lock_guard<std::mutex> lock(state_->m);
  return state_->running;
}

bool BackgroundWork::WaitIdleUnlessStalled(std::chrono::steady_clock::duration stall) const {
  std::unique_lock<std::mutex> lock(state_->m);
  for (;;) {
    unsigned long long seen = state_->ended;
    // Only the last job's end notifies; an earlier one is noticed when the wait times out. If
    // ended went from 2 to 3 meanwhile, the condition holds and another wait starts.
    if (state_->idle.wait_for(lock, stall, [&] { return state_->running == 0 || state_->ended != seen; })) {
      if (state_->running == 0) return true;
      continue;  // a job ended: the rest gets the whole stall time again
    }
    return false;
  }
}

BackgroundWork::Job BeginBackgroundJob() {
  Engine* e = Engine::TryCurrent();
  return e ? e->background().Begin() : BackgroundWork::Job();
}

BackgroundFrame BackgroundFrame::Now() {
  Engine* e = Engine::TryCurrent();
  // Frame -1 stands for having no current engine.
  return BackgroundFrame(e ? e->frameCount() : -1);
}

}  // namespace engine
