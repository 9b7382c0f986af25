// The in-house adapters the scripts create themselves: each request and the exact call, argument
// types and payload text that reaches the in-house bridge; the binding codes; the order log lines;
// the community link; the iOS shells.
#include <gtest/gtest.h>

#include "SDKScriptFixture.h"
#include "framework/GameSettingsAsset.h"
#include "sdk/VellSDK.h"

namespace sdk_test {
namespace {

using android::Value;

Value S(const std::string& s) { return Value::String(s); }

const std::string kVell = android::kVellSdkClass;
const std::string kActivity = android::kActivityClass;

class VellTest : public SDKScriptTest {
 protected:
  void SetUp() override {
    SDKScriptTest::SetUp();
    AddHost();
    ASSERT_TRUE(Run("hw = VellHWSDK.New(); cn = VellSDK.New(); got = {}"));
  }
  // The calls one chunk makes, without the getInstance steps; every reference released.
  std::vector<std::string> CallsOf(const std::string& lua) {
    RT().ClearJournal();
    const std::string err = RunError(lua);
    EXPECT_EQ(err, "");
    EXPECT_EQ(RT().LiveReferences(), 0);
    return Calls();
  }
};

TEST_F(VellTest, EachRequestIsTheExactJavaCall) {
  struct Case {
    const char* lua;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"hw:SDKLogin(3)", {Line(kVell, "login", {Value::Int(3)})}},
      {"cn:SDKLogin(1)", {Line(kVell, "login", {Value::Int(1)})}},
      {"hw:SDKLogout()", {Line(kVell, "changeAccount", {})}},
      {"cn:SDKLogout()", {Line(kVell, "changeAccount", {})}},
      {"hw:ShowExitDialog()", {Line(kVell, "showExitDialog", {})}},
      {"cn:ShowExitDialog()", {Line(kVell, "showExitDialog", {})}},
      {"cn:Auth()", {Line(kVell, "auth", {})}},
      {"hw:SDKSetLangue('de')", {Line(kVell, "setLangue", {S("de")})}},
      {"hw:SDKCustomAdjustEvent('ab12cd', 'level', '9')", {Line(kVell, "customAdjustEvent", {S("ab12cd"), S("level"), S("9")})}},
      {"hw:SDKCurrency('gem.60', 2)", {Line(kVell, "getProductInfo", {S("gem.60"), Value::Int(2)})}},
      {"cn:CustomerService({anything = 1})", {Line(kVell, "onlineService", {})}},
      {"got.ch = hw:GetGamePublishChannel()", {Line(kActivity, "getGamePublishChannel", {})}},
      {"got.id = cn:GetAppID()", {Line(kActivity, "getAppID", {})}},
      // Overseas role: "desc" repeats "type" in second place; a missing field is null, a number its text.
      {"hw:SubmitRole({type = 'login', roleId = 12, roleName = 'Ann', roleLv = 3, serverId = 7, serverName = 'S7'})",
       {Line(kVell, "submitRoleInfo",
             {S(R"({"type":"login","desc":"login","roleid":"12","rolename":"Ann","rolelevel":"3","rolectime":null,"zoneid":"7","zonename":"S7"})")})}},
      {"cn:SubmitRole({type = 'login', roleId = 12, roleName = 'Ann', roleLv = 3, roleTime = 5, serverId = 7, serverName = 'S7'})",
       {Line(kVell, "submitRoleInfo",
             {S(R"({"type":"login","roleid":"12","rolename":"Ann","rolelevel":"3","rolectime":"5","zoneid":"7","zonename":"S7"})")})}},
      // Overseas order with "other" and "orderid"; the pay type is not used.
      {"hw:SDKPay({roleId = 12, productId = 'gem.60', gProductId = 'com.k7.gem60', productName = '60', amount = 0.99,"
       " serverId = 7, serverName = 'S7', other = 'x', orderid = 'O-1'}, 7)",
       {Line(kVell, "pay",
             {S(R"({"goodsId":"com.k7.gem60","goodsName":"60","money":"0.99","object":"{\"playerid\":\"12\",\"productid\":\"gem.60\",\"other\":\"x\"}","sid":"7","sname":"S7","zonename":"S7","orderid":"O-1"})")})}},
      {"hw:Pay({roleId = 12, productId = 'gem.60', gProductId = 'g', serverName = 'S7'})",
       {Line(kVell, "pay",
             {S(R"({"goodsId":"g","goodsName":null,"money":null,"object":"{\"playerid\":\"12\",\"productid\":\"gem.60\"}","sid":null,"sname":"S7","zonename":"S7"})")})}},
      // Domestic order: goodsId and the inner productid both from productId; no orderid.
      {"cn:SDKPay({roleId = 12, productId = 'gem.60', gProductId = 'g', productName = '60', amount = 6,"
       " serverId = 7, serverName = 'S7', orderid = 'O-1'}, 0)",
       {Line(kVell, "pay",
             {S(R"({"goodsId":"gem.60","goodsName":"60","money":"6","object":"{\"playerid\":\"12\",\"productid\":\"gem.60\"}","sid":"7","sname":"S7","zonename":"S7"})")})}},
      // Operations the in-house adapters leave at their defaults send nothing.
      {"hw:JoinGroup({url = 'https://x.example'}); hw:CustomerService({}); hw:SDKAdjustEvent('e'); cn:SDKBind(1)"
       "; cn:SDKCurrency('g', 1); hw:SDKPay('{}', 1)",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lua);
    EXPECT_EQ(CallsOf(c.lua), c.calls);
  }
  EXPECT_EQ(Eval("got.ch"), "headless");
  EXPECT_EQ(Eval("got.id"), "100001");
}

TEST_F(VellTest, BindingCodes) {
  struct Case {
    int code;
    std::string call;
  };
  const Case cases[] = {{1, Line(kVell, "bindThirdAccount", {Value::Int(101)})},
                        {2, Line(kVell, "bindThirdAccount", {Value::Int(102)})},
                        {3, Line(kVell, "bindThirdAccount", {Value::Int(100)})},
                        {4, Line(kVell, "bindPhone", {})},
                        {0, Line(kVell, "bindThirdAccount", {Value::Int(100)})},
                        {9, Line(kVell, "bindThirdAccount", {Value::Int(100)})}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(CallsOf("hw:SDKBind(" + std::to_string(c.code) + ")"), std::vector<std::string>{c.call});
  }
}

TEST_F(VellTest, OrderLogLinesTellWhetherThereIsDataButNotWhatItIs) {
  struct Case {
    const char* lua;
    std::vector<const char*> lines;
  };
  const Case cases[] = {
      {"hw:Pay({roleId = 1, productId = 'p', other = 'other-secret-1', orderid = 'order-secret-2'})",
       {"pay 有other其他数据：", "pay 有orderid数据："}},
      {"hw:Pay({roleId = 1, productId = 'p'})", {"pay 无有other其他数据", "pay 无有orderid数据"}},
      {"cn:Pay({roleId = 1, productId = 'p', other = 'other-secret-1', orderid = 'order-secret-2'})",
       {"pay 有other其他数据："}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lua);
    log_.Clear();
    ASSERT_EQ(RunError(c.lua), "");
    for (const char* line : c.lines) EXPECT_TRUE(log_.Contains(line)) << line;
    EXPECT_FALSE(log_.Contains("orderid数据") && std::string(c.lua).rfind("cn:", 0) == 0);
    EXPECT_FALSE(log_.Contains("other-secret-1"));
    EXPECT_FALSE(log_.Contains("order-secret-2"));
  }
}

TEST_F(VellTest, UnreadableFieldsEndTheRequestBeforeTheCall) {
  for (const char* lua : {"hw:SubmitRole({type = true})", "cn:Pay({roleId = {}})", "hw:Pay(nil)",
                          "cn:SubmitRole({roleName = function() end})"}) {
    SCOPED_TRACE(lua);
    RT().ClearJournal();
    EXPECT_NE(RunError(lua), "");
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(RT().LiveReferences(), 0);
  }
}

TEST_F(VellTest, CommunityLinkPassesTheActivityResultToTheCallback) {
  const std::string open = Line(kActivity, "startActivity", {S("https://group.example/j")});
  EXPECT_EQ(CallsOf("cn:JoinGroup({url = 'https://group.example/j', callback = function(ok) got.a = ok end})"),
            std::vector<std::string>{open});
  EXPECT_EQ(Eval("tostring(got.a)"), "true");

  RT().SetResult(kActivity, "startActivity", Value::Bool(false));
  log_.Clear();
  EXPECT_EQ(CallsOf("cn:JoinGroup({url = 'https://group.example/j', callback = function(ok) got.b = ok end})"),
            std::vector<std::string>{open});
  EXPECT_EQ(Eval("tostring(got.b)"), "false");
  EXPECT_TRUE(log_.Contains("False"));
  // Without a callback it only logs.
  EXPECT_EQ(CallsOf("cn:JoinGroup({url = 'https://group.example/j'})"), std::vector<std::string>{open});
  // Only web addresses are opened; anything else is answered false without reaching the activity.
  RT().SetResult(kActivity, "startActivity", Value::Bool(true));
  for (const char* url : {"nil", "''", "'file:///data/secret'", "'intent://scan#Intent;end'", "'javascript:x()'",
                          "'http://'", "'group.example/j'"}) {
    SCOPED_TRACE(url);
    ASSERT_TRUE(Run("got.d = 'unset'"));
    EXPECT_EQ(CallsOf(std::string("cn:JoinGroup({url = ") + url + ", callback = function(ok) got.d = ok end})"),
              std::vector<std::string>{});
    EXPECT_EQ(Eval("tostring(got.d)"), "false");
  }
  EXPECT_EQ(CallsOf("cn:JoinGroup({url = 'HTTP://group.example/j'})"),
            std::vector<std::string>{Line(kActivity, "startActivity", {S("HTTP://group.example/j")})});

  // An activity error reaches the script after both references are released.
  RT().SetThrows(kActivity, "startActivity", "java.lang.SecurityException: denied");
  EXPECT_NE(RunError("cn:JoinGroup({url = 'https://group.example/j', callback = function() got.c = 1 end})").find("denied"),
            std::string::npos);
  EXPECT_EQ(RT().LiveReferences(), 0);
  EXPECT_EQ(Eval("tostring(got.c)"), "nil");
}

TEST_F(VellTest, StaticFieldsComeFromTheSettingsAndScriptsMayChangeThem) {
  EXPECT_EQ(Eval("VellHWSDK.SDK_NAME"), kVell);
  EXPECT_EQ(Eval("VellSDK.SDK_NAME"), kVell);
  EXPECT_EQ(Eval("VellSDK.APP_ID"), AppFramework::GameSettingsAsset::Get().VellAppId);
  EXPECT_EQ(Eval("VellSDK.APP_KEY"), AppFramework::GameSettingsAsset::Get().VellAppKey);
  EXPECT_EQ(Eval("VellSDK_IOS.GAME_SECRET"), Eval("VellSDK.APP_KEY"));
  EXPECT_EQ(Eval("#VellSDK.APP_KEY .. ' ' .. #VellSDK_IOS.WXAPPID .. ' ' .. #VellHWSDK_IOS.ADJUSTAPPTOKEN"), "32 18 12");
  // Five name and token pairs, nine separators.
  EXPECT_EQ(Eval("select(2, VellHWSDK_IOS.ADJUSTEVENTTOKEN:gsub('#', '#'))"), "9");
  EXPECT_EQ(Eval("VellHWSDK_IOS.CHANNEL_ID .. VellSDK_IOS.CHANNEL_ID"), "100100");
  ASSERT_TRUE(Run("VellSDK.APP_ID = '901'"));
  EXPECT_EQ(AppFramework::VellSDK::APP_ID(), "901");
  AppFramework::VellSDK::APP_ID() = AppFramework::GameSettingsAsset::Get().VellAppId;
}

TEST_F(VellTest, IosShellsAnswerTheChannelAndDoNothingElse) {
  ASSERT_TRUE(Run("ih = VellHWSDK_IOS.New(); ic = VellSDK_IOS.New()"));
  EXPECT_EQ(Eval("ih:GetGamePublishChannel() .. '|' .. ih:GetAppID() .. '|' .. ic:GetGamePublishChannel() .. '|' .. ic:GetAppID()"),
            "100||100|");
  log_.Clear();
  EXPECT_EQ(CallsOf(R"(
    for _, s in ipairs({ih, ic}) do
      s:SDKLogin(1); s:SDKLogout(); s:SubmitRole({}); s:SDKPay({}, 1); s:CustomerService({}); s:RemoveAccount({})
      s:ShowExitDialog(); s:Auth(); s:Pay({})
    end
    ih:SDKCurrency('g', 1); ih:SDKBind(1); ih:SDKSetLangue('en'); ic:JoinGroup({url = 'https://x.example'})
    ih:SDKSubGameDataWithType(3, 'e1', 'a', 'b')
  )"),
            std::vector<std::string>{});
  EXPECT_TRUE(log_.Contains("tp:3 eIDe1 val1a val2b"));
}

}  // namespace
}  // namespace sdk_test
