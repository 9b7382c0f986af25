// What the scripts see of AppConst and the enumerations.
#include <gtest/gtest.h>

#include "LuaHostFixture.h"
#include "framework/AppConst.h"

namespace script_host_test {
namespace {

using AppFramework::AppConst;

// AddHost creates the interpreter, and Eval reads an expression through tostring, so expected
// values are written as text even for numbers and booleans. Each enumeration can be reached under
// AppFramework and by its bare name, and its members are plain numbers that scripts can compare
// directly.
TEST_F(LuaHostTest, EnumerationsAreTablesOfNumbersByPathAndName) {
  AddHost();
  struct Case {
    const char* expr;
    const char* value;
  };
  const Case cases[] = {
      {"AppFramework.SDKType.RK", "2"},        {"SDKType.RK", "2"},
      {"AppFramework.SDKType.NONE", "1"},      {"AppFramework.SDKType.VELLHWMYCARD", "6"},
      {"AppFramework.GameMode.Develop1", "0"}, {"GameMode.TaiWanTest", "8"},
      {"AppFramework.PlatformSet.Home", "3"},  {"PlatformSet.PX", "6"},
      {"AppFramework.HWaiType.zu", "3"},       {"HWaiType.Apple", "4"},
      {"AppFramework.BindType.Facebook", "2"}, {"BindType.Phone", "4"},
      {"type(SDKType.RK)", "number"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expr), c.value) << c.expr;
}

TEST_F(LuaHostTest, ScriptsReadTheSettingsAccessors) {
  Settings().Mode = AppFramework::GameMode::Test;
  Settings().SDK = AppFramework::SDKType::RK;
  Settings().ServerPort = 9100;
  Settings().EffectSoundVolumeRate = 0.5f;
  AddHost();
  struct Case {
    const char* expr;
    // A std::string, because some expected values come from AppConst calls at run time and the
    // table must own their text.
    std::string value;
  };
  // SDK reads as 2 (RK) only because the fixture turned debug mode off; a debug build reports 1.
  // The last two names are not exposed, and reading them gives nil without raising an error.
  const Case cases[] = {
      {"AppConst.DebugMode", "false"},
      {"AppFramework.AppConst.DebugMode", "false"},
      {"AppConst.SDK", "2"},
      {"AppConst.SDK == AppFramework.SDKType.RK", "true"},
      {"AppConst.Mode == GameMode.Test", "true"},
      {"AppConst.ConfigPlatform", "3"},
      {"AppConst.AppName", "QuenraGame"},
      {"AppConst.SocketPort", "9100"},
      {"AppConst.EffectSoundVolumeRate", "0.5"},
      {"AppConst.LuaBundleMode", "false"},
      {"AppConst.FrameRate", "30"},
      {"AppConst.GateUrl", AppConst::GateUrl()},
      {"AppConst.WebUrl", AppConst::WebUrl()},
      {"AppConst.FrameworkRoot", AppConst::FrameworkRoot()},
      {"AppConst.LuaTempDir", "LuaTemp/"},
      {"AppConst.ExtName", ".bundle"},
      {"AppConst.AssetDir", "StreamingAssets"},
      {"AppConst.TimerInterval", "nil"},
      {"AppConst.Gate_Urls", "nil"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expr), c.value) << c.expr;
}

TEST_F(LuaHostTest, AccessorsFollowTheSettingsOnEveryRead) {
  AddHost();
  // The settings are changed after the host was added and the new value still shows, so the
  // accessors keep no copy from start-up.
  EXPECT_EQ(Eval("AppConst.SDK"), "1");
  Settings().SDK = AppFramework::SDKType::HWai;
  EXPECT_EQ(Eval("AppConst.SDK"), "3");
  Settings().DebugMode = true;
  EXPECT_EQ(Eval("AppConst.DebugMode"), "true");
  EXPECT_EQ(Eval("AppConst.SDK"), "1");  // a debug build forces NONE
}

TEST_F(LuaHostTest, ScriptsWriteUserIdAndAppPrefix) {
  AddHost();
  EXPECT_EQ(Eval("AppConst.UserId"), "");
  // Until a script writes it, the prefix is built from the AppName set by the fixture, followed by
  // an underscore.
  EXPECT_EQ(Eval("AppConst.AppPrefix"), "QuenraGame_");
  // One write uses the bare name and the other the full path. Both reach the value that C++ code
  // reads.
  ASSERT_TRUE(Run("AppConst.UserId = 'player-42'; AppFramework.AppConst.AppPrefix = 'Other_'"));
  EXPECT_EQ(AppConst::UserId(), "player-42");
  EXPECT_EQ(AppConst::AppPrefix(), "Other_");
  EXPECT_EQ(Eval("AppConst.UserId"), "player-42");
}

TEST_F(LuaHostTest, ReadOnlyAccessorsRefuseWrites) {
  AddHost();
  // The assignment raises a script error, so Run returns false and the reason lands in the log.
  // The setting is read from C++ afterwards to show that nothing changed.
  EXPECT_FALSE(Run("AppConst.DebugMode = true"));
  EXPECT_FALSE(Run("AppConst.ExtName = '.zip'"));
  EXPECT_TRUE(ErrorContains("read-only"));
  EXPECT_FALSE(AppConst::DebugMode());
}

TEST_F(LuaHostTest, ScriptsMayCreateAnEmptyAppConst) {
  AddHost();
  EXPECT_EQ(Eval("AppConst.New() ~= nil"), "true");
}

}  // namespace
}  // namespace script_host_test
