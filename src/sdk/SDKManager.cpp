// The SDK manager's lifecycle and the requests that forward to the adapter or the publisher wrapper.
#include "sdk/SDKManager.h"

#include <nlohmann/json.hpp>

#include "framework/AppConst.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/lua/Error.h"
#include "script_host/LuaBinder.h"
#include "sdk/GameActivity.h"
#include "sdk/QoGameSdk.h"
#include "sdk/SDKAdapters.h"
#include "sdk/SDKManagerDetail.h"

namespace AppFramework {

// Carries the scripts' requests to the adapter that Start creates, or directly to QoGameSdk for
// the role and purchase uploads. A request that expects an answer keeps the script function in a
// field such as _onLogin, where the answer methods look for it later. Adapter() stands in front of
// each forwarded call and raises a script error until Start has run. The uploads, GetUserInfo and
// SendEventToVell do not pass through it and so need no adapter. Role and purchase tables are
// turned into ordered JSON records before anything is sent.
void Register_SDKManager(lua_State* L);

namespace {
// The scripts get the classes when the host binds its classes.
const bool kBindingAdded = (LuaBinder::Add("AppFramework.SDKManager", &Register_SDKManager), true);
}  // namespace

// The order matters: the start step is reported through Adapter(), which raises an error while
// mSdk is empty. The API level is not returned by the call here; ReceiveNotifyFromSDK takes it
// from an "AndroidSDKInt" message.
void SDKManager::Start() {
  mSdk = SDKAdapters::Create(AppConst::SDK());
  // mSdk is already set at this point, so an adapter that calls back into this manager during
  // SDKInit can have its requests forwarded.
  mSdk->SDKInit(this);
  if (sdk_detail::OnPlatform(engine::platform_code::Android)) GameActivity::Call("getSDKInt");
  TDAnalyticsTrackStartStep(TDStartGameStep::GetAppVersion);
}

void SDKManager::Update() {
  // The platform test comes first, so on other platforms the key is not read at all.
  if (sdk_detail::OnPlatform(engine::platform_code::Android) && engine::Input::GetKeyDown(engine::KeyCode::Escape))
    Exit();
}

// The reference stays valid only while mSdk holds the adapter, so callers use it at once and do
// not keep it.
SDKBase& SDKManager::Adapter() {
  if (!mSdk) throw luab::Error("SDKManager has no adapter yet: the component has not started");
  return *mSdk;
}

// ---- login and account ----

void SDKManager::Login(luab::FunctionRef func, int32_t sType) {
  engine::Log::Info("[SDK]登录接口");
  // The function is stored before the adapter is asked, so an answer given inside SDKLogin already
  // finds it. If the adapter is absent or raises, the function stays stored and the next login
  // answer would call it.
  _onLogin = std::move(func);
  Adapter().SDKLogin(sType);
}

// The listener receives a "Login" message only when no function from Login is waiting. It is not
// used up by the call and hears the next such login too.
void SDKManager::AddLoginListen(luab::FunctionRef func) {
  engine::Log::Info("[SDK]添加监听登录");
  _loginListen = std::move(func);
}

void SDKManager::RemoveLoginListen() {
  engine::Log::Info("[SDK]移除监听登录");
  _loginListen.Release();
}

void SDKManager::LoginRsp(const std::string& jsonRsp) {
  // The verification answer carries the login's credentials: the log gets its length only.
  engine::Log::Info("[SDK]二次登录验证结果：(" + std::to_string(jsonRsp.size()) + " bytes)");
  Adapter().LoginRsp(jsonRsp);
}

void SDKManager::Logout() {
  engine::Log::Info("[SDK]注销");
  Adapter().SDKLogout();
}

void SDKManager::Exit() {
  engine::Log::Info("[SDK]退出游戏接口");
  Adapter().SDKExit();
}

void SDKManager::Bind(int32_t code, luab::FunctionRef func) {
  engine::Log::Info("[SDK]绑定接口");
  // The new function also answers an earlier binding that is still pending, because the answer
  // carries no link to its request.
  _onBind = std::move(func);
  Adapter().SDKBind(code);
}

void SDKManager::RemoveAccount(const luab::TableRef& info) {
  // The adapter gets the table before the checks below, which guard only the reading of
  // "callback".
  Adapter().RemoveAccount(info);
  if (!info) throw luab::Error("RemoveAccount: a table is required, got nil");
  if (info.Type() != LUA_TTABLE) throw luab::Error("RemoveAccount: a table is required");
  auto callback = info.Get<luab::Value>("callback");
  // A missing "callback", or one that is not a function, leaves an earlier function in place. The
  // clone gives the field a reference of its own, since f points into the local value.
  if (const auto* f = callback.AsFunction()) _onRemoveAccount = f->Clone();
}

void SDKManager::CustomerService(const luab::TableRef& info) { Adapter().CustomerService(info); }
void SDKManager::JoinGroup(const luab::TableRef& info) { Adapter().JoinGroup(info); }

void SDKManager::SDKAIHelp(const std::string& _id, const std::string& _serverId, const std::string& _userName) {
  Adapter().SDKAIHelp(_id, _serverId, _userName);
}

void SDKManager::openzu(const std::string& _openUrl) { Adapter().SDKGameCenter(_openUrl); }

void SDKManager::SetLangue(const std::string& lg) {
  engine::Log::Info("SetLangue:" + lg);
  Adapter().SDKSetLangue(lg);
}

std::string SDKManager::GetGamePublishChannel() {
  std::string value = Adapter().GetGamePublishChannel();
  engine::Log::Info("GetGamePublishChannel:" + value);
  return value;
}

std::string SDKManager::GetAppID() {
  std::string value = Adapter().GetAppID();
  engine::Log::Info("GetAppID:" + value);
  return value;
}

// ---- payment and currencies ----

void SDKManager::Pay(const std::string& info, luab::FunctionRef func, int32_t pType) {
  engine::Log::Info("[GoogleSDK]支付接口");
  // Stored before the adapter call, unlike in the table form below: an error from SDKPay leaves
  // this new function in the field.
  _onPay = std::move(func);
  Adapter().SDKPay(info, pType);
}

void SDKManager::Pay(const luab::TableRef& info, luab::FunctionRef func) {
  engine::Log::Info("[SDK]支付接口");
  Adapter().SDKPay(info, 0);  // an error here leaves the earlier pay function in place
  _onPay = std::move(func);
}

void SDKManager::SDKInitPay() {
  engine::Log::Info("SDKInitPay");
  Adapter().SDKInitPay();
}

void SDKManager::QueryCurrency(const std::string& goods, int32_t qType, luab::FunctionRef func) {
  engine::Log::Info("[GoogleSDK]查询货币");
  _onCurrency = std::move(func);
  Adapter().SDKCurrency(goods, qType);
  // Only these publishers answer the query from the Android side.
  const SDKType kind = AppConst::SDK();
  // For the other kinds the query is answered here with code 2 and empty data, so the script is
  // not left waiting: under Lumora, for example, func receives (2, ""). If the adapter has already
  // answered inside SDKCurrency, the field is empty and this call does nothing.
  if (kind != SDKType::HWai && kind != SDKType::TarnSDK) ProcessCurrencyCallBack(2, "");
}

// ---- reports ----

void SDKManager::SubmitRole(const luab::TableRef& info) { Adapter().SubmitRole(info); }

void SDKManager::SubGameData(const std::string& info) {
  engine::Log::Info("SubGameData:");
  Adapter().SDKSubGameData(info);
}

void SDKManager::SDKSubGameDataWithType(int32_t tp, const std::string& eID, const std::string& val1,
                                        const std::string& val2) {
  Adapter().SDKSubGameDataWithType(tp, eID, val1, val2);
}

void SDKManager::UploadCreateRole(const luab::TableRef& info) {
  engine::Log::Info("[SDK]上报创建角色");
  // The record is built before the publisher is called, so a nil table or a bad field raises an
  // error and nothing is uploaded. The two methods below work the same way.
  QoGameSdk::uploadCreateRole(ToRoleInfo(info));
}

void SDKManager::UploadRoleInfo(const luab::TableRef& info) {
  engine::Log::Info("[SDK]上报角色信息");
  QoGameSdk::uploadRoleInfo(ToRoleInfo(info));
}

void SDKManager::UpdateRoleInfo(const luab::TableRef& info) {
  engine::Log::Info("[SDK]上报角色升级信息");
  QoGameSdk::updateRoleInfo(ToRoleInfo(info));
}

void SDKManager::UploadBuy(const luab::TableRef& role, const luab::TableRef& info) {
  engine::Log::Info("[SDK]上报获得或消耗元宝事件");
  // Both records are complete before onBuyItem runs, so a bad field in either stops the whole
  // report. The purchase is read first, and its error is the one raised when both are bad.
  auto buy = ToBuyInfo(info);
  auto roleInfo = ToRoleInfo(role);
  QoGameSdk::onBuyItem(roleInfo, buy);
}

void SDKManager::GetUserInfo() {
  engine::Log::Info("[SDK]获取用户信息接口(getUserInfo)");
  QoGameSdk::getUserInfo();
}

// Text fields pass through as the table holds them, and nil becomes null. Number fields must be
// numbers: a roleLv of 12.7 is sent as 12, while a missing roleLv raises an error.
nlohmann::ordered_json SDKManager::ToRoleInfo(const luab::TableRef& info) {
  sdk_detail::RecordReader r(info, "role");
  nlohmann::ordered_json d;
  d[QoParamKey::RoleData::UID] = r.AsHeld("account");
  // The 64-bit type admits ids above 2147483647, which the 32-bit fields below refuse as out of
  // range.
  d[QoParamKey::RoleData::ROLE_ID] = r.Integer<int64_t>("roleId");
  d[QoParamKey::RoleData::ROLE_NAME] = r.AsHeld("roleName");
  d[QoParamKey::RoleData::ROLE_LEVEL] = r.Integer<int32_t>("roleLv");
  // This value, the party and the creation time are constants; the script's table is not read for
  // them.
  d[QoParamKey::RoleData::VIP_LEVEL] = 1;
  d[QoParamKey::RoleData::SERVER_ID] = r.Integer<int32_t>("serverId");
  d[QoParamKey::RoleData::SERVER_NAME] = r.AsHeld("serverName");
  d[QoParamKey::RoleData::REMAIN_COIN] = r.Integer<int32_t>("gold");
  d[QoParamKey::RoleData::PARTY] = "unknown";
  d[QoParamKey::RoleData::ROLE_CTIME] = -1;
  return d;
}

// One "module" text fills the action name, the item name and the description. With value 30,
// currentvalue 970 and module "shop", the record has 30 coins, 970 remaining, one item and "shop"
// three times.
nlohmann::ordered_json SDKManager::ToBuyInfo(const luab::TableRef& info) {
  sdk_detail::RecordReader r(info, "purchase");
  nlohmann::ordered_json d;
  d[QoParamKey::Consume::FROM_PAY] = r.AsHeld("ischarge");
  d[QoParamKey::Consume::IS_GAIN] = r.AsHeld("isadd");
  d[QoParamKey::Consume::BIND] = false;
  d[QoParamKey::Consume::COIN] = r.Integer<int32_t>("value");
  d[QoParamKey::Consume::REMAIN_COIN] = r.Integer<int32_t>("currentvalue");
  d[QoParamKey::Consume::ACTION_NAME] = r.AsHeld("module");
  d[QoParamKey::Consume::ITEM_COUNT] = 1;
  d[QoParamKey::Consume::ITEM_NAME] = r.AsHeld("module");
  d[QoParamKey::Consume::ITEM_DESC] = r.AsHeld("module");
  return d;
}

// ---- analytics and events ----

std::string SDKManager::StartStepRecord(TDStartGameStep step) {
  nlohmann::ordered_json inner;
  inner["step"] = static_cast<int32_t>(step);
  nlohmann::ordered_json outer;
  outer["eventType"] = "TrackEventName";
  outer["eventName"] = "start_game";
  // The inner record is written to text first, so the outer dump escapes its quotes and
  // eventPropStr is a string. Assigning inner itself would make it a nested object.
  outer["eventPropStr"] = inner.dump();
  return outer.dump();
}

void SDKManager::TDAnalyticsTrackStartStep(TDStartGameStep step) {
  // Numbered steps go only to the analytics service of the Lumora publisher.
  if (AppConst::SDK() != SDKType::Lumora) return;
  // The kind test above comes before Adapter(), so under other kinds a step may be reported even
  // while there is no adapter.
  Adapter().SDKAdjustEvent(StartStepRecord(step));
}

// The text goes on unchanged and under any SDK kind, without the test that the numbered steps
// have.
void SDKManager::TDAnalyticsEvent(const std::string& eventStr) { Adapter().SDKAdjustEvent(eventStr); }
void SDKManager::AdjustEvent(const std::string& eventStr) { Adapter().SDKAdjustEvent(eventStr); }

void SDKManager::CustomAdjustEvent(const std::string& eventToken, const std::string& aKey, const std::string& aVal) {
  Adapter().SDKCustomAdjustEvent(eventToken, aKey, aVal);
}

void SDKManager::SendEventToVell(const std::string& eventName, const std::string& bKey, const std::string& bValue) {
  if (!sdk_detail::OnPlatform(engine::platform_code::Android)) return;
  GameActivity::Call("sendEventToVell", {sdk_detail::Text(eventName), sdk_detail::Text(bKey), sdk_detail::Text(bValue)});
}

void SDKManager::SendFirebaseToken(luab::FunctionRef func) {
  engine::Log::Info("SendFirebaseToken");
  _onFirebaseToken = std::move(func);
  // ProcessFirebaseTokenCallBack drops the waiting function when the token is empty, so it must
  // not be called in that case. The function then stays stored until that method runs with a
  // token.
  if (!FirebaseToken.empty()) {
    engine::Log::Info("FirebaseToken非空直接发送");
    ProcessFirebaseTokenCallBack();
  }
}

int SDKManager::GetConfigPlatform() { return static_cast<int>(AppConst::ConfigPlatform()); }

}  // namespace AppFramework
