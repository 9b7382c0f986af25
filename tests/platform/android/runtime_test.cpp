// The simulated Android side: lookup by name and argument types, the errors of the bridge, the live
// references of the proxies, the journal and its file lines, and answers after a number of frames.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/android/GameServices.h"
#include "platform/android/Proxy.h"
#include "platform/android/Runtime.h"
#include "platform/engine/Component.h"
#include "support/EngineFixture.h"

namespace {

using android::Args;
using android::JavaClass;
using android::JavaError;
using android::JavaObject;
using android::Runtime;
using android::Type;
using android::Value;

// Exercises the simulated Java bridge: a proxy finds a class or object, a call is matched by name
// and argument types, and the runtime writes it to a journal. The live reference count must be
// back at zero once the proxies are gone, also after an error. Answers to calls are not given
// inside the call but sent to a scene object between later frames. The fixture installs the game
// services after the engine has started and resets them before it stops.
class AndroidTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    android::ResetGameServices("com.example.Publisher");
  }
  void TearDown() override {
    android::ResetGameServices();
    EngineTest::TearDown();
  }
  Runtime& RT() { return Runtime::Get(); }
  // Calls a method of the in-house bridge's singleton as the adapters do.
  void CallVell(const std::string& method, const Args& args) {
    // One use makes two journal entries, the static getInstance and then the method itself, and
    // tests below count on that. Both proxies are locals, so their references are released even
    // when Call throws.
    JavaClass cls(android::kVellSdkClass);
    JavaObject sdk = cls.CallStaticObject("getInstance");
    sdk.Call(method, args);
  }
};

// Records the messages a scene object receives.
class Inbox : public engine::Component {
 public:
  // Stores the frame number with each text, so a test can check when a message came as well as
  // what it said.
  void Awake() override {
    OnMessageMethod("ReceiveNotifyFromSDK", [this](const std::string& s) {
      got.push_back({engine::Time::frameCount(), s});
    });
  }
  std::vector<std::pair<long long, std::string>> got;
};

TEST_F(AndroidTest, MethodsAreFoundByNameAndArgumentTypes) {
  struct Case {
    const char* method;
    Args args;
    bool found;
  };
  // Types must match exactly, in number and order, with no conversion between int, String and
  // boolean. A null string still has the type String and finds its method.
  const Case cases[] = {
      {"login", {Value::Int(2)}, true},
      {"login", {Value::String(std::string("2"))}, false},  // a String is not an int
      {"login", {Value::Bool(true)}, false},
      {"login", {}, false},
      {"getProductInfo", {Value::String(std::string("g")), Value::Int(1)}, true},
      {"getProductInfo", {Value::Int(1), Value::String(std::string("g"))}, false},  // order counts
      {"submitRoleInfo", {Value::NullString()}, true},                             // null is a String
      {"bindPhone", {}, true},
      {"bindPhone", {Value::Int(4)}, false},
      {"noSuchMethod", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + android::Signature(c.args));
    // Emptied for each case, so that entry 0 is getInstance and entry 1 is the method under test.
    RT().ClearJournal();
    if (c.found) {
      EXPECT_NO_THROW(CallVell(c.method, c.args));
      ASSERT_EQ(RT().Journal().size(), 2u);
      EXPECT_EQ(RT().Journal()[1].method, c.method);
      EXPECT_EQ(RT().Journal()[1].args, c.args);
    } else {
      try {
        CallVell(c.method, c.args);
        ADD_FAILURE() << "no error";
      } catch (const JavaError& e) {
        EXPECT_EQ(e.kind(), JavaError::Kind::NoSuchMethod);
        // The error text has to name the method that was not found.
        EXPECT_NE(std::string(e.what()).find(c.method), std::string::npos);
      }
      EXPECT_EQ(RT().Journal().size(), 1u);  // only getInstance was called
    }
    // Checked for found and missing methods alike, as both paths must release the class and the
    // singleton.
    EXPECT_EQ(RT().LiveReferences(), 0);
  }
}

TEST_F(AndroidTest, BridgeErrorsReleaseEveryReference) {
  // A missing class.
  EXPECT_THROW(JavaClass("com.example.Missing"), JavaError);
  // The constructor threw, so no proxy exists to release anything later. It must not leave a
  // reference behind.
  EXPECT_EQ(RT().LiveReferences(), 0);
  // An exception thrown by the Java method.
  RT().SetThrows(android::kVellSdkClass, "pay", "java.lang.IllegalStateException: store closed");
  try {
    CallVell("pay", {Value::String(std::string("{}"))});
    ADD_FAILURE() << "no error";
  } catch (const JavaError& e) {
    EXPECT_EQ(e.kind(), JavaError::Kind::Thrown);
    // The message of the Java exception arrives unchanged, class name included.
    EXPECT_STREQ(e.what(), "java.lang.IllegalStateException: store closed");
  }
  EXPECT_EQ(RT().LiveReferences(), 0);
  // A missing static field and a call on a null reference.
  {
    JavaClass player(android::kPlayerClass);
    EXPECT_EQ(RT().LiveReferences(), 1);
    EXPECT_THROW(player.GetStaticObject("noField"), JavaError);
    JavaObject none(nullptr);
    // A proxy around null counts as a reference too: one for the player class and one for this.
    EXPECT_EQ(RT().LiveReferences(), 2);
    EXPECT_THROW(none.Call("getAppID"), JavaError);
    none.Dispose();
    none.Dispose();  // a second release does nothing
    // Two calls to Dispose lowered the count once, from 2 to 1. Counting both would give 0 while
    // the player class is still held.
    EXPECT_EQ(RT().LiveReferences(), 1);
  }
  EXPECT_EQ(RT().LiveReferences(), 0);
}

TEST_F(AndroidTest, NoBridgeOffTheAndroidPlayer) {
  // The bridge depends on the platform the device reports, so changing it is enough to make the
  // proxy constructor throw. Nothing is counted or written to the journal.
  E().device().platform = engine::platform_code::IPhonePlayer;
  EXPECT_THROW(JavaClass cls(android::kPlayerClass), JavaError);
  EXPECT_EQ(RT().LiveReferences(), 0);
  EXPECT_TRUE(RT().Journal().empty());
}

TEST_F(AndroidTest, ActivityReachedThroughThePlayerClass) {
  JavaClass player(android::kPlayerClass);
  JavaObject activity = player.GetStaticObject("currentActivity");
  EXPECT_EQ(activity.ClassName(), android::kActivityClass);
  EXPECT_EQ(activity.Call("getCountry").AsString(), "us");
  // Replaces the result of a call that already had one. The same proxy sees it on its next call,
  // so results are looked up per call.
  RT().SetResult(android::kActivityClass, "getCountry", Value::String(std::string("de")));
  EXPECT_EQ(activity.Call("getCountry").AsString(), "de");
  EXPECT_EQ(activity.Call("getIsShowConsent"), Value::Bool(false));  // the type's default
  // The class is opened by the name the live object reports, and the object is then passed to a
  // static method as an argument.
  JavaClass own(activity.ClassName());
  Value id = own.CallStatic("GetDeviceUniqueIdentifierID", {activity.AsArg()});
  EXPECT_EQ(id.type, Type::String);
  EXPECT_FALSE(id.s.empty());
}

TEST_F(AndroidTest, JournalLinesKeepTypesAndOrder) {
  // Covers two details of the line format: a null string keeps its type and has the value null
  // without quotes, and a quote inside a text is escaped.
  CallVell("customAdjustEvent", {Value::String(std::string("tok")), Value::NullString(),
                                 Value::String(std::string("a\"b"))});
  CallVell("bindThirdAccount", {Value::Int(-7)});
  JavaClass player(android::kPlayerClass);
  // Reading a static field writes no journal line. Of the six lines expected below, none is for
  // "currentActivity".
  JavaObject activity = player.GetStaticObject("currentActivity");
  // Byte arrays are written as Base64 to keep the line plain text: the three bytes PNG become
  // UE5H.
  activity.Call("zuShareWithLocalImg", {Value::Bytes(std::string("PNG")), Value::String(std::string("t"))});
  activity.Call("startActivity", {Value::String(std::string("https://x"))});
  std::vector<std::string> lines;
  for (const auto& e : RT().Journal()) lines.push_back(Runtime::JournalLine(e));
  const std::string vell = android::kVellSdkClass;
  const std::string act = android::kActivityClass;
  EXPECT_EQ(lines, (std::vector<std::string>{
                       R"({"class":")" + vell + R"(","static":true,"method":"getInstance","args":[]})",
                       R"({"class":")" + vell +
                           R"(","static":false,"method":"customAdjustEvent","args":[{"type":"String","value":"tok"},{"type":"String","value":null},{"type":"String","value":"a\"b"}]})",
                       R"({"class":")" + vell + R"(","static":true,"method":"getInstance","args":[]})",
                       R"({"class":")" + vell +
                           R"(","static":false,"method":"bindThirdAccount","args":[{"type":"int","value":-7}]})",
                       R"({"class":")" + act +
                           R"(","static":false,"method":"zuShareWithLocalImg","args":[{"type":"byte[]","value":"UE5H"},{"type":"String","value":"t"}]})",
                       R"({"class":")" + act +
                           R"(","static":false,"method":"startActivity","args":[{"type":"String","value":"https://x"}]})",
                   }));
}

TEST_F(AndroidTest, JournalFileHasOneLinePerCall) {
  const std::string path = (tmp_ / "journal.jsonl").string();
  std::string error;
  ASSERT_TRUE(RT().OpenJournalFile(path, &error)) << error;
  CallVell("login", {Value::Int(1)});
  CallVell("auth", {});
  // Closed before reading, so that all lines are in the file.
  RT().CloseJournalFile();
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // Two calls through CallVell give four lines, a getInstance before each method. "login" is
  // therefore at index 1 and "auth" at index 3.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], Runtime::JournalLine(RT().Journal()[1]));
  EXPECT_NE(lines[3].find(R"("method":"auth")"), std::string::npos);
  // Missing folders are not created: opening fails, returns false and fills in the reason.
  EXPECT_FALSE(RT().OpenJournalFile((tmp_ / "no" / "such" / "dir" / "j").string(), &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(AndroidTest, AnswersArriveBetweenFramesAfterTheirFrames) {
  auto inbox = E().CreateObject("GameManager")->AddComponent<Inbox>();
  // The last value of a rule is its delay in frames. One call may set off several rules, as
  // "login" does here, while the "pay" rule stays silent because nothing calls it.
  RT().SetAnswers({{android::kVellSdkClass, "login", "GameManager", "ReceiveNotifyFromSDK", "now", 0},
                   {android::kVellSdkClass, "login", "GameManager", "ReceiveNotifyFromSDK", "later", 2},
                   {android::kVellSdkClass, "pay", "GameManager", "ReceiveNotifyFromSDK", "paid", 0}});
  E().Step();  // frame 1
  CallVell("login", {Value::Int(1)});
  // Even a delay of 0 does not deliver during the call, so the caller can finish its own work
  // before the answer arrives.
  EXPECT_TRUE(inbox->got.empty());  // never inside the call
  E().RunFrames(4);
  // The call is made after frame 1. Delay 0 arrives in the next frame, 2, and delay 2 arrives two
  // frames after that, in 4.
  EXPECT_EQ(inbox->got, (std::vector<std::pair<long long, std::string>>{{2, "now"}, {4, "later"}}));
}

TEST_F(AndroidTest, AnswerListsAreChecked) {
  std::vector<android::AnswerRule> rules;
  std::string error;
  ASSERT_TRUE(android::ParseAnswers(
      R"([{"class":"a.B","method":"m","message":"ReceiveNotifyFromSDK","text":"{}"},
          {"class":"a.B","method":"n","object":"Other","message":"cb","frames":0}])",
      &rules, &error))
      << error;
  ASSERT_EQ(rules.size(), 2u);
  // The first rule leaves out object and frames and gets "GameManager" and 1. The second leaves
  // out text and gets an empty one. An explicit 0 for frames is kept and not taken as absent.
  EXPECT_EQ(rules[0].object, "GameManager");
  EXPECT_EQ(rules[0].frames, 1);
  EXPECT_EQ(rules[1].object, "Other");
  EXPECT_EQ(rules[1].frames, 0);
  EXPECT_EQ(rules[1].text, "");

  // The list must be an array of objects, each with class, method and message. Text must be a
  // string and frames a whole number that is not negative.
  const char* bad[] = {
      "not json",
      R"({"class":"a.B"})",
      R"([1])",
      R"([{"method":"m","message":"x"}])",
      R"([{"class":"a.B","message":"x"}])",
      R"([{"class":"a.B","method":"m"}])",
      R"([{"class":"a.B","method":"m","message":"x","text":5}])",
      R"([{"class":"a.B","method":"m","message":"x","frames":-1}])",
      R"([{"class":"a.B","method":"m","message":"x","frames":1.5}])",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    // Both outputs are emptied first, so what is found afterwards comes from this call alone.
    rules.clear();
    error.clear();
    EXPECT_FALSE(android::ParseAnswers(text, &rules, &error));
    EXPECT_FALSE(error.empty());
    // A refused list leaves no rules behind, so a caller cannot end up with part of one.
    EXPECT_TRUE(rules.empty());
  }
}

TEST_F(AndroidTest, DefaultAnswersCoverLoginPayCurrencyAndBind) {
  auto rules = android::DefaultAnswers("com.example.Publisher");
  for (const char* method : {"login", "pay", "getProductInfo", "bindThirdAccount", "bindPhone"}) {
    SCOPED_TRACE(method);
    bool found = false;
    for (const auto& r : rules)
      if (r.className == android::kVellSdkClass && r.method == method) {
        // A method without any rule would skip the checks below and pass unnoticed, so the match
        // is recorded and tested after the loop.
        found = true;
        EXPECT_EQ(r.object, "GameManager");
        EXPECT_EQ(r.message, "ReceiveNotifyFromSDK");
        // Every default rule for these methods must carry code 1, not just the first one found.
        EXPECT_NE(r.text.find(R"("code":1)"), std::string::npos);
      }
    EXPECT_TRUE(found);
  }
}

}  // namespace
