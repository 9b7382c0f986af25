// Lua_TimerManager for the scripts: StartTimer, StopTimer, Interval and the four list operations.
#include "platform/lua/Binder.h"
#include "services/Lua_TimerManager.h"

namespace AppFramework {

namespace {
float GetInterval(const Lua_TimerManager& self) { return self.Interval(); }
// Changes the stored number only: a running repeating call keeps its pace, and StartTimer
// overwrites this with its own argument.
void SetInterval(Lua_TimerManager& self, float value) { self.SetInterval(value); }
}  // namespace

void Register_Lua_TimerManager(lua_State* L) {
  // Gives scripts the record's counter, flags and name; its target is not bound. The C++ field
  // delete_ appears as "delete", which is no keyword in Lua.
  luab::Class<TimerInfo>(L, "AppFramework.TimerInfo")
      .Field<&TimerInfo::tick>("tick")
      .Field<&TimerInfo::stop>("stop")
      .Field<&TimerInfo::delete_>("delete")
      .Field<&TimerInfo::className>("className");
  // StopTimer halts the ticks but keeps the listed records, so a later StartTimer goes on with
  // them.
  luab::Class<Lua_TimerManager>(L, "AppFramework.Lua_TimerManager")
      .Method<&Lua_TimerManager::StartTimer>("StartTimer")
      .Method<&Lua_TimerManager::StopTimer>("StopTimer")
      .Method<&Lua_TimerManager::AddTimerEvent>("AddTimerEvent")
      .Method<&Lua_TimerManager::RemoveTimerEvent>("RemoveTimerEvent")
      .Method<&Lua_TimerManager::StopTimerEvent>("StopTimerEvent")
      .Method<&Lua_TimerManager::ResumeTimerEvent>("ResumeTimerEvent")
      .Property<&GetInterval, &SetInterval>("Interval");
}

}  // namespace AppFramework
