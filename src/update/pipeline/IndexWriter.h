// Writes the local index and the stamp off the main thread, so no flush of the disk ever holds up
// a frame. One thread takes the replacements in the order they are handed in and makes each a
// durable replace (ReplaceFile: temporary file, flush, rename, flush of the folder). The files on
// disk go through the states the main thread's own writes would have left, only later:
// - In call order: a replacement starts once every one handed in before it has ended.
// - A superseded snapshot may be skipped: while a write is in hand, a replacement of the same
//   file as the last one queued takes that one's place and its turn. Only the last one queued is
//   ever replaced, so no write moves ahead of another handed in before it; with the writer idle
//   every replacement is made, as a synchronous writer would have made it.
// - The index never names a file before that file's own durable rename: the caller builds each
//   snapshot on the main thread from what it has seen finish, and a download is seen finished
//   only when its checker's result reaches the main thread, after the rename (FileVerifier).
// - Each result (in place, or why not) comes back to the main thread, in call order, for the
//   caller to report; a skipped write shares the result of the one that took its place.
// - Probe points on the writer thread (ReplaceFile's, and the ones given with a write, passed
//   once it is in place): a crash point aborts there at once; an installed hook runs on the main
//   thread while the writer waits (RunRelayedHooks).
// - A crash at any moment leaves each file either its old bytes or the new ones, whole.
// With the engine's manual clock, frames wait for the writes under way (engine::BackgroundWork).
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/BackgroundWork.h"

namespace AppFramework::pipeline {

struct WriteResult {
  uint64_t first = 0, last = 0;  // the numbers of the writes it stands for (skipped ones first)
  std::string path;
  bool ok = false;
  std::string error;  // why the file could not be replaced
};

class IndexWriter {
 public:
  struct Stats {
    uint64_t handedIn = 0;  // replacements asked for: landed + failed + skipped
    uint64_t landed = 0;    // replacements in place
    uint64_t failed = 0;    // replacements tried that could not be made
    uint64_t skipped = 0;   // superseded before they started
    uint64_t bytes = 0;     // bytes of the replacements in place
  };

  IndexWriter();
  // Main thread: finishes every write handed in (running relayed hooks meanwhile), then stops.
  ~IndexWriter();
  IndexWriter(const IndexWriter&) = delete;
  IndexWriter& operator=(const IndexWriter&) = delete;

  // Main thread: a durable replace of `path` by `bytes`; `donePoints` are passed, in order, once
  // it is in place. Returns the write's number, rising from 1.
  uint64_t Replace(std::string path, std::string bytes, std::vector<const char*> donePoints = {});
  // Main thread: runs the hooks the writer waits on, then returns the results ended since the
  // last call, in call order; a write handed in during this frame shows from the next frame on
  // (engine::BackgroundFrame), or at once with `evenThisFrame` (after Drain).
  std::vector<WriteResult> TakeResults(bool evenThisFrame = false);
  // Nothing queued or being written, and no result left to take.
  bool Idle() const;
  // Main thread: blocks until every write handed in has ended, running relayed hooks meanwhile.
  void Drain();
  // Main thread: the hooks the writer thread waits on; when there was one, the writer is
  // drained (hooks are installed by tests only, and they see the writes end in their frame).
  void RunRelayedHooks();
  Stats stats() const;

  // Main thread: Drain on every writer (a hook on the main thread sees their writes done).
  static void DrainAll();
  // Main thread: writers not yet ended (each has its thread).
  static size_t Live();

 private:
  struct Job {
    uint64_t first = 0, last = 0;
    std::string path, bytes;
    std::vector<const char*> donePoints;
    engine::BackgroundFrame begun = engine::BackgroundFrame::Now();
  };
  struct RelayedHit {
    std::string point, detail;
    bool done = false;
  };
  void Work();
  void Relay(std::string_view point, std::string_view detail);
  void RunRelayedHooksLocked(std::unique_lock<std::mutex>& lock);

  mutable std::mutex mutex_;
  std::condition_variable wake_;     // the writer: a job, or stop
  std::condition_variable changed_;  // the main thread: a job ended, or a hook waits
  std::condition_variable relayed_;  // the writer: its hook has run
  std::deque<Job> jobs_;
  std::vector<std::pair<WriteResult, engine::BackgroundFrame>> results_;
  std::vector<RelayedHit*> relays_;
  std::vector<engine::BackgroundWork::Job> underWay_;  // one per job queued or being written
  size_t owed_ = 0;  // ones given up while the writer waits for a hook, taken again after it
  bool busy_ = false;
  bool stop_ = false;
  uint64_t next_ = 1;
  Stats stats_;
  std::thread thread_;
};

}  // namespace AppFramework::pipeline
