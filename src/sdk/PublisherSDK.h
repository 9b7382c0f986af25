// The publisher adapters the SDK manager installs by SDK kind: DLVHWSDK (kind 3, overseas, with
// attribution and Firebase events), LumoraSDK (kind 4, with analytics step events) and TarnHWSDK
// (kind 5, overseas, with user centre, customer-service window and account deletion). All three
// call the in-house bridge singleton; LumoraSDK also the analytics bridge. Not registered with the
// scripts: they reach the installed adapter as an SDKBase through SDKManager.Entity.
//
// TarnHWSDKiOS and DLVHWSDK_IOS are the iOS counterparts; in this build their operations do nothing.
#pragma once
#include <string>

#include "sdk/VellSDK.h"

namespace AppFramework {

class DLVHWSDK : public SDKBase {
 public:
  static inline std::string SDK_NAME = "com.k7.dorvsdk.VellSDK";

  // Stores the manager, then SDKAdjustStart(the build's attribution token, "production", "INFO").
  void SDKInit(SDKManager* sdkmgr) override;
  void SDKLogin(int32_t lTp) override;
  void SubmitRole(const luab::TableRef& info) override;
  void SDKLogout() override;
  void SDKPay(const luab::TableRef& info, int32_t pType) override;
  void SDKCurrency(const std::string& goods, int32_t qType) override;
  std::string GetGamePublishChannel() override;
  std::string GetAppID() override;
  void SDKAdjustStart(const std::string& appToken, const std::string& environment, const std::string& logLevel) override;
  void SDKAdjustEvent(const std::string& eventStr) override;
  // Sends eventToken alone to firebaseLogEvent.
  void SDKCustomAdjustEvent(const std::string& eventToken, const std::string& aKey, const std::string& aVal) override;
  void JoinGroup(const luab::TableRef& info) override;
  void CustomerService(const luab::TableRef& info) override;
  void ShowExitDialog();
  void Auth();
  void Pay(const luab::TableRef& info);
  bool Carries(SDKRequest request) const override;
  using SDKBase::SDKPay;

  // The attribution service's app token of this build (the DLVAdjustAppToken setting).
  static std::string& AdjustAppToken();
  // The role and pay payloads.
  static std::string RolePayload(const luab::TableRef& info);
  static std::string PayPayload(const luab::TableRef& info);
};

class LumoraSDK : public SDKBase {
 public:
  static inline std::string SDK_NAME = "com.k7.dorvsdk.VellSDK";
  static inline std::string TDSDK_NAME = "com.k7.dorvsdk.TDAnalyticsSDK";

  void SDKLogin(int32_t lTp) override;
  void SubmitRole(const luab::TableRef& info) override;  // the domestic in-house role payload
  void SDKLogout() override;
  void SDKExitGame() override;  // shows the exit dialog
  void SDKPay(const luab::TableRef& info, int32_t pType) override;
  std::string GetGamePublishChannel() override;
  std::string GetAppID() override;
  // Passes eventStr unchanged to the analytics bridge's trackEvent.
  void SDKAdjustEvent(const std::string& eventStr) override;
  void JoinGroup(const luab::TableRef& info) override;
  void RemoveAccount(const luab::TableRef& info) override;
  void CustomerService(const luab::TableRef& info) override;
  void ShowExitDialog();
  void Auth();
  void Pay(const luab::TableRef& info);
  bool Carries(SDKRequest request) const override;
  using SDKBase::SDKPay;

  static std::string PayPayload(const luab::TableRef& info);

 private:
  static void CallTDSdkApi(const std::string& api, const android::Args& param = {});
};

class TarnHWSDK : public SDKBase {
 public:
  static inline std::string SDK_NAME = "com.k7.dorvsdk.VellSDK";

  void SDKLogin(int32_t lTp) override;
  void SubmitRole(const luab::TableRef& info) override;
  void SDKLogout() override;
  void SDKPay(const luab::TableRef& info, int32_t pType) override;
  void SDKGameCenter(const std::string& s) override;  // userCenter(); s is not used
  // The game activity's showAIHelp(); the three texts are not used.
  void SDKAIHelp(const std::string& _id, const std::string& _serverId, const std::string& _userName) override;
  void SDKCurrency(const std::string& goods, int32_t qType) override;
  void SDKBind(int32_t) override {}
  std::string GetGamePublishChannel() override;
  std::string GetAppID() override;
  void SDKCustomAdjustEvent(const std::string&, const std::string&, const std::string&) override {}
  void SDKSetLangue(const std::string& lg) override;
  void RemoveAccount(const luab::TableRef& info) override;
  void CustomerService(const luab::TableRef& info) override;  // accountManager()
  void ShowExitDialog();
  void Pay(const luab::TableRef& info);
  bool Carries(SDKRequest request) const override;
  using SDKBase::SDKPay;

  static std::string RolePayload(const luab::TableRef& info);
  static std::string PayPayload(const luab::TableRef& info);
};

// The account payload of RemoveAccount: userid, playerId.
std::string AccountPayload(const luab::TableRef& info);

class TarnHWSDKiOS : public IOSShell {
 public:
  // The same registration values as VellHWSDK_IOS.
  static std::string& APP_ID() { return VellHWSDK_IOS::APP_ID(); }
  static std::string& APP_KEY() { return VellHWSDK_IOS::APP_KEY(); }
  static std::string& APP_SECRET() { return VellHWSDK_IOS::APP_SECRET(); }
  static inline std::string CHANNEL_ID = "100";
  static std::string& ADJUSTAPPTOKEN() { return VellHWSDK_IOS::ADJUSTAPPTOKEN(); }
  static std::string& ADJUSTEVENTTOKEN() { return VellHWSDK_IOS::ADJUSTEVENTTOKEN(); }

  std::string GetGamePublishChannel() override { return CHANNEL_ID; }
  void SDKSubGameDataWithType(int32_t tp, const std::string& eID, const std::string& val1,
                              const std::string& val2) override;
};

// The channel keeps the default (the empty text).
class DLVHWSDK_IOS : public IOSShell {
 public:
  void AppleLoginInit() {}
  void AppleLogin() {}
  void SDKInitPay() override {}
  void SDKAdjustEvent(const std::string&) override {}
  void SDKCustomAdjustEvent(const std::string&, const std::string&, const std::string&) override {}
  void Pay(const luab::TableRef&, int32_t) {}

  // A failed Apple login: the manager answers the pending login with code "0" and the text.
  void LoginFail(const std::string& msg);
};

}  // namespace AppFramework
