// The client's --settings override takes every field of the settings asset.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SettingsOverride.h"
#include "framework/GameSettingsAsset.h"
#include "support/EngineFixture.h"

namespace {

using AppFramework::GameSettingsAsset;

// Feeds JSON override texts to the client and checks what reaches the settings asset, what is
// refused and which words the error carries. The asset is one shared static object that overrides
// write into, so the fixture resets it before and after each test to keep values from leaking into
// the next.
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
  // The field list comes from the asset's own ToJson, so a field added there is covered without
  // touching this test. A field missing from ToJson would go unnoticed by the loop, hence the
  // three explicit checks.
  const nlohmann::json fields = GameSettingsAsset{}.ToJson();
  ASSERT_TRUE(fields.contains("RecordKey"));
  ASSERT_TRUE(fields.contains("PublisherSdkClass"));
  ASSERT_TRUE(fields.contains("VellAppKey"));
  for (const auto& [name, value] : fields.items()) {
    std::string error;
    // Each field goes in alone with its default value, which has the right type, so a failure
    // points at one name.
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
  // A number for a text field must fail the call, and the error must name the field.
  EXPECT_FALSE(client::ApplySettingsOverrideText(R"({"RecordKey":7})", "t.json", &error));
  EXPECT_NE(error.find("RecordKey"), std::string::npos) << error;
}

// Deep nesting is refused with a clear error before it reaches the parser; an AppName that is not
// one plain folder name stops the start-up.
TEST_F(SettingsOverrideTest, RefusesDeepNestingAndUnsafeAppNames) {
  struct Case {
    const char* what;
    std::string text;
    bool applies;
    const char* error;
  };
  // The enclosing object counts as a level too: kMaxSettingsDepth arrays inside it are one level
  // too many. With the object opener the innermost "a" has no value, which is invalid JSON, so
  // getting the depth error shows that the depth check ran before the parser.
  auto nested = [](size_t depth, const char* open, const char* close) {
    std::string s = R"({"ResPath":)";
    for (size_t i = 0; i < depth; ++i) s += open;
    for (size_t i = 0; i < depth; ++i) s += close;
    return s + "}";
  };
  const Case cases[] = {
      {"arrays 100,000 deep", nested(100000, "[", "]"), false, "nested deeper than"},
      {"objects 100,000 deep", nested(100000, R"({"a":)", "}"), false, "nested deeper than"},
      {"33 levels", nested(client::kMaxSettingsDepth, "[", "]"), false, "nested deeper than"},
      {"brackets inside a text", R"({"ResPath":"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\""})", true, ""},
      {"a flat object", R"({"AppName":"Game"})", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_EQ(client::ApplySettingsOverrideText(c.text, "t.json", &error), c.applies) << error;
    if (!c.applies) {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }

  // Dots within a name pass, but "." and ".." alone do not; either slash, a control character, an
  // empty name or 256 characters also fail.
  const std::pair<std::string, bool> names[] = {{"QuenraGame", true}, {"My.Game", true}, {"", false},  {".", false},
                                                {"..", false},        {"../..", false},  {"a/b", false}, {"a\\b", false},
                                                {"a\tb", false},      {std::string(256, 'a'), false}};
  for (const auto& [name, ok] : names) {
    std::string error;
    // Applying succeeds even for a bad name; only CheckStartupSettings, which reads the stored
    // value, refuses it.
    ASSERT_TRUE(client::ApplySettingsOverrideText(nlohmann::json{{"AppName", name}}.dump(), "t.json", &error)) << error;
    EXPECT_EQ(client::CheckStartupSettings(&error), ok) << name;
    if (!ok) {
      EXPECT_NE(error.find("AppName"), std::string::npos) << error;
    }
  }
}

}  // namespace
