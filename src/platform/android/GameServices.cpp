/*
 * Registers the Java classes the game calls in a Runtime and describes how they answer.
 * InstallGameServices defines each class with its method signatures, presets results of the
 * activity and publishes the activity in the player's static field, where callers look it up.
 * Answers sent as messages are AnswerRule lists, built in by DefaultAnswers or read from JSON by
 * ParseAnswers; both only produce rules, and handing them to the runtime is the caller's step. Use
 * the same publisher class name for the install and for DefaultAnswers, since rules name their
 * class by text.
 */
#include "platform/android/GameServices.h"

#include <nlohmann/json.hpp>

namespace android {

namespace {

constexpr Type I = Type::Int, B = Type::Boolean, S = Type::String, Y = Type::Bytes, O = Type::Object;

// The single instance is made here and captured by the getInstance handler, so each getInstance
// call returns the same object and the captured pointer keeps it alive. The listed methods are
// instance methods that return void and have an empty handler; their type lists are the Java
// signatures.
void Singleton(Runtime& rt, const std::string& cls, const std::vector<std::pair<std::string, std::vector<Type>>>& methods) {
  rt.DefineClass(cls);
  auto self = rt.NewInstance(cls);
  rt.DefineMethod(cls, {"getInstance", true, {}, O, [self](const std::shared_ptr<Instance>&, const Args&) {
                          return Value::Object(self);
                        }});
  for (const auto& [name, params] : methods) rt.DefineMethod(cls, {name, false, params, Type::Void, {}});
}

// Wraps a payload in the envelope sent to kNativeMessage. The data member stays a string even when
// it holds JSON, so the login payload arrives escaped and needs a second parse. ordered_json keeps
// the order of insertion: Native("Bind", 1, "") gives {"callbackType":"Bind","code":1,"data":""}.
std::string Native(const std::string& type, int code, const std::string& data) {
  nlohmann::ordered_json j;
  j["callbackType"] = type;
  j["code"] = code;
  j["data"] = data;
  return j.dump();
}

}  // namespace

void InstallGameServices(const std::string& publisherClass, Runtime& rt) {
  Singleton(rt, kVellSdkClass,
            {{"login", {I}},
             {"changeAccount", {}},
             {"submitRoleInfo", {S}},
             {"showExitDialog", {}},
             {"auth", {}},
             {"pay", {S}},
             {"getProductInfo", {S, I}},
             {"bindPhone", {}},
             {"bindThirdAccount", {I}},
             {"setLangue", {S}},
             {"customAdjustEvent", {S, S, S}},
             {"onlineService", {}},
             {"accountLogOff", {S}},
             {"deleteAccount", {S}},
             {"userCenter", {}},
             {"accountManager", {}},
             {"adjustStart", {S, S, S}},
             {"adjustEvent", {S}},
             {"firebaseLogEvent", {S}}});
  Singleton(rt, kAnalyticsSdkClass, {{"trackEvent", {S}}});
  Singleton(rt, publisherClass,
            {{"init", {I, B, S, S}},
             {"login", {}},
             {"loginRsp", {S}},
             {"logout", {}},
             {"pay", {S}},
             {"exit", {}},
             {"onUploadCreateRole", {S}},
             {"onLoginRoleInfo", {S}},
             {"onUpdateRoleInfo", {S}},
             {"onBuyItem", {S, S}},
             {"onReportTaskEvent", {S, S}},
             {"getUserInfo", {}},
             {"showRealName", {}},
             {"getGameId", {}},
             {"getChannelId", {}},
             {"getAppId", {}},
             {"getSDKConfigInfo", {}},
             {"isShowGameSpiritButton", {}},
             {"showGameSpirit", {}},
             {"isShowSvipButton", {}},
             {"showSvipWindow", {}}});

  rt.DefineClass(kActivityClass);
  auto activity = rt.NewInstance(kActivityClass);
  struct M {
    const char* name;
    std::vector<Type> params;
    Type result;
  };
  const M methods[] = {
      {"getSDKInt", {}, Type::Void},
      {"sendEventToVell", {S, S, S}, Type::Void},
      {"restartGame", {}, Type::Void},
      {"getGamePublishChannel", {}, S},
      {"getAppID", {}, S},
      {"startActivity", {S}, B},
      {"showAIHelp", {}, Type::Void},
      {"getTDDeviceID", {}, S},
      {"getCountry", {}, S},
      {"getIsShowConsent", {}, B},
      {"showConsent", {}, Type::Void},
      {"getIsShowAIHelp", {}, B},
      {"isPreRegister", {}, B},
      {"setPreGoodsGoogleID", {S}, Type::Void},
      {"checkCanShowShareLinkContent", {}, B},
      {"checkCanShowSharePhotoContent", {}, B},
      {"getAIHelpRedCount", {}, Type::Void},
      {"openMarket", {S, S}, Type::Void},
      {"storeRating", {S, S}, Type::Void},
      {"showVideo", {S, S}, Type::Void},
      {"tarnCheckSelfPermission", {}, Type::Void},
      {"zuShareWithLink", {S, S}, Type::Void},
      {"zuShareWithLocalImg", {Y, S}, Type::Void},
  };
  for (const auto& m : methods) rt.DefineMethod(kActivityClass, {m.name, false, m.params, m.result, {}});
  // Registered apart from the table because the loop above defines instance methods, while this
  // one is static and takes an object.
  rt.DefineMethod(kActivityClass, {"GetDeviceUniqueIdentifierID", true, {O}, S, {}});
  rt.SetResult(kActivityClass, "GetDeviceUniqueIdentifierID", Value::String(std::string("5f0c2a9e7d41b836")));
  rt.SetResult(kActivityClass, "getGamePublishChannel", Value::String(std::string("headless")));
  rt.SetResult(kActivityClass, "getAppID", Value::String(std::string("100001")));
  rt.SetResult(kActivityClass, "startActivity", Value::Bool(true));
  rt.SetResult(kActivityClass, "getTDDeviceID", Value::String(std::string("td-5f0c2a9e7d41b836")));
  rt.SetResult(kActivityClass, "getCountry", Value::String(std::string("us")));
  rt.SetResult(kActivityClass, "getIsShowAIHelp", Value::Bool(true));
  rt.SetResult(kActivityClass, "checkCanShowShareLinkContent", Value::Bool(true));
  rt.SetResult(kActivityClass, "checkCanShowSharePhotoContent", Value::Bool(true));

  rt.DefineClass(kPlayerClass);
  rt.SetStaticField(kPlayerClass, "currentActivity", Value::Object(activity));
}

// Works on the process-wide runtime only, since the install falls back to Runtime::Get(). The
// reset comes first so that the classes are registered on the cleared runtime.
void ResetGameServices(const std::string& publisherClass) {
  Runtime::Get().Reset();
  InstallGameServices(publisherClass);
}

// getSDKInt returns void, so the API level travels back as a message. Activity and kVellSdkClass
// answers use the Native envelope; publisher answers go to callback methods of their own and carry
// their JSON bare. The last number of each rule is its frame count.
std::vector<AnswerRule> DefaultAnswers(const std::string& publisherClass) {
  const std::string gm = kAnswerObject, native = kNativeMessage;
  const std::string login = R"({"uid":"10001","token":"sim-login-token","channel":"headless"})";
  return {
      {kActivityClass, "getSDKInt", gm, native, Native("AndroidSDKInt", 0, "33"), 1},
      {kVellSdkClass, "login", gm, native, Native("Login", 1, login), 1},
      {kVellSdkClass, "pay", gm, native, Native("Pay", 1, "sim-order-paid"), 1},
      {kVellSdkClass, "getProductInfo", gm, native, Native("Currency", 1, "[]"), 1},
      {kVellSdkClass, "bindThirdAccount", gm, native, Native("Bind", 1, ""), 1},
      {kVellSdkClass, "bindPhone", gm, native, Native("Bind", 1, ""), 1},
      {publisherClass, "init", gm, "initCallBack", R"({"retCode":64,"msg":"init ok"})", 1},
      {publisherClass, "getSDKConfigInfo", gm, "getSDKConfigInfoCallBack",
       R"({"gameID":"1","channelID":"1","appID":"100001"})", 1},
      {publisherClass, "login", gm, "loginCallBack", R"({"retCode":0,"msg":"","sid":"sim-sid","extra":""})", 1},
  };
}

// All or nothing: rules gather in a local list that replaces *rules only after the last entry
// passes, so a failure leaves the caller's list untouched. error may be null, rules may not. An
// empty JSON list succeeds and empties *rules; unknown members are ignored.
bool ParseAnswers(const std::string& text, std::vector<AnswerRule>* rules, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // The false argument turns parse exceptions off, so bad JSON comes back as a discarded value.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_array()) return fail("the answers are not a JSON list");
  std::vector<AnswerRule> out;
  for (size_t k = 0; k < j.size(); ++k) {
    const auto& r = j[k];
    const std::string where = "answer " + std::to_string(k + 1) + ": ";
    if (!r.is_object()) return fail(where + "not an object");
    // Reads one text member. A null fallback marks it as required. A member that is present has to
    // be a string even when it is optional, so a JSON null fails instead of taking the fallback.
    auto text = [&](const char* key, const char* fallback, std::string* to) {
      if (!r.contains(key)) {
        if (!fallback) return false;
        *to = fallback;
        return true;
      }
      if (!r[key].is_string()) return false;
      *to = r[key].get<std::string>();
      return true;
    };
    AnswerRule rule;
    if (!text("class", nullptr, &rule.className) || rule.className.empty()) return fail(where + "needs a \"class\" text");
    if (!text("method", nullptr, &rule.method) || rule.method.empty()) return fail(where + "needs a \"method\" text");
    if (!text("object", kAnswerObject, &rule.object)) return fail(where + "\"object\" must be a text");
    if (!text("message", nullptr, &rule.message) || rule.message.empty())
      return fail(where + "needs a \"message\" text (the receiving method)");
    if (!text("text", "", &rule.text)) return fail(where + "\"text\" must be a text");
    rule.frames = 1;
    if (r.contains("frames")) {
      // The type test comes first because get would throw on a string. A value written 1.0 is not
      // an integer and fails; an unsigned one too large for long long turns negative in the
      // conversion and fails the lower bound. The upper bound makes the later narrowing to int
      // exact.
      if (!r["frames"].is_number_integer() || r["frames"].get<long long>() < 0 || r["frames"].get<long long>() > 100000)
        return fail(where + "\"frames\" must be a whole number from 0 to 100000");
      rule.frames = r["frames"].get<int>();
    }
    out.push_back(std::move(rule));
  }
  *rules = std::move(out);
  return true;
}

}  // namespace android
