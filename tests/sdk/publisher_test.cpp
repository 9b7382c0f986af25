// The publisher SDK wrapper and its adapter (SDK kind 2), the publisher result codes through each
// callback, and what the other publisher adapters add beyond the session table: their log lines,
// the failure answers of the requests they drop, and the iOS shells.
#include <gtest/gtest.h>

#include "SDKScriptFixture.h"
#include "sdk/PublisherSDK.h"
#include "sdk/RKSDK.h"

namespace sdk_test {
namespace {

using android::Value;

std::string Pub(const std::string& method, const android::Args& args = {}) {
  return android::Runtime::JournalLine({AppFramework::QoConfig::SDK_JAVA_CLASS, false, method, args});
}

class PublisherTest : public SDKScriptTest {
 protected:
  void Publisher(const char* method, const std::string& text) {
    E().PostMessage("GameManager", method, text);
    E().Step();
  }
};

TEST_F(PublisherTest, KindTwoInitialisesThePublisherAndForwardsLoginLogoutExit) {
  E().device().applicationVersion = "2.3.4";
  UseKind(2);
  StartSdk();
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         Pub("init", {Value::Int(6), Value::Bool(false), Value::String(std::string("2.3.4")),
                                      Value::String(std::string("GameManager"))}),
                         android::Runtime::JournalLine({android::kActivityClass, false, "getSDKInt", {}})}));
  struct Case {
    const char* lua;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"sdk:Login(function() end, 7)", {Pub("login")}},
      {"sdk:Logout()", {Pub("logout")}},
      {"sdk:Exit()", {Pub("exit")}},
      {R"(sdk:LoginRsp('{"ok":1}'))", {Pub("loginRsp", {Value::String(std::string(R"({"ok":1})"))})}},
      // Orders, game-centre links and game data do not reach the publisher.
      {R"(sdk:Pay('{"o":1}', function() end, 1); sdk:Pay({productId = 'p'}, function() end))", {}},
      {"sdk:openzu('x'); sdk:SubGameData('abc123'); sdk:SDKSubGameDataWithType(1, 'e', 'a', 'b'); sdk.Entity:SDKExitGame()",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lua);
    RT().ClearJournal();
    ASSERT_EQ(RunError(c.lua), "");
    EXPECT_EQ(Calls(), c.calls);
  }
  // The wrapper took the publisher singleton once, at the first call, and kept it.
  int instances = 0;
  RT().ClearJournal();
  ASSERT_EQ(RunError("sdk:Login(function() end, 1); sdk:Logout()"), "");
  for (const auto& e : RT().Journal()) instances += e.method == "getInstance";
  EXPECT_EQ(instances, 0);
  EXPECT_EQ(AppFramework::QoGameSdk::KeptReferences(), 2);
}

TEST_F(PublisherTest, SingletonIsTakenAgainAfterAFailedGetInstance) {
  const std::string cls = AppFramework::QoConfig::SDK_JAVA_CLASS;
  RT().SetThrows(cls, "getInstance", "java.lang.IllegalStateException: not ready");
  EXPECT_THROW(AppFramework::QoGameSdk::login(), android::JavaError);
  // The class proxy is kept, the singleton is not: the next call starts again with both.
  EXPECT_EQ(AppFramework::QoGameSdk::KeptReferences(), 1);
  EXPECT_EQ(RT().LiveReferences(), 1);
  RT().SetThrows(cls, "getInstance", "");
  RT().ClearJournal();
  AppFramework::QoGameSdk::login();
  AppFramework::QoGameSdk::logout();
  std::vector<std::string> methods;
  for (const auto& e : RT().Journal()) methods.push_back(e.method);
  EXPECT_EQ(methods, (std::vector<std::string>{"getInstance", "login", "logout"}));
  EXPECT_EQ(RT().LiveReferences(), 2);

  // init: without "callback" no call; with only it, the defaults.
  RT().ClearJournal();
  log_.Clear();
  AppFramework::QoGameSdk::init(AppFramework::QoGameSdk::Dict::object());
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(log_.Contains("QoGameSdk init start"));
  EXPECT_TRUE(log_.Contains("初始化错误，callback不能为空"));
  AppFramework::QoGameSdk::init({{"callback", "GameManager"}});
  EXPECT_EQ(Calls(), (std::vector<std::string>{Pub("init", {Value::Int(6), Value::Bool(false),
                                                             Value::String(std::string("1.0.0")),
                                                             Value::String(std::string("GameManager"))})}));
  // An empty event name still makes the call, after the empty-data line.
  RT().ClearJournal();
  AppFramework::QoGameSdk::onCustomEvent({{"uid", "u"}}, "");
  EXPECT_TRUE(log_.Contains("QoGameSdk onReportTaskEvent, Dictionary序列化之后的jsonStr为空"));
  EXPECT_EQ(Calls(), (std::vector<std::string>{Pub("onReportTaskEvent", {Value::String(std::string(R"({"uid":"u"})")),
                                                                         Value::String(std::string())})}));
}

// Each publisher code through its callback: which script function hears of it, and how often.
TEST_F(PublisherTest, ResultCodesThroughEachCallback) {
  UseKind(2);
  StartSdk();
  DefineHits();
  ASSERT_TRUE(Run("function GF_LOGOUT() table.insert(hits, 'logout') end"));
  struct Case {
    const char* request;  // stores the pending function first ("" for none)
    const char* method;
    const char* text;
    const char* hits;
    bool stillPending = false;  // the login function waits on
  };
  const Case cases[] = {
      {"sdk:Login(Hit('login'), 1)", "loginCallBack", R"({"retCode":0,"msg":"","sid":"s-1","extra":"x"})", "login(s-1,x)"},
      {"sdk:Login(Hit('login'), 1)", "loginCallBack", R"({"retCode":1,"msg":"wrong password"})", "login(nil,wrong password)"},
      {"sdk:Login(Hit('login'), 1)", "loginCallBack", R"({"retCode":2,"msg":"cancelled"})", "login(nil,cancelled)"},
      {"sdk:Login(Hit('login'), 1)", "loginCallBack", R"({"retCode":5,"msg":""})", "logout", true},
      {"", "loginCallBack", R"({"retCode":1,"msg":"nobody waits"})", ""},
      {"", "logoutCallBack", R"({"retCode":21,"msg":""})", "logout"},
      {"", "logoutCallBack", R"({"retCode":22,"msg":"busy"})", ""},
      {"", "payCallBack", R"({"retCode":32,"msg":""})", ""},  // the pay request was answered already
      {"", "showRealNameCallBack", R"({"retCode":2,"msg":""})", ""},
      // Codes past 32 bits are no code at all, never a wrapped one (1 fail, 5 switch, 2 cancel).
      {"sdk:Login(Hit('login'), 1)", "loginCallBack", R"({"retCode":4294967297,"msg":"wrapped"})", "", true},
      {"", "loginCallBack", R"({"retCode":4294967301,"msg":""})", ""},
      {"sdk:Login(Hit('login'), 1)", "loginCallBack", R"({"retCode":-4294967294,"msg":""})", "", true},
      {"", "logoutCallBack", R"({"retCode":18446744073709551615,"msg":""})", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.text);
    ASSERT_TRUE(Run("hits = {}"));
    if (*c.request) ASSERT_EQ(RunError(c.request), "");
    Publisher(c.method, c.text);
    Publisher(c.method, c.text);  // a second answer finds no pending function
    std::string twice = c.hits;
    if (twice == "logout") twice = "logout logout";
    EXPECT_EQ(Hits(), twice);
    EXPECT_EQ(static_cast<bool>(sdk_->_onLogin), c.stillPending);
    sdk_->_onLogin.Release();
  }
  // Under kind 2 both forms of order are answered at once with the failure code, once.
  ASSERT_TRUE(Run("hits = {}"));
  ASSERT_EQ(RunError("sdk:Pay('{}', Hit('text'), 1); sdk:Pay({}, Hit('table'))"), "");
  Publisher("payCallBack", R"({"retCode":32,"msg":""})");
  EXPECT_EQ(Eval("hits[1]:sub(1, 7) .. ' ' .. hits[2]:sub(1, 8) .. ' ' .. #hits"), "text(0, table(0, 2");
}

TEST_F(PublisherTest, DroppedRequestsAreAnsweredOnceWithTheFailureCode) {
  struct Case {
    int kind;
    const char* lua;
    const char* hits;
  };
  const Case cases[] = {
      {3, "sdk:RemoveAccount({userid = 'u', playerId = 'p', callback = Hit('removed')})", "removed(0)"},
      {3, "sdk:RemoveAccount({userid = 'u'})", ""},  // no function, nothing to answer
      {3, "sdk:Bind(2, Hit('bind'))", "bind(0,the installed SDK does not support this request)"},
      {5, "sdk:Bind(4, Hit('bind'))", "bind(0,the installed SDK does not support this request)"},
      {4, "sdk:Pay('{}', Hit('pay'), 1)", "pay(0,the installed SDK does not support this request)"},
      {4, "sdk:RemoveAccount({userid = 'u', callback = Hit('removed')})", ""},  // carried: the Android side answers
      {5, "sdk:Pay({orderID = 'o'}, Hit('pay'))", ""},
      {1, "sdk:Pay('{}', Hit('pay'), 1); sdk:Bind(1, Hit('bind'))", ""},  // no SDK: accepted, left to the answers
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + ": " + c.lua);
    TearDown();
    SetUp();
    UseKind(c.kind);
    Settings().DebugMode = false;
    StartSdk();
    DefineHits();
    ASSERT_EQ(RunError(c.lua), "");
    E().RunFrames(2);
    EXPECT_EQ(Hits(), c.hits);
  }
}

TEST_F(PublisherTest, AdapterLogLinesAndWhatTheyKeepOut) {
  AddHost();
  auto dlv = std::make_shared<AppFramework::DLVHWSDK>();
  auto tarn = std::make_shared<AppFramework::TarnHWSDK>();
  auto table = [this](const std::string& lua) {
    EXPECT_TRUE(Run("t = " + lua));
    lua_State* L = Lua().L();
    lua_getglobal(L, "t");
    luab::TableRef t(L, -1);
    lua_pop(L, 1);
    return t;
  };
  log_.Clear();
  dlv->SubmitRole(table("{type = 'up', guideId = 'g7', guideDes = 'intro', token = 'role-secret-3'}"));
  EXPECT_TRUE(log_.Contains("SubmitRole type：up"));
  EXPECT_TRUE(log_.Contains("SubmitRole guideId：g7"));
  EXPECT_TRUE(log_.Contains("SubmitRole guideDes：intro"));
  EXPECT_FALSE(log_.Contains("role-secret-3"));
  EXPECT_NE(RT().Journal().back().args[0].s.find(R"("type":"up","guideId":"g7","guideDes":"intro","token":"role-secret-3"})"),
            std::string::npos);
  log_.Clear();
  tarn->Pay(table("{orderID = 'o', other = 'other-secret-4'}"));
  EXPECT_TRUE(log_.Contains("pay 有other其他数据："));
  EXPECT_FALSE(log_.Contains("other-secret-4"));
  EXPECT_EQ(RT().Journal().back().args[0].s.find("other"), std::string::npos);  // logged only, never sent
  tarn->SubmitRole(table("{type = 't', playerId = 'p'}"));
  EXPECT_TRUE(log_.Contains("TarnHWSDK SubmitRoleInfo:"));
  // A DLV order's pType comes from the table, as a number; a missing one is a script error.
  EXPECT_THROW(dlv->Pay(table("{gProductId = 'g'}")), luab::Error);
  EXPECT_EQ(RT().LiveReferences(), 0);
}

TEST_F(PublisherTest, IosShells) {
  UseKind(3);
  StartSdk();
  ASSERT_TRUE(Run("got = {}; sdk:Login(function(t) got.code = t.code; got.msg = t.msg end, 1)"));
  RT().ClearJournal();
  AppFramework::DLVHWSDK_IOS dlv;
  AppFramework::TarnHWSDKiOS tarn;
  EXPECT_EQ(dlv.GetGamePublishChannel() + "|" + dlv.GetAppID(), "|");
  EXPECT_EQ(tarn.GetGamePublishChannel() + "|" + tarn.GetAppID(), "100|");
  EXPECT_EQ(AppFramework::TarnHWSDKiOS::APP_KEY(), AppFramework::VellHWSDK_IOS::APP_KEY());
  log_.Clear();
  tarn.SDKSubGameDataWithType(2, "e", "x", "y");
  EXPECT_TRUE(log_.Contains("tp:2 eIDe val1x val2y"));
  tarn.SDKLogin(1);
  tarn.SDKGameCenter("u");
  tarn.SDKAIHelp("a", "b", "c");
  dlv.SDKLogin(1);
  dlv.AppleLogin();
  dlv.SDKAdjustEvent("e");
  EXPECT_TRUE(Calls().empty());
  // The Apple login failure reaches the pending login through the manager.
  dlv.LoginFail("no apple id");  // no manager yet: nothing
  EXPECT_EQ(Eval("tostring(got.code)"), "nil");
  dlv.SDKInit(sdk_.get());
  dlv.LoginFail("no apple id");
  EXPECT_EQ(Eval("got.code .. ':' .. got.msg"), "0:no apple id");
}

}  // namespace
}  // namespace sdk_test
