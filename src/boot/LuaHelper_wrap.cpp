// LuaHelper for the scripts: every member. The event-forwarding components it binds are registered
// with it.
#include <optional>
#include <string>

#include "boot/LuaHelper.h"
#include "platform/engine/Component.h"
#include "platform/lua/Binder.h"
#include "script_host/LuaBinder.h"
#include "sdk/SDKManager.h"
#include "services/Lua_NetworkManager.h"
#include "services/Lua_ObjectPoolManager.h"
#include "services/Lua_SoundManager.h"
#include "services/Lua_TimerManager.h"
#include "services/ResourceManager.h"
#include "ui/UiBindings.h"

namespace AppFramework {

namespace {

using Go = engine::Ptr<engine::GameObject>;
using OptFn = std::optional<luab::FunctionRef>;
// Moves the reference out of the optional, so call this once per argument. An argument the script
// left out becomes a default-constructed FunctionRef, which lets the wrappers below call LuaHelper
// with one parameter type in both cases.
luab::FunctionRef Take(OptFn& f) { return f ? std::move(*f) : luab::FunctionRef(); }

engine::Ptr<engine::Component> GetTimeManager() { return {}; }  // the start-up command never adds one

// The managers LuaHelper hands out must be known to the interpreter; one whose own registration adds
// members later keeps this entry and gains them.
void EnsureManagerClasses(lua_State* L) {
  // These strings equal the type names under which StartUpCommand::Install makes the same three
  // managers known to the facade.
  luab::Class<Lua_TimerManager>(L, "AppFramework.Lua_TimerManager");
  luab::Class<Lua_SoundManager>(L, "AppFramework.Lua_SoundManager");
  luab::Class<Lua_ObjectPoolManager>(L, "AppFramework.Lua_ObjectPoolManager");
}

// This and the next getter are bound with no setter, unlike ping and pingValue, which are bound as
// fields.
float LastClearTime() { return LuaHelper::lastClearTime; }
bool IsReachField() { return LuaHelper::isReach; }

// An omitted isAdd counts as false, so AddBtnOnClick(go, f) in a script does the same as
// AddBtnOnClick(go, f, false).
void AddBtnOnClickScript(const Go& go, OptFn func, std::optional<bool> isAdd) {
  LuaHelper::AddBtnOnClick(go, Take(func), isAdd.value_or(false));
}
void AddOnClickScript(const Go& go, OptFn func) { LuaHelper::AddOnClick(go, Take(func)); }
void AddLongPressScript(const Go& go, int pressType, OptFn func) { LuaHelper::AddLongPress(go, pressType, Take(func)); }
void ReleaseLongPressScript(const Go& go, OptFn func) { LuaHelper::ReleaseLongPress(go, Take(func)); }
// clickType goes on as an optional, so LuaHelper::SetBtnEvent can still tell an omitted type from
// an empty string.
void SetBtnEventScript(const Go& go, OptFn func, std::optional<std::string> clickType) {
  LuaHelper::SetBtnEvent(go, Take(func), clickType);
}
void RegisterLuaUpdateScript(OptFn func) { LuaHelper::RegisterLuaUpdate(Take(func)); }
void CheckIsNeedUpdateResScript(OptFn func) { LuaHelper::CheckIsNeedUpdateRes(Take(func)); }
void OnCallLuaFuncScript(const std::string& data, OptFn func) { LuaHelper::OnCallLuaFunc(data, Take(func)); }
void OnJsonCallFuncScript(const std::string& data, OptFn func) { LuaHelper::OnJsonCallFunc(data, Take(func)); }
// The two overloads of ModifySettingsBasedOnPerformance get a function each, because the address
// of an overloaded name is ambiguous as a template argument. Both are bound under the one script
// name.
void ModifyByTier() { LuaHelper::ModifySettingsBasedOnPerformance(); }
void ModifyByArguments(int low, int mid, int high) { LuaHelper::ModifySettingsBasedOnPerformance(low, mid, high); }

}  // namespace

// Resolves a dotted name to its class table by walking down from the globals, one part per step.
// It works on the raw Lua stack, and each path through it returns exactly one value, the class
// table or nil.
int LuaHelper_GetType(lua_State* L) {
  std::string path(luab::Stack<std::string_view>::Get(L, 1));
  // The engine's classes are not the application's own.
  if (path.empty() || path.rfind("Engine.", 0) == 0) {
    // The test matches only at position 0 and includes the dot: "Engine.Foo" ends here, while
    // "EngineX.Foo" or a plain "Engine" goes on to the lookup.
    lua_pushnil(L);
    return 1;
  }
  // The globals table is the first container to search. From here on the loop keeps one working
  // value on the top of the stack, the table or value reached so far.
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  size_t start = 0;
  while (true) {
    // For "A.B" the first round finds the dot at 1, takes "A" and sets start to 2; the second
    // finds no dot, takes "B" and leaves the loop with that value on top.
    size_t dot = path.find('.', start);
    std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // The table check must come before lua_getfield, since indexing a nil left by an unknown name
    // raises a Lua error. Empty parts, as in "A..B" or "A.", also end in nil.
    if (!lua_istable(L, -1) || part.empty()) {
      lua_pop(L, 1);
      lua_pushnil(L);
      return 1;
    }
    lua_getfield(L, -1, part.c_str());
    // Drops the parent from under the value just read, so the stack doesn't grow with the depth of
    // the path.
    lua_remove(L, -2);
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  // A registered class table has a metatable of the binder's; plain tables are not classes.
  if (!lua_istable(L, -1) || !lua_getmetatable(L, -1)) {
    // One pop is enough in both cases: lua_getmetatable pushes nothing when the table has no
    // metatable, and it isn't called at all for a value that is not a table.
    lua_pop(L, 1);
    lua_pushnil(L);
    return 1;
  }
  // Removes the metatable, which was fetched only as a test, and leaves the class table on top as
  // the result.
  lua_pop(L, 1);
  return 1;
}

void Register_LuaHelper(lua_State* L) {
  RegisterUiComponents(L);
  EnsureManagerClasses(L);
  // IsReach has a getter and a setter, while isReach next to it reads the field through a getter
  // alone. GetType is a raw Lua function that reads its own argument from the stack; the other
  // functions have typed parameters.
  luab::Class<LuaHelper>(L, "AppFramework.LuaHelper")
      .StaticField<&LuaHelper::ping>("ping")
      .StaticField<&LuaHelper::pingValue>("pingValue")
      .StaticProperty<&LastClearTime>("lastClearTime")
      .StaticProperty<&IsReachField>("isReach")
      .StaticProperty<&LuaHelper::IsReach, &LuaHelper::SetIsReach>("IsReach")
      .Static<&LuaHelper::PlatformInt>("PlatformInt")
      .Static<&LuaHelper::PlatformDefine>("PlatformDefine")
      .Static<&LuaHelper::Language>("Language")
      .Static<&LuaHelper::DeviceModel>("DeviceModel")
      .Static<&LuaHelper::OperatingSystem>("OperatingSystem")
      .Static<&LuaHelper::DeviceUniqueIdentifier>("DeviceUniqueIdentifier")
      .Static<&LuaHelper::GetCountry>("GetCountry")
      .Static<&LuaHelper::MousePosition>("MousePosition")
      .Static<&LuaHelper_GetType>("GetType")
      .Static<&LuaHelper::SetDebugEnable>("SetDebugEnable")
      .Static<&LuaHelper::GetTimerManager>("GetTimerManager")
      .Static<&LuaHelper::GetResManager>("GetResManager")
      .Static<&LuaHelper::GetNetManager>("GetNetManager")
      .Static<&LuaHelper::GetSoundManager>("GetSoundManager")
      .Static<&GetTimeManager>("GetTimeManager")
      .Static<&LuaHelper::GetPoolManager>("GetPoolManager")
      .Static<&LuaHelper::GetSDKManager>("GetSDKManager")
      .Static<&LuaHelper::SendPing>("SendPing")
      .Static<&LuaHelper::GetPingValue>("GetPingValue")
      .Static<&LuaHelper::AddChild>("AddChild")
      .Static<&AddBtnOnClickScript>("AddBtnOnClick")
      .Static<&AddOnClickScript>("AddOnClick")
      .Static<&AddLongPressScript>("AddLongPress")
      .Static<&ReleaseLongPressScript>("ReleaseLongPress")
      .Static<&SetBtnEventScript>("SetBtnEvent")
      .Static<&RegisterLuaUpdateScript>("RegisterLuaUpdate")
      .Static<&CheckIsNeedUpdateResScript>("CheckIsNeedUpdateRes")
      .Static<&OnCallLuaFuncScript>("OnCallLuaFunc")
      .Static<&OnJsonCallFuncScript>("OnJsonCallFunc")
      .Static<&LuaHelper::MD5Encrypt>("MD5Encrypt")
      .Static<&LuaHelper::GetStringByteLength>("GetStringByteLength")
      .Static<&LuaHelper::IsSpecialChar>("IsSpecialChar")
      .Static<&LuaHelper::ModifySettingsBasedOnPerformanceBySet>("ModifySettingsBasedOnPerformanceBySet")
      .Static<&ModifyByTier, &ModifyByArguments>("ModifySettingsBasedOnPerformance")
      .Static<&LuaHelper::SetQualitySettings>("SetQualitySettings");
}

}  // namespace AppFramework
