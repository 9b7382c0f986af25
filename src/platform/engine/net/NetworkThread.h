// The engine's network thread: runs every transfer (curl multi handle for http(s), chunked reads
// for local addresses) and publishes their state under one lock. Internal to the web client.
#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <curl/curl.h>

#include "platform/engine/net/LocalSource.h"
#include "platform/engine/net/Transfer.h"

namespace engine::net {

class NetworkThread {
 public:
  NetworkThread();
  // Stops the thread, dropping every transfer still running.
  ~NetworkThread();
  NetworkThread(const NetworkThread&) = delete;
  NetworkThread& operator=(const NetworkThread&) = delete;

  void Submit(std::shared_ptr<Transfer> transfer);
  void Abort(std::shared_ptr<Transfer> transfer);

  // Guards every Transfer::pub; `changed` is signalled when a transfer finishes.
  std::mutex& mutex() { return mutex_; }
  std::condition_variable& changed() { return changed_; }

 private:
  void Run();
  void Start(const std::shared_ptr<Transfer>& t);
  void Stop(Transfer& t);  // removes a running transfer from curl
  void HarvestCurl();
  void PumpLocals();
  void PublishAndPrune();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::shared_ptr<Transfer>> submitted_;  // under mutex_
  std::vector<std::shared_ptr<Transfer>> aborted_;    // under mutex_
  bool stop_ = false;                                 // under mutex_

  // Network thread only.
  CURLM* multi_ = nullptr;
  std::vector<std::shared_ptr<Transfer>> running_;
  size_t localCount_ = 0;
  ArchiveCache archives_;

  std::thread thread_;
};

}  // namespace engine::net
