// Work started from the main thread that runs on another thread (checking downloaded files, worker
// jobs). Each piece holds a Job while it is under way. With the manual clock the engine waits for
// all of it before it advances a frame's time, so what a test sees happen in simulated time does
// not depend on how fast the machine does the work.
#pragma once
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace engine {

class BackgroundWork {
  struct State {
    std::mutex m;
    std::condition_variable idle;
    size_t running = 0;
  };

 public:
  // Under way from Begin() until End() or destruction; may end on any thread.
  class Job {
   public:
    Job() = default;
    Job(Job&& o) noexcept : state_(std::move(o.state_)) {}
    Job& operator=(Job&& o) noexcept {
      if (this != &o) {
        End();
        state_ = std::move(o.state_);
      }
      return *this;
    }
    ~Job() { End(); }
    void End();

   private:
    friend class BackgroundWork;
    explicit Job(std::shared_ptr<State> s) : state_(std::move(s)) {}
    std::shared_ptr<State> state_;
  };

  Job Begin();
  size_t running() const;
  // Blocks until nothing is under way or the deadline passes; true when nothing is.
  bool WaitIdleUntil(std::chrono::steady_clock::time_point deadline) const;

 private:
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// The current engine's background work, or nothing when no engine runs (a job then counts nowhere).
BackgroundWork::Job BeginBackgroundJob();

}  // namespace engine
