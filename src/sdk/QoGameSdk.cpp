/*
 * Forwards the game's calls to the publisher's Java singleton. Each public operation writes a log
 * line, turns any dictionaries into JSON text, and passes a method name with ordered arguments to
 * callSdkApi, the one place here that calls the bridge. The two file-level pointers are shared by
 * all operations and filled on first use. The operations return nothing, and the order of calls,
 * such as init before login, is left to the caller.
 */
#include "sdk/QoGameSdk.h"

#include "platform/android/Proxy.h"
#include "platform/engine/Log.h"

namespace AppFramework {

namespace {
// jo is obtained through jc, so the two are taken together and released with the singleton first.
std::unique_ptr<android::JavaClass> jc;
std::unique_ptr<android::JavaObject> jo;

android::Value Text(const std::string& s) { return android::Value::String(s); }

// A dictionary's JSON text; an empty dictionary gives the empty text.
std::string JsonOf(const QoGameSdk::Dict& d) { return d.is_object() && !d.empty() ? d.dump() : std::string(); }

// Logs the start line, and the empty-data line when the dictionary writes as nothing; the JSON.
std::string Upload(const char* start, const char* emptyLine, const QoGameSdk::Dict& info) {
  // The start line is logged before the JSON is built, so it still appears when dump throws, as
  // nlohmann does for text that is not valid UTF-8.
  engine::Log::Info(start);
  std::string json = JsonOf(info);
  // An empty result is only logged; the callers still send the empty text to Java.
  if (json.empty()) engine::Log::Info(emptyLine);
  return json;
}
}  // namespace

void QoGameSdk::callSdkApi(const std::string& apiName, const android::Args& args) {
  // Both are tested because getInstance can throw after jc is set; jo then stays null and the next
  // call starts again from the class.
  if (!jc || !jo) {
    jo.reset();
    // The class name is read here only, so a change to SDK_JAVA_CLASS has no effect once both
    // references are held.
    jc = std::make_unique<android::JavaClass>(QoConfig::SDK_JAVA_CLASS);
    jo = std::make_unique<android::JavaObject>(jc->CallStaticObject("getInstance"));
  }
  jo->Call(apiName, args);
}

void QoGameSdk::ResetForTests() {
  jo.reset();
  jc.reset();
}

// Gives 1 if the class proxy was made but getInstance threw.
int QoGameSdk::KeptReferences() { return (jc ? 1 : 0) + (jo ? 1 : 0); }

void QoGameSdk::init(const Dict& p) {
  engine::Log::Info("QoGameSdk init start");
  // A value that is not an object counts as having no keys, so the defaults apply. A key that is
  // present but holds null is not treated as missing: get<int>() then throws.
  auto has = [&p](const char* k) { return p.is_object() && p.contains(k); };
  int orientation = QoConfig::Orientation::LANDSCAPE;
  if (has(QoParamKey::Init::ORIENTATION)) orientation = p.at(QoParamKey::Init::ORIENTATION).get<int>();
  bool debug = false;
  if (has(QoParamKey::Init::DEBUG)) debug = p.at(QoParamKey::Init::DEBUG).get<bool>();
  std::string version = "1.0.0";
  if (has(QoParamKey::Init::GAME_VERSION)) version = p.at(QoParamKey::Init::GAME_VERSION).get<std::string>();
  // The callback has no default. Without it the method returns before the bridge is touched, and
  // the caller learns of it only from the log. Only presence is tested, so an empty text passes.
  if (!has(QoParamKey::Init::CALL_BACK)) {
    engine::Log::Info("初始化错误，callback不能为空");
    return;
  }
  // Java receives these by position. For RKSDK::SDKInit that is 6, false, the version text, then
  // the callback object's name.
  callSdkApi(QoConfig::SdkApi::INIT, {android::Value::Int(orientation), android::Value::Bool(debug), Text(version),
                                      Text(p.at(QoParamKey::Init::CALL_BACK).get<std::string>())});
}

void QoGameSdk::login() {
  engine::Log::Info("QoGameSdk start login");
  callSdkApi(QoConfig::SdkApi::LOGIN);
}

// The text goes on unchanged; it is not parsed or checked here.
void QoGameSdk::loginRsp(const std::string& jsonRsp) {
  engine::Log::Info("QoGameSdk start loginRsp");
  callSdkApi(QoConfig::SdkApi::LOGINRSP, {Text(jsonRsp)});
}

void QoGameSdk::logout() {
  engine::Log::Info("QoGameSdk start logout");
  callSdkApi(QoConfig::SdkApi::LOGOUT);
}

// Calls the singleton's method named exit, not the C library function that ends the process.
void QoGameSdk::exit() {
  engine::Log::Info("QoGameSdk start exit");
  callSdkApi(QoConfig::SdkApi::EXIT);
}

void QoGameSdk::pay(const Dict& orderInfo) {
  std::string json = Upload("QoGameSdk start pay", "QoGameSdk pay, Dictionary序列化之后的jsonStr为空", orderInfo);
  callSdkApi(QoConfig::SdkApi::PAY, {Text(json)});
}

void QoGameSdk::uploadCreateRole(const Dict& userInfo) {
  std::string json = Upload("QoGameSdk start uploadCreateRole", "QoGameSdk roleCreate, Dictionary序列化之后的jsonStr为空", userInfo);
  callSdkApi(QoConfig::SdkApi::UPLOAD_CREATE_ROLE, {Text(json)});
}

void QoGameSdk::uploadRoleInfo(const Dict& userInfo) {
  std::string json = Upload("QoGameSdk start uploadRoleInfo", "QoGameSdk roleInfo, Dictionary序列化之后的jsonStr为空", userInfo);
  callSdkApi(QoConfig::SdkApi::UPLOAD_ROLE_INFO, {Text(json)});
}

void QoGameSdk::updateRoleInfo(const Dict& userInfo) {
  std::string json = Upload("QoGameSdk start updateRoleInfo", "QoGameSdk roleUpdate, Dictionary序列化之后的jsonStr为空", userInfo);
  callSdkApi(QoConfig::SdkApi::UPDATE_ROLE_INFO, {Text(json)});
}

// One empty dictionary is enough to log the line, yet both texts are sent, user first.
void QoGameSdk::onBuyItem(const Dict& userInfo, const Dict& orderInfo) {
  engine::Log::Info("QoGameSdk start onBuyItem");
  std::string user = JsonOf(userInfo), order = JsonOf(orderInfo);
  if (user.empty() || order.empty()) engine::Log::Info("QoGameSdk onBuyItem, Dictionary序列化之后的jsonStr为空");
  callSdkApi(QoConfig::SdkApi::UPLOAD_BUY_ITEM, {Text(user), Text(order)});
}

// The event name travels as plain text, not JSON; only the user data is serialised.
void QoGameSdk::onCustomEvent(const Dict& userInfo, const std::string& eventName) {
  engine::Log::Info("QoGameSdk start onCustomEvent");
  std::string user = JsonOf(userInfo);
  if (user.empty() || eventName.empty())
    engine::Log::Info("QoGameSdk onReportTaskEvent, Dictionary序列化之后的jsonStr为空");
  callSdkApi(QoConfig::SdkApi::UPLOAD_CUSTOM_EVENT, {Text(user), Text(eventName)});
}

void QoGameSdk::getUserInfo() {
  engine::Log::Info("QoGameSdk start getUserInfo");
  callSdkApi(QoConfig::SdkApi::GET_USER_INFO);
}

void QoGameSdk::showRealName() {
  engine::Log::Info("QoGameSdk start showRealName");
  callSdkApi(QoConfig::SdkApi::SHOW_REAL_NAME);
}

// Only asks the Java side; the id is not available when this returns.
void QoGameSdk::getGameId() {
  engine::Log::Info("QoGameSdk getGameId");
  callSdkApi(QoConfig::SdkApi::GET_GAMEID);
}

void QoGameSdk::getChannelId() {
  engine::Log::Info("QoGameSdk getChannelId");
  callSdkApi(QoConfig::SdkApi::GET_CHANNELID);
}

void QoGameSdk::getAppId() {
  engine::Log::Info("QoGameSdk getAppId");
  callSdkApi(QoConfig::SdkApi::GET_APPID);
}

void QoGameSdk::getSDKConfigInfo() {
  engine::Log::Info("QoGameSdk getSDKConfigInfo");
  callSdkApi(QoConfig::SdkApi::GET_SDK_CONFIG_INFO);
}

void QoGameSdk::isShowGameSpiritButton() {
  engine::Log::Info("QoGameSdk start isShowGameSpiritButton");
  callSdkApi(QoConfig::SdkApi::IS_SHOW_GAME_SPIRIT_BUTTON);
}

void QoGameSdk::showGameSpirit() {
  engine::Log::Info("QoGameSdk start showGameSpirit");
  callSdkApi(QoConfig::SdkApi::SHOW_GAME_SPIRIT);
}

void QoGameSdk::isShowSvipButton() {
  engine::Log::Info("QoGameSdk start isShowSvipButton");
  callSdkApi(QoConfig::SdkApi::IS_SHOW_SVIP_BUTTON);
}

// The log line takes its name from the same constant as the call, so the two cannot drift apart.
void QoGameSdk::showSvipWindow() {
  engine::Log::Info(std::string("QoGameSdk start ") + QoConfig::SdkApi::SHOW_SVIP_WINDOW);
  callSdkApi(QoConfig::SdkApi::SHOW_SVIP_WINDOW);
}

}  // namespace AppFramework
