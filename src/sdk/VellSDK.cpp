/*
 * Turns role reports and orders from script tables into JSON and passes them, along with simpler
 * requests, to the Android bridge by method name. The overseas and domestic adapters share the
 * payload builders, and one flag selects the differences. A payload is built completely before the
 * bridge call, so a field of the wrong type throws with nothing sent. The iOS part makes no bridge
 * calls: it formats a log line and holds values copied from the settings.
 */
#include "sdk/VellSDK.h"

#include "framework/GameSettingsAsset.h"
#include "platform/engine/Log.h"
#include "sdk/SDKPayload.h"

namespace AppFramework {

namespace {

android::Value Text(const std::string& s) { return android::Value::String(s); }

const GameSettingsAsset& Settings() { return GameSettingsAsset::Get(); }

}  // namespace

namespace vell_payload {

// A nil field is sent as null, not left out, so the receiver gets a fixed set of keys: seven
// domestic, eight overseas. With type "2", overseas starts {"type":"2","desc":"2", and domestic
// has no desc.
std::string Role(const luab::TableRef& info, bool overseas) {
  SDKPayload p(info);
  p.Add("type", "type");
  if (overseas) p.Add("desc", "type");
  p.Add("roleid", "roleId").Add("rolename", "roleName").Add("rolelevel", "roleLv").Add("rolectime", "roleTime");
  p.Add("zoneid", "serverId").Add("zonename", "serverName");
  return p.Json();
}

// The inner object must be finished before AddPayload turns it into text. With roleId "7" and
// productId "p1", object is the string {"playerid":"7","productid":"p1"}. It keeps productId even
// overseas, where goodsId comes from gProductId.
std::string Pay(const luab::TableRef& info, bool overseas) {
  SDKPayload inner(info);
  inner.Add("playerid", "roleId").Add("productid", "productId");
  // Optional both adds the member and returns its text, so the log call gets an empty optional
  // when the field is nil.
  SDKBase::LogOrderOther(inner.Optional("other", "other"));
  SDKPayload outer(info);
  outer.Add("goodsId", overseas ? "gProductId" : "productId").Add("goodsName", "productName").Add("money", "amount");
  outer.AddPayload("object", inner).Add("sid", "serverId").Add("sname", "serverName").Add("zonename", "serverName");
  // Unlike the members above, a nil orderid leaves the key out instead of sending null.
  if (overseas) {
    // The order id identifies the order: the log tells only whether there is one.
    if (auto id = outer.Optional("orderid", "orderid"))
      engine::Log::Info("pay 有orderid数据：(" + std::to_string(id->size()) + " bytes)");
    else
      engine::Log::Info("pay 无有orderid数据");
  }
  return outer.Json();
}

}  // namespace vell_payload

// ---- VellHWSDK ----

void VellHWSDK::SDKLogin(int32_t lTp) { CallSdkApi(SDK_NAME, "login", {android::Value::Int(lTp)}); }
void VellHWSDK::SubmitRole(const luab::TableRef& info) {
  CallSdkApi(SDK_NAME, "submitRoleInfo", {Text(vell_payload::Role(info, true))});
}
void VellHWSDK::SDKLogout() { CallSdkApi(SDK_NAME, "changeAccount"); }
void VellHWSDK::ShowExitDialog() { CallSdkApi(SDK_NAME, "showExitDialog"); }

// SDKBind handles 4 before it gets here; a direct call with 4 would return 100.
int32_t VellHWSDK::ThirdAccountCode(int32_t code) {
  switch (code) {
    case 1: return 101;  // Google
    case 2: return 102;  // Facebook
    default: return 100;  // Apple and anything else
  }
}

void VellHWSDK::SDKBind(int32_t code) {
  // The return keeps a phone request from also going on to bindThirdAccount with code 100.
  if (code == 4) return CallSdkApi(SDK_NAME, "bindPhone");  // Phone
  CallSdkApi(SDK_NAME, "bindThirdAccount", {android::Value::Int(ThirdAccountCode(code))});
}

void VellHWSDK::SDKSetLangue(const std::string& lg) { CallSdkApi(SDK_NAME, "setLangue", {Text(lg)}); }
void VellHWSDK::SDKCustomAdjustEvent(const std::string& eventToken, const std::string& aKey, const std::string& aVal) {
  CallSdkApi(SDK_NAME, "customAdjustEvent", {Text(eventToken), Text(aKey), Text(aVal)});
}
void VellHWSDK::SDKCurrency(const std::string& goods, int32_t qType) {
  CallSdkApi(SDK_NAME, "getProductInfo", {Text(goods), android::Value::Int(qType)});
}
std::string VellHWSDK::GetGamePublishChannel() { return ActivityText("getGamePublishChannel"); }
std::string VellHWSDK::GetAppID() { return ActivityText("getAppID"); }
void VellHWSDK::SDKPay(const luab::TableRef& info, int32_t) { Pay(info); }
void VellHWSDK::Pay(const luab::TableRef& info) { CallSdkApi(SDK_NAME, "pay", {Text(vell_payload::Pay(info, true))}); }

// Lists what is refused, so a value newly added to SDKRequest counts as carried. VellSDK lists
// what is accepted, so there it would not.
bool VellHWSDK::Carries(SDKRequest request) const {
  return request != SDKRequest::PayText && request != SDKRequest::RemoveAccount;
}

// ---- VellSDK ----

std::string& VellSDK::APP_ID() {
  // The setting is copied once, on the first call. Callers get a reference to that copy, so a
  // change made through it lasts for the process, and later changes to the asset are not seen.
  static std::string v = Settings().VellAppId;
  return v;
}
std::string& VellSDK::APP_KEY() {
  static std::string v = Settings().VellAppKey;
  return v;
}

void VellSDK::SDKLogin(int32_t lTp) { CallSdkApi(SDK_NAME, "login", {android::Value::Int(lTp)}); }
void VellSDK::SubmitRole(const luab::TableRef& info) {
  CallSdkApi(SDK_NAME, "submitRoleInfo", {Text(vell_payload::Role(info, false))});
}
void VellSDK::SDKLogout() { CallSdkApi(SDK_NAME, "changeAccount"); }
void VellSDK::ShowExitDialog() { CallSdkApi(SDK_NAME, "showExitDialog"); }
void VellSDK::Auth() { CallSdkApi(SDK_NAME, "auth"); }
std::string VellSDK::GetGamePublishChannel() { return ActivityText("getGamePublishChannel"); }
std::string VellSDK::GetAppID() { return ActivityText("getAppID"); }
void VellSDK::JoinGroup(const luab::TableRef& info) { OpenCommunityLink(info); }
void VellSDK::CustomerService(const luab::TableRef&) { CallSdkApi(SDK_NAME, "onlineService"); }
void VellSDK::SDKPay(const luab::TableRef& info, int32_t) { Pay(info); }
void VellSDK::Pay(const luab::TableRef& info) { CallSdkApi(SDK_NAME, "pay", {Text(vell_payload::Pay(info, false))}); }

bool VellSDK::Carries(SDKRequest request) const {
  return request == SDKRequest::Login || request == SDKRequest::PayTable;
}

// ---- iOS shells ----

std::string IOSShell::SubGameDataLine(int32_t tp, const std::string& eID, const std::string& val1,
                                      const std::string& val2) {
  // Only tp has a colon, and the other labels run straight into their values: 3, "e", "a", "b"
  // gives "tp:3 eIDe val1a val2b".
  return "tp:" + std::to_string(tp) + " eID" + eID + " val1" + val1 + " val2" + val2;
}

void VellHWSDK_IOS::SDKSubGameDataWithType(int32_t tp, const std::string& eID, const std::string& val1,
                                           const std::string& val2) {
  engine::Log::Info(SubGameDataLine(tp, eID, val1, val2));
}

// Each use defines one accessor with its own static string, so the two ADJUSTAPPTOKEN accessors
// hold separate values.
#define SETTING_STATIC(cls, name, member)    \
  std::string& cls::name() {                 \
    static std::string v = Settings().member; \
    return v;                                \
  }

// Accessors that read the same setting still keep separate copies: changing GAME_SECRET at run
// time leaves VellSDK::APP_KEY as it was.
SETTING_STATIC(VellHWSDK_IOS, APP_ID, VellHWIosAppId)
SETTING_STATIC(VellHWSDK_IOS, APP_KEY, VellHWIosAppKey)
SETTING_STATIC(VellHWSDK_IOS, APP_SECRET, VellHWIosAppSecret)
SETTING_STATIC(VellHWSDK_IOS, ADJUSTAPPTOKEN, VellHWIosAdjustAppToken)
SETTING_STATIC(VellHWSDK_IOS, ADJUSTEVENTTOKEN, VellHWIosAdjustEventTokens)
SETTING_STATIC(VellSDK_IOS, Game_ID, VellIosGameId)
SETTING_STATIC(VellSDK_IOS, GAME_SECRET, VellAppKey)  // the same secret as VellSDK.APP_KEY
SETTING_STATIC(VellSDK_IOS, TRACKINGIOAPPID, VellIosTrackingAppId)
SETTING_STATIC(VellSDK_IOS, QEAPPID, VellIosQeAppId)
SETTING_STATIC(VellSDK_IOS, KORVENAPPKEY, VellIosKorvenAppKey)
SETTING_STATIC(VellSDK_IOS, APPKEY, VellIosAppKey)
SETTING_STATIC(VellSDK_IOS, WXAPPID, VellIosWxAppId)
SETTING_STATIC(VellSDK_IOS, WXSERECT, VellIosWxSecret)
SETTING_STATIC(VellSDK_IOS, UNIVERSALLINK, VellIosUniversalLink)
SETTING_STATIC(VellSDK_IOS, ADJUSTAPPTOKEN, VellIosAdjustAppToken)
SETTING_STATIC(VellSDK_IOS, ADJUSTEVENTTOKEN, VellIosAdjustEventTokens)
#undef SETTING_STATIC

}  // namespace AppFramework
