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
    unsigned long long ended = 0;  // jobs ended so far: a sign that work still moves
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
  // Blocks until nothing is under way, or until no job has ended for `stall`; true when nothing is.
  // A loaded machine only makes this slower; a job that hangs still lets the caller go on.
  bool WaitIdleUnlessStalled(std::chrono::steady_clock::duration stall) const;

 private:
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// The current engine's background work, or nothing when no engine runs (a job then counts nowhere).
BackgroundWork::Job BeginBackgroundJob();

// Where a job's results are handed to the main thread. A result of work begun in one frame is
// taken from the next frame on, never in the frame itself, however fast the work was: with the
// manual clock the engine finishes the work between the two, so the result shows in the same
// frame on every machine.
class BackgroundFrame {
 public:
  static BackgroundFrame Now();  // stamp work with this when it begins
  bool ReadyAfter(const BackgroundFrame& begun) const { return frame_ < 0 || begun.frame_ < frame_; }

 private:
  explicit BackgroundFrame(long long frame) : frame_(frame) {}
  long long frame_;  // the engine's frame count; -1 when no engine runs
};

}  // namespace engine
