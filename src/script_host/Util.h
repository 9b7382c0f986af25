// Static helpers of the framework and the scripts: the writable data folder and package folder rules,
// number and time conversions, child lookup, file digests, memory clean-up, logging, a stopwatch and
// calls into script functions by name.
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/lua/Reference.h"

namespace AppFramework {

// What Util needs of the Lua host manager; the manager implements it and registers itself with
// Util::SetLuaHost when it is created (the host library sits beside this one, not below it).
class LuaHostLink {
 public:
  virtual ~LuaHostLink() = default;
  // Calls a script global function by dotted name; nothing when the interpreter or the function is missing.
  virtual std::optional<std::vector<luab::Value>> CallFunction(const std::string& funcName,
                                                               const std::vector<luab::Value>& args) = 0;
  virtual void LuaGC() = 0;
};

// A stopwatch on the steady clock; Start after Stop goes on adding to the elapsed time.
class Stopwatch {
 public:
  void Start();
  void Stop();
  void Reset();
  int64_t ElapsedMilliseconds() const;
  bool IsRunning() const { return running_; }

 private:
  using Clock = std::chrono::steady_clock;
  Clock::duration elapsed_{};
  Clock::time_point started_{};
  bool running_ = false;
};

class Util {
 public:
  Util() = default;

  // ---- folders ----
  // The writable data folder, ending in "/".
  static std::string PersistDataPath();
  // The package folder as an address for web requests, ending in "/".
  static std::string StreamAssetPath();
  static std::string GetRelativePath();

  // ---- numbers, text and time ----
  // Whole numbers round to the nearest integer, ties to even; a value out of range or a text that
  // is not a whole number throws.
  static int32_t Int(double o);
  static int32_t Int(std::string_view o);
  static int64_t Long(double o);
  static int64_t Long(std::string_view o);
  // To a 32-bit float, then two decimals, ties to even.
  static float Float(double o);
  static float Float(std::string_view o);
  static int Random(int min, int max);          // max exclusive
  static float Random(float min, float max);    // both inclusive
  // Everything up to and including the last "_" removed.
  static std::string Uid(const std::string& uid);
  // Milliseconds since 1970-01-01 00:00 UTC.
  static int64_t GetTime();
  static bool NetAvailable();
  static bool IsWifi();

  // ---- scene objects ----
  static void SetActive(const engine::Ptr<engine::GameObject>& go, bool isAcitve);
  static engine::Ptr<engine::GameObject> Child(const engine::Ptr<engine::GameObject>& go, const std::string& subnode);
  static engine::Ptr<engine::GameObject> Peer(const engine::Ptr<engine::GameObject>& go, const std::string& subnode);
  static void ClearChild(const engine::Ptr<engine::GameObject>& go);
  // Destroys every T on go and adds a new one; nothing when go is nothing.
  template <class T>
  static engine::Ptr<T> Add(const engine::Ptr<engine::GameObject>& go) {
    if (!go) return {};
    for (auto& old : go->GetComponents<T>()) old->Destroy();
    return go->AddComponent<T>();
  }
  // The same on the object of a transform: the engine keeps an object's transform in the object, so
  // any of its components stands for it.
  template <class T>
  static engine::Ptr<T> Add(const engine::Ptr<engine::Component>& transform) {
    if (!transform) return {};
    return Add<T>(transform->gameObject());
  }
  // The T on the object at subnode below go; nothing when go or that object is missing.
  template <class T>
  static engine::Ptr<T> Get(const engine::Ptr<engine::GameObject>& go, const std::string& subnode) {
    if (!go) return {};
    auto found = go->FindChild(subnode);
    return found ? found->GetComponent<T>() : engine::Ptr<T>();
  }
  // The same below a component's object, which must be there.
  template <class T>
  static engine::Ptr<T> Get(const engine::Ptr<engine::Component>& go, const std::string& subnode) {
    return RequiredChild(go, subnode)->template GetComponent<T>();
  }

  // ---- files ----
  // 32 lowercase hexadecimal digits; throws "md5file() fail, error:..." when the file cannot be read.
  static std::string MD5File(const std::string& file);
  static int64_t FileSize(const std::string& file);
  static std::string GetFileText(const std::string& path);
  static int CheckRuntimeFile();
  static bool CheckEnvironment() { return true; }
  static void SetPre() {}

  // ---- memory, logging, timing ----
  static void ClearMemory();
  static void Log(const std::string& str);
  static void Log(const char* str) { Log(std::string(str ? str : "")); }
  // Any script value, coloured for the log viewer.
  static void Log(const luab::Value& str);
  static void LogWarning(const std::string& str);
  static void LogError(const std::string& str);
  static void TimeCountStart();
  static void TimeCountEnd(const std::string& make);
  static Stopwatch MWatch;

  // ---- script calls ----
  // Calls the script function module.func through the Lua host manager; nothing without a host or function.
  static std::optional<std::vector<luab::Value>> CallMethod(const std::string& module, const std::string& func,
                                                            const std::vector<luab::Value>& args);
  template <class... A>
    requires(std::is_constructible_v<luab::Value, A &&> && ...)
  static std::optional<std::vector<luab::Value>> CallMethod(const std::string& module, const std::string& func,
                                                            A&&... args) {
    std::vector<luab::Value> list;
    list.reserve(sizeof...(args));
    (list.emplace_back(std::forward<A>(args)), ...);
    return CallMethod(module, func, list);
  }

  // The Lua host manager registers itself here; a destroyed one counts as absent.
  static void SetLuaHost(const engine::Ptr<engine::Component>& host);
  static LuaHostLink* LuaHost();

 private:
  // The object at subnode below the component's object; throws when either is missing.
  static engine::Ptr<engine::GameObject> RequiredChild(const engine::Ptr<engine::Component>& go,
                                                       const std::string& subnode);
};

}  // namespace AppFramework
