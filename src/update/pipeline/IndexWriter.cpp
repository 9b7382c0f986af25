#include "update/pipeline/IndexWriter.h"

#include <algorithm>
#include <optional>

#include "update/pipeline/AtomicFile.h"
#include "update/pipeline/Probe.h"

namespace AppFramework::pipeline {
namespace {

// The live writers, for DrainAll (main thread only); lives as long as the process, so a writer
// ended after the static objects still finds it.
std::vector<IndexWriter*>& Writers() {
  static auto* writers = new std::vector<IndexWriter*>;
  return *writers;
}

}  // namespace

IndexWriter::IndexWriter() {
  static const bool settleSet = [] {
    Probe::SetSettle(&IndexWriter::DrainAll);
    return true;
  }();
  (void)settleSet;
  Writers().push_back(this);
  thread_ = std::thread([this] { Work(); });
}

IndexWriter::~IndexWriter() {
  Drain();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
  auto& all = Writers();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void IndexWriter::DrainAll() {
  for (IndexWriter* w : Writers()) w->Drain();
}

size_t IndexWriter::Live() { return Writers().size(); }

uint64_t IndexWriter::Replace(std::string path, std::string bytes, std::vector<const char*> donePoints) {
  std::lock_guard<std::mutex> lock(mutex_);
  const uint64_t id = next_++;
  ++stats_.handedIn;
  if (busy_ && !jobs_.empty() && jobs_.back().path == path) {
    // The last one queued waits behind the write in hand: this one takes its place and its turn.
    Job& last = jobs_.back();
    last.last = id;
    last.bytes = std::move(bytes);
    for (const char* p : donePoints)
      if (std::find(last.donePoints.begin(), last.donePoints.end(), p) == last.donePoints.end())
        last.donePoints.push_back(p);
    last.begun = engine::BackgroundFrame::Now();
    ++stats_.skipped;
    return id;
  }
  Job job;
  job.first = job.last = id;
  job.path = std::move(path);
  job.bytes = std::move(bytes);
  job.donePoints = std::move(donePoints);
  jobs_.push_back(std::move(job));
  if (relays_.empty()) underWay_.push_back(engine::BeginBackgroundJob());
  else ++owed_;
  wake_.notify_one();
  return id;
}

std::vector<WriteResult> IndexWriter::TakeResults(bool evenThisFrame) {
  RunRelayedHooks();
  auto now = engine::BackgroundFrame::Now();
  std::lock_guard<std::mutex> lock(mutex_);
  // In call order: a later write's result waits for an earlier one still held to the next frame.
  size_t ready = 0;
  while (ready < results_.size() && (evenThisFrame || now.ReadyAfter(results_[ready].second))) ++ready;
  std::vector<WriteResult> out;
  out.reserve(ready);
  for (size_t i = 0; i < ready; ++i) out.push_back(std::move(results_[i].first));
  results_.erase(results_.begin(), results_.begin() + static_cast<std::ptrdiff_t>(ready));
  return out;
}

bool IndexWriter::Idle() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return jobs_.empty() && !busy_ && results_.empty();
}

IndexWriter::Stats IndexWriter::stats() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stats_;
}

void IndexWriter::Drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    RunRelayedHooksLocked(lock);
    if (jobs_.empty() && !busy_) return;
    changed_.wait(lock, [&] { return (jobs_.empty() && !busy_) || !relays_.empty(); });
  }
}

void IndexWriter::RunRelayedHooks() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (relays_.empty()) return;
  }
  // Only with a hook installed (tests): the writes then end before the frame goes on, so a
  // write's probe points do not take a frame each.
  Drain();
}

void IndexWriter::RunRelayedHooksLocked(std::unique_lock<std::mutex>& lock) {
  while (!relays_.empty()) {
    RelayedHit* hit = relays_.front();
    relays_.erase(relays_.begin());
    // The writer goes on after the hook: the clock waits for its work again.
    for (; owed_ > 0; --owed_) underWay_.push_back(engine::BeginBackgroundJob());
    lock.unlock();
    Probe::RunHook(hit->point, hit->detail);
    lock.lock();
    hit->done = true;
    relayed_.notify_all();
  }
}

void IndexWriter::Relay(std::string_view point, std::string_view detail) {
  RelayedHit hit{std::string(point), std::string(detail)};
  std::vector<engine::BackgroundWork::Job> tokens;
  std::unique_lock<std::mutex> lock(mutex_);
  // While the main thread is asked, the clock may go on (the hook runs in a frame): the work
  // queued counts again once the hook has run.
  owed_ += underWay_.size();
  tokens.swap(underWay_);
  relays_.push_back(&hit);
  changed_.notify_all();
  lock.unlock();
  tokens.clear();
  lock.lock();
  relayed_.wait(lock, [&] { return hit.done; });
}

void IndexWriter::Work() {
  Probe::RelayHooksOfThisThread([this](std::string_view point, std::string_view detail) { Relay(point, detail); });
  for (;;) {
    std::optional<Job> taken;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
      if (jobs_.empty()) break;  // stopping, and nothing left
      taken.emplace(std::move(jobs_.front()));
      jobs_.pop_front();
      busy_ = true;
    }
    Job& job = *taken;
    WriteResult r;
    r.first = job.first;
    r.last = job.last;
    r.path = job.path;
    r.ok = ReplaceFile(job.path, job.bytes, &r.error);
    if (r.ok)
      for (const char* point : job.donePoints) Probe::Hit(point, job.path);
    std::lock_guard<std::mutex> lock(mutex_);
    busy_ = false;
    if (r.ok) {
      ++stats_.landed;
      stats_.bytes += job.bytes.size();
    } else {
      ++stats_.failed;
    }
    results_.emplace_back(std::move(r), job.begun);
    if (!underWay_.empty()) underWay_.pop_back();
    else if (owed_ > 0) --owed_;
    changed_.notify_all();
  }
  Probe::RelayHooksOfThisThread({});
}

}  // namespace AppFramework::pipeline
