/*
 * Runs a polling worker thread that serves queued work events, starts downloads and passes results
 * to the main thread. AddEvent installs the callback and queues the event; a result then goes
 * through m_SyncEvent and OnSyncEvent to that callback, which queues an action for Update to run.
 * Progress reports take the same path from the transfers. Awake must run before Start, since it
 * fills the m_SyncEvent that the worker calls. Separate locks guard the events, the callback, the
 * downloads and the main-thread actions.
 */
#include "services/Lua_ThreadManager.h"

#include <cstdio>
#include <stdexcept>

#include "platform/engine/net/FileDownload.h"

namespace AppFramework {

namespace {
std::string TextParam(const std::vector<std::any>& params, size_t i, const char* what) {
  if (params.size() <= i) throw std::invalid_argument(std::string("UpdateDownload: no ") + what);
  const std::any& p = params[i];
  // The pointer form of any_cast gives null on a type mismatch instead of throwing, so both text
  // types can be tried. The match is exact: a std::string or a const char*, with a null const
  // char* read as empty text.
  if (auto* s = std::any_cast<std::string>(&p)) return *s;
  if (auto* c = std::any_cast<const char*>(&p)) return *c ? *c : "";
  throw std::invalid_argument(std::string("UpdateDownload: the ") + what + " is not a text");
}
}  // namespace

Lua_ThreadManager::Lua_ThreadManager() = default;
Lua_ThreadManager::~Lua_ThreadManager() { StopWorker(); }

void Lua_ThreadManager::Awake() {
  m_SyncEvent = [this](const NotiData& d) { OnSyncEvent(d); };
}

void Lua_ThreadManager::Start() {
  if (!thread.joinable()) thread = std::thread([this] { OnUpdate(); });
}

void Lua_ThreadManager::OnDestroy() { StopWorker(); }

void Lua_ThreadManager::StopWorker() {
  // The worker is joined before the list is taken, so it can add no download afterwards. A second
  // call finds nothing to join or clear, which lets both OnDestroy and the destructor come here.
  stopRequested_ = true;
  if (thread.joinable()) thread.join();
  std::vector<std::unique_ptr<engine::FileDownload>> running;
  {
    std::lock_guard<std::mutex> lock(downloadsLock_);
    // The transfers are moved out and destroyed without the lock: their progress callback takes
    // downloadsLock_, so joining them while holding it could deadlock.
    running.swap(downloads_);
  }
  running.clear();  // cancels and joins each transfer
}

void Lua_ThreadManager::OnUpdate() {
  while (!stopRequested_) {
    {
      std::lock_guard<std::mutex> lock(m_lockObject);
      if (!events.empty()) {
        ThreadEvent ev = std::move(events.front());
        events.pop_front();
        // An exception leaving the thread function would end the program. Here a bad parameter
        // costs only its own event, which is already off the queue.
        try {
          if (ev.Key == "UpdateExtract") OnExtractFile(ev.evParams);
          else if (ev.Key == "UpdateDownload") OnDownloadFile(ev.evParams);
        } catch (const std::exception& e) {
          engine::Log::Error(e.what());
        }
      }
    }
    ++passes_;
    // The sleep is outside m_lockObject so that AddEvent can get in. One event is served per pass.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void Lua_ThreadManager::OnExtractFile(const std::vector<std::any>& evParams) {
  engine::Log::Warning("Thread evParams: >>" + std::to_string(evParams.size()));
  m_SyncEvent(NotiData("UpdateDownload", {}));
}

void Lua_ThreadManager::OnDownloadFile(const std::vector<std::any>& evParams) {
  std::string url = TextParam(evParams, 0, "address");
  std::string path = TextParam(evParams, 1, "local path");
  std::lock_guard<std::mutex> lock(downloadsLock_);
  currDownFile = path;
  sw.Start();
  // Finished transfers are dropped as new ones start.
  std::erase_if(downloads_, [](const auto& d) { return d->finished(); });
  downloads_.push_back(std::make_unique<engine::FileDownload>(
      url, path, [this](const engine::FileDownload::Progress& p) { ProgressChanged(p.received, p.total, p.percent); }));
}

void Lua_ThreadManager::ProgressChanged(uint64_t received, uint64_t total, int percent) {
  double seconds;
  std::string path;
  {
    std::lock_guard<std::mutex> lock(downloadsLock_);
    seconds = sw.ElapsedSeconds();
    path = currDownFile;
  }
  try {
    char speed[64];
    // Average speed since the stopwatch started: 524288 bytes in 2 s give 512 / 2 = 256.00 kb/s.
    // Zero seconds, as after a Reset, give 0 instead of a division by zero.
    double kbps = seconds > 0 ? static_cast<double>(received) / 1024.0 / seconds : 0.0;
    std::snprintf(speed, sizeof speed, "%.2f kb/s", kbps);
    m_SyncEvent(NotiData("UpdateProgress", std::string(speed)));
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
  if (percent == 100 && received == total) {
    {
      std::lock_guard<std::mutex> lock(downloadsLock_);
      sw.Reset();
    }
    m_SyncEvent(NotiData("UpdateDownload", path));
  }
}

void Lua_ThreadManager::OnSyncEvent(const NotiData& data) {
  std::function<void(const NotiData&)> to;
  {
    std::lock_guard<std::mutex> lock(funcLock_);
    // Copied under the lock and called outside it, so AddEvent may replace func meanwhile. With no
    // callback set, the result is dropped.
    to = func;
  }
  if (to) to(data);
}

void Lua_ThreadManager::AddEvent(ThreadEvent ev, std::function<void(const NotiData&)> fn) {
  std::lock_guard<std::mutex> lock(m_lockObject);
  {
    std::lock_guard<std::mutex> f(funcLock_);
    // Replaced while m_lockObject is held and before ev is queued, so the worker cannot serve ev
    // with the previous callback. The inner lambda copies d, since it runs after the caller's
    // object may be gone.
    func = [this, fn = std::move(fn)](const NotiData& d) {
      ExecuteOnMainThread([fn, d] {
        if (fn) fn(d);
      });
    };
  }
  events.push_back(std::move(ev));
}

void Lua_ThreadManager::ExecuteOnMainThread(std::function<void()> action) {
  std::lock_guard<std::mutex> lock(queueLock_);
  _ExecuteOnMainThread.push_back(std::move(action));
}

void Lua_ThreadManager::Update() {
  for (;;) {
    std::function<void()> action;
    {
      std::lock_guard<std::mutex> lock(queueLock_);
      if (_ExecuteOnMainThread.empty()) return;
      action = std::move(_ExecuteOnMainThread.front());
      _ExecuteOnMainThread.pop_front();
    }
    // Run without the lock so that the action can queue more work. Such work runs in this same
    // Update, so an action that always queues itself again would keep the loop from ending.
    if (action) action();
  }
}

void Lua_ThreadManager::StartCoroutine(std::function<engine::Routine()> routine) {
  ExecuteOnMainThread([this, routine = std::move(routine)] {
    // The routine object is created here, on the main thread; the qualified name selects the base
    // method that this one hides.
    if (routine) MVC_Manager::StartCoroutine(routine());
  });
}

}  // namespace AppFramework
