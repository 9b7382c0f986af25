#include "platform/engine/net/NetworkThread.h"

#include <algorithm>

namespace engine::net {
namespace {
// Bytes read from one local address per turn of the loop, so reads interleave with the sockets
// and a big file shows its progress.
constexpr size_t kLocalChunkPerTurn = 256 * 1024;
// Longest sleep of an idle thread; new work wakes it at once.
constexpr int kIdlePollMs = 1000;
}  // namespace

NetworkThread::NetworkThread() {
  static std::once_flag curlInit;
  std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  multi_ = curl_multi_init();
  thread_ = std::thread([this] { Run(); });
}

NetworkThread::~NetworkThread() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  curl_multi_wakeup(multi_);
  thread_.join();
  curl_multi_cleanup(multi_);
}

void NetworkThread::Submit(std::shared_ptr<Transfer> transfer) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    submitted_.push_back(std::move(transfer));
  }
  curl_multi_wakeup(multi_);
}

void NetworkThread::Abort(std::shared_ptr<Transfer> transfer) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    aborted_.push_back(std::move(transfer));
  }
  curl_multi_wakeup(multi_);
}

void NetworkThread::Run() {
  std::vector<std::shared_ptr<Transfer>> incoming, aborts;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) break;
      incoming.swap(submitted_);
      aborts.swap(aborted_);
    }
    for (auto& t : incoming) Start(t);
    incoming.clear();
    for (auto& t : aborts) {
      if (t->finished()) continue;
      Stop(*t);
      t->Finish(WebRequestResult::ConnectionError, 0, "Request aborted");
    }
    aborts.clear();

    int active = 0;
    curl_multi_perform(multi_, &active);
    HarvestCurl();
    PumpLocals();
    PublishAndPrune();
    curl_multi_poll(multi_, nullptr, 0, localCount_ > 0 ? 0 : kIdlePollMs, nullptr);
  }
  for (auto& t : running_) {
    Stop(*t);
    t->Finish(WebRequestResult::ConnectionError, 0, "Request aborted");
  }
  running_.clear();
}

void NetworkThread::Start(const std::shared_ptr<Transfer>& t) {
  running_.push_back(t);
  if (t->IsLocal()) {
    t->OpenLocal(archives_);
    return;
  }
  if (!t->SetupCurl() || curl_multi_add_handle(multi_, t->easy()) != CURLM_OK) {
    t->ReleaseCurl();
    t->Finish(WebRequestResult::ConnectionError, 0, "Cannot start request");
  }
}

void NetworkThread::Stop(Transfer& t) {
  if (t.easy()) {
    curl_multi_remove_handle(multi_, t.easy());
    t.ReleaseCurl();
  }
}

void NetworkThread::HarvestCurl() {
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Transfer* t = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
    CURLcode code = msg->data.result;  // msg is invalid once the handle is removed
    t->CompleteCurl(code);
    Stop(*t);
  }
}

void NetworkThread::PumpLocals() {
  localCount_ = 0;
  for (auto& t : running_) {
    if (!t->IsLocal() || t->finished()) continue;
    t->PumpLocal(kLocalChunkPerTurn);
    if (!t->finished()) ++localCount_;
  }
}

void NetworkThread::PublishAndPrune() {
  bool anyDirty = false, anyFinished = false;
  for (auto& t : running_) {
    anyDirty = anyDirty || t->dirty();
    anyFinished = anyFinished || t->finished();
  }
  if (anyDirty) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& t : running_) {
      if (t->dirty()) t->Publish();
    }
  }
  if (anyFinished) {
    running_.erase(std::remove_if(running_.begin(), running_.end(), [](const auto& t) { return t->finished(); }),
                   running_.end());
    changed_.notify_all();
  }
}

}  // namespace engine::net
