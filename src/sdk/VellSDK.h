// The in-house SDK adapters: VellHWSDK for the overseas builds (account binding, product queries,
// language, custom attribution events) and VellSDK for the domestic builds (community link,
// customer service, authentication). Both call the in-house bridge singleton (SDK_NAME) and send
// role reports and orders as JSON payloads; the Android side answers with native messages. The
// scripts create them themselves; the SDK manager never installs them.
//
// VellHWSDK_IOS and VellSDK_IOS are their iOS counterparts: in this build every operation returns at
// once, and they hold the app's iOS registration values. The app ids, keys and tokens are settings
// (the asset's Vell* fields), read when a class is first used; the scripts may change them.
#pragma once
#include <optional>
#include <string>

#include "sdk/SDKBase.h"

namespace AppFramework {

class VellHWSDK : public SDKBase {
 public:
  static inline std::string SDK_NAME = "com.k7.dorvsdk.VellSDK";

  void SDKLogin(int32_t lTp) override;
  void SubmitRole(const luab::TableRef& info) override;
  void SDKLogout() override;
  void ShowExitDialog();
  // Phone (4): bindPhone(); Google (1) 101, Facebook (2) 102, any other code 100: bindThirdAccount(int).
  void SDKBind(int32_t code) override;
  void SDKSetLangue(const std::string& lg) override;
  void SDKCustomAdjustEvent(const std::string& eventToken, const std::string& aKey, const std::string& aVal) override;
  void SDKCurrency(const std::string& goods, int32_t qType) override;
  std::string GetGamePublishChannel() override;
  std::string GetAppID() override;
  void SDKPay(const luab::TableRef& info, int32_t pType) override;
  void Pay(const luab::TableRef& info);
  bool Carries(SDKRequest request) const override;

  // The binding code sent to bindThirdAccount for a BindType code (not Phone).
  static int32_t ThirdAccountCode(int32_t code);
  using SDKBase::SDKPay;
};

class VellSDK : public SDKBase {
 public:
  static std::string& APP_ID();
  static std::string& APP_KEY();
  static inline std::string SDK_NAME = "com.k7.dorvsdk.VellSDK";

  void SDKLogin(int32_t lTp) override;
  void SubmitRole(const luab::TableRef& info) override;
  void SDKLogout() override;
  void ShowExitDialog();
  void Auth();
  std::string GetGamePublishChannel() override;
  std::string GetAppID() override;
  void JoinGroup(const luab::TableRef& info) override;
  void CustomerService(const luab::TableRef& info) override;
  void SDKPay(const luab::TableRef& info, int32_t pType) override;
  void Pay(const luab::TableRef& info);
  bool Carries(SDKRequest request) const override;
  using SDKBase::SDKPay;
};

// What every iOS shell shares in this build: SDKInit stores the manager (the default), the app id
// is the empty text, and no request reaches any SDK, so none is carried.
class IOSShell : public SDKBase {
 public:
  void SDKInit(SDKManager* sdkmgr) override { SDKBase::SDKInit(sdkmgr); }
  std::string GetAppID() override { return ""; }
  void SDKLogin(int32_t) override {}
  void SDKLogout() override {}
  void SubmitRole(const luab::TableRef&) override {}
  void SDKPay(const luab::TableRef&, int32_t) override {}
  void SDKCurrency(const std::string&, int32_t) override {}
  void SDKBind(int32_t) override {}
  void SDKSetLangue(const std::string&) override {}
  void SDKGameCenter(const std::string&) override {}
  void SDKAIHelp(const std::string&, const std::string&, const std::string&) override {}
  void JoinGroup(const luab::TableRef&) override {}
  void CustomerService(const luab::TableRef&) override {}
  void RemoveAccount(const luab::TableRef&) override {}
  void ShowExitDialog() {}
  void Auth() {}
  void Pay(const luab::TableRef&) {}
  bool Carries(SDKRequest) const override { return false; }
  using SDKBase::SDKPay;

  // "tp:<tp> eID<eID> val1<val1> val2<val2>"
  static std::string SubGameDataLine(int32_t tp, const std::string& eID, const std::string& val1,
                                     const std::string& val2);
};

class VellHWSDK_IOS : public IOSShell {
 public:
  static std::string& APP_ID();
  static std::string& APP_KEY();
  static std::string& APP_SECRET();
  static inline std::string CHANNEL_ID = "100";
  static std::string& ADJUSTAPPTOKEN();
  static std::string& ADJUSTEVENTTOKEN();

  std::string GetGamePublishChannel() override { return CHANNEL_ID; }
  void SDKSubGameDataWithType(int32_t tp, const std::string& eID, const std::string& val1,
                              const std::string& val2) override;
};

class VellSDK_IOS : public IOSShell {
 public:
  static std::string& Game_ID();
  static std::string& GAME_SECRET();
  static inline std::string CHANNEL_ID = "100";
  static std::string& TRACKINGIOAPPID();
  static std::string& QEAPPID();
  static std::string& KORVENAPPKEY();
  static std::string& APPKEY();
  static std::string& WXAPPID();
  static std::string& WXSERECT();
  static std::string& UNIVERSALLINK();
  static std::string& ADJUSTAPPTOKEN();
  static std::string& ADJUSTEVENTTOKEN();

  std::string GetGamePublishChannel() override { return CHANNEL_ID; }
};

// The in-house payloads, shared with the publisher adapters.
namespace vell_payload {
// type, [desc = type,] roleid, rolename, rolelevel, rolectime, zoneid, zonename.
std::string Role(const luab::TableRef& info, bool overseas);
// goodsId (gProductId overseas, productId domestic), goodsName, money, object = {playerid,
// productid[, other]}, sid, sname, zonename[, orderid overseas when present].
std::string Pay(const luab::TableRef& info, bool overseas);
}  // namespace vell_payload

}  // namespace AppFramework
