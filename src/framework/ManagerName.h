// Names of the managers (informational; managers are looked up by class).
#pragma once

namespace AppFramework {

struct ManagerName {
  static constexpr const char* Game = "GameManager";
  static constexpr const char* Lua = "LuaManager";
  static constexpr const char* Timer = "TimeManager";
  static constexpr const char* Sound = "SoundManager";
  static constexpr const char* Network = "NetworkManager";
  static constexpr const char* Resource = "ResourceManager";
  static constexpr const char* Thread = "ThreadManager";
  static constexpr const char* ObjectPool = "ObjectPoolManager";
};

}  // namespace AppFramework
