// The client's --settings override takes every field of the settings asset.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SettingsOverride.h"
#include "framework/GameSettingsAsset.h"
#include "support/EngineFixture.h"

namespace {

using AppFramework::GameSettingsAsset;

class SettingsOverrideTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    GameSettingsAsset::Reset();
    EngineTest::SetUp();
  }
  void TearDown() override {
    GameSettingsAsset::Reset();
    EngineTest::TearDown();
  }
};

TEST_F(SettingsOverrideTest, AcceptsEveryFieldOfTheAsset) {
  const nlohmann::json fields = GameSettingsAsset{}.ToJson();
  ASSERT_TRUE(fields.contains("RecordKey"));
  ASSERT_TRUE(fields.contains("PublisherSdkClass"));
  ASSERT_TRUE(fields.contains("VellAppKey"));
  for (const auto& [name, value] : fields.items()) {
    std::string error;
    EXPECT_TRUE(client::ApplySettingsOverrideText(nlohmann::json{{name, value}}.dump(), "t.json", &error))
        << name << ": " << error;
  }
}

TEST_F(SettingsOverrideTest, RecordKeyReachesTheAsset) {
  std::string error;
  ASSERT_TRUE(client::ApplySettingsOverrideText(R"({"RecordKey":"k-123","GameFrameRate":45})", "t.json", &error))
      << error;
  EXPECT_EQ(GameSettingsAsset::Get().RecordKey, "k-123");
  EXPECT_EQ(GameSettingsAsset::Get().GameFrameRate, 45);
  EXPECT_FALSE(client::ApplySettingsOverrideText(R"({"RecordKey":7})", "t.json", &error));
  EXPECT_NE(error.find("RecordKey"), std::string::npos) << error;
}

}  // namespace
