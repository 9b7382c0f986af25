// The SDK manager's answers: the native message of the Android side, the one-shot answer
// operations, and the publisher SDK's callbacks.
#include <optional>

#include <nlohmann/json.hpp>

#include "framework/AppFacade.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/lua/State.h"
#include "script_host/Lua_LuaManager.h"
#include "sdk/NativeMessage.h"
#include "sdk/QoGameSdk.h"
#include "sdk/SDKManager.h"
#include "sdk/SDKManagerDetail.h"

namespace AppFramework {

using sdk_detail::CallOnce;
using sdk_detail::LoginMembers;
using sdk_detail::Member;
using sdk_detail::ParseInt;
using sdk_detail::ParseResult;
using sdk_detail::ReadNotify;

namespace {

// Turns the messages of the Android side and the publisher SDK into calls of the stored script
// functions. Awake registers the handlers by name, and ReceiveNotifyFromSDK then chooses by the
// message's type, while the publisher callbacks choose by their result code. A member that cannot
// be read ends the handling, usually with the stored function still waiting. Most answers finish
// in CallOnce, which empties the field after the function has returned. Login tables are built in
// the Lua host's interpreter, which may be absent, so a null state has to be handled by each
// caller.
lua_State* HostState() {
  auto host = AppFacade::Instance().GetManager<Lua_LuaManager>();
  if (!host || !host->Lua()) return nullptr;
  return host->Lua()->L();
}

// The reference is taken while the table is still on the stack, and only then is the table popped.
// This leaves the stack at its former height.
luab::TableRef NewTable(lua_State* L) {
  lua_newtable(L);
  luab::TableRef t(L, -1);
  lua_pop(L, 1);
  return t;
}

}  // namespace

// The names must match those the senders use, letter for letter. The lambdas hold a bare this, so
// they must not be run after the component is destroyed.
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
  auto fail = [](const std::string& why) { engine::Log::Error("[SDK] ReceiveNotifyFromSDK: " + why); };
  auto notify = ReadNotify(jsonstr);
  // Leaves before any field or function is touched, so a later well-formed message is handled as
  // usual.
  if (!notify) return;
  const std::string& t = notify->type;
  const std::string& d = notify->data;
  const int32_t code = notify->code;
  if (t == "Pay") {
    ProcessPayCallBack(code, d);
  } else if (t == "Currency") {
    ProcessCurrencyCallBack(code, d);
  } else if (t == "AndroidSDKInt") {
    auto level = ParseInt(d);
    if (!level) return fail("the Android API level is not a decimal integer");
    // Level 28 is Android 9, the first with the display cutout API: 27 gives false and 28 gives
    // true. GetSafeAreaSupport reports this flag.
    isSafeAreaSupport = *level >= 28;
  } else if (t == "zuShare") {
    ProcessShareCallback(code);
  } else if (t == "Login") {
    // The interpreter and the data are both checked before a function is called, so a login that
    // fails here leaves _onLogin waiting for the next one.
    lua_State* L = HostState();
    if (!L) return fail("a login arrived while the Lua host has no interpreter");
    auto login = LoginMembers(d);
    if (!login) return fail("the login data is not a JSON object");
    luab::TableRef table = NewTable(L);
    for (const auto& [key, text] : *login) table.Set(key, text);
    // A function waiting from Login takes precedence; the listener hears only the logins that
    // nobody asked for.
    if (_onLogin) {
      luab::FunctionRef fn = _onLogin.Clone();
      fn.CallChecked(table);
      // The script may call Login again from inside its function. The field then holds a different
      // function, and the comparison keeps that new one from being released.
      if (_onLogin == fn) _onLogin.Release();
    } else if (_loginListen) {
      // The clone keeps the function alive if the script calls RemoveLoginListen while it runs.
      _loginListen.Clone().CallChecked(table);
    }
  } else if (t == "Logout") {
    CallLuaLogOut();
  } else if (t == "Bind") {
    ProcessBindCallBack(code, d);
  } else if (t == "RemoveAccount") {
    ProcessRemoveAccountCallBack(code);
  } else if (t == "AIHelpRedCount") {
    // The count travels as text in the data; the message's code is not used for this type.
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
  // Without an interpreter there is no script to inform, so the call ends quietly.
  if (!host || !host->Lua()) return;
  host->CallFunction("GF_LOGOUT", {});
}

// ---- one-shot answers ----

void SDKManager::ProcessLoginCallBack(const std::string& code, const std::string& param) {
  if (!_onLogin) return;
  lua_State* L = HostState();
  // The function to be answered belongs to an interpreter of its own, so the table can still be
  // created there when the host has none.
  if (!L) L = _onLogin.MainState();
  luab::TableRef table = NewTable(L);
  table.Set("code", code);
  // Code "1" with "abc" gives {code = "1", token = "abc"}; code "0" with "denied" gives {code =
  // "0", msg = "denied"}. The code stays text, so scripts must not compare it with a number.
  table.Set(code == "1" ? "token" : "msg", param);
  CallOnce(_onLogin, table);
}

// Once the function has returned, a repeated answer finds the field empty and does nothing. If the
// function raised an error, it is still stored and the next answer calls it again.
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
    // With no token to give, the function is dropped without being called, so the script gets no
    // answer and has to ask again.
    _onFirebaseToken.Release();
    return;
  }
  CallOnce(_onFirebaseToken, FirebaseToken);
}

// This answers whichever function the field holds now, while Captured answers the one that came
// with its own request.
void SDKManager::ProcessCaptureCallback(const std::string& imgBytes) { CallOnce(_onCapture, imgBytes); }

// ---- publisher SDK callbacks ----

void SDKManager::initCallBack(const std::string& result) {
  engine::Log::Info("[SDK_RK回调]初始化：" + result);
  auto j = ParseResult("initCallBack", result);
  if (!j) return;
  auto code = Member<int>(*j, "initCallBack", QoParamKey::Callback::RESULT_CODE);
  if (!code) return;
  if (*code == QoParamKey::Code::INIT_OK) {
    // The configuration is requested only after a successful start; getSDKConfigInfoCallBack
    // receives the ids.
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
  // Each id is stored as soon as it is read, in the order game, channel, app. If the channel is
  // missing, the game id is already new while the other two keep their earlier values.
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
  // dump() accepts any JSON type, so even a code of the wrong type shows in the log; "?" stands
  // for an unreadable answer or one without a code.
  std::string code = j && j->contains("retCode") ? (*j)["retCode"].dump() : "?";
  engine::Log::Info("[SDK_RK回调]登录:retCode " + code + " (" + std::to_string(result.size()) + " bytes)");
  if (!j) return;
  auto ret = Member<int>(*j, "loginCallBack", QoParamKey::Callback::RESULT_CODE);
  if (!ret) return;
  // A switch of account logs the scripts out and does not answer a waiting login function, which
  // stays stored.
  if (*ret == QoParamKey::Code::SWITCH_ACCOUNT) {
    CallLuaLogOut();
  } else if (*ret == QoParamKey::Code::LOGIN_SUCCESS && _onLogin) {
    // Both texts are read before the function is called, so an incomplete answer leaves it
    // waiting. It receives them as two arguments, not as the single table of ProcessLoginCallBack.
    auto sid = Member<std::string>(*j, "loginCallBack", QoParamKey::Callback::LoginInfo::SID);
    if (!sid) return;
    auto extra = Member<std::string>(*j, "loginCallBack", QoParamKey::Callback::LoginInfo::EXTRA);
    if (!extra) return;
    CallOnce(_onLogin, *sid, *extra);
  } else if ((*ret == QoParamKey::Code::LOGIN_FAIL || *ret == QoParamKey::Code::LOGIN_CANCEL) && _onLogin) {
    // A failed or cancelled login answers the waiting function too: no sid, and the publisher's text.
    auto msg = j->find(QoParamKey::Callback::MSG);
    CallOnce(_onLogin, nullptr, msg != j->end() && msg->is_string() ? msg->get<std::string>() : std::string());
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
  // Ends the publisher's session after a refused verification. The scripts are logged out when
  // logoutCallBack reports success.
  QoGameSdk::logout();
}

void SDKManager::logoutCallBack(const std::string& result) {
  auto j = ParseResult("logoutCallBack", result);
  if (!j) return;
  auto ret = Member<int>(*j, "logoutCallBack", QoParamKey::Callback::RESULT_CODE);
  if (!ret) return;
  // Only a confirmed logout reaches the scripts; a failed one is logged and their login stays as
  // it was.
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
    // The script function receives the success code with empty data. The cancelled and failed
    // cases write only to the log and leave _onPay stored.
    ProcessPayCallBack(QoParamKey::Code::PAY_SUCCESS, "");
  } else if (auto msg = Member<std::string>(*j, "payCallBack", QoParamKey::Callback::MSG)) {
    engine::Log::Info("[SDK_RK回调]支付失败：" + *msg);
  }
}

void SDKManager::exitCallBack() {
  engine::Log::Info("[SDK_RK回调]退出游戏 !");
  // Without a running engine there is nothing to quit, so the pointer is tested first.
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
  // Only the value 0 opens the real-name window; its result comes to showRealNameCallBack.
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
  // The results end in the log and no script function is called. The message is read only in the
  // last case, so the first two need none.
  if (*ret == QoParamKey::Code::RN_ALREADY) {
    engine::Log::Info("[SDK_RK回调]当前账号已经实名认证过");
  } else if (*ret == QoParamKey::Code::RN_SUCCESS) {
    engine::Log::Info("[SDK_RK回调]账号实名认证成功");
  } else if (auto msg = Member<std::string>(*j, "showRealNameCallBack", QoParamKey::Callback::MSG)) {
    engine::Log::Info("[SDK_RK回调]实名认证 取消/失败 , " + *msg);
  }
}

}  // namespace AppFramework
