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

bool AppConst::IsPlainFolderName(const std::string& name, std::string* why) {
  auto refuse = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (name.empty()) return refuse("is empty");
  if (name == "." || name == "..") return refuse("is a dot folder name");
  for (char c : name) {
    if (c == '/' || c == '\\') return refuse("holds a path separator");
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return refuse("holds a control character");
  }
  if (name.size() > 255) return refuse("is longer than 255 bytes");
  return true;
}

void AppConst::ResetStatics() {
  Prefix().reset();
  User().clear();
}

#define APPCONST_ACCESSOR(member, type, def, accessor, ACCESS) \
  ACCESS(type AppConst::accessor() { return S().member; })
GAME_SETTINGS_FIELDS(APPCONST_ACCESSOR)
#undef APPCONST_ACCESSOR

SDKType AppConst::SDK() { return S().DebugMode ? SDKType::NONE : S().SDK; }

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

std::string AppConst::FrameworkRoot() {
  engine::Engine* eng = engine::Engine::TryCurrent();
  return (eng ? eng->device().dataPath : std::string()) + "/AppFramework";
}

}  // namespace AppFramework
