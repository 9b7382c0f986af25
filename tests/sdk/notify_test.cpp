// The Android side's answers: the native message and its wire format, the one-shot and listener
// rules of the stored functions, and the publisher SDK's callbacks.
#include <gtest/gtest.h>

#include "SDKScriptFixture.h"

namespace sdk_test {
namespace {

// Checks how answers from the Android side reach the functions that scripts have stored. A test
// first stores Lua functions through the script's sdk object. It then sends a native JSON message
// with Notify, or a publisher message posted to GameManager, and reads back the calls recorded in
// the Lua table hits. What stays stored is checked on sdk_ itself, and what is logged on log_.
// Both last through a whole test, so a test empties hits or the log before a step it wants to
// measure alone.
class NotifyTest : public SDKScriptTest {
 protected:
  void SetUp() override {
    SDKScriptTest::SetUp();
    UseKind(3);  // the currency answer then comes from the Android side
    // The plain adapter: these requests only store their functions for the answers under test.
    AppFramework::SDKAdapters::SetFactoryForTests(
        [](AppFramework::SDKType) { return std::make_shared<AppFramework::SDKBase>(); });
    // The kind and the factory have to be set before this call, because the manager picks its
    // adapter when it starts.
    StartSdk();
    DefineHits();
  }
  // Counts the error lines since the last log_.Clear(), so clear the log before the step to be
  // measured.
  int Errors() const {
    int n = 0;
    for (const auto& l : log_.Lines())
      if (l.level == engine::LogLevel::Error) ++n;
    return n;
  }
};

TEST_F(NotifyTest, MalformedMessagesChangeNothingAndLogOneErrorEach) {
  // The list runs from text that is no JSON object, through a code that is missing, fractional,
  // out of range or of the wrong type, to data that is not plain text. 99999999999 is above
  // 2147483647, the largest 32-bit int. The last seven have a valid envelope and fail only when
  // the action of their type reads the data.
  const char* cases[] = {
      "not json",
      "[1,2]",
      R"("Pay")",
      R"({"callbackType":"Pay","data":"x"})",
      R"({"callbackType":"Pay","code":"1.5","data":"x"})",
      R"({"callbackType":"Pay","code":1.5,"data":"x"})",
      R"({"callbackType":"Pay","code":"12abc"})",
      R"({"callbackType":"Pay","code":"99999999999"})",
      R"({"callbackType":"Pay","code":"+-7"})",  // one sign, not two
      R"({"callbackType":"Pay","code":"-+7"})",
      R"({"callbackType":"Pay","code":"+"})",
      R"({"callbackType":"Pay","code":true})",
      R"({"callbackType":"Pay","code":null})",
      R"({"callbackType":"Pay","code":1,"data":{"a":1}})",
      R"({"callbackType":"Pay","code":1,"data":[1]})",
      R"({"callbackType":{"t":"Pay"},"code":1})",
      R"({"callbackType":"AndroidSDKInt","code":0,"data":"28.5"})",
      R"({"callbackType":"AndroidSDKInt","code":0,"data":"abc"})",
      R"({"callbackType":"AndroidSDKInt","code":0,"data":"+-28"})",
      R"({"callbackType":"AndroidSDKInt","code":0})",
      R"({"callbackType":"AIHelpRedCount","code":0,"data":"many"})",
      R"({"callbackType":"Login","code":1,"data":"not an object"})",
      R"({"callbackType":"Login","code":1,"data":"[1]"})",
  };
  // With functions waiting, a bad message that got through would show up in hits. Without them,
  // empty hits would prove nothing.
  ASSERT_EQ(RunError("sdk:Login(Hit('login'), 1); sdk:Pay('{}', Hit('pay'), 1); sdk:getAIHelpRedCount(Hit('red'))"),
            "");
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    log_.Clear();
    Notify(text);
    // Exactly one: a message that is refused must not be reported again further along.
    EXPECT_EQ(Errors(), 1);
    EXPECT_EQ(Hits(), "");
    // The flag starts false, and "28.5" or "abc" must not move it. Reading 28.5 only up to its
    // point would give 28, which turns the flag on.
    EXPECT_FALSE(sdk_->isSafeAreaSupport);
  }
  // A refused message does not use up the waiting function, so a correct answer can still arrive
  // later.
  EXPECT_TRUE(sdk_->_onLogin);
  EXPECT_TRUE(sdk_->_onPay);
  EXPECT_TRUE(sdk_->_onAIHelpRedCount);
}

TEST_F(NotifyTest, CodeAsNumberOrTextIsTheSameInteger) {
  struct Case {
    const char* code;
    const char* seen;
  };
  // A bare number and its quoted form give the same integer, and a single leading plus is dropped,
  // so "+7" arrives as 7.
  const Case cases[] = {{"1", "1"}, {R"("1")", "1"}, {"-2", "-2"}, {R"("-2")", "-2"}, {R"("+7")", "7"}, {"0", "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // The request is made anew in each round because the answer before it released the stored
    // function.
    ASSERT_TRUE(Run("hits = {}; sdk:Pay('{}', Hit('pay'), 1)"));
    // The code is spliced in as it stands, so the quotes in a case decide whether the member is a
    // JSON number or a JSON text.
    Notify(std::string(R"({"callbackType":"Pay","code":)") + c.code + R"(,"data":"d"})");
    EXPECT_EQ(Hits(), std::string("pay(") + c.seen + ",d)");
  }
}

TEST_F(NotifyTest, LoginTableIsBuiltMemberByMemberAsTexts) {
  ASSERT_TRUE(Run("sdk:Login(function(t) got = t end, 1)"));
  // The data member is a JSON text inside the JSON message, hence the escaped quotes, and it is
  // parsed a second time to build the table.
  Notify(R"({"callbackType":"Login","code":"1","data":"{\"token\":\"tk\",\"uid\":10001,\"vip\":true,\"nick\":null,\"ext\":{\"a\":[1,2]},\"list\":[1,\"x\"],\"rate\":1.5}"})");
  struct Member {
    const char* key;
    const char* text;
  };
  // Texts lose their quotes, numbers and booleans keep their JSON spelling, and nested values
  // become compact JSON. A null becomes an empty text, since assigning nil in Lua would leave the
  // key out.
  const Member members[] = {{"token", "tk"}, {"uid", "10001"},         {"vip", "true"},        {"nick", ""},
                            {"ext", R"({"a":[1,2]})"}, {"list", R"([1,"x"])"}, {"rate", "1.5"}};
  for (const auto& m : members) {
    SCOPED_TRACE(m.key);
    EXPECT_EQ(Eval(std::string("type(got.") + m.key + ")"), "string");
    EXPECT_EQ(Eval(std::string("got.") + m.key), m.text);
  }
  // Seven entries for seven members: the null one is kept, and nothing such as the code is added.
  EXPECT_EQ(Eval("(function() local n = 0 for _ in pairs(got) do n = n + 1 end return n end)()"), "7");
  EXPECT_FALSE(sdk_->_onLogin);
}

TEST_F(NotifyTest, LoginGoesToThePendingFunctionElseToTheListener) {
  // The second Login replaces the function of the first, which is then not called at all.
  ASSERT_EQ(RunError("sdk:AddLoginListen(Hit('listen')); sdk:Login(Hit('first'), 1); sdk:Login(Hit('second'), 1)"), "");
  const std::string login = R"({"callbackType":"Login","code":1,"data":"{\"token\":\"a\"}"})";
  Notify(login);
  // Only the first 13 characters are compared, because the address that Lua prints after "table:"
  // changes from run to run.
  EXPECT_EQ(Hits().substr(0, 13), "second(table:");  // only the last request, called with the table
  // The listener is passed over when a pending function takes the answer.
  EXPECT_EQ(Eval("#hits"), "1");
  ASSERT_TRUE(Run("hits = {}"));
  Notify(login);  // nothing pending: the listener
  Notify(login);  // the listener stays
  EXPECT_EQ(Eval("#hits"), "2");
  EXPECT_EQ(Eval("hits[1]:sub(1, 7)"), "listen(");
  ASSERT_TRUE(Run("hits = {}; sdk:RemoveLoginListen()"));
  log_.Clear();
  Notify(login);  // neither: the table is built, nothing is called
  EXPECT_EQ(Hits(), "");
  EXPECT_EQ(Errors(), 0);
}

TEST_F(NotifyTest, AnswersAreOneShotExceptBindAndKeepFunctionsThatFail) {
  ASSERT_EQ(RunError("sdk:Pay('{}', Hit('pay'), 1); sdk:QueryCurrency('g', 1, Hit('cur')); sdk:Bind(1, Hit('bind'))"),
            "");
  // The first round answers all three requests. In the second, only Bind still has a function
  // stored.
  for (int k = 0; k < 2; ++k) {
    Notify(R"({"callbackType":"Pay","code":1,"data":"p"})");
    Notify(R"({"callbackType":"Currency","code":2,"data":"c"})");
    Notify(R"({"callbackType":"Bind","code":3,"data":"b"})");
  }
  EXPECT_EQ(Hits(), "pay(1,p) cur(2,c) bind(3,b) bind(3,b)");

  // A function that raises stays stored, so the next answer reaches it again.
  ASSERT_TRUE(Run("hits = {}; fails = 0; sdk:Pay('{}', function() fails = fails + 1; error('bad pay') end, 1)"));
  Notify(R"({"callbackType":"Pay","code":1,"data":"p"})");
  Notify(R"({"callbackType":"Pay","code":1,"data":"p"})");
  EXPECT_EQ(Eval("fails"), "2");
  // The function is released only after a call that succeeds, so an error leaves it in place.
  EXPECT_TRUE(sdk_->_onPay);
  // For a message from the native side the script error ends up in the log, as there is no script
  // caller to raise it to.
  EXPECT_TRUE(log_.Contains("bad pay"));

  // A script answering itself from Lua sees the error.
  EXPECT_NE(RunError("sdk:ProcessPayCallBack(1, 'x')").find("bad pay"), std::string::npos);
}

TEST_F(NotifyTest, ScriptFacingAnswerOperations) {
  ASSERT_TRUE(Run("sdk:Login(function(t) got = t end, 1)"));
  // With code 1 the second argument is stored as token. With code 0, as below, it is stored as msg
  // and token stays nil.
  ASSERT_TRUE(Run("sdk:ProcessLoginCallBack('1', 'tok')"));
  EXPECT_EQ(Eval("got.code .. '/' .. tostring(got.token) .. '/' .. tostring(got.msg)"), "1/tok/nil");
  ASSERT_TRUE(Run("sdk:Login(function(t) got = t end, 1); sdk:ProcessLoginCallBack('0', 'denied')"));
  EXPECT_EQ(Eval("got.code .. '/' .. tostring(got.token) .. '/' .. tostring(got.msg)"), "0/nil/denied");

  // The push token: stored while empty, answered once when a script sets it.
  ASSERT_TRUE(Run("sdk:SendFirebaseToken(Hit('fcm'))"));
  EXPECT_EQ(Hits(), "");
  // The first call answers and releases the function, so the second finds nothing to call and adds
  // no hit.
  ASSERT_TRUE(Run("sdk.FirebaseToken = 'fcm-1'; sdk:ProcessFirebaseTokenCallBack(); sdk:ProcessFirebaseTokenCallBack()"));
  EXPECT_EQ(Hits(), "fcm(fcm-1)");
  // The token is already known here, so the function is answered within the request itself.
  ASSERT_TRUE(Run("hits = {}; sdk:SendFirebaseToken(Hit('now'))"));
  EXPECT_EQ(Hits(), "now(fcm-1)");

  // RemoveAccount keeps an earlier function when the table has none.
  ASSERT_TRUE(Run("hits = {}; sdk:RemoveAccount({callback = Hit('rm')}); sdk:RemoveAccount({userid = 'u'})"));
  // The message has no data member and is still accepted; the function receives the code alone.
  Notify(R"({"callbackType":"RemoveAccount","code":1})");
  EXPECT_EQ(Hits(), "rm(1)");
  EXPECT_NE(RunError("sdk:RemoveAccount(nil)"), "");

  // Logout calls the global GF_LOGOUT, so no request has to store a function first.
  ASSERT_TRUE(Run("hits = {}; function GF_LOGOUT() table.insert(hits, 'logout') end"));
  Notify(R"({"callbackType":"Logout","code":0})");
  EXPECT_EQ(Hits(), "logout");
}

TEST_F(NotifyTest, SafeAreaFollowsTheApiLevel) {
  ASSERT_TRUE(Run("sdk:GetSafeAreaSupport(Hit('safe'))"));
  EXPECT_EQ(Hits(), "safe(false)");  // before any answer
  struct Step {
    const char* level;
    bool flag;
  };
  // 28 is the first level that turns the flag on. The final 27 shows that each answer sets the
  // flag afresh instead of leaving it on.
  for (const Step& s : {Step{"27", false}, Step{"28", true}, Step{"33", true}, Step{"27", false}}) {
    SCOPED_TRACE(s.level);
    Notify(std::string(R"({"callbackType":"AndroidSDKInt","code":0,"data":")") + s.level + "\"}");
    EXPECT_EQ(sdk_->isSafeAreaSupport, s.flag);
  }
}

TEST_F(NotifyTest, TypesWithoutActionLogOnlyTheirLines) {
  // Type names are matched by case, so "pay" is not "Pay". The last message shows that a missing
  // type or data is no error as long as the code can be read.
  for (const char* text : {R"({"callbackType":"IOSSDKInt","code":1,"data":"17"})",
                           R"({"callbackType":"pay","code":1,"data":"x"})", R"({"code":1})"}) {
    SCOPED_TRACE(text);
    log_.Clear();
    Notify(text);
    EXPECT_EQ(Errors(), 0);
    EXPECT_EQ(log_.Count("ReceiveNotifyFromSDK:"), 1);
    EXPECT_EQ(log_.Count("backType:"), 1);
    EXPECT_EQ(log_.Count("code:1"), 1);
    EXPECT_EQ(log_.Count("data:"), 1);
  }
}

// Login tokens, verification answers and order data never reach the log in the clear.
TEST_F(NotifyTest, SecretsStayOutOfTheLog) {
  // Each secret is a different text, so the trace of a failure tells which path let it through.
  ASSERT_EQ(RunError(R"(
    sdk:Login(function() end, 1)
    sdk:LoginRsp('{"token":"rsp-secret-42"}')
    sdk:Pay('{"receipt":"pay-secret-77"}', function() end, 1)
  )"),
            "");
  Notify(R"({"callbackType":"Login","code":1,"data":"{\"token\":\"tok-secret-13\"}"})");
  Notify(R"({"callbackType":"Pay","code":1,"data":"pay-secret-99"})");
  E().PostMessage("GameManager", "loginCallBack", R"({"retCode":0,"msg":"","sid":"sid-secret-5","extra":""})");
  E().Step();
  for (const char* secret : {"rsp-secret-42", "pay-secret-77", "tok-secret-13", "pay-secret-99", "sid-secret-5"}) {
    SCOPED_TRACE(secret);
    EXPECT_FALSE(log_.Contains(secret));
  }
  // Keeps the checks above from passing merely because nothing was logged.
  EXPECT_TRUE(log_.Contains("backType:Login"));
}

TEST_F(NotifyTest, PublisherCallbacks) {
  // Posts the message to the GameManager object and runs one frame, so its effects can be checked
  // on return.
  auto publisher = [this](const char* method, const std::string& text) {
    E().PostMessage("GameManager", method, text);
    E().Step();
  };
  const std::string pub = AppFramework::QoConfig::SDK_JAVA_CLASS;

  // Pay: cancel and failure keep the function; success answers (32, "").
  ASSERT_TRUE(Run("sdk:Pay('{}', Hit('pay'), 1)"));
  publisher("payCallBack", R"({"retCode":34,"msg":"cancel"})");
  publisher("payCallBack", R"({"retCode":33,"msg":"declined"})");
  EXPECT_EQ(Hits(), "");
  EXPECT_TRUE(log_.Contains("[SDK_RK回调]支付失败：declined"));
  publisher("payCallBack", R"({"retCode":32,"msg":""})");
  // The script receives the publisher's own result code 32, with an empty text as the second
  // argument.
  EXPECT_EQ(Hits(), "pay(32,)");

  // Initialised: the configuration is asked for; it fills the ids up to a missing member.
  RT().ClearJournal();
  publisher("initCallBack", R"({"retCode":64,"msg":"ok"})");
  EXPECT_EQ(Calls(), (std::vector<std::string>{android::Runtime::JournalLine({pub, false, "getSDKConfigInfo", {}})}));
  log_.Clear();
  // appID is missing, so the two ids read before it keep their new values, AppId stays empty and
  // one error is logged.
  publisher("getSDKConfigInfoCallBack", R"({"gameID":"g1","channelID":"c1"})");
  EXPECT_EQ(sdk_->GameId, "g1");
  EXPECT_EQ(sdk_->ChannelId, "c1");
  EXPECT_EQ(sdk_->AppId, "");
  EXPECT_EQ(Errors(), 1);

  // User info without real-name verification opens the window, after logging the failure.
  RT().ClearJournal();
  log_.Clear();
  publisher("getUserInfoCallBack", R"({"retCode":0,"msg":"no info","is_real_name":false})");
  EXPECT_TRUE(log_.Contains("[SDK_RK回调]获取信息失败:no info"));
  EXPECT_EQ(Calls(), (std::vector<std::string>{android::Runtime::JournalLine({pub, false, "showRealName", {}})}));

  // Login success passes sid and extra; a switch of account logs the scripts out.
  ASSERT_TRUE(Run("hits = {}; sdk:Login(Hit('login'), 1); function GF_LOGOUT() table.insert(hits, 'out') end"));
  publisher("loginCallBack", R"({"retCode":0,"msg":"","sid":"s-1","extra":"e"})");
  // The first success used up the login function and no listener is set, so this one adds no hit.
  publisher("loginCallBack", R"({"retCode":0,"msg":"","sid":"s-2","extra":"e"})");  // nothing pending
  publisher("loginCallBack", R"({"retCode":5,"msg":""})");
  // The "out" comes from code 5, which calls GF_LOGOUT and not a login function.
  EXPECT_EQ(Hits(), "login(s-1,e) out");

  // A failed verification logs out of the publisher SDK.
  RT().ClearJournal();
  publisher("loginRspCallBack", R"({"retCode":8,"msg":"expired"})");
  EXPECT_EQ(Calls(), (std::vector<std::string>{android::Runtime::JournalLine({pub, false, "logout", {}})}));

  log_.Clear();
  publisher("showRealNameCallBack", "not json");
  EXPECT_EQ(Errors(), 1);

  // The exit callback accepts an empty text, which is not valid JSON, and still asks the engine to
  // quit.
  publisher("exitCallBack", "");
  EXPECT_TRUE(E().QuitRequested());
}

}  // namespace
}  // namespace sdk_test
