/*
 * Follows sent requests on the main thread while a network thread moves their bytes. Launch turns
 * a request into a Transfer and submits it; Send then lists it in active_, and Update or
 * WaitSettled copies back what the thread published. A request ends through TakeState or Fail, and
 * the next Update drops it from the list. SendBlocking waits on its own transfer and does not use
 * the list. While the thread runs, pub is read only under its mutex.
 */
#include "platform/engine/net/WebClient.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "platform/engine/Log.h"
#include "platform/engine/net/NetworkThread.h"

namespace engine {
namespace {

// Same wording as CurlErrorText gives for a refused connection, so callers see one message for
// both.
constexpr const char* kOfflineError = "Cannot connect to destination host";

// Live clients in the order they were made; the last is the current one. Main thread only.
std::vector<WebClient*>& LiveClients() {
  // A static local is built on first use, so it exists before the first client registers.
  static std::vector<WebClient*> clients;
  return clients;
}

}  // namespace

WebClient::WebClient() : thread_(std::make_unique<net::NetworkThread>()) { LiveClients().push_back(this); }

WebClient::~WebClient() {
  thread_.reset();  // the thread is joined: what it published can be read without the lock
  for (auto& r : active_) {
    // Takes the last published state first, so a request that finished since the last Update keeps
    // its real result and is not marked aborted.
    if (!r->done_ && r->transfer_ && r->transfer_->pub.version != r->seenVersion_) r->TakeState(r->transfer_->pub);
    if (!r->done_) r->Fail(WebRequestResult::ConnectionError, "Request aborted");
    r->transfer_.reset();
    // Callers may hold the request longer than the client lives; with a null client, its Abort
    // returns at once.
    r->client_ = nullptr;
  }
  active_.clear();
  auto& live = LiveClients();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

WebClient* WebClient::Current() {
  auto& live = LiveClients();
  return live.empty() ? nullptr : live.back();
}

void WebClient::Launch(const std::shared_ptr<WebRequest>& request, bool blocking) {
  if (!request) throw std::invalid_argument("null web request");
  // Throws before anything is changed, so a second send leaves the running request as it was.
  request->CheckNotSent();
  request->sent_ = true;
  request->client_ = this;
  // Without a known clock the start stays open and the first Update fills it in. Blocking requests
  // use real time instead.
  if (!blocking && clockKnown_) {
    request->startTime_ = lastNow_;
    request->startKnown_ = true;
  }
  if (offline_ && !net::IsLocalAddress(request->url_)) {
    // No transfer is made. The parked error becomes a failure in the next Update, or straight away
    // in SendBlocking.
    request->pendingError_ = kOfflineError;
    return;
  }
  net::TransferConfig config;
  config.method = request->method_;
  config.url = request->url_;
  config.headers = request->requestHeaders_;
  config.body = request->body_;
  config.toFile = request->toFile_;
  config.filePath = request->filePath_;
  config.maxBody = request->maxBody_;
  request->transfer_ = std::make_shared<net::Transfer>(std::move(config));
  thread_->Submit(request->transfer_);
}

void WebClient::Send(const std::shared_ptr<WebRequest>& request) {
  Launch(request, false);
  // Listed only after Launch, so a request that throws there does not enter the list.
  active_.push_back(request);
}

void WebClient::SendBlocking(const std::shared_ptr<WebRequest>& request) {
  Launch(request, true);
  if (!request->pendingError_.empty()) {
    request->Fail(WebRequestResult::ConnectionError, std::move(request->pendingError_));
    request->pendingError_.clear();
    return;
  }
  std::shared_ptr<net::Transfer> t = std::move(request->transfer_);
  double limit = request->timeout_ > 0 ? request->timeout_ : kBlockingDefaultTimeout;
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(limit));
  bool finished;
  {
    std::unique_lock<std::mutex> lock(thread_->mutex());
    // wait_until returns the predicate's value, so a transfer that is done right at the deadline
    // still counts as finished.
    finished = thread_->changed().wait_until(lock, deadline, [&] { return t->pub.done; });
    // Runs after a time-out too: the status, headers and byte count received so far stay readable
    // beside the error.
    if (t->pub.version != request->seenVersion_) request->TakeState(t->pub);
  }
  if (!finished) {
    thread_->Abort(t);
    request->Fail(WebRequestResult::ConnectionError, "Request timeout");
  }
}

void WebClient::WaitSettled() {
  using clock = std::chrono::steady_clock;
  if (active_.empty()) return;
  const auto cap = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(kSettleCap));
  auto giveUp = clock::now() + cap;
  unsigned long long lastProgress = 0;
  // Held through each pass over active_; wait_for at the bottom releases it so the network thread
  // can publish.
  std::unique_lock<std::mutex> lock(thread_->mutex());
  for (;;) {
    bool underWay = false;
    unsigned long long progress = 0;  // grows with every state the network thread publishes
    for (auto& r : active_) {
      // Skips requests that failed offline, which have no transfer and wait for Update.
      if (r->done_ || !r->transfer_ || r->settleGaveUp_) continue;
      if (r->transfer_->pub.version != r->seenVersion_) r->TakeState(r->transfer_->pub);
      // The sum moves with any publish: versions 3 and 5 give 8, then 9 after one more. It also
      // drops when a finished request leaves the sum, so the test below is for a difference, not
      // for growth.
      progress += r->seenVersion_;
      if (!r->done_ && !(holdRule_ && holdRule_(*r))) underWay = true;
    }
    if (!underWay) return;
    // The cap counts from the last sign of life, so a slow or loaded machine never lets the clock
    // run over a request that is still moving; only one that stalls for the whole cap is let go.
    if (progress != lastProgress) {
      lastProgress = progress;
      giveUp = clock::now() + cap;
    }
    if (clock::now() >= giveUp) {
      for (auto& r : active_) {
        if (r->done_ || !r->transfer_ || r->settleGaveUp_ || (holdRule_ && holdRule_(*r))) continue;
        // Later calls skip this request, so the warning comes once and the cap is not waited out
        // again. It stays in active_, where Update can still finish it or time it out.
        r->settleGaveUp_ = true;
        Log::Warning("engine: " + r->url_ + " made no progress for " + std::to_string(static_cast<int>(kSettleCap)) +
                     " s; the clock goes on");
      }
      return;
    }
    // Finishing wakes this; a reply's headers (which a hold rule may read) are polled.
    thread_->changed().wait_for(lock, std::chrono::milliseconds(2));
  }
}

void WebClient::Abort(WebRequest& request) {
  // The request stays in active_, marked done, until the next Update removes it. Erasing it here
  // could drop the last reference while it is in use.
  if (request.transfer_) thread_->Abort(std::move(request.transfer_));
  request.transfer_.reset();
  request.pendingError_.clear();
  request.Fail(WebRequestResult::ConnectionError, "Request aborted");
}

void WebClient::Update(double now) {
  clockKnown_ = true;
  lastNow_ = now;
  if (active_.empty()) return;
  {
    std::lock_guard<std::mutex> lock(thread_->mutex());
    for (auto& r : active_) {
      // New state is taken before the time-outs are checked, so a reply published by the frame in
      // which its time runs out still wins.
      if (!r->done_ && r->transfer_ && r->transfer_->pub.version != r->seenVersion_) r->TakeState(r->transfer_->pub);
    }
  }
  bool anyDone = false;
  for (auto& r : active_) {
    if (!r->done_) {
      if (!r->startKnown_) {
        r->startTime_ = now;
        r->startKnown_ = true;
      }
      // Measures a stall from the start of the request until the first byte is seen.
      if (r->lastByteTime_ < r->startTime_) r->lastByteTime_ = r->startTime_;
      // Arrival is dated by the Update that sees it: with a stall time-out of 5 and the last
      // change seen at 12, the request fails at the first Update with now at 17 or later.
      if (r->received_ != r->lastByteCount_) {
        r->lastByteCount_ = r->received_;
        r->lastByteTime_ = now;
      }
      if (!r->pendingError_.empty()) {
        r->Fail(WebRequestResult::ConnectionError, std::move(r->pendingError_));
        r->pendingError_.clear();
      } else if (r->timeout_ > 0 && now - r->startTime_ >= r->timeout_) {
        if (r->transfer_) thread_->Abort(r->transfer_);
        r->Fail(WebRequestResult::ConnectionError, "Request timeout");
      } else if (r->stallTimeout_ > 0 && now - r->lastByteTime_ >= r->stallTimeout_) {
        if (r->transfer_) thread_->Abort(r->transfer_);
        r->Fail(WebRequestResult::ConnectionError, "Request stalled: nothing received for " +
                                                       std::to_string(static_cast<long long>(r->stallTimeout_)) + " s");
      }
    }
    if (r->done_) {
      r->transfer_.reset();
      anyDone = true;
    }
  }
  if (anyDone) {
    // Erased after the loop, since erasing inside it would invalidate the iteration.
    active_.erase(std::remove_if(active_.begin(), active_.end(), [](const auto& r) { return r->done_; }),
                  active_.end());
  }
}

}  // namespace engine
