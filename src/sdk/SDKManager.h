// The manager through which the scripts and the framework reach the platform services. It owns one
// adapter, chosen by the SDK kind when the component starts, and forwards requests to it. The
// Android side answers later with messages to "GameManager" (ReceiveNotifyFromSDK and the publisher
// callbacks); each answer reaches the script function stored for its request.
//
// Stored functions follow the one-shot rule: an answer calls the function once, then releases and
// clears it; a second request before the answer replaces the first function, so only the last is
// answered. The bind function and the login listener stay until replaced or removed. When the
// script function fails, its error passes on and the field stays as it was.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/MVC_Manager.h"
#include "platform/engine/Routine.h"
#include "platform/lua/Reference.h"
#include "sdk/SDKBase.h"
#include "sdk/TDStartGameStep.h"

namespace AppFramework {

// A screen rectangle in pixels.
struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
};

class SDKManager : public MVC_Manager {
 public:
  std::string TypeName() const override { return "SDKManager"; }

  // The Android side's messages arrive here by method name.
  void Awake() override;
  // Picks and initialises the adapter, asks the activity for the Android API level, reports step 2.
  void Start() override;
  // The Android back key calls Exit.
  void Update() override;

  // The active adapter; empty until the component has started.
  const std::shared_ptr<SDKBase>& Entity() const { return mSdk; }

  // ---- native messages and answers ----
  // {"callbackType": text, "code": integer or its decimal text, "data": text}; a malformed message
  // changes nothing and logs one error.
  void ReceiveNotifyFromSDK(const std::string& jsonstr);
  void OnAIHelpInitialized(const std::string& str);
  // The scripts' GF_LOGOUT, when the interpreter and the global exist.
  void CallLuaLogOut();
  void ProcessLoginCallBack(const std::string& code, const std::string& param);
  void ProcessPayCallBack(int32_t code, const std::string& data);
  void ProcessCurrencyCallBack(int32_t code, const std::string& data);
  void ProcessBindCallBack(int32_t code, const std::string& data);
  void ProcessRemoveAccountCallBack(int32_t code);
  void ProcessAIHelpRedCountCallBack(int32_t result);
  void ProcessShareCallback(int32_t code);
  void ProcessSafeSupportCallBack(bool isSup);
  void ProcessFirebaseTokenCallBack();
  void ProcessCaptureCallback(const std::string& imgBytes);

  // ---- publisher SDK callbacks (JSON with "retCode" and "msg") ----
  void initCallBack(const std::string& result);
  void getSDKConfigInfoCallBack(const std::string& data);
  void loginCallBack(const std::string& result);
  void loginRspCallBack(const std::string& result);
  void logoutCallBack(const std::string& result);
  void payCallBack(const std::string& result);
  void exitCallBack();
  void getUserInfoCallBack(const std::string& result);
  void showRealNameCallBack(const std::string& result);

  // ---- login and account ----
  void Login(luab::FunctionRef func, int32_t sType);
  void AddLoginListen(luab::FunctionRef func);
  void RemoveLoginListen();
  void LoginRsp(const std::string& jsonRsp);
  void Logout();
  void Exit();
  void Bind(int32_t code, luab::FunctionRef func);
  void RemoveAccount(const luab::TableRef& info);
  void CustomerService(const luab::TableRef& info);
  void JoinGroup(const luab::TableRef& info);
  void SDKAIHelp(const std::string& _id, const std::string& _serverId, const std::string& _userName);
  void openzu(const std::string& _openUrl);
  void SetLangue(const std::string& lg);
  std::string GetGamePublishChannel();
  std::string GetAppID();

  // ---- payment and currencies ----
  void Pay(const std::string& info, luab::FunctionRef func, int32_t pType);
  void Pay(const luab::TableRef& info, luab::FunctionRef func);
  void SDKInitPay();
  void QueryCurrency(const std::string& goods, int32_t qType, luab::FunctionRef func);

  // ---- reports ----
  void SubmitRole(const luab::TableRef& info);
  void SubGameData(const std::string& info);
  void SDKSubGameDataWithType(int32_t tp, const std::string& eID, const std::string& val1, const std::string& val2);
  void UploadCreateRole(const luab::TableRef& info);
  void UploadRoleInfo(const luab::TableRef& info);
  void UpdateRoleInfo(const luab::TableRef& info);
  void UploadBuy(const luab::TableRef& role, const luab::TableRef& info);
  void GetUserInfo();
  // The role record of the publisher SDK: uid, rid, rn, rl, vl 1, sid, sn, rcoin, party, rctime -1.
  static nlohmann::ordered_json ToRoleInfo(const luab::TableRef& info);
  // The purchase record: isPay, isGain, bind false, coin, rcoin, aname, icount 1, iname, idecs.
  static nlohmann::ordered_json ToBuyInfo(const luab::TableRef& info);

  // ---- analytics and events ----
  // Under SDK kind 4 only: the analytics step record for step, to the adapter's SDKAdjustEvent.
  void TDAnalyticsTrackStartStep(TDStartGameStep step);
  void TDAnalyticsEvent(const std::string& eventStr);
  void AdjustEvent(const std::string& eventStr);
  void CustomAdjustEvent(const std::string& eventToken, const std::string& aKey, const std::string& aVal);
  // On Android only: activity "sendEventToVell"(eventName, bKey, bValue).
  void SendEventToVell(const std::string& eventName, const std::string& bKey, const std::string& bValue);
  void SendFirebaseToken(luab::FunctionRef func);
  // The analytics step record: {"eventType":"TrackEventName","eventName":"start_game",
  // "eventPropStr":"{\"step\":<n>}"}, written compactly.
  static std::string StartStepRecord(TDStartGameStep step);

  // ---- device, store and consent (no component needed) ----
  static std::string GetDeviceUniqueIdentifierID();
  static std::string GetTDDeviceID();
  static std::string GetCountry();
  static bool isShowConsent();
  static void showConsent();
  static bool isShowAIHelp();
  static bool isPreRegister();
  static std::string GetPreGoodsGoogleID();
  static void SetPreGoodsGoogleID(const std::string& preGID);
  static bool checkCanShowShareLinkContent();
  static bool checkCanShowSharePhotoContent();
  static void CopyToBuffer(const std::string& str);
  static std::string GetCopyBuffer();
  // The platform set AppConst.ConfigPlatform as its integer value.
  static int GetConfigPlatform();

  // ---- device services of the component ----
  void GetSafeAreaSupport(luab::FunctionRef func);
  void getAIHelpRedCount(luab::FunctionRef func);
  void OpenMarket(const std::string& appPkg);
  void StoreRating();
  void showVideo(const std::string& adName, const std::string& info);
  // On Android only: activity "restartGame"().
  void RestartGame();
  void TarnCheckSelfPermission();
  bool GetSystemVersionIOS() { return false; }

  // ---- shares and captures ----
  void zuShareWithLink(const std::string& uri, const std::string& tag, luab::FunctionRef func);
  void zuShareWithLocalImg(const std::string& imgBytes, const std::string& tag, luab::FunctionRef func);
  void zuShareWithPhotoPath(const std::string& imgBytes, const std::string& tag, luab::FunctionRef func);
  // Store func and capture at the end of the frame; each capture answers the function stored with it.
  void StartScreenShotTexture(luab::FunctionRef func);
  void StartScreenCaptureRect(const ScreenRect& rect, luab::FunctionRef func);
  // The capture routines themselves: at the end of the frame, the PNG bytes to callback (when set).
  using CaptureDone = std::function<void(const std::string& png)>;
  engine::Routine ScreenShotTexture(CaptureDone callback);
  engine::Routine ScreenCaptureRect(ScreenRect rect, CaptureDone callback);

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
  void Share(const char* name, const std::string& imgBytes, const std::string& tag, luab::FunctionRef func);
  void Captured(const char* label, const std::string& png, luab::FunctionRef func);

  std::shared_ptr<SDKBase> mSdk;
};

}  // namespace AppFramework
