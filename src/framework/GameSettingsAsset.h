// The settings asset behind AppConst: every build-time choice, loaded once from the built-in
// resource "GameSettingsAsset" (a JSON object, one member per field).
#pragma once
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "framework/GameMode.h"
#include "framework/PlatformSet.h"
#include "framework/SDKType.h"

namespace AppFramework {

class GameSettingsAsset {
 public:
  // Fields in declaration order, with the values a new asset carries.
  std::string AppName;
  std::string LuaStartupName;
  std::string ResVersion;
  std::string UpdateWebUrl;
  std::string BackUpWebUrl;
  std::string ResPath;
  std::string RelativeResPath;
  std::string ServerIp;
  int32_t ServerPort = 0;
  bool IsForceLoadPathRes = false;
  std::string ModeUrl;
  GameMode Mode = GameMode::Develop1;
  bool DebugMode = true;
  bool LogMode = false;
  PlatformSet configPlatform = PlatformSet::Home;
  SDKType SDK = SDKType::NONE;
  bool IsShootLog = false;
  bool ExampleMode = false;
  bool UpdateMode = true;
  bool LuaByteMode = false;
  bool LuaBundleMode = false;
  int32_t GameFrameRate = 30;
  bool IsPlayBackgroundSound = true;
  bool IsPlayEffectSound = true;
  float BackgroundSoundVolumeRate = 1.0f;
  float EffectSoundVolumeRate = 1.0f;
  std::string CurrentMode = "_build_local";
  bool IsPreHot = false;
  std::string PreHotPath = "r0";

  // The loaded asset; loads it on the first call (defaults, with one logged error, when it is
  // missing or malformed). Mutable so tests can change values at run time.
  static GameSettingsAsset& Get();
  // Forgets the loaded asset; the next Get() loads it again.
  static void Reset();
  static bool IsLoaded() { return static_cast<bool>(Instance); }

  // Builds an asset from JSON text. A missing member keeps its default; a malformed text or a
  // member of the wrong type is logged as an error naming `source` and the member.
  static GameSettingsAsset FromJsonText(const std::string& text, const std::string& source);
  static GameSettingsAsset FromJson(const nlohmann::json& doc, const std::string& source);
  nlohmann::json ToJson() const;

  static inline std::unique_ptr<GameSettingsAsset> Instance;
};

}  // namespace AppFramework
