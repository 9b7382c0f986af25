#include "framework/GameSettingsAsset.h"

#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace AppFramework {

namespace {

using json = nlohmann::json;
constexpr const char* kAssetName = "GameSettingsAsset";

void BadField(const std::string& source, const char* field, const char* expected) {
  engine::Log::Error(std::string("GameSettingsAsset: ") + source + ": field \"" + field + "\" must be " + expected +
                     "; using its default");
}

// Each reader leaves the value unchanged when the member is missing or has the wrong type.
void ReadText(const json& doc, const char* field, std::string& out, const std::string& source) {
  auto it = doc.find(field);
  if (it == doc.end() || it->is_null()) return;  // null is an unset text
  if (!it->is_string()) return BadField(source, field, "a text");
  out = it->get<std::string>();
}

bool ReadInt64(const json& doc, const char* field, long long lo, long long hi, long long& out, const std::string& source,
               const char* expected) {
  auto it = doc.find(field);
  if (it == doc.end()) return false;
  if (it->is_number_integer()) {
    long long v = 0;
    bool fits = true;
    if (it->is_number_unsigned()) {
      auto u = it->get<unsigned long long>();
      fits = u <= static_cast<unsigned long long>(hi);
      v = fits ? static_cast<long long>(u) : 0;
    } else {
      v = it->get<long long>();
    }
    if (fits && v >= lo && v <= hi) {
      out = v;
      return true;
    }
  }
  BadField(source, field, expected);
  return false;
}

void ReadInt(const json& doc, const char* field, int32_t& out, const std::string& source) {
  long long v = 0;
  if (ReadInt64(doc, field, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v, source,
                "a 32-bit integer"))
    out = static_cast<int32_t>(v);
}

template <class E>
void ReadEnum(const json& doc, const char* field, E& out, int lo, int hi, const std::string& source) {
  const std::string expected = "an integer from " + std::to_string(lo) + " to " + std::to_string(hi);
  long long v = 0;
  if (ReadInt64(doc, field, lo, hi, v, source, expected.c_str())) out = static_cast<E>(v);
}

void ReadFlag(const json& doc, const char* field, bool& out, const std::string& source) {
  auto it = doc.find(field);
  if (it == doc.end()) return;
  if (!it->is_boolean()) return BadField(source, field, "true or false");
  out = it->get<bool>();
}

void ReadFloat(const json& doc, const char* field, float& out, const std::string& source) {
  auto it = doc.find(field);
  if (it == doc.end()) return;
  if (!it->is_number()) return BadField(source, field, "a number");
  out = it->get<float>();
}

// The file the engine's resources would read for the asset, for error lines.
std::string AssetFile(const engine::Resources& res) {
  namespace fs = std::filesystem;
  for (const char* suffix : {".txt", ".json", ""}) {
    fs::path p = fs::path(res.root()) / (std::string(kAssetName) + suffix);
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return (fs::path(res.root()) / (std::string(kAssetName) + ".json")).string();
}

}  // namespace

GameSettingsAsset GameSettingsAsset::FromJson(const json& doc, const std::string& source) {
  GameSettingsAsset a;
  if (!doc.is_object()) {
    engine::Log::Error("GameSettingsAsset: " + source + ": the asset is not a JSON object; using default settings");
    return a;
  }
  ReadText(doc, "AppName", a.AppName, source);
  ReadText(doc, "LuaStartupName", a.LuaStartupName, source);
  ReadText(doc, "ResVersion", a.ResVersion, source);
  ReadText(doc, "UpdateWebUrl", a.UpdateWebUrl, source);
  ReadText(doc, "BackUpWebUrl", a.BackUpWebUrl, source);
  ReadText(doc, "ResPath", a.ResPath, source);
  ReadText(doc, "RelativeResPath", a.RelativeResPath, source);
  ReadText(doc, "ServerIp", a.ServerIp, source);
  ReadInt(doc, "ServerPort", a.ServerPort, source);
  ReadFlag(doc, "IsForceLoadPathRes", a.IsForceLoadPathRes, source);
  ReadText(doc, "ModeUrl", a.ModeUrl, source);
  ReadEnum(doc, "Mode", a.Mode, 0, 8, source);
  ReadFlag(doc, "DebugMode", a.DebugMode, source);
  ReadFlag(doc, "LogMode", a.LogMode, source);
  ReadEnum(doc, "configPlatform", a.configPlatform, 1, 6, source);
  ReadEnum(doc, "SDK", a.SDK, 1, 6, source);
  ReadFlag(doc, "IsShootLog", a.IsShootLog, source);
  ReadFlag(doc, "ExampleMode", a.ExampleMode, source);
  ReadFlag(doc, "UpdateMode", a.UpdateMode, source);
  ReadFlag(doc, "LuaByteMode", a.LuaByteMode, source);
  ReadFlag(doc, "LuaBundleMode", a.LuaBundleMode, source);
  ReadInt(doc, "GameFrameRate", a.GameFrameRate, source);
  ReadFlag(doc, "IsPlayBackgroundSound", a.IsPlayBackgroundSound, source);
  ReadFlag(doc, "IsPlayEffectSound", a.IsPlayEffectSound, source);
  ReadFloat(doc, "BackgroundSoundVolumeRate", a.BackgroundSoundVolumeRate, source);
  ReadFloat(doc, "EffectSoundVolumeRate", a.EffectSoundVolumeRate, source);
  ReadText(doc, "CurrentMode", a.CurrentMode, source);
  ReadFlag(doc, "IsPreHot", a.IsPreHot, source);
  ReadText(doc, "PreHotPath", a.PreHotPath, source);
  return a;
}

GameSettingsAsset GameSettingsAsset::FromJsonText(const std::string& text, const std::string& source) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    engine::Log::Error("GameSettingsAsset: " + source + ": malformed JSON at byte " + std::to_string(e.byte) +
                       "; using default settings");
    return GameSettingsAsset{};
  }
  return FromJson(doc, source);
}

json GameSettingsAsset::ToJson() const {
  return json{
      {"AppName", AppName},
      {"LuaStartupName", LuaStartupName},
      {"ResVersion", ResVersion},
      {"UpdateWebUrl", UpdateWebUrl},
      {"BackUpWebUrl", BackUpWebUrl},
      {"ResPath", ResPath},
      {"RelativeResPath", RelativeResPath},
      {"ServerIp", ServerIp},
      {"ServerPort", ServerPort},
      {"IsForceLoadPathRes", IsForceLoadPathRes},
      {"ModeUrl", ModeUrl},
      {"Mode", static_cast<int>(Mode)},
      {"DebugMode", DebugMode},
      {"LogMode", LogMode},
      {"configPlatform", static_cast<int>(configPlatform)},
      {"SDK", static_cast<int>(SDK)},
      {"IsShootLog", IsShootLog},
      {"ExampleMode", ExampleMode},
      {"UpdateMode", UpdateMode},
      {"LuaByteMode", LuaByteMode},
      {"LuaBundleMode", LuaBundleMode},
      {"GameFrameRate", GameFrameRate},
      {"IsPlayBackgroundSound", IsPlayBackgroundSound},
      {"IsPlayEffectSound", IsPlayEffectSound},
      {"BackgroundSoundVolumeRate", BackgroundSoundVolumeRate},
      {"EffectSoundVolumeRate", EffectSoundVolumeRate},
      {"CurrentMode", CurrentMode},
      {"IsPreHot", IsPreHot},
      {"PreHotPath", PreHotPath},
  };
}

GameSettingsAsset& GameSettingsAsset::Get() {
  if (Instance) return *Instance;
  engine::Engine* eng = engine::Engine::TryCurrent();
  if (!eng) {
    engine::Log::Error(std::string("GameSettingsAsset: no engine to load \"") + kAssetName + "\" from; using default settings");
    Instance = std::make_unique<GameSettingsAsset>();
    return *Instance;
  }
  const std::string file = AssetFile(eng->resources());
  std::optional<std::string> text = eng->resources().LoadText(kAssetName);
  if (!text) {
    engine::Log::Error("GameSettingsAsset: " + file + ": the built-in settings asset is missing; using default settings");
    Instance = std::make_unique<GameSettingsAsset>();
  } else {
    Instance = std::make_unique<GameSettingsAsset>(FromJsonText(*text, file));
  }
  return *Instance;
}

void GameSettingsAsset::Reset() { Instance.reset(); }

}  // namespace AppFramework
