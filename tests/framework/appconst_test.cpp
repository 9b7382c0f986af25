// AppConst: every accessor reads the settings asset on each call, with the debug and gate rules.
#include <gtest/gtest.h>

#include "framework/AppConst.h"
#include "framework/AppFacade.h"
#include "framework/GameSettingsAsset.h"
#include "framework/LuaConst.h"
#include "support/EngineFixture.h"

using namespace AppFramework;

namespace {

// Checks the AppConst accessors against a settings object that most tests edit in place through
// S(). An edit shows on the next accessor call, while AppPrefix keeps its first answer until
// ResetStatics. The facade is reset before the engine starts and again before it stops, so a test
// does not build on facade state from its neighbour. The last test covers the folder names and
// switches of LuaConst.
class AppConstTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    AppFacade::ResetForTests();
    EngineTest::SetUp();
  }
  void TearDown() override {
    AppFacade::ResetForTests();
    EngineTest::TearDown();
  }
  GameSettingsAsset& S() { return GameSettingsAsset::Get(); }
};

// These literals pin the shipped settings asset, so a change to its name, mode or SDK has to be
// matched here.
TEST_F(AppConstTest, ShippedAssetLoadsCleanlyAsADebugBuild) {
  EXPECT_TRUE(AppConst::DebugMode());
  EXPECT_EQ(AppConst::AppName(), "QuenraGame");
  EXPECT_EQ(AppConst::AppPrefix(), "QuenraGame_");
  EXPECT_EQ(AppConst::SDK(), SDKType::NONE);
  EXPECT_EQ(AppConst::GateUrl(), "http://127.0.0.1:5100");
  // Counted after the accessors above have read the asset, so an error logged while loading it
  // would show here.
  EXPECT_EQ(log_.CountLevel(engine::LogLevel::Error), 0);
  EXPECT_EQ(std::string(AppConst::ExtName), ".bundle");
  EXPECT_EQ(std::string(AppConst::AssetDir), "StreamingAssets");
  EXPECT_EQ(std::string(AppConst::LuaTempDir), "LuaTemp/");
  EXPECT_EQ(AppConst::TimerInterval, 1);
  EXPECT_EQ(AppConst::FrameworkRoot(), E().device().dataPath + "/AppFramework");
}

// Debug mode hides the stored SDK without overwriting it: with sdk = 3 the accessor gives NONE,
// then 3 as soon as DebugMode is off.
TEST_F(AppConstTest, DebugBuildForcesSdkNone) {
  for (int sdk = 1; sdk <= 6; ++sdk) {
    SCOPED_TRACE(sdk);
    S().SDK = static_cast<SDKType>(sdk);
    S().DebugMode = true;
    EXPECT_EQ(AppConst::SDK(), SDKType::NONE);
    S().DebugMode = false;
    EXPECT_EQ(static_cast<int>(AppConst::SDK()), sdk);
  }
}

TEST_F(AppConstTest, GateUrlRules) {
  // A non-empty ModeUrl would win over the table, so it is emptied before the table is tested.
  S().ModeUrl = "";
  for (int mode = 0; mode <= 8; ++mode) {
    SCOPED_TRACE(mode);
    S().Mode = static_cast<GameMode>(mode);
    EXPECT_EQ(AppConst::GateUrl(), AppConst::Gate_Urls[static_cast<size_t>(mode)]);
  }
  // Two different modes may share one address, so code must not work back from an address to a
  // mode.
  S().Mode = GameMode::TaiWanTest;
  const std::string taiwanTest = AppConst::GateUrl();
  S().Mode = GameMode::HaiWaiTest;
  EXPECT_EQ(taiwanTest, AppConst::GateUrl());

  // With an override set, all nine modes give the same address and the table is not consulted.
  S().ModeUrl = "http://gate.override:1234";
  for (int mode = 0; mode <= 8; ++mode) {
    S().Mode = static_cast<GameMode>(mode);
    EXPECT_EQ(AppConst::GateUrl(), "http://gate.override:1234");
  }

  // A mode outside the table has no address.
  S().ModeUrl = "";
  // Modes run from 0 to 8, so 9 is the first index past the table. The result is an empty string
  // and a log line, not a read out of range.
  S().Mode = static_cast<GameMode>(9);
  EXPECT_EQ(AppConst::GateUrl(), "");
  EXPECT_TRUE(log_.Contains("no gate address for Mode 9"));
}

TEST_F(AppConstTest, GateTableKeepsSchemesAndPorts) {
  for (size_t i = 0; i < AppConst::Gate_Urls.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string& url = AppConst::Gate_Urls[i];
    const bool overseasRelease = i == static_cast<size_t>(GameMode::HaiWai);
    // rfind with position 0 can match only at the start, which makes this a "starts with" test.
    EXPECT_EQ(url.rfind(overseasRelease ? "https://" : "http://", 0), 0u);
    EXPECT_TRUE(url.ends_with(overseasRelease ? ":5101" : ":5100"));
  }
}

// AppPrefix is the exception to live reading: its first call fixes the value, here "Game_", and
// the later AppName does not change it.
TEST_F(AppConstTest, AppPrefixIsComputedOnceAndUserIdIsWritable) {
  S().AppName = "Game";
  EXPECT_EQ(AppConst::AppPrefix(), "Game_");
  S().AppName = "Other";
  EXPECT_EQ(AppConst::AppPrefix(), "Game_");
  EXPECT_EQ(AppConst::AppName(), "Other");

  EXPECT_EQ(AppConst::UserId(), "");
  // UserId returns a reference to the stored string, so assigning to the call writes it.
  AppConst::UserId() = "player-7";
  EXPECT_EQ(AppConst::UserId(), "player-7");
  // Clears both the kept prefix and the user id, so the next AppPrefix call is built from the
  // current name, "Other".
  AppConst::ResetStatics();
  EXPECT_EQ(AppConst::AppPrefix(), "Other_");
  EXPECT_EQ(AppConst::UserId(), "");
}

// Several accessors have other names than their fields: WebUrl reads UpdateWebUrl, FrameRate reads
// GameFrameRate, and SocketPort and SocketAddress read ServerPort and ServerIp.
TEST_F(AppConstTest, ChangesAreSeenOnTheNextCall) {
  auto& s = S();
  s.Mode = GameMode::Release;
  s.LogMode = true;
  s.ExampleMode = true;
  s.configPlatform = PlatformSet::PX;
  s.IsShootLog = true;
  s.UpdateMode = false;
  s.LuaByteMode = true;
  s.LuaBundleMode = true;
  s.ResVersion = "2.3";
  s.UpdateWebUrl = "http://cdn-a/";
  s.BackUpWebUrl = "http://cdn-b/";
  s.GameFrameRate = 60;
  s.ResPath = "/res";
  s.RelativeResPath = "res";
  s.IsForceLoadPathRes = true;
  s.ServerPort = 7001;
  s.ServerIp = "10.0.0.1";
  s.IsPlayBackgroundSound = false;
  s.IsPlayEffectSound = false;
  // The two rates differ so that swapped accessors would fail.
  s.BackgroundSoundVolumeRate = 0.25f;
  s.EffectSoundVolumeRate = 0.75f;
  s.ModeUrl = "http://m";
  EXPECT_EQ(AppConst::Mode(), GameMode::Release);
  EXPECT_EQ(AppConst::ModeUrl(), "http://m");
  EXPECT_TRUE(AppConst::LogMode());
  EXPECT_TRUE(AppConst::ExampleMode());
  EXPECT_EQ(AppConst::ConfigPlatform(), PlatformSet::PX);
  EXPECT_TRUE(AppConst::IsShootLog());
  EXPECT_FALSE(AppConst::UpdateMode());
  EXPECT_TRUE(AppConst::LuaByteMode());
  EXPECT_TRUE(AppConst::LuaBundleMode());
  EXPECT_EQ(AppConst::ResVersion(), "2.3");
  EXPECT_EQ(AppConst::WebUrl(), "http://cdn-a/");
  EXPECT_EQ(AppConst::BackUpWebUrl(), "http://cdn-b/");
  EXPECT_EQ(AppConst::FrameRate(), 60);
  EXPECT_EQ(AppConst::ResPath(), "/res");
  EXPECT_EQ(AppConst::RelativeResPath(), "res");
  EXPECT_TRUE(AppConst::IsForceLoadPathRes());
  EXPECT_EQ(AppConst::SocketPort(), 7001);
  EXPECT_EQ(AppConst::SocketAddress(), "10.0.0.1");
  EXPECT_FALSE(AppConst::IsPlayBackgroundSound());
  EXPECT_FALSE(AppConst::IsPlayEffectSound());
  EXPECT_FLOAT_EQ(AppConst::BackgroundSoundVolumeRate(), 0.25f);
  EXPECT_FLOAT_EQ(AppConst::EffectSoundVolumeRate(), 0.75f);
  // A second write after a first read shows that the read kept no copy: 60 becomes 45.
  s.GameFrameRate = 45;
  EXPECT_EQ(AppConst::FrameRate(), 45);
}

// Sources sit under dataPath but the resource folder sits under persistentDataPath and includes
// osDir. zbsDir ends in a slash, and the other two do not.
TEST_F(AppConstTest, LuaConstFolders) {
  EXPECT_EQ(LuaConst::osDir(), "Android");
  EXPECT_EQ(LuaConst::luaDir(), E().device().dataPath + "/Lua");
  EXPECT_EQ(LuaConst::luaResDir(), E().device().persistentDataPath + "/Android/Lua");
  EXPECT_EQ(LuaConst::zbsDir(), LuaConst::luaResDir() + "/mobdebug/");
  EXPECT_TRUE(LuaConst::openLuaSocket);
  EXPECT_FALSE(LuaConst::openLuaDebugger);
}

}  // namespace
