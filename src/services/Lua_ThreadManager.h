// The worker thread of the start-up phase: it serves a locked queue of work events (shared by
// every instance) and hands its results back to the main thread through a locked queue of
// actions that the manager runs each frame. The worker polls: one lock and a 1 ms sleep per pass.
// It stops at the next pass once the component is destroyed (a step under way finishes first),
// and downloads it started are cancelled then, so no result outlives the manager.
#pragma once
#include <any>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/MVC_Manager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"

namespace engine {
class FileDownload;
}

namespace AppFramework {

// One work event: "UpdateExtract" or "UpdateDownload" (parameters: address, local path).
class ThreadEvent {
 public:
  std::string Key;
  std::vector<std::any> evParams;
};

// One result of the worker.
class NotiData {
 public:
  NotiData(std::string name, std::any param) : evName(std::move(name)), evParam(std::move(param)) {}
  std::string evName;
  std::any evParam;  // may be empty
};

using ThreadSyncEvent = std::function<void(const NotiData&)>;

class Lua_ThreadManager : public MVC_Manager {
 public:
  std::string TypeName() const override { return "Lua_ThreadManager"; }
  Lua_ThreadManager();
  ~Lua_ThreadManager() override;

  static inline std::mutex m_lockObject;
  static inline std::deque<ThreadEvent> events;

  // Queues ev for the worker; its results (and those of earlier events) go to func on the main thread.
  void AddEvent(ThreadEvent ev, std::function<void(const NotiData&)> func);
  // Any thread: the action runs on the main thread in a coming frame.
  void ExecuteOnMainThread(std::function<void()> action);
  // Starts the routine as a routine of this manager, from the main thread's queue.
  void StartCoroutine(std::function<engine::Routine()> routine);

  // Passes of the worker loop so far (its idle cost is measured with it).
  uint64_t passes() const { return passes_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // A stopwatch on the steady clock, for the speed figure.
  struct Stopwatch {
    std::chrono::steady_clock::time_point started{};
    bool running = false;
    void Start() {
      if (!running) started = std::chrono::steady_clock::now();
      running = true;
    }
    void Reset() { running = false; }
    double ElapsedSeconds() const {
      return running ? std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() : 0;
    }
  };

  std::string currDownFile;  // worker and download threads; under downloadsLock_

 private:
  void OnUpdate();  // the worker loop
  void OnExtractFile(const std::vector<std::any>& evParams);
  void OnDownloadFile(const std::vector<std::any>& evParams);
  void ProgressChanged(uint64_t received, uint64_t total, int percent);
  void OnSyncEvent(const NotiData& data);
  void StopWorker();

  std::function<void(const NotiData&)> func;  // under funcLock_
  std::mutex funcLock_;
  ThreadSyncEvent m_SyncEvent;
  Stopwatch sw;  // under downloadsLock_

  std::mutex downloadsLock_;
  std::vector<std::unique_ptr<engine::FileDownload>> downloads_;

  std::mutex queueLock_;  // _ExecuteOnMainThread's own lock
  std::deque<std::function<void()>> _ExecuteOnMainThread;

  std::thread thread;
  std::atomic<bool> stopRequested_{false};
  std::atomic<uint64_t> passes_{0};
};

}  // namespace AppFramework
