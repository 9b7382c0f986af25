// An Android adapter for the scripted-session tests, standing for the in-house adapters: it sends
// the requests to the in-house bridge and the analytics bridge with the typed arguments and JSON
// payloads those adapters use (overseas role and pay payloads, account binding codes).
#pragma once
#include "platform/android/GameServices.h"
#include "sdk/SDKBase.h"
#include "sdk/SDKPayload.h"

namespace sdk_test {

class SessionAdapter : public AppFramework::SDKBase {
 public:
  static constexpr const char* SDK_NAME = android::kVellSdkClass;
  static constexpr const char* TDSDK_NAME = android::kAnalyticsSdkClass;

  void SDKLogin(int32_t lTp) override { CallSdkApi(SDK_NAME, "login", {android::Value::Int(lTp)}); }
  void SubmitRole(const luab::TableRef& info) override {
    AppFramework::SDKPayload p(info);
    p.Add("type", "type").Add("desc", "type").Add("roleid", "roleId").Add("rolename", "roleName");
    p.Add("rolelevel", "roleLv").Add("rolectime", "roleTime").Add("zoneid", "serverId").Add("zonename", "serverName");
    CallSdkApi(SDK_NAME, "submitRoleInfo", {android::Value::String(p.Json())});
  }
  void SDKPay(const luab::TableRef& info, int32_t) override {
    AppFramework::SDKPayload inner(info);
    inner.Add("playerid", "roleId").Add("productid", "productId");
    inner.Optional("other", "other");
    AppFramework::SDKPayload outer(info);
    outer.Add("goodsId", "gProductId").Add("goodsName", "productName").Add("money", "amount");
    outer.AddPayload("object", inner).Add("sid", "serverId").Add("sname", "serverName").Add("zonename", "serverName");
    outer.Optional("orderid", "orderid");
    CallSdkApi(SDK_NAME, "pay", {android::Value::String(outer.Json())});
  }
  void SDKCurrency(const std::string& goods, int32_t qType) override {
    CallSdkApi(SDK_NAME, "getProductInfo", {android::Value::String(goods), android::Value::Int(qType)});
  }
  void SDKBind(int32_t code) override {
    if (code == 4) return CallSdkApi(SDK_NAME, "bindPhone");
    CallSdkApi(SDK_NAME, "bindThirdAccount", {android::Value::Int(code == 1 ? 101 : code == 2 ? 102 : 100)});
  }
  void SDKAdjustEvent(const std::string& eventStr) override {
    CallSdkApi(TDSDK_NAME, "trackEvent", {android::Value::String(eventStr)});
  }
};

}  // namespace sdk_test
