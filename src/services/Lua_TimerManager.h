// Timers of the start-up phase: Lua_TimerManager calls its listed targets once per tick (every
// second from its first frame); Lua_ProTimerManager keeps id-keyed timers with repeat counts and
// completion callbacks under a lock. Both tick on the engine clock through a repeating call whose
// first call comes at once. ("delete" is a C++ keyword: the records spell their flag delete_.)
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/MVC_Manager.h"
#include "platform/engine/Routine.h"
#include "platform/lua/LuaApi.h"

namespace AppFramework {

// What a Lua_TimerManager calls at each tick.
class ITimerBehaviour {
 public:
  virtual ~ITimerBehaviour() = default;
  virtual void TimerUpdate() = 0;
};

// One registration with Lua_TimerManager.
class TimerInfo {
 public:
  // target must implement ITimerBehaviour (std::invalid_argument otherwise); an empty target is
  // allowed and never called.
  TimerInfo(std::string className, engine::Ptr<engine::Component> target);

  int64_t tick = 0;
  bool stop = false;
  bool delete_ = false;
  engine::Ptr<engine::Component> target;
  std::string className;

  // Calls the target's TimerUpdate while the target lives.
  void CallTarget();
};

// The engine's repeating timed call: fn now, then every `every` seconds of engine time (without drift).
engine::Routine RepeatEvery(double every, std::function<void()> fn);

class Lua_TimerManager : public MVC_Manager {
 public:
  std::string TypeName() const override { return "Lua_TimerManager"; }

  float Interval() const { return interval; }
  void SetInterval(float value) { interval = value; }

  // interval = value, then (re)starts the repeating call of Run. Throws std::invalid_argument when
  // value is not positive.
  void StartTimer(float value);
  void StopTimer();
  void AddTimerEvent(const std::shared_ptr<TimerInfo>& info);
  void RemoveTimerEvent(const std::shared_ptr<TimerInfo>& info);
  void StopTimerEvent(const std::shared_ptr<TimerInfo>& info);
  void ResumeTimerEvent(const std::shared_ptr<TimerInfo>& info);
  // One tick.
  void Run();

  void Start() override;

  float interval = 0;
  std::vector<std::shared_ptr<TimerInfo>> objects;

 private:
  TimerInfo* Listed(const std::shared_ptr<TimerInfo>& info) const;
  engine::Coroutine repeating_;
};

using TimerCallBack = std::function<void(float time)>;
using TimerOverCall = std::function<void(float time)>;

// One timer of Lua_ProTimerManager.
class iTimerInfo {
 public:
  iTimerInfo(int itemID, int Repeats, int TimeInterval, TimerCallBack callBack, TimerOverCall overCall)
      : timerID(itemID),
        m_Repeats(Repeats),
        m_TimeInterval(static_cast<float>(TimeInterval)),
        m_Callback(std::move(callBack)),
        m_timeOverCall(std::move(overCall)) {}

  bool stop = false;
  bool delete_ = false;
  int timerID;
  int m_Repeats;
  float m_TimeInterval;
  float m_TempTimeVal = 0;
  TimerCallBack m_Callback;
  TimerOverCall m_timeOverCall;
};

class Lua_ProTimerManager : public MVC_Manager {
 public:
  static inline const std::string GName = "Lua_ProTimerManager";
  std::string TypeName() const override { return "Lua_ProTimerManager"; }

  float Interval() const { return interval; }
  void SetInterval(float value) { interval = value; }

  void StartTimer(float value);
  // Cancels the repeating call and deletes every timer.
  void StopTimer();
  // Adds a timer under the first free id from timerID on; always true.
  bool CreateTimer(int timerID, int Repeats, int TiemInterval, TimerCallBack call, TimerOverCall overCall);
  // Each true whether or not the id was found.
  bool DelTimer(int timeID);
  bool StopTimer(int timeID);
  bool ResumeTimer(int timeID);
  // One tick, under the table's lock (callbacks run inside it and may call back in).
  void Run();

  void OnDestroy() override;

  float interval = 0;
  std::map<int, iTimerInfo> m_TimerManager;

 private:
  std::recursive_mutex lock_;  // the table's lock
  engine::Coroutine repeating_;
};

// Lua_TimerManager for the scripts (its TimerInfo records come from C++).
void Register_Lua_TimerManager(lua_State* L);

}  // namespace AppFramework
