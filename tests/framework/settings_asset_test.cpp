// The settings asset: loaded once by name; missing, malformed or mistyped input logs one clear error.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "framework/AppConst.h"
#include "framework/AppFacade.h"
#include "framework/GameSettingsAsset.h"
#include "support/EngineFixture.h"

using namespace AppFramework;
using testing_support::WriteFile;

namespace {

// Loads the settings asset from a temporary folder, so each test decides what the file holds or
// whether it exists. The first Get reads the file and later calls reuse the result, a failed load
// included, until Reset. A bad file gives a full set of defaults, while a bad field loses only its
// own value. Tests with several inputs therefore reset the asset and clear the log for each one,
// so that the error count belongs to that input.
class SettingsAssetTest : public testing_support::EngineTest {
 protected:
  void Configure(engine::EngineOptions& o) override { o.builtinDir = (tmp_ / "builtin").string(); }
  void SetUp() override {
    AppFacade::ResetForTests();
    // The folder must exist before a test writes the asset into it. The asset itself is not
    // created, so a test that writes nothing sees a missing file.
    std::filesystem::create_directories(tmp_ / "builtin");
    EngineTest::SetUp();
  }
  void TearDown() override {
    AppFacade::ResetForTests();
    EngineTest::TearDown();
  }
  std::string AssetPath() { return (tmp_ / "builtin" / "GameSettingsAsset.json").string(); }
  void WriteAsset(const std::string& text) { WriteFile(AssetPath(), text); }
  int Errors() { return log_.CountLevel(engine::LogLevel::Error); }
  // Compares the JSON forms, which covers the fields that ToJson writes without listing them here.
  static void ExpectDefaults(const GameSettingsAsset& a) {
    const GameSettingsAsset d;
    EXPECT_EQ(a.ToJson(), d.ToJson());
  }
};

TEST_F(SettingsAssetTest, NewAssetDefaults) {
  const GameSettingsAsset d;
  EXPECT_EQ(d.AppName, "");
  EXPECT_EQ(d.ServerPort, 0);
  EXPECT_EQ(d.Mode, GameMode::Develop1);
  EXPECT_TRUE(d.DebugMode);
  EXPECT_FALSE(d.LogMode);
  EXPECT_EQ(d.configPlatform, PlatformSet::Home);
  EXPECT_EQ(d.SDK, SDKType::NONE);
  EXPECT_TRUE(d.UpdateMode);
  EXPECT_EQ(d.GameFrameRate, 30);
  EXPECT_TRUE(d.IsPlayBackgroundSound);
  EXPECT_TRUE(d.IsPlayEffectSound);
  EXPECT_FLOAT_EQ(d.BackgroundSoundVolumeRate, 1.0f);
  EXPECT_FLOAT_EQ(d.EffectSoundVolumeRate, 1.0f);
  EXPECT_EQ(d.CurrentMode, "_build_local");
  EXPECT_FALSE(d.IsPreHot);
  EXPECT_EQ(d.PreHotPath, "r0");
}

TEST_F(SettingsAssetTest, MissingAssetLogsOnceAndUsesDefaults) {
  ExpectDefaults(GameSettingsAsset::Get());
  // The default mode is the first table entry and the default ModeUrl is empty, so the gate
  // address still works without an asset.
  EXPECT_EQ(AppConst::GateUrl(), AppConst::Gate_Urls[0]);
  (void)AppConst::DebugMode();
  // Three reads gave one error, so the failed load is remembered and not tried on each access.
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(log_.Contains(AssetPath()));
  EXPECT_TRUE(log_.Contains("missing"));
}

TEST_F(SettingsAssetTest, MalformedAssetLogsOnceAndUsesDefaults) {
  // Valid JSON is not enough: an array or a bare number is refused because the top level must be
  // an object. 1e401 is beyond the range of a double, about 1.8e308, so it spoils the whole file
  // and not just its field.
  for (const char* text : {"{\"AppName\": \"x\",", "", "not json", "[1, 2]", "42", "{\"GameFrameRate\": 1e401}"}) {
    SCOPED_TRACE(text);
    GameSettingsAsset::Reset();
    log_.Clear();
    WriteAsset(text);
    ExpectDefaults(GameSettingsAsset::Get());
    (void)AppConst::AppName();
    EXPECT_EQ(Errors(), 1);
    EXPECT_TRUE(log_.Contains(AssetPath()));
  }
}

TEST_F(SettingsAssetTest, MissingFieldsTakeDefaults) {
  WriteAsset(R"({"AppName": "Game", "Mode": 6, "UnknownField": [1]})");
  auto& s = GameSettingsAsset::Get();
  EXPECT_EQ(s.AppName, "Game");
  EXPECT_EQ(s.Mode, GameMode::HaiWaiTest);
  EXPECT_EQ(s.GameFrameRate, 30);
  EXPECT_EQ(s.PreHotPath, "r0");
  // Neither the absent fields nor the unknown one count as errors, so files with fewer or extra
  // fields load quietly.
  EXPECT_EQ(Errors(), 0);
}

TEST_F(SettingsAssetTest, WrongTypeFieldLogsItsNameAndKeepsItsDefault) {
  struct Case {
    const char* field;
    nlohmann::json value;
  };
  // Values are not forced into shape: 1.5 is not cut to 1, 1 is not taken for true, and text is
  // not read as a number. 1LL << 40 does not fit a 32-bit int, and modes 9 and -1 lie just outside
  // 0 to 8.
  const Case cases[] = {
      {"AppName", 5},
      {"ServerPort", "9000"},
      {"ServerPort", 1.5},
      {"ServerPort", 1LL << 40},
      {"GameFrameRate", true},
      {"Mode", 9},
      {"Mode", -1},
      {"configPlatform", 0},
      {"SDK", 7},
      {"DebugMode", "yes"},
      {"UpdateMode", 1},
      {"BackgroundSoundVolumeRate", "1"},
      {"BackgroundSoundVolumeRate", 1e40},  // no 32-bit float holds it
      {"EffectSoundVolumeRate", -3.5e38},
      {"PreHotPath", nlohmann::json::array()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.value.dump());
    GameSettingsAsset::Reset();
    log_.Clear();
    // Starts from a complete, valid document, so the one replaced field is the only possible cause
    // of an error.
    nlohmann::json doc = GameSettingsAsset{}.ToJson();
    doc["AppName"] = "Good";
    doc["ResVersion"] = "9.9";
    // Written last, so that in the AppName row it replaces "Good". The expected value is then the
    // default, an empty name.
    doc[c.field] = c.value;
    WriteAsset(doc.dump());

    nlohmann::json loaded = GameSettingsAsset::Get().ToJson();
    EXPECT_EQ(loaded[c.field], GameSettingsAsset{}.ToJson()[c.field]);
    EXPECT_EQ(loaded["ResVersion"], "9.9");  // the rest of the asset still loads
    EXPECT_EQ(Errors(), 1);
    EXPECT_TRUE(log_.Contains(AssetPath()));
    EXPECT_TRUE(log_.Contains(std::string("\"") + c.field + "\""));
  }
}

TEST_F(SettingsAssetTest, NullTextIsUnsetAndNumbersConvert) {
  // Null text counts as unset and logs nothing, a whole number is accepted for a float, and
  // 2147483647 is the largest 32-bit int.
  WriteAsset(R"({"ModeUrl": null, "EffectSoundVolumeRate": 1, "ServerPort": 2147483647})");
  auto& s = GameSettingsAsset::Get();
  EXPECT_EQ(s.ModeUrl, "");
  EXPECT_FLOAT_EQ(s.EffectSoundVolumeRate, 1.0f);
  EXPECT_EQ(s.ServerPort, 2147483647);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(SettingsAssetTest, LoadedOnceUntilReset) {
  WriteAsset(R"({"AppName": "First"})");
  EXPECT_EQ(AppConst::AppName(), "First");
  // The changed file goes unnoticed until Reset, so the name stays "First".
  WriteAsset(R"({"AppName": "Second"})");
  EXPECT_EQ(AppConst::AppName(), "First");
  GameSettingsAsset::Reset();
  EXPECT_EQ(AppConst::AppName(), "Second");
}

}  // namespace
