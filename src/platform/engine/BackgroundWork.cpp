#include "platform/engine/BackgroundWork.h"

#include "platform/engine/Engine.h"

namespace engine {

void BackgroundWork::Job::End() {
  if (!state_) return;
  {
    std::lock_guard<std::mutex> lock(state_->m);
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

bool BackgroundWork::WaitIdleUntil(std::chrono::steady_clock::time_point deadline) const {
  std::unique_lock<std::mutex> lock(state_->m);
  return state_->idle.wait_until(lock, deadline, [&] { return state_->running == 0; });
}

BackgroundWork::Job BeginBackgroundJob() {
  Engine* e = Engine::TryCurrent();
  return e ? e->background().Begin() : BackgroundWork::Job();
}

}  // namespace engine
