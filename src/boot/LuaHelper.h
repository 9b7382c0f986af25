// The static class through which the scripts reach the managers, device data, a network ping, UI
// event binding, MD5, text checks, the engine log switch, the script update hooks and the quality
// levels. Main thread only.
//
// Ping: SendPing starts at most one probe at a time; GetPingValue gives the last result in
// milliseconds or a code: -100 no measurement yet, -101 the network was unreachable at the last
// SendPing, 1000 the probe was dropped because 2 seconds or more passed since the last drop.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/net/Ping.h"
#include "platform/lua/LuaApi.h"
#include "platform/lua/Reference.h"

namespace AppFramework {

class Lua_TimerManager;
class ResourceManager;
class Lua_NetworkManager;
class Lua_SoundManager;
class Lua_ObjectPoolManager;
class SDKManager;

class LuaHelper {
 public:
  // ---- ping state ----
  static inline engine::Ptr<engine::Ping> ping;
  static inline int32_t pingValue = -100;
  static inline float lastClearTime = 0;
  static inline bool isReach = false;
  static bool IsReach() { return isReach; }
  // A change first drops the probe.
  static void SetIsReach(bool value);
  static void SendPing(const std::string& pingIp);
  static int32_t GetPingValue();
  // Drops the probe, when there is one, and notes the time.
  static void ClearPing();

  // ---- device and platform ----
  static int PlatformInt();
  static int PlatformDefine() { return 1; }
  static int Language();
  static std::string DeviceModel();
  static std::string OperatingSystem();
  // The SDK manager's device identifier; logs "dID:" and the identifier.
  static std::string DeviceUniqueIdentifier();
  static std::string GetCountry();
  // The pointer's screen position in world space, through the main camera (the screen position
  // itself when there is no main camera).
  static engine::Vec3 MousePosition();
  static void SetDebugEnable(bool isEnable);

  // ---- managers: the facade's instance, or nothing ----
  static engine::Ptr<Lua_TimerManager> GetTimerManager();
  static engine::Ptr<ResourceManager> GetResManager();
  static engine::Ptr<Lua_NetworkManager> GetNetManager();
  static engine::Ptr<Lua_SoundManager> GetSoundManager();
  static engine::Ptr<Lua_ObjectPoolManager> GetPoolManager();
  static engine::Ptr<SDKManager> GetSDKManager();

  // ---- UI binding ----
  static engine::Ptr<engine::GameObject> AddChild(const engine::Ptr<engine::GameObject>& childGO,
                                                  const engine::Ptr<engine::GameObject>& parentT, engine::Vec3 pos);
  static void AddBtnOnClick(const engine::Ptr<engine::GameObject>& go, luab::FunctionRef func, bool isAdd);
  static void AddOnClick(const engine::Ptr<engine::GameObject>& go, luab::FunctionRef func);
  static void AddLongPress(const engine::Ptr<engine::GameObject>& go, int pressType, luab::FunctionRef func);
  static void ReleaseLongPress(const engine::Ptr<engine::GameObject>& go, luab::FunctionRef func);
  static void SetBtnEvent(const engine::Ptr<engine::GameObject>& go, luab::FunctionRef func,
                          const std::optional<std::string>& clickType);

  // ---- script hooks ----
  static void RegisterLuaUpdate(luab::FunctionRef func);
  static void CheckIsNeedUpdateRes(luab::FunctionRef func);
  // A failure inside func reaches the calling script.
  static void OnCallLuaFunc(const std::string& data, const luab::FunctionRef& func);
  static void OnJsonCallFunc(const std::string& data, const luab::FunctionRef& func);

  // ---- text and digests ----
  static std::string MD5Encrypt(const std::string& str);
  static int GetStringByteLength(const std::string& str);
  // True when str holds a character other than an ASCII digit or letter or U+4E00..U+9FA5
  // (bytes that are not UTF-8 count as such characters).
  static bool IsSpecialChar(const std::string& str);

  // ---- quality levels ----
  static void ModifySettingsBasedOnPerformanceBySet();
  static void ModifySettingsBasedOnPerformance();
  static void ModifySettingsBasedOnPerformance(int lowQuality, int midQuality, int highQuality);
  // 1, 2 and 3 apply the Low, Mid and High settings; any other value changes nothing.
  static void SetQualitySettings(int _QualityLevel);

  // Clears the ping state (tests).
  static void ResetForTests();
};

// GetType(classname) for the scripts: the class table of a registered class of the application's
// own code at that namespace path, or nil.
int LuaHelper_GetType(lua_State* L);

}  // namespace AppFramework
