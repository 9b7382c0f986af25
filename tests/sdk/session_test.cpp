// A scripted session run by the real Lua host: each request of the scripts and the exact calls,
// argument types and payload texts that reach the simulated Android side, key order included.
#include <gtest/gtest.h>

#include "SDKScriptFixture.h"
#include "SessionAdapter.h"

namespace sdk_test {
namespace {

using android::Value;

std::string Line(const std::string& cls, const std::string& method, const android::Args& args) {
  return android::Runtime::JournalLine({cls, false, method, args});
}
Value S(const std::string& s) { return Value::String(s); }

const std::string kVell = android::kVellSdkClass;
const std::string kTD = android::kAnalyticsSdkClass;

class SessionTest : public SDKScriptTest {
 protected:
  void StartWithSessionAdapter(int kind) {
    UseKind(kind);
    AppFramework::SDKAdapters::SetFactoryForTests(
        [](AppFramework::SDKType) { return std::make_shared<SessionAdapter>(); });
    StartSdk();
    ASSERT_TRUE(Run("got = { binds = {} }"));
  }
};

struct Request {
  const char* lua;
  std::vector<std::string> calls;  // journaled, without the getInstance steps
};

std::vector<Request> SessionRequests(int kind) {
  const std::string record = AppFramework::SDKManager::StartStepRecord(AppFramework::TDStartGameStep::CreateRole);
  return {
      {"sdk:Login(function(t) got.token = t.token end, 2)", {Line(kVell, "login", {Value::Int(2)})}},
      // The text form of an order reaches no adapter of the Android side.
      {R"(sdk:Pay('{"order":"A-1"}', function(c, d) got.payText = c end, 3))", {}},
      {R"(sdk:Pay({roleId = 12, productId = "gem.60", gProductId = "com.k7.gem60", productName = "60 Gems",
                   amount = 0.99, serverId = 7, serverName = "S\"7", orderid = "O-77"},
                  function(c, d) got.pay = c .. ":" .. d end))",
       {Line(kVell, "pay",
             {S(R"({"goodsId":"com.k7.gem60","goodsName":"60 Gems","money":"0.99","object":"{\"playerid\":\"12\",\"productid\":\"gem.60\"}","sid":"7","sname":"S\"7","zonename":"S\"7","orderid":"O-77"})")})}},
      {R"(sdk:QueryCurrency("gem.60,gem.300", 1, function(c, d) got.currency = c end))",
       {Line(kVell, "getProductInfo", {S("gem.60,gem.300"), Value::Int(1)})}},
      {"sdk:Bind(1, function(c, d) table.insert(got.binds, c) end)", {Line(kVell, "bindThirdAccount", {Value::Int(101)})}},
      {"sdk:Bind(4, function(c, d) table.insert(got.binds, -c) end)", {Line(kVell, "bindPhone", {})}},
      {R"(sdk:SubmitRole({type = "levelUp", roleId = 12, roleName = "Ann", roleLv = 3, serverId = 7, serverName = "S7"}))",
       {Line(kVell, "submitRoleInfo",
             {S(R"({"type":"levelUp","desc":"levelUp","roleid":"12","rolename":"Ann","rolelevel":"3","rolectime":null,"zoneid":"7","zonename":"S7"})")})}},
      {R"(sdk:UploadRoleInfo({account = "acc-9", roleId = 12, roleName = "Ann", roleLv = 3, serverId = 7,
                             serverName = "S7", gold = 10}))",
       {Line(AppFramework::QoConfig::SDK_JAVA_CLASS, "onLoginRoleInfo",
             {S(R"({"uid":"acc-9","rid":12,"rn":"Ann","rl":3,"vl":1,"sid":7,"sn":"S7","rcoin":10,"party":"unknown","rctime":-1})")})}},
      {"sdk:TDAnalyticsTrackStartStep(AppFramework.TDStartGameStep.CreateRole)",
       kind == 4 ? std::vector<std::string>{Line(kTD, "trackEvent", {S(record)})} : std::vector<std::string>{}},
  };
}

TEST_F(SessionTest, EveryRequestReachesTheAndroidSideAsTheExactCall) {
  for (int kind : {3, 4}) {
    SCOPED_TRACE("SDK kind " + std::to_string(kind));
    TearDown();
    SetUp();
    StartWithSessionAdapter(kind);
    // The start: the API level query, and step 2 under kind 4.
    std::vector<std::string> start = {
        android::Runtime::JournalLine({android::kActivityClass, false, "getSDKInt", {}})};
    if (kind == 4)
      start.push_back(Line(kTD, "trackEvent",
                           {S(AppFramework::SDKManager::StartStepRecord(AppFramework::TDStartGameStep::GetAppVersion))}));
    EXPECT_EQ(Calls(), start);

    for (const auto& r : SessionRequests(kind)) {
      SCOPED_TRACE(r.lua);
      RT().ClearJournal();
      ASSERT_EQ(RunError(r.lua), "");
      EXPECT_EQ(Calls(), r.calls);
      // Every singleton call took its own getInstance first.
      const auto& journal = RT().Journal();
      for (size_t k = 0; k < journal.size(); ++k)
        if (journal[k].className != android::kActivityClass && journal[k].method != "getInstance") {
          ASSERT_GT(k, 0u);
          EXPECT_EQ(journal[k - 1].method, "getInstance");
        }
      EXPECT_EQ(RT().LiveReferences(), AppFramework::QoGameSdk::KeptReferences());
    }

    // Kind 4 answers the currency query itself at once; kind 3 waits for the Android side.
    EXPECT_EQ(Eval("got.currency"), kind == 4 ? "2" : "nil");
    Notify(R"({"callbackType":"Currency","code":"1","data":"[]"})");
    EXPECT_EQ(Eval("got.currency"), kind == 4 ? "2" : "1");

    // The answers reach the functions stored last.
    Notify(R"({"callbackType":"Login","code":1,"data":"{\"token\":\"tk-1\"}"})");
    EXPECT_EQ(Eval("got.token"), "tk-1");
    Notify(R"({"callbackType":"Pay","code":1,"data":"ok"})");
    EXPECT_EQ(Eval("got.pay"), "1:ok");
    EXPECT_EQ(Eval("got.payText"), "nil");
    Notify(R"({"callbackType":"Bind","code":1,"data":""})");
    Notify(R"({"callbackType":"Bind","code":2,"data":""})");
    EXPECT_EQ(Eval("table.concat(got.binds, ',')"), "-1,-2");
  }
}

TEST_F(SessionTest, DefaultAnswersCompleteLoginPayCurrencyAndBind) {
  RT().SetAnswers(android::DefaultAnswers(AppFramework::QoConfig::SDK_JAVA_CLASS));
  StartWithSessionAdapter(3);
  ASSERT_EQ(RunError(R"(
    sdk:Login(function(t) got.token = t.token end, 1)
    sdk:Pay({roleId = 1, productId = "p"}, function(c) got.pay = c end)
    sdk:QueryCurrency("p", 1, function(c) got.currency = c end)
    sdk:Bind(2, function(c) got.bind = c end)
  )"),
            "");
  E().RunFrames(3);
  EXPECT_EQ(Eval("got.token"), "sim-login-token");
  EXPECT_EQ(Eval("got.pay"), "1");
  EXPECT_EQ(Eval("got.currency"), "1");
  EXPECT_EQ(Eval("got.bind"), "1");
  EXPECT_TRUE(sdk_->isSafeAreaSupport);  // level 33 from the start's query
}

// A method the Android side lacks: the calling script gets a script error, every reference is
// released, and the stored function of the request stays for a later answer.
TEST_F(SessionTest, MissingJavaMethodIsAScriptErrorAndReleasesEverything) {
  StartWithSessionAdapter(3);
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
                        {"sdk:Bind(4, function() end)", "bindPhone()"},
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
