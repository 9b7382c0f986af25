#include "sdk/SDKManager.h"

#include <nlohmann/json.hpp>

#include "framework/AppConst.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/lua/Error.h"
#include "script_host/LuaBinder.h"
#include "sdk/GameActivity.h"
#include "sdk/SDKAdapters.h"

namespace AppFramework {

void Register_SDKManager(lua_State* L);

namespace {
// The scripts get the classes when the host binds its classes.
const bool kBindingAdded = (LuaBinder::Add("AppFramework.SDKManager", &Register_SDKManager), true);
}  // namespace

void SDKManager::Start() {
  mSdk = SDKAdapters::Create(AppConst::SDK());
  mSdk->SDKInit(this);
  if (OnAndroid()) GameActivity::Call("getSDKInt");
  TDAnalyticsTrackStartStep(TDStartGameStep::GetAppVersion);
}

SDKBase& SDKManager::Adapter() {
  if (!mSdk) throw luab::Error("SDKManager has no adapter yet: the component has not started");
  return *mSdk;
}

bool SDKManager::OnAndroid() {
  auto* e = engine::Engine::TryCurrent();
  return e && e->device().platform == engine::platform_code::Android;
}

std::string SDKManager::StartStepRecord(TDStartGameStep step) {
  nlohmann::ordered_json inner;
  inner["step"] = static_cast<int32_t>(step);
  nlohmann::ordered_json outer;
  outer["eventType"] = "TrackEventName";
  outer["eventName"] = "start_game";
  outer["eventPropStr"] = inner.dump();
  return outer.dump();
}

void SDKManager::TDAnalyticsTrackStartStep(TDStartGameStep step) {
  // Numbered steps go only to the analytics service of the Lumora publisher.
  if (AppConst::SDK() != SDKType::Lumora) return;
  Adapter().SDKAdjustEvent(StartStepRecord(step));
}

void SDKManager::SendEventToVell(const std::string& eventName, const std::string& bKey, const std::string& bValue) {
  if (!OnAndroid()) return;
  GameActivity::Call("sendEventToVell", {eventName, bKey, bValue});
}

void SDKManager::SubGameData(const std::string& info) {
  engine::Log::Info("SubGameData:");
  Adapter().SDKSubGameData(info);
}

int SDKManager::GetConfigPlatform() { return static_cast<int>(AppConst::ConfigPlatform()); }

void SDKManager::RestartGame() {
  if (!OnAndroid()) return;
  GameActivity::Call("restartGame");
}

// ---- device identity: minimal for now ----
std::string SDKManager::GetDeviceUniqueIdentifierID() { return engine::Engine::Current().device().deviceUniqueIdentifier; }
std::string SDKManager::GetCountry() { return "cn"; }

}  // namespace AppFramework
