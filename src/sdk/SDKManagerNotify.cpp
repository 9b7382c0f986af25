// The SDK manager's answers: the native message of the Android side, the one-shot answer
// operations, and the publisher SDK's callbacks.
#include <charconv>
#include <optional>

#include <nlohmann/json.hpp>

#include "framework/AppFacade.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/lua/State.h"
#include "script_host/Lua_LuaManager.h"
#include "sdk/QoGameSdk.h"
#include "sdk/SDKManager.h"
#include "sdk/SDKManagerDetail.h"

namespace AppFramework {

using sdk_detail::CallOnce;
using Json = nlohmann::ordered_json;

namespace {

// A decimal 32-bit integer: optional sign and digits, nothing else.
std::optional<int32_t> ParseInt(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (*begin == '+') ++begin;
  int32_t v = 0;
  auto [ptr, ec] = std::from_chars(begin, end, v);
  if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
  return v;
}

// A member read as text: a string as it is, a number or boolean as its JSON text; null or absent
// gives none. Objects and arrays are refused (false).
bool MemberText(const Json& j, const char* key, std::optional<std::string>* out) {
  out->reset();
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return true;
  if (it->is_object() || it->is_array()) return false;
  *out = it->is_string() ? it->get<std::string>() : it->dump();
  return true;
}

// The code: a JSON integer in range, or a string holding a decimal integer.
std::optional<int32_t> CodeOf(const Json& j) {
  auto it = j.find("code");
  if (it == j.end()) return std::nullopt;
  if (it->is_string()) return ParseInt(it->get<std::string>());
  if (it->is_number_integer()) return ParseInt(it->dump());
  return std::nullopt;
}

lua_State* HostState() {
  auto host = AppFacade::Instance().GetManager<Lua_LuaManager>();
  if (!host || !host->Lua()) return nullptr;
  return host->Lua()->L();
}

luab::TableRef NewTable(lua_State* L) {
  lua_newtable(L);
  luab::TableRef t(L, -1);
  lua_pop(L, 1);
  return t;
}

// Publisher answers: a JSON object, or an error logged.
std::optional<Json> ParseResult(const std::string& method, const std::string& text) {
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    engine::Log::Error("[SDK] " + method + ": the answer is not a JSON object");
    return std::nullopt;
  }
  return j;
}

// A required member of a publisher answer, or an error logged at it.
template <class T>
std::optional<T> Member(const Json& j, const std::string& method, const char* key) {
  auto it = j.find(key);
  try {
    if (it != j.end()) {
      if constexpr (std::is_same_v<T, std::string>) {
        if (it->is_string()) return it->template get<std::string>();
        if (!it->is_object() && !it->is_array() && !it->is_null()) return it->dump();
      } else if constexpr (std::is_same_v<T, int>) {
        if (it->is_boolean()) return it->template get<bool>() ? 1 : 0;
        if (it->is_number_integer()) return it->template get<int>();
      }
    }
  } catch (const std::exception&) {
  }
  engine::Log::Error("[SDK] " + method + ": the answer lacks a usable \"" + key + "\"");
  return std::nullopt;
}

}  // namespace

void SDKManager::Awake() {
  OnMessageMethod("ReceiveNotifyFromSDK", [this](const std::string& s) { ReceiveNotifyFromSDK(s); });
  OnMessageMethod("OnAIHelpInitialized", [this](const std::string& s) { OnAIHelpInitialized(s); });
  OnMessageMethod("initCallBack", [this](const std::string& s) { initCallBack(s); });
  OnMessageMethod("getSDKConfigInfoCallBack", [this](const std::string& s) { getSDKConfigInfoCallBack(s); });
  OnMessageMethod("loginCallBack", [this](const std::string& s) { loginCallBack(s); });
  OnMessageMethod("loginRspCallBack", [this](const std::string& s) { loginRspCallBack(s); });
  OnMessageMethod("logoutCallBack", [this](const std::string& s) { logoutCallBack(s); });
  OnMessageMethod("payCallBack", [this](const std::string& s) { payCallBack(s); });
  OnMessageMethod("exitCallBack", [this](const std::string&) { exitCallBack(); });
  OnMessageMethod("getUserInfoCallBack", [this](const std::string& s) { getUserInfoCallBack(s); });
  OnMessageMethod("showRealNameCallBack", [this](const std::string& s) { showRealNameCallBack(s); });
}

void SDKManager::ReceiveNotifyFromSDK(const std::string& jsonstr) {
  // Messages carry login tokens and order data: the log shows their kinds, codes and lengths only.
  engine::Log::Info("ReceiveNotifyFromSDK:(" + std::to_string(jsonstr.size()) + " bytes)");
  auto fail = [](const std::string& why) { engine::Log::Error("[SDK] ReceiveNotifyFromSDK: " + why); };
  Json msg = Json::parse(jsonstr, nullptr, false);
  if (msg.is_discarded() || !msg.is_object()) return fail("the message is not a JSON object");

  std::optional<std::string> type;
  if (!MemberText(msg, "callbackType", &type)) return fail("\"callbackType\" is an object or a list");
  engine::Log::Info("backType:" + type.value_or(""));
  auto code = CodeOf(msg);
  if (!code) return fail("\"code\" is missing or not a decimal integer");
  engine::Log::Info("code:" + std::to_string(*code));
  std::optional<std::string> data;
  if (!MemberText(msg, "data", &data)) return fail("\"data\" is an object or a list");
  engine::Log::Info("data:(" + std::to_string(data ? data->size() : 0) + " bytes)");

  const std::string t = type.value_or("");
  const std::string d = data.value_or("");
  if (t == "Pay") {
    ProcessPayCallBack(*code, d);
  } else if (t == "Currency") {
    ProcessCurrencyCallBack(*code, d);
  } else if (t == "AndroidSDKInt") {
    auto level = ParseInt(d);
    if (!level) return fail("the Android API level is not a decimal integer");
    isSafeAreaSupport = *level >= 28;
  } else if (t == "zuShare") {
    ProcessShareCallback(*code);
  } else if (t == "Login") {
    lua_State* L = HostState();
    if (!L) return fail("a login arrived while the Lua host has no interpreter");
    Json login = Json::parse(d, nullptr, false);
    if (login.is_discarded() || !login.is_object()) return fail("the login data is not a JSON object");
    luab::TableRef table = NewTable(L);
    for (auto it = login.begin(); it != login.end(); ++it) {
      const Json& v = it.value();
      table.Set(it.key(), v.is_string() ? v.get<std::string>() : v.is_null() ? std::string() : v.dump());
    }
    if (_onLogin) {
      luab::FunctionRef fn = _onLogin.Clone();
      fn.CallChecked(table);
      if (_onLogin == fn) _onLogin.Release();
    } else if (_loginListen) {
      _loginListen.Clone().CallChecked(table);
    }
  } else if (t == "Logout") {
    CallLuaLogOut();
  } else if (t == "Bind") {
    ProcessBindCallBack(*code, d);
  } else if (t == "RemoveAccount") {
    ProcessRemoveAccountCallBack(*code);
  } else if (t == "AIHelpRedCount") {
    auto count = ParseInt(d);
    if (!count) return fail("the unread count is not a decimal integer");
    ProcessAIHelpRedCountCallBack(*count);
  }
  // "IOSSDKInt", other types and none: nothing.
}

void SDKManager::OnAIHelpInitialized(const std::string& str) {
  engine::Log::Info("初始化完成***************************************************************:" + str);
}

void SDKManager::CallLuaLogOut() {
  auto host = AppFacade::Instance().GetManager<Lua_LuaManager>();
  if (!host || !host->Lua()) return;
  host->CallFunction("GF_LOGOUT", {});
}

// ---- one-shot answers ----

void SDKManager::ProcessLoginCallBack(const std::string& code, const std::string& param) {
  if (!_onLogin) return;
  lua_State* L = HostState();
  if (!L) L = _onLogin.MainState();
  luab::TableRef table = NewTable(L);
  table.Set("code", code);
  table.Set(code == "1" ? "token" : "msg", param);
  CallOnce(_onLogin, table);
}

void SDKManager::ProcessPayCallBack(int32_t code, const std::string& data) { CallOnce(_onPay, code, data); }
void SDKManager::ProcessCurrencyCallBack(int32_t code, const std::string& data) { CallOnce(_onCurrency, code, data); }

void SDKManager::ProcessBindCallBack(int32_t code, const std::string& data) {
  // The bind function answers every later binding until Bind stores another.
  if (_onBind) _onBind.Clone().CallChecked(code, data);
}

void SDKManager::ProcessRemoveAccountCallBack(int32_t code) { CallOnce(_onRemoveAccount, code); }
void SDKManager::ProcessAIHelpRedCountCallBack(int32_t result) { CallOnce(_onAIHelpRedCount, result); }
void SDKManager::ProcessShareCallback(int32_t code) { CallOnce(_onShare, code); }
void SDKManager::ProcessSafeSupportCallBack(bool isSup) { CallOnce(_onSafeSupport, isSup); }

void SDKManager::ProcessFirebaseTokenCallBack() {
  if (!_onFirebaseToken) return;
  if (FirebaseToken.empty()) {
    _onFirebaseToken.Release();
    return;
  }
  CallOnce(_onFirebaseToken, FirebaseToken);
}

void SDKManager::ProcessCaptureCallback(const std::string& imgBytes) { CallOnce(_onCapture, imgBytes); }

// ---- publisher SDK callbacks ----

void SDKManager::initCallBack(const std::string& result) {
  engine::Log::Info("[SDK_RK回调]初始化：" + result);
  auto j = ParseResult("initCallBack", result);
  if (!j) return;
  auto code = Member<int>(*j, "initCallBack", QoParamKey::Callback::RESULT_CODE);
  if (!code) return;
  if (*code == QoParamKey::Code::INIT_OK) {
    QoGameSdk::getSDKConfigInfo();
    return;
  }
  if (auto msg = Member<std::string>(*j, "initCallBack", QoParamKey::Callback::MSG))
    engine::Log::Error("[SDK_RK回调]初始化失败：" + *msg);
}

void SDKManager::getSDKConfigInfoCallBack(const std::string& data) {
  engine::Log::Info("[SDK_RK回调]获取SDK参数成功，" + data);
  auto j = ParseResult("getSDKConfigInfoCallBack", data);
  if (!j) return;
  const char* m = "getSDKConfigInfoCallBack";
  auto game = Member<std::string>(*j, m, QoParamKey::Callback::SdkInfo::GAME_ID);
  if (!game) return;
  GameId = *game;
  auto channel = Member<std::string>(*j, m, QoParamKey::Callback::SdkInfo::CHANNEL_ID);
  if (!channel) return;
  ChannelId = *channel;
  auto app = Member<std::string>(*j, m, QoParamKey::Callback::SdkInfo::APP_ID);
  if (!app) return;
  AppId = *app;
}

void SDKManager::loginCallBack(const std::string& result) {
  // The answer holds the publisher's login id: the log shows its code and length.
  auto j = ParseResult("loginCallBack", result);
  std::string code = j && j->contains("retCode") ? (*j)["retCode"].dump() : "?";
  engine::Log::Info("[SDK_RK回调]登录:retCode " + code + " (" + std::to_string(result.size()) + " bytes)");
  if (!j) return;
  auto ret = Member<int>(*j, "loginCallBack", QoParamKey::Callback::RESULT_CODE);
  if (!ret) return;
  if (*ret == QoParamKey::Code::SWITCH_ACCOUNT) {
    CallLuaLogOut();
  } else if (*ret == QoParamKey::Code::LOGIN_SUCCESS && _onLogin) {
    auto sid = Member<std::string>(*j, "loginCallBack", QoParamKey::Callback::LoginInfo::SID);
    if (!sid) return;
    auto extra = Member<std::string>(*j, "loginCallBack", QoParamKey::Callback::LoginInfo::EXTRA);
    if (!extra) return;
    CallOnce(_onLogin, *sid, *extra);
  }
}

void SDKManager::loginRspCallBack(const std::string& result) {
  auto j = ParseResult("loginRspCallBack", result);
  if (!j) return;
  auto ret = Member<int>(*j, "loginRspCallBack", QoParamKey::Callback::RESULT_CODE);
  if (!ret) return;
  if (*ret == QoParamKey::Code::LOGIN_RSP_SUCCESS) {
    engine::Log::Info("[SDK_RK回调]回传二次验证数据成功");
    return;
  }
  auto msg = Member<std::string>(*j, "loginRspCallBack", QoParamKey::Callback::MSG);
  if (!msg) return;
  engine::Log::Error("[SDK_RK回调]回传二次验证数据失败:" + *msg);
  QoGameSdk::logout();
}

void SDKManager::logoutCallBack(const std::string& result) {
  auto j = ParseResult("logoutCallBack", result);
  if (!j) return;
  auto ret = Member<int>(*j, "logoutCallBack", QoParamKey::Callback::RESULT_CODE);
  if (!ret) return;
  if (*ret == QoParamKey::Code::LOGOUT_SUCCESS) {
    CallLuaLogOut();
    return;
  }
  if (auto msg = Member<std::string>(*j, "logoutCallBack", QoParamKey::Callback::MSG))
    engine::Log::Info("[SDK_RK回调]注销账号失败：" + *msg);
}

void SDKManager::payCallBack(const std::string& result) {
  auto j = ParseResult("payCallBack", result);
  if (!j) return;
  auto ret = Member<int>(*j, "payCallBack", QoParamKey::Callback::RESULT_CODE);
  if (!ret) return;
  if (*ret == QoParamKey::Code::PAY_CANCEL) {
    engine::Log::Info("[SDK_RK回调]支付取消");
  } else if (*ret == QoParamKey::Code::PAY_SUCCESS) {
    ProcessPayCallBack(QoParamKey::Code::PAY_SUCCESS, "");
  } else if (auto msg = Member<std::string>(*j, "payCallBack", QoParamKey::Callback::MSG)) {
    engine::Log::Info("[SDK_RK回调]支付失败：" + *msg);
  }
}

void SDKManager::exitCallBack() {
  engine::Log::Info("[SDK_RK回调]退出游戏 !");
  if (auto* e = engine::Engine::TryCurrent()) e->Quit(0);
}

void SDKManager::getUserInfoCallBack(const std::string& result) {
  auto j = ParseResult("getUserInfoCallBack", result);
  if (!j) return;
  const char* m = "getUserInfoCallBack";
  auto ret = Member<int>(*j, m, QoParamKey::Callback::RESULT_CODE);
  if (!ret) return;
  if (*ret != QoParamKey::Code::CODE_SUCCESS) {
    auto msg = Member<std::string>(*j, m, QoParamKey::Callback::MSG);
    if (!msg) return;
    engine::Log::Error("[SDK_RK回调]获取信息失败:" + *msg);
  }
  auto realName = Member<int>(*j, m, QoParamKey::Callback::UserInfo::IS_REAL_NAME);
  if (!realName) return;
  if (*realName == 0) {
    engine::Log::Info("[SDK]显示实名认证窗口接口");
    QoGameSdk::showRealName();
  }
}

void SDKManager::showRealNameCallBack(const std::string& result) {
  auto j = ParseResult("showRealNameCallBack", result);
  if (!j) return;
  auto ret = Member<int>(*j, "showRealNameCallBack", QoParamKey::Callback::RESULT_CODE);
  if (!ret) return;
  if (*ret == QoParamKey::Code::RN_ALREADY) {
    engine::Log::Info("[SDK_RK回调]当前账号已经实名认证过");
  } else if (*ret == QoParamKey::Code::RN_SUCCESS) {
    engine::Log::Info("[SDK_RK回调]账号实名认证成功");
  } else if (auto msg = Member<std::string>(*j, "showRealNameCallBack", QoParamKey::Callback::MSG)) {
    engine::Log::Info("[SDK_RK回调]实名认证 取消/失败 , " + *msg);
  }
}

}  // namespace AppFramework
