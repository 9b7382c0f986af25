/*
 * Drives two kinds of timers from one repeating coroutine, RepeatEvery, which calls each manager's
 * Run. One manager walks a list of shared records and calls their targets; the other adds the
 * interval to each timer in a map and fires those that are due. In both, removal only sets a flag
 * and Run erases the entry later, so callbacks may change the timers during a pass. StartTimer has
 * to be called for ticks to come, and in the first manager Start does that.
 */
#include "services/Lua_TimerManager.h"

#include <algorithm>
#include <stdexcept>

#include "framework/AppConst.h"
#include "platform/engine/Engine.h"
#include "script_host/LuaBinder.h"

namespace AppFramework {

namespace {
const bool kBindingAdded = (LuaBinder::Add("AppFramework.Lua_TimerManager", &Register_Lua_TimerManager), true);

void CheckInterval(float value) {
  // Written as a negated comparison so that NaN is refused along with zero and negative values.
  if (!(value > 0)) throw std::invalid_argument("StartTimer: the interval must be positive, got " + std::to_string(value));
}
}  // namespace

engine::Routine RepeatEvery(double every, std::function<void()> fn) {
  double next = engine::Time::time();
  for (;;) {
    fn();
    // The due time advances by whole steps from the first call, so lateness does not add up. With
    // a step of 1 from time 10, a call that comes at 11.02 sets the next due time to 12 and waits
    // 0.98.
    next += every;
    engine::WaitForSeconds wait(next - engine::Time::time());
    co_await wait;
  }
}

// ---- TimerInfo ----

TimerInfo::TimerInfo(std::string className_, engine::Ptr<engine::Component> target_)
    : target(std::move(target_)), className(std::move(className_)) {
  if (target.get() && !dynamic_cast<ITimerBehaviour*>(target.get()))
    throw std::invalid_argument("TimerInfo: " + className + " does not implement ITimerBehaviour");
}

void TimerInfo::CallTarget() {
  // The constructor has checked the type, so the cast is used without a test; an empty or dead
  // target is skipped.
  if (target) dynamic_cast<ITimerBehaviour*>(target.get())->TimerUpdate();
}

// ---- Lua_TimerManager ----

void Lua_TimerManager::Start() { StartTimer(static_cast<float>(AppConst::TimerInterval)); }

void Lua_TimerManager::StartTimer(float value) {
  // Checked first, so a refused value leaves the running call and the interval as they were.
  CheckInterval(value);
  interval = value;
  StopTimer();  // one repeating call at a time
  repeating_ = StartCoroutine(RepeatEvery(value, [this] { Run(); }));
}

void Lua_TimerManager::StopTimer() {
  if (repeating_) StopCoroutine(repeating_);
  repeating_ = {};
}

TimerInfo* Lua_TimerManager::Listed(const std::shared_ptr<TimerInfo>& info) const {
  if (!info) return nullptr;
  // Records are matched by pointer, not by content. The callers do nothing on null, which covers
  // both an empty pointer and an unlisted record.
  return std::find(objects.begin(), objects.end(), info) != objects.end() ? info.get() : nullptr;
}

void Lua_TimerManager::AddTimerEvent(const std::shared_ptr<TimerInfo>& info) {
  if (info && !Listed(info)) objects.push_back(info);
}

void Lua_TimerManager::RemoveTimerEvent(const std::shared_ptr<TimerInfo>& info) {
  // Only flagged: erasing here would shift the indexes when a target removes a record during Run.
  if (auto* t = Listed(info)) t->delete_ = true;
}

void Lua_TimerManager::StopTimerEvent(const std::shared_ptr<TimerInfo>& info) {
  if (auto* t = Listed(info)) t->stop = true;
}

void Lua_TimerManager::ResumeTimerEvent(const std::shared_ptr<TimerInfo>& info) {
  if (auto* t = Listed(info)) t->stop = false;
}

void Lua_TimerManager::Run() {
  if (objects.empty()) return;
  // The length is read again at each step: a target may list more records.
  for (size_t i = 0; i < objects.size(); ++i) {
    // The copied pointer keeps the record alive and reachable even if the list reallocates during
    // the call.
    auto o = objects[i];  // a target may change the list under us
    if (o->delete_ || o->stop) continue;
    o->CallTarget();
    ++o->tick;
  }
  // Going backwards, an erase shifts only records already visited. The test precedes the
  // decrement, so three records give 2, 1, 0 and the unsigned index never wraps inside the loop.
  for (size_t i = objects.size(); i-- > 0;)
    if (objects[i]->delete_) objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
}

// ---- Lua_ProTimerManager ----

void Lua_ProTimerManager::StartTimer(float value) {
  CheckInterval(value);
  interval = value;
  // The call is cancelled directly because StopTimer() would also mark every timer deleted.
  if (repeating_) StopCoroutine(repeating_);
  repeating_ = StartCoroutine(RepeatEvery(value, [this] { Run(); }));
}

void Lua_ProTimerManager::StopTimer() {
  if (repeating_) StopCoroutine(repeating_);
  repeating_ = {};
  std::lock_guard<std::recursive_mutex> lock(lock_);
  for (auto& [id, t] : m_TimerManager) t.delete_ = true;
}

bool Lua_ProTimerManager::CreateTimer(int timerID, int Repeats, int TiemInterval, TimerCallBack call,
                                      TimerOverCall overCall) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  // With 5 and 6 taken, a request for 5 gets 7. A deleted timer holds its id until Run erases it.
  int id = timerID;
  while (m_TimerManager.count(id)) ++id;
  m_TimerManager.emplace(id, iTimerInfo(id, Repeats, TiemInterval, std::move(call), std::move(overCall)));
  return true;
}

bool Lua_ProTimerManager::DelTimer(int timeID) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (auto it = m_TimerManager.find(timeID); it != m_TimerManager.end()) it->second.delete_ = true;
  return true;
}

bool Lua_ProTimerManager::StopTimer(int timeID) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  // Run skips a stopped timer without touching its accumulated time, so it resumes where it left
  // off.
  if (auto it = m_TimerManager.find(timeID); it != m_TimerManager.end()) it->second.stop = true;
  return true;
}

bool Lua_ProTimerManager::ResumeTimer(int timeID) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (auto it = m_TimerManager.find(timeID); it != m_TimerManager.end()) it->second.stop = false;
  return true;
}

void Lua_ProTimerManager::Run() {
  // The mutex is recursive because callbacks run under it and may call CreateTimer or DelTimer on
  // the same thread.
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (m_TimerManager.empty()) return;
  std::vector<int> ended;
  for (auto& [id, t] : m_TimerManager) {  // a callback may add timers: map iterators stay valid
    if (t.stop) continue;
    if (t.delete_) {
      ended.push_back(id);
      continue;
    }
    t.m_TempTimeVal += interval;
    if (t.m_TempTimeVal < t.m_TimeInterval) continue;
    // Reset to zero, not reduced by the period: with ticks of 2 and a period of 3, the timer fires
    // at a sum of 4, on every second tick.
    t.m_TempTimeVal = 0;
    --t.m_Repeats;
    if (t.m_Callback) t.m_Callback(t.m_TimeInterval);
    // The count is lowered before this test, so a Repeats of 1, 0 or less fires once.
    if (t.m_Repeats <= 0) {
      t.delete_ = true;
      ended.push_back(id);
      if (t.m_timeOverCall) t.m_timeOverCall(t.m_TimeInterval);
    }
  }
  // Erased after the loop, since erasing the current entry would invalidate the iterator.
  for (int id : ended) m_TimerManager.erase(id);
}

void Lua_ProTimerManager::OnDestroy() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  m_TimerManager.clear();
}

}  // namespace AppFramework
