// A scripted session run by the real Lua host under each publisher kind: each request of the
// scripts and the exact calls, argument types and payload texts that reach the simulated Android
// side through the adapter the kind installs, key order included.
#include <gtest/gtest.h>

#include "SDKScriptFixture.h"
#include "sdk/PublisherSDK.h"

namespace sdk_test {
namespace {

using android::Value;

Value S(const std::string& s) { return Value::String(s); }
Value I(int v) { return Value::Int(v); }

const std::string kVell = android::kVellSdkClass;
const std::string kTD = android::kAnalyticsSdkClass;
const std::string kActivity = android::kActivityClass;
using Calls_ = std::vector<std::string>;

// Every key any of the three order and role payloads reads.
constexpr const char* kOrder = R"({roleId = 12, productId = "gem.60", gProductId = "com.k7.gem60",
    productName = "60 Gems", amount = 0.99, serverId = 7, serverName = "S\"7", orderID = "O-77",
    productid = "gem.60", subject = "60 Gems", price = 0.99, ext = "x", playerId = "P1", goodsID = "gem.60",
    playerLevel = 3, playerName = "Ann", gameGuid = "G1", goodsAmount = 0.99, goodsName = "60 Gems",
    gameSign = "sig", pType = 5, waProductId = "wa.60", other = "o"})";
constexpr const char* kRole = R"({type = "levelUp", roleId = 12, roleName = "Ann", roleLv = 3, roleTime = 1700,
    serverId = 7, serverName = "S7", gameGuid = "G1", playerId = "P1", playerName = "Ann", playerLevel = 3,
    rolePower = 900, roleStage = 2, playerLv = 3, token = "tk"})";

struct Request {
  std::string lua;
  Calls_ k3, k4, k5;  // journaled under DLVHWSDK, LumoraSDK and TarnHWSDK, without the getInstance steps
};

std::vector<Request> SessionRequests() {
  const std::string step21 = AppFramework::SDKManager::StartStepRecord(AppFramework::TDStartGameStep::CreateRole);
  const Calls_ none;
  const Calls_ login = {Line(kVell, "login", {I(2)})};
  const Calls_ currency = {Line(kVell, "getProductInfo", {S("gem.60,gem.300"), I(1)})};
  const Calls_ online = {Line(kVell, "onlineService", {})};
  const Calls_ link = {Line(kActivity, "startActivity", {S("https://group.example/join")})};
  const Calls_ channel = {Line(kActivity, "getGamePublishChannel", {})};
  const Calls_ logout = {Line(kVell, "changeAccount", {})};
  const Calls_ report = {Line(AppFramework::QoConfig::SDK_JAVA_CLASS, "onLoginRoleInfo",
                              {S(R"({"uid":"acc-9","rid":12,"rn":"Ann","rl":3,"vl":1,"sid":7,"sn":"S7","rcoin":10,"party":"unknown","rctime":-1})")})};
  return {
      {"sdk:Login(function(t) got.login = t end, 2)", login, login, login},
      // The text form of an order reaches no adapter of the Android side.
      {R"(sdk:Pay('{"order":"A-1"}', function(c, d) got.payText = c end, 3))", none, none, none},
      {std::string("sdk:Pay(") + kOrder + ", function(c, d) got.pay = c .. ':' .. d end)",
       {Line(kVell, "pay",
             {S(R"({"goodsID":"com.k7.gem60","playerLevel":"3","playerId":"P1","serverName":"S\"7","serverId":"7","playerName":"Ann","gameGuid":"G1","orderID":"O-77","goodsAmount":"0.99","goodsName":"60 Gems","gameSign":"sig","pType":5,"object":"{\"playerid\":\"P1\",\"productid\":\"gem.60\",\"other\":\"o\"}"})")})},
       {Line(kVell, "pay",
             {S(R"({"orderID":"O-77","goodsID":"gem.60","goodsName":"60 Gems","goodsAmount":"0.99","object":"x","playerid":"12","sid":"7","sname":"S\"7"})")})},
       {Line(kVell, "pay",
             {S(R"({"orderID":"O-77","serverId":"7","goodsAmount":"0.99","playerId":"12","goodsID":"com.k7.gem60","waProductId":"wa.60"})")})}},
      {R"(sdk:QueryCurrency("gem.60,gem.300", 1, function(c, d) got.currency = c end))", currency, none, currency},
      {"sdk:Bind(1, function(c, d) table.insert(got.binds, c) end)", none, none, none},
      {std::string("sdk:SubmitRole(") + kRole + ")",
       {Line(kVell, "submitRoleInfo",
             {S(R"({"gameGuid":"G1","serverName":"S7","serverId":"7","playerId":"P1","playerName":"Ann","playerLevel":"3","rolePower":"900","roleStage":"2","type":"levelUp","token":"tk"})")})},
       {Line(kVell, "submitRoleInfo",
             {S(R"({"type":"levelUp","roleid":"12","rolename":"Ann","rolelevel":"3","rolectime":"1700","zoneid":"7","zonename":"S7"})")})},
       {Line(kVell, "submitRoleInfo",
             {S(R"({"type":"levelUp","serverId":"7","playerId":"P1","playerLevel":"3","playerName":"Ann","roleTime":"1700"})")})}},
      {R"(sdk:UploadRoleInfo({account = "acc-9", roleId = 12, roleName = "Ann", roleLv = 3, serverId = 7,
                             serverName = "S7", gold = 10}))",
       report, report, report},
      {"sdk:TDAnalyticsTrackStartStep(AppFramework.TDStartGameStep.CreateRole)", none,
       {Line(kTD, "trackEvent", {S(step21)})}, none},
      {R"(sdk:RemoveAccount({userid = "u-1", playerId = "P1", callback = function(c) got.removed = c end}))", none,
       {Line(kVell, "accountLogOff", {S(R"({"userid":"u-1","playerId":"P1"})")})},
       {Line(kVell, "deleteAccount", {S(R"({"userid":"u-1","playerId":"P1"})")})}},
      {R"(sdk:AdjustEvent("evt"))", {Line(kVell, "adjustEvent", {S("evt")})}, {Line(kTD, "trackEvent", {S("evt")})},
       none},
      {R"(sdk:CustomAdjustEvent("tok6ab", "k", "v"))", {Line(kVell, "firebaseLogEvent", {S("tok6ab")})}, none, none},
      {R"(sdk:openzu("https://ignored.example"))", none, none, {Line(kVell, "userCenter", {})}},
      {R"(sdk:SDKAIHelp("1", "2", "Ann"))", none, none, {Line(kActivity, "showAIHelp", {})}},
      {R"(sdk:SetLangue("en"))", none, none, {Line(kVell, "setLangue", {S("en")})}},
      {"sdk:CustomerService({})", online, online, {Line(kVell, "accountManager", {})}},
      {R"(sdk:JoinGroup({url = "https://group.example/join", callback = function(ok) got.joined = ok end}))", link,
       link, none},
      {"got.channel = sdk:GetGamePublishChannel()", channel, channel, channel},
      {"sdk.Entity:SDKExitGame()", none, {Line(kVell, "showExitDialog", {})}, none},
      {"sdk:Logout()", logout, logout, logout},
  };
}

class SessionTest : public SDKScriptTest {
 protected:
  void Start(int kind) {
    UseKind(kind);
    StartSdk();
    ASSERT_TRUE(Run("got = { binds = {} }"));
  }
};

TEST_F(SessionTest, EveryRequestReachesTheAndroidSideAsTheExactCall) {
  for (int kind : {3, 4, 5}) {
    SCOPED_TRACE("SDK kind " + std::to_string(kind));
    TearDown();
    SetUp();
    Start(kind);
    // The start: the attribution start under kind 3 (from SDKInit, before anything else), the API
    // level query, and step 2 under kind 4.
    Calls_ start;
    if (kind == 3)
      start.push_back(Line(kVell, "adjustStart", {S(AppFramework::DLVHWSDK::AdjustAppToken()), S("production"), S("INFO")}));
    start.push_back(Line(kActivity, "getSDKInt", {}));
    if (kind == 4)
      start.push_back(Line(kTD, "trackEvent",
                           {S(AppFramework::SDKManager::StartStepRecord(AppFramework::TDStartGameStep::GetAppVersion))}));
    EXPECT_EQ(Calls(), start);

    for (const auto& r : SessionRequests()) {
      SCOPED_TRACE(r.lua);
      RT().ClearJournal();
      ASSERT_EQ(RunError(r.lua), "");
      EXPECT_EQ(Calls(), kind == 3 ? r.k3 : kind == 4 ? r.k4 : r.k5);
      // Every singleton call took its own getInstance first, and released it.
      const auto& journal = RT().Journal();
      for (size_t k = 0; k < journal.size(); ++k)
        if (journal[k].className != kActivity && journal[k].method != "getInstance") {
          ASSERT_GT(k, 0u);
          EXPECT_EQ(journal[k - 1].method, "getInstance");
        }
      EXPECT_EQ(RT().LiveReferences(), AppFramework::QoGameSdk::KeptReferences());
    }
    EXPECT_EQ(Eval("got.channel"), "headless");
    EXPECT_EQ(Eval("tostring(got.joined)"), kind == 5 ? "nil" : "true");

    // Requests the adapter drops are answered at once, once, with the failure code 0: the text
    // order everywhere, the binding under all three, the account removal under kind 3.
    EXPECT_EQ(Eval("got.payText"), "0");
    EXPECT_EQ(Eval("table.concat(got.binds, ',')"), "0");
    EXPECT_EQ(Eval("tostring(got.removed)"), kind == 3 ? "0" : "nil");
    // Only kinds 3 and 5 wait for the Android side's currency answer.
    EXPECT_EQ(Eval("tostring(got.currency)"), kind == 4 ? "2" : "nil");
    Notify(R"({"callbackType":"Currency","code":"1","data":"[]"})");
    EXPECT_EQ(Eval("got.currency"), kind == 4 ? "2" : "1");

    // The answers reach the functions stored last; the dropped ones are not answered again.
    Notify(R"({"callbackType":"Login","code":1,"data":"{\"token\":\"tk-1\"}"})");
    EXPECT_EQ(Eval("got.login.token"), "tk-1");
    Notify(R"({"callbackType":"Pay","code":1,"data":"ok"})");
    EXPECT_EQ(Eval("got.pay"), "1:ok");
    EXPECT_EQ(Eval("got.payText"), "0");
    Notify(R"({"callbackType":"RemoveAccount","code":1})");
    EXPECT_EQ(Eval("tostring(got.removed)"), kind == 3 ? "0" : "1");
  }
}

TEST_F(SessionTest, DefaultAnswersCompleteLoginPayAndCurrency) {
  RT().SetAnswers(android::DefaultAnswers(AppFramework::QoConfig::SDK_JAVA_CLASS));
  Start(3);
  ASSERT_EQ(RunError(std::string(R"(
    sdk:Login(function(t) got.token = t.token end, 1)
    sdk:Pay()") + kOrder + R"(, function(c) got.pay = c end)
    sdk:QueryCurrency("p", 1, function(c) got.currency = c end)
  )"),
            "");
  E().RunFrames(3);
  EXPECT_EQ(Eval("got.token"), "sim-login-token");
  EXPECT_EQ(Eval("got.pay"), "1");
  EXPECT_EQ(Eval("got.currency"), "1");
  EXPECT_TRUE(sdk_->isSafeAreaSupport);  // level 33 from the start's query
}

// A method the Android side lacks: the calling script gets a script error, every reference is
// released, and the stored function of the request stays for a later answer.
TEST_F(SessionTest, MissingJavaMethodIsAScriptErrorAndReleasesEverything) {
  Start(5);
  // An in-house bridge that has its singleton but none of the methods.
  RT().Reset();
  RT().DefineClass(android::kVellSdkClass);
  auto self = RT().NewInstance(android::kVellSdkClass);
  RT().DefineMethod(android::kVellSdkClass, {"getInstance", true, {}, android::Type::Object,
                                             [self](const std::shared_ptr<android::Instance>&, const android::Args&) {
                                               return android::Value::Object(self);
                                             }});
  struct Case {
    const char* lua;
    const char* signature;
  };
  const Case cases[] = {{"sdk:Login(function(t) got.token = t.token end, 2)", "login(int)"},
                        {"sdk:SubmitRole({type = 't'})", "submitRoleInfo(String)"},
                        {"sdk:RemoveAccount({userid = 'u'})", "deleteAccount(String)"},
                        {"sdk:QueryCurrency('g', 1, function() end)", "getProductInfo(String,int)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lua);
    const std::string err = RunError(c.lua);
    EXPECT_NE(err.find("NoSuchMethodError"), std::string::npos) << err;
    EXPECT_NE(err.find(c.signature), std::string::npos) << err;
    EXPECT_EQ(RT().LiveReferences(), 0);
  }
  EXPECT_TRUE(sdk_->_onLogin);  // stored before the call: a later answer still finds it

  // No class at all.
  RT().Reset();
  const std::string err = RunError("sdk:Login(function() end, 1)");
  EXPECT_NE(err.find("ClassNotFoundException"), std::string::npos) << err;
  EXPECT_EQ(RT().LiveReferences(), 0);
}

}  // namespace
}  // namespace sdk_test
