#include "framework/AppConst.h"

#include <optional>

#include "framework/GameSettingsAsset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace AppFramework {

// Local development values; the scheme and port of each entry are fixed by its kind of gate.
const std::array<std::string, 9> AppConst::Gate_Urls = {
    "http://127.0.0.1:5100",                 // Develop1: local development gate
    "http://192.168.1.11:5100",              // Develop2: second machine on the local network
    "http://192.168.1.12:5100",              // Develop3: third machine on the local network
    "http://203.0.113.10:5100",              // Test: public test gate
    "http://gate.quenra.example:5100",       // Release: home platform
    "https://gw-global.quenra.example:5101", // HaiWai: overseas release gateway
    "http://198.51.100.20:5100",             // HaiWaiTest: overseas test gate
    "http://gate-tw.quenra.example:5100",    // TaiWan: Taiwan platform
    "http://198.51.100.20:5100",             // TaiWanTest: shares the overseas test gate
};

namespace {
std::optional<std::string>& Prefix() {
  static std::optional<std::string> prefix;
  return prefix;
}
std::string& User() {
  static std::string user;
  return user;
}
const GameSettingsAsset& S() { return GameSettingsAsset::Get(); }
}  // namespace

std::string& AppConst::AppPrefix() {
  auto& p = Prefix();
  if (!p) p = S().AppName + "_";
  return *p;
}

std::string& AppConst::UserId() { return User(); }

void AppConst::ResetStatics() {
  Prefix().reset();
  User().clear();
}

GameMode AppConst::Mode() { return S().Mode; }
std::string AppConst::ModeUrl() { return S().ModeUrl; }
bool AppConst::DebugMode() { return S().DebugMode; }
bool AppConst::ExampleMode() { return S().ExampleMode; }
bool AppConst::LogMode() { return S().LogMode; }
PlatformSet AppConst::ConfigPlatform() { return S().configPlatform; }
SDKType AppConst::SDK() { return S().DebugMode ? SDKType::NONE : S().SDK; }
bool AppConst::IsShootLog() { return S().IsShootLog; }
bool AppConst::UpdateMode() { return S().UpdateMode; }
bool AppConst::LuaByteMode() { return S().LuaByteMode; }
bool AppConst::LuaBundleMode() { return S().LuaBundleMode; }
std::string AppConst::ResVersion() { return S().ResVersion; }
std::string AppConst::WebUrl() { return S().UpdateWebUrl; }
std::string AppConst::BackUpWebUrl() { return S().BackUpWebUrl; }

std::string AppConst::GateUrl() {
  const auto& s = S();
  if (!s.ModeUrl.empty()) return s.ModeUrl;
  const int mode = static_cast<int>(s.Mode);
  if (mode < 0 || mode >= static_cast<int>(Gate_Urls.size())) {
    engine::Log::Error("AppConst.GateUrl: no gate address for Mode " + std::to_string(mode));
    return "";
  }
  return Gate_Urls[static_cast<size_t>(mode)];
}

int32_t AppConst::FrameRate() { return S().GameFrameRate; }
std::string AppConst::ResPath() { return S().ResPath; }
std::string AppConst::RelativeResPath() { return S().RelativeResPath; }
bool AppConst::IsForceLoadPathRes() { return S().IsForceLoadPathRes; }
std::string AppConst::AppName() { return S().AppName; }
int32_t AppConst::SocketPort() { return S().ServerPort; }
std::string AppConst::SocketAddress() { return S().ServerIp; }
bool AppConst::IsPlayBackgroundSound() { return S().IsPlayBackgroundSound; }
bool AppConst::IsPlayEffectSound() { return S().IsPlayEffectSound; }
float AppConst::BackgroundSoundVolumeRate() { return S().BackgroundSoundVolumeRate; }
float AppConst::EffectSoundVolumeRate() { return S().EffectSoundVolumeRate; }

std::string AppConst::FrameworkRoot() {
  engine::Engine* eng = engine::Engine::TryCurrent();
  return (eng ? eng->device().dataPath : std::string()) + "/AppFramework";
}

}  // namespace AppFramework
