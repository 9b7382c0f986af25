// Build constants and the settings accessors. Every accessor reads the settings asset on each call.
#pragma once
#include <array>
#include <string>

#include "framework/GameMode.h"
#include "framework/PlatformSet.h"
#include "framework/SDKType.h"
#include "framework/SettingsFields.h"
#include "platform/engine/bundle/BundleFormat.h"

namespace AppFramework {

class AppConst {
 public:
  static constexpr int32_t TimerInterval = 1;
  static constexpr const char* LuaTempDir = "LuaTemp/";
  // File extension of resource bundles and Lua bundles: the engine's bundle format owns the value.
  static constexpr const char* ExtName = engine::kBundleFileExtension;
  static constexpr const char* AssetDir = "StreamingAssets";

  // Gate base addresses by GameMode (no trailing "/"; the gate query appends "/" + command).
  static const std::array<std::string, 9> Gate_Urls;

  // AppName + "_", computed on first use; readable and writable by the scripts.
  static std::string& AppPrefix();
  // Set by the scripts; "" until then.
  static std::string& UserId();
  // Tests: forget AppPrefix and UserId so they are computed again.
  static void ResetStatics();

  // One accessor per field marked SETTING_ACCESSOR in framework/SettingsFields.h.
#define APPCONST_ACCESSOR(member, type, def, accessor, ACCESS) ACCESS(static type accessor();)
  GAME_SETTINGS_FIELDS(APPCONST_ACCESSOR)
#undef APPCONST_ACCESSOR
  static SDKType SDK();  // NONE in a debug build
  // ModeUrl when set, else Gate_Urls[Mode]; "" (with a logged error) for a Mode outside the table.
  static std::string GateUrl();
  static std::string FrameworkRoot();  // project data folder + "/AppFramework"

  // The writable folder is named after AppName, below the data folder, and the update wipes it:
  // the name must be one plain folder name (not empty, no "/" or "\\", not "." or "..", no control
  // character). False with the reason in `why`.
  static bool IsPlainFolderName(const std::string& name, std::string* why = nullptr);
};

}  // namespace AppFramework
