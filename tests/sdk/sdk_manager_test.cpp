// The SDK manager: adapter choice by SDK kind, the analytics step record and where it goes, the
// event, attribution, platform and restart calls, and the plain adapter's defaults.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "framework/AppFacade.h"
#include "framework/GameSettingsAsset.h"
#include "platform/lua/Error.h"
#include "sdk/RecordingSDK.h"
#include "sdk/SDKManager.h"
#include "support/EngineFixture.h"

using namespace AppFramework;
using sdk_test::Call;

namespace {

// Runs the SDK manager on a test engine and checks which adapter it creates and what it passes on.
// Each test sets the SDK kind in the global settings, adds the manager and lets one frame pass, in
// which the manager creates and initialises its adapter. Calls on the manager then show up in a
// recording adapter, in a recorder of Android activity calls, or in the log. The kind and the
// recorders must be in place before that frame.
class SDKManagerTest : public testing_support::EngineTest {
 protected:
  // The facade and the game services are global and outlive a test, so they are reset before the
  // new engine starts.
  void SetUp() override {
    AppFacade::ResetForTests();
    android::ResetGameServices(QoConfig::SDK_JAVA_CLASS);
    EngineTest::SetUp();
    E().CreateObject("GameManager");
  }
  void TearDown() override {
    EngineTest::TearDown();
    AppFacade::ResetForTests();
  }
  // A release build (debug off) of the given SDK kind.
  void UseKind(int kind, bool debug = false) {
    // The settings are shared by the whole process, so tests set the kind they rely on before
    // starting the manager.
    auto& s = GameSettingsAsset::Get();
    s.DebugMode = debug;
    s.SDK = static_cast<SDKType>(kind);
  }
  // Adds the manager and runs its first frame (the component's start).
  engine::Ptr<SDKManager> StartManager() {
    auto sdk = AppFacade::Instance().AddManager<SDKManager>();
    E().Step();
    return sdk;
  }
  // Builds the expected analytics text. Record(21) ends in "eventPropStr":"{\"step\":21}"}, with
  // the inner object as an escaped text.
  static std::string Record(int step) {
    return R"({"eventType":"TrackEventName","eventName":"start_game","eventPropStr":"{\"step\":)" +
           std::to_string(step) + R"(}"})";
  }
};

TEST_F(SDKManagerTest, StepRecordIsCompactWithTheInnerObjectAsText) {
  // Comparing the whole text also fixes the member order and the absence of spaces.
  EXPECT_EQ(SDKManager::StartStepRecord(TDStartGameStep::CreateRole), Record(21));
  auto outer = nlohmann::json::parse(SDKManager::StartStepRecord(TDStartGameStep::LoadResOk));
  ASSERT_TRUE(outer["eventPropStr"].is_string());
  // The inner object needs a parse of its own, because the first parse yields it only as a string.
  // LoadResOk is step 6.
  EXPECT_EQ(nlohmann::json::parse(outer["eventPropStr"].get<std::string>())["step"], 6);
}

// Numbered steps reach the adapter only under SDK kind 4; debug builds count as kind 1.
TEST_F(SDKManagerTest, StartStepsReachTheAdapterOnlyForLumora) {
  struct Case {
    int kind;
    bool debug;
    bool reported;
  };
  const Case cases[] = {{1, false, false}, {2, false, false}, {3, false, false}, {4, false, true},
                        {5, false, false}, {6, false, false}, {4, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + (c.debug ? " debug" : ""));
    // The adapter is chosen once per manager, so each case gets a fresh facade, engine and
    // manager.
    AppFacade::ResetForTests();
    StartEngine();
    E().CreateObject("GameManager");
    UseKind(c.kind, c.debug);
    // The hook must exist before the manager starts in order to see the adapter being created.
    // Declared inside the loop, it counts one case only.
    sdk_test::AdapterHook hook;
    auto sdk = StartManager();
    ASSERT_TRUE(hook.last);
    ASSERT_EQ(hook.kinds.size(), 1u);
    // A debug build asks the factory for kind 1 whatever the settings say, so kind 4 with debug on
    // arrives as 1.
    EXPECT_EQ(static_cast<int>(hook.kinds[0]), c.debug ? 1 : c.kind);
    EXPECT_EQ(sdk->Entity(), hook.last);

    sdk->TDAnalyticsTrackStartStep(TDStartGameStep::CreateRole);
    auto events = hook.last->Named("SDKAdjustEvent");
    if (c.reported) {
      // Step 2 when the manager started, then the one asked for.
      EXPECT_EQ(events, (std::vector<Call>{{"SDKAdjustEvent", {Record(2)}}, {"SDKAdjustEvent", {Record(21)}}}));
    } else {
      // Neither the manager's own step at the start nor the one requested above gets through.
      EXPECT_TRUE(events.empty());
    }
  }
}

TEST_F(SDKManagerTest, StartInitialisesTheAdapterAndAsksForTheApiLevelOnAndroid) {
  UseKind(4);
  sdk_test::AdapterHook hook;
  sdk_test::ActivityRecorder activity;
  // The manager is added without StartManager, which would already run the first frame.
  auto sdk = AppFacade::Instance().AddManager<SDKManager>();
  EXPECT_FALSE(sdk->Entity());  // nothing before the first frame
  E().Step();
  ASSERT_TRUE(hook.last);
  // SDKInit has to be the first call, so that the adapter knows its manager before any other
  // request.
  EXPECT_EQ(hook.last->calls.front(), (Call{"SDKInit", {}}));
  EXPECT_EQ(hook.last->Manager(), sdk);
  EXPECT_EQ(activity.Calls(), (std::vector<Call>{{"getSDKInt", {}}}));
}

TEST_F(SDKManagerTest, WithoutPublisherAdaptersEveryKindGetsThePlainAdapter) {
  UseKind(4);
  // No AdapterHook is installed here, so this is the choice made without a test factory.
  auto sdk = StartManager();
  ASSERT_TRUE(sdk->Entity());
  // Comparing typeid demands SDKBase itself; a derived adapter would fail here although it would
  // pass a cast to the base.
  EXPECT_EQ(typeid(*sdk->Entity()), typeid(SDKBase));
  // Kind 4 does send its steps to the adapter, so this also shows that the plain one accepts them
  // quietly.
  EXPECT_NO_THROW(sdk->TDAnalyticsTrackStartStep(TDStartGameStep::LoginOk));
}

TEST_F(SDKManagerTest, ForwardingBeforeTheStartIsAnError) {
  UseKind(4);
  auto sdk = AppFacade::Instance().AddManager<SDKManager>();
  // There is no adapter until the first frame, and the call raises a script error instead of being
  // dropped.
  EXPECT_THROW(sdk->SubGameData("abc123"), luab::Error);
  EXPECT_THROW(sdk->TDAnalyticsTrackStartStep(TDStartGameStep::LoginOk), luab::Error);
  UseKind(1);
  // The same unstarted manager accepts the step under kind 1, since the kind is checked before an
  // adapter is needed.
  EXPECT_NO_THROW(sdk->TDAnalyticsTrackStartStep(TDStartGameStep::LoginOk));  // nothing to send
}

TEST_F(SDKManagerTest, SubGameDataGoesToTheAdapterAndLogsOnlyTheLabel) {
  UseKind(3);
  sdk_test::AdapterHook hook;
  auto sdk = StartManager();
  sdk->SubGameData("k7x2qa");
  EXPECT_EQ(hook.last->Named("SDKSubGameData"), (std::vector<Call>{{"SDKSubGameData", {"k7x2qa"}}}));
  // The label shows that the call was logged at all, which gives the check for the missing value
  // its meaning.
  EXPECT_TRUE(log_.Contains("SubGameData:"));
  EXPECT_FALSE(log_.Contains("k7x2qa"));
}

class SDKManagerPlatformTest : public SDKManagerTest {
 protected:
  // The platform is read when the engine starts, so changing the field later has no effect until
  // StartEngine runs again.
  void Configure(engine::EngineOptions& o) override { o.device.platform = platform; }
  int platform = engine::platform_code::Android;
};

// The activity calls happen on Android only; elsewhere they do nothing and raise nothing.
TEST_F(SDKManagerPlatformTest, ActivityCallsOnlyOnAndroid) {
  for (int code : {engine::platform_code::Android, engine::platform_code::IPhonePlayer,
                   engine::platform_code::OSXEditor}) {
    SCOPED_TRACE("platform " + std::to_string(code));
    AppFacade::ResetForTests();
    // Must come before StartEngine, which builds the device from this field.
    platform = code;
    StartEngine();
    E().CreateObject("GameManager");
    UseKind(1);
    sdk_test::ActivityRecorder activity;
    auto sdk = StartManager();
    sdk->SendEventToVell("GAME_UNZIP_START", "unzip", "unzip_start");
    sdk->RestartGame();
    if (code == engine::platform_code::Android) {
      // getSDKInt comes from the manager's start, ahead of the two calls made here, and it too is
      // absent on the other platforms.
      EXPECT_EQ(activity.Calls(), (std::vector<Call>{{"getSDKInt", {}},
                                                   {"sendEventToVell", {"GAME_UNZIP_START", "unzip", "unzip_start"}},
                                                   {"restartGame", {}}}));
    } else {
      EXPECT_TRUE(activity.Calls().empty());
    }
  }
}

TEST_F(SDKManagerTest, ActivityErrorsReachTheCaller) {
  UseKind(1);
  sdk_test::ActivityRecorder activity;
  auto sdk = StartManager();
  // Set after the start, so that only the restart call below fails.
  android::Runtime::Get().SetThrows(android::kActivityClass, "restartGame", "java.lang.IllegalStateException: busy");
  EXPECT_THROW(sdk->RestartGame(), android::JavaError);
  // The Java references taken for the call are released even though it threw.
  EXPECT_EQ(android::Runtime::Get().LiveReferences(), 0);
}

TEST_F(SDKManagerTest, ConfigPlatformAsItsNumber) {
  for (int p = 1; p <= 6; ++p) {
    GameSettingsAsset::Get().configPlatform = static_cast<PlatformSet>(p);
    EXPECT_EQ(SDKManager::GetConfigPlatform(), p);
  }
}

TEST_F(SDKManagerTest, PlainAdapterDoesNothingAndAnswersEmptyTexts) {
  // The manager is never started; it only serves as a target for SDKInit on an adapter made by
  // hand.
  auto mgr = AppFacade::Instance().AddManager<SDKManager>();
  SDKBase plain;
  EXPECT_FALSE(plain.Manager());
  plain.SDKInit(mgr.get());
  EXPECT_EQ(plain.Manager(), mgr);
  EXPECT_EQ(plain.GetGamePublishChannel(), "");
  EXPECT_EQ(plain.GetAppID(), "");
  sdk_test::ActivityRecorder activity;
  plain.SDKLogin(1);
  plain.SDKLogout();
  plain.SDKExitGame();
  plain.SDKPay("order", 1);
  // Empty table references are passed on purpose: the plain adapter must not read them, as reading
  // could raise a script error.
  plain.SDKPay(luab::TableRef(), 0);
  plain.SubmitRole(luab::TableRef());
  plain.SDKGameCenter("link");
  plain.SDKSubGameData("x");
  plain.SDKExit();
  plain.LoginRsp("{}");
  plain.SDKAIHelp("1", "2", "n");
  plain.SDKCurrency("g", 1);
  plain.SDKSubGameDataWithType(1, "e", "a", "b");
  plain.SDKBind(2);
  plain.SDKInitPay();
  plain.SDKAdjustStart("t", "e", "l");
  plain.SDKAdjustEvent("{}");
  plain.SDKCustomAdjustEvent("t", "k", "v");
  plain.SDKSetLangue("en");
  plain.JoinGroup(luab::TableRef());
  plain.RemoveAccount(luab::TableRef());
  plain.CustomerService(luab::TableRef());
  EXPECT_TRUE(activity.Calls().empty());
  // The adapter does not keep its manager alive.
  plain.SDKInit(nullptr);
  // A null manager clears the link set above, so the adapter is again as it was when built.
  EXPECT_FALSE(plain.Manager());
}

}  // namespace
