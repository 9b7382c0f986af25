// The manager through which the scripts and the framework reach the platform services. It owns one
// adapter, chosen by the SDK kind when the component starts, and forwards requests to it.
#pragma once
#include <memory>
#include <string>

#include "framework/MVC_Manager.h"
#include "platform/lua/Reference.h"
#include "sdk/SDKBase.h"
#include "sdk/TDStartGameStep.h"

namespace AppFramework {

class SDKManager : public MVC_Manager {
 public:
  std::string TypeName() const override { return "SDKManager"; }

  // Picks and initialises the adapter, asks the activity for the Android API level, reports step 2.
  void Start() override;

  // The active adapter; empty until the component has started.
  const std::shared_ptr<SDKBase>& Entity() const { return mSdk; }

  // ---- analytics and events ----
  // Under SDK kind 4 only: the analytics step record for step, to the adapter's SDKAdjustEvent.
  void TDAnalyticsTrackStartStep(TDStartGameStep step);
  // On Android only: activity "sendEventToVell"(eventName, bKey, bValue).
  void SendEventToVell(const std::string& eventName, const std::string& bKey, const std::string& bValue);
  // Adapter SDKSubGameData(info).
  void SubGameData(const std::string& info);

  // ---- device services ----
  // The platform set AppConst.ConfigPlatform as its integer value.
  static int GetConfigPlatform();
  // On Android only: activity "restartGame"().
  void RestartGame();

  // ---- device identity: minimal for now (LuaHelper and the boot view call these) ----
  // The engine's device unique identifier, unchanged.
  static std::string GetDeviceUniqueIdentifierID();
  // The country code; "cn" until the device services ask the activity.
  static std::string GetCountry();

  // The analytics step record: {"eventType":"TrackEventName","eventName":"start_game",
  // "eventPropStr":"{\"step\":<n>}"}, written compactly.
  static std::string StartStepRecord(TDStartGameStep step);

  // ---- fields ----
  std::string GameId, ChannelId, AppId;
  std::string FirebaseToken;
  bool isSafeAreaSupport = false;
  static inline std::string preGoodsGoogleID = "com.k7.tq.pre.usd1";

  luab::FunctionRef _onLogin, _onPay, _onCurrency, _onSafeSupport, _onFirebaseToken, _onShare, _onCapture,
      _loginListen, _onBind, _onRemoveAccount, _onAIHelpRedCount;

 private:
  // The adapter; a request before the component has started is an error to the caller.
  SDKBase& Adapter();
  static bool OnAndroid();

  std::shared_ptr<SDKBase> mSdk;
};

}  // namespace AppFramework
