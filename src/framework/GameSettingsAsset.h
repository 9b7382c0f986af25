// The settings asset behind AppConst: every build-time choice, loaded once from the built-in
// resource "GameSettingsAsset" (a JSON object, one member per field of framework/SettingsFields.h).
#pragma once
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "framework/GameMode.h"
#include "framework/PlatformSet.h"
#include "framework/SDKType.h"
#include "framework/SettingsFields.h"

namespace AppFramework {

class GameSettingsAsset {
 public:
  // Fields in declaration order, with the values a new asset carries (framework/SettingsFields.h).
#define GAME_SETTINGS_MEMBER(member, type, def, accessor, ACCESS) type member = def;
  GAME_SETTINGS_FIELDS(GAME_SETTINGS_MEMBER)
#undef GAME_SETTINGS_MEMBER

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
