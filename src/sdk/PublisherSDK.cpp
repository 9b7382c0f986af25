#include "sdk/PublisherSDK.h"

#include "framework/GameSettingsAsset.h"
#include "platform/engine/Log.h"
#include "sdk/GameActivity.h"
#include "sdk/SDKManager.h"
#include "sdk/SDKPayload.h"

namespace AppFramework {

namespace {

android::Value Text(const std::string& s) { return android::Value::String(s); }
android::Value Int(int32_t v) { return android::Value::Int(v); }

// An optional member whose value is logged after label when present.
void OptionalLogged(SDKPayload& p, const char* key, const char* label) {
  if (auto v = p.Optional(key, key)) engine::Log::Info(label + *v);
}

}  // namespace

std::string AccountPayload(const luab::TableRef& info) {
  SDKPayload p(info);
  p.Add("userid", "userid").Add("playerId", "playerId");
  return p.Json();
}

// ---- DLVHWSDK ----

std::string& DLVHWSDK::AdjustAppToken() {
  static std::string v = GameSettingsAsset::Get().DLVAdjustAppToken;
  return v;
}

void DLVHWSDK::SDKInit(SDKManager* sdkmgr) {
  SDKBase::SDKInit(sdkmgr);
  SDKAdjustStart(AdjustAppToken(), "production", "INFO");
}

void DLVHWSDK::SDKLogin(int32_t lTp) { CallSdkApi(SDK_NAME, "login", {Int(lTp)}); }

std::string DLVHWSDK::RolePayload(const luab::TableRef& info) {
  SDKPayload p(info);
  for (const char* key : {"gameGuid", "serverName", "serverId", "playerId", "playerName", "playerLevel", "rolePower",
                          "roleStage"})
    p.Add(key, key);
  OptionalLogged(p, "type", "SubmitRole type：");
  OptionalLogged(p, "guideId", "SubmitRole guideId：");
  OptionalLogged(p, "guideDes", "SubmitRole guideDes：");
  p.Optional("token", "token");
  return p.Json();
}

void DLVHWSDK::SubmitRole(const luab::TableRef& info) { CallSdkApi(SDK_NAME, "submitRoleInfo", {Text(RolePayload(info))}); }
void DLVHWSDK::SDKLogout() { CallSdkApi(SDK_NAME, "changeAccount"); }
void DLVHWSDK::SDKPay(const luab::TableRef& info, int32_t) { Pay(info); }

std::string DLVHWSDK::PayPayload(const luab::TableRef& info) {
  SDKPayload inner(info);
  inner.Add("playerid", "playerId").Add("productid", "goodsID");
  LogOrderOther(inner.Optional("other", "other"));
  SDKPayload outer(info);
  outer.Add("goodsID", "gProductId");
  for (const char* key : {"playerLevel", "playerId", "serverName", "serverId", "playerName", "gameGuid", "orderID",
                          "goodsAmount", "goodsName", "gameSign"})
    outer.Add(key, key);
  outer.AddInteger("pType", "pType").AddPayload("object", inner);
  return outer.Json();
}

void DLVHWSDK::Pay(const luab::TableRef& info) { CallSdkApi(SDK_NAME, "pay", {Text(PayPayload(info))}); }
void DLVHWSDK::SDKCurrency(const std::string& goods, int32_t qType) {
  CallSdkApi(SDK_NAME, "getProductInfo", {Text(goods), Int(qType)});
}
std::string DLVHWSDK::GetGamePublishChannel() { return ActivityText("getGamePublishChannel"); }
std::string DLVHWSDK::GetAppID() { return ActivityText("getAppID"); }
void DLVHWSDK::SDKAdjustStart(const std::string& appToken, const std::string& environment, const std::string& logLevel) {
  CallSdkApi(SDK_NAME, "adjustStart", {Text(appToken), Text(environment), Text(logLevel)});
}
void DLVHWSDK::SDKAdjustEvent(const std::string& eventStr) { CallSdkApi(SDK_NAME, "adjustEvent", {Text(eventStr)}); }
void DLVHWSDK::SDKCustomAdjustEvent(const std::string& eventToken, const std::string&, const std::string&) {
  CallSdkApi(SDK_NAME, "firebaseLogEvent", {Text(eventToken)});
}
void DLVHWSDK::JoinGroup(const luab::TableRef& info) { OpenCommunityLink(info); }
void DLVHWSDK::CustomerService(const luab::TableRef&) { CallSdkApi(SDK_NAME, "onlineService"); }
void DLVHWSDK::ShowExitDialog() { CallSdkApi(SDK_NAME, "showExitDialog"); }
void DLVHWSDK::Auth() { CallSdkApi(SDK_NAME, "auth"); }

bool DLVHWSDK::Carries(SDKRequest request) const {
  return request == SDKRequest::Login || request == SDKRequest::PayTable;
}

// ---- LumoraSDK ----

void LumoraSDK::CallTDSdkApi(const std::string& api, const android::Args& param) { CallSdkApi(TDSDK_NAME, api, param); }

void LumoraSDK::SDKLogin(int32_t lTp) { CallSdkApi(SDK_NAME, "login", {Int(lTp)}); }
void LumoraSDK::SubmitRole(const luab::TableRef& info) {
  CallSdkApi(SDK_NAME, "submitRoleInfo", {Text(vell_payload::Role(info, false))});
}
void LumoraSDK::SDKLogout() { CallSdkApi(SDK_NAME, "changeAccount"); }
void LumoraSDK::SDKExitGame() { ShowExitDialog(); }
void LumoraSDK::SDKPay(const luab::TableRef& info, int32_t) { Pay(info); }

std::string LumoraSDK::PayPayload(const luab::TableRef& info) {
  SDKPayload p(info);
  p.Add("orderID", "orderID").Add("goodsID", "productid").Add("goodsName", "subject").Add("goodsAmount", "price");
  p.Add("object", "ext").Add("playerid", "roleId").Add("sid", "serverId").Add("sname", "serverName");
  return p.Json();
}

void LumoraSDK::Pay(const luab::TableRef& info) { CallSdkApi(SDK_NAME, "pay", {Text(PayPayload(info))}); }
std::string LumoraSDK::GetGamePublishChannel() { return ActivityText("getGamePublishChannel"); }
std::string LumoraSDK::GetAppID() { return ActivityText("getAppID"); }
void LumoraSDK::SDKAdjustEvent(const std::string& eventStr) { CallTDSdkApi("trackEvent", {Text(eventStr)}); }
void LumoraSDK::JoinGroup(const luab::TableRef& info) { OpenCommunityLink(info); }
void LumoraSDK::RemoveAccount(const luab::TableRef& info) {
  CallSdkApi(SDK_NAME, "accountLogOff", {Text(AccountPayload(info))});
}
void LumoraSDK::CustomerService(const luab::TableRef&) { CallSdkApi(SDK_NAME, "onlineService"); }
void LumoraSDK::ShowExitDialog() { CallSdkApi(SDK_NAME, "showExitDialog"); }
void LumoraSDK::Auth() { CallSdkApi(SDK_NAME, "auth"); }

bool LumoraSDK::Carries(SDKRequest request) const {
  return request != SDKRequest::PayText && request != SDKRequest::Bind;
}

// ---- TarnHWSDK ----

void TarnHWSDK::SDKLogin(int32_t lTp) { CallSdkApi(SDK_NAME, "login", {Int(lTp)}); }

std::string TarnHWSDK::RolePayload(const luab::TableRef& info) {
  SDKPayload p(info);
  p.Add("type", "type").Add("serverId", "serverId").Add("playerId", "playerId").Add("playerLevel", "playerLv");
  p.Add("playerName", "playerName");
  p.Optional("isFirstEnter", "isFirstEnter");
  p.Optional("roleTime", "roleTime");
  p.Optional("playerPower", "playerPower");
  return p.Json();
}

void TarnHWSDK::SubmitRole(const luab::TableRef& info) {
  std::string json = RolePayload(info);
  // The label names the payload's container, not its entries.
  engine::Log::Info("TarnHWSDK SubmitRoleInfo:AppFramework.SDKPayload");
  CallSdkApi(SDK_NAME, "submitRoleInfo", {Text(json)});
}

void TarnHWSDK::SDKLogout() { CallSdkApi(SDK_NAME, "changeAccount"); }
void TarnHWSDK::SDKPay(const luab::TableRef& info, int32_t) { Pay(info); }

std::string TarnHWSDK::PayPayload(const luab::TableRef& info) {
  SDKPayload p(info);
  LogOrderOther(p.Text("other"));  // logged only, never sent
  p.Add("orderID", "orderID").Add("serverId", "serverId").Add("goodsAmount", "amount").Add("playerId", "roleId");
  p.Add("goodsID", "gProductId").Add("waProductId", "waProductId");
  return p.Json();
}

void TarnHWSDK::Pay(const luab::TableRef& info) { CallSdkApi(SDK_NAME, "pay", {Text(PayPayload(info))}); }
void TarnHWSDK::SDKGameCenter(const std::string&) { CallSdkApi(SDK_NAME, "userCenter"); }
void TarnHWSDK::SDKAIHelp(const std::string&, const std::string&, const std::string&) { GameActivity::Call("showAIHelp"); }
void TarnHWSDK::SDKCurrency(const std::string& goods, int32_t qType) {
  CallSdkApi(SDK_NAME, "getProductInfo", {Text(goods), Int(qType)});
}
std::string TarnHWSDK::GetGamePublishChannel() { return ActivityText("getGamePublishChannel"); }
std::string TarnHWSDK::GetAppID() { return ActivityText("getAppID"); }
void TarnHWSDK::SDKSetLangue(const std::string& lg) { CallSdkApi(SDK_NAME, "setLangue", {Text(lg)}); }
void TarnHWSDK::RemoveAccount(const luab::TableRef& info) {
  CallSdkApi(SDK_NAME, "deleteAccount", {Text(AccountPayload(info))});
}
void TarnHWSDK::CustomerService(const luab::TableRef&) { CallSdkApi(SDK_NAME, "accountManager"); }
void TarnHWSDK::ShowExitDialog() { CallSdkApi(SDK_NAME, "showExitDialog"); }

bool TarnHWSDK::Carries(SDKRequest request) const {
  return request != SDKRequest::PayText && request != SDKRequest::Bind;
}

// ---- iOS shells ----

void TarnHWSDKiOS::SDKSubGameDataWithType(int32_t tp, const std::string& eID, const std::string& val1,
                                          const std::string& val2) {
  engine::Log::Info(SubGameDataLine(tp, eID, val1, val2));
}

void DLVHWSDK_IOS::LoginFail(const std::string& msg) {
  if (auto mgr = Manager()) mgr->ProcessLoginCallBack("0", msg);
}

}  // namespace AppFramework
