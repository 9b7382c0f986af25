// The SDK manager's device services: device id, store and consent queries by platform, shares,
// screen captures of the engine's frame buffer, the clipboard and the back key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SDKScriptFixture.h"
#include "platform/engine/FrameBuffer.h"
#include "platform/engine/Input.h"
#include "platform/engine/SettingsStore.h"
#include "support/TempDir.h"

namespace sdk_test {
namespace {

using android::Value;

class DeviceTest : public SDKScriptTest {
 protected:
  void Configure(engine::EngineOptions& o) override {
    o.device.platform = platform_;
    o.device.isEditor = editor_;
    o.device.screenWidth = 320;
    o.device.screenHeight = 200;
  }
  // A fresh engine, host and manager on the platform.
  void On(int platform, bool editor = false) {
    TearDown();
    platform_ = platform;
    editor_ = editor;
    SetUp();
    log_.Clear();
    UseKind(1);
    StartSdk();
    RT().ClearJournal();
    ASSERT_TRUE(Run("hits = {}; function Hit(name) return function(v) table.insert(hits, name .. '(' .. tostring(v) .. ')') end end"));
  }
  void TearDown() override {
    AppFramework::SDKManager::preGoodsGoogleID = "com.k7.tq.pre.usd1";
    SDKScriptTest::TearDown();
  }
  std::string Hits() { return Eval("table.concat(hits, ' ')"); }
  static std::string Activity(const std::string& method, const android::Args& args) {
    return android::Runtime::JournalLine({android::kActivityClass, false, method, args});
  }
  int platform_ = engine::platform_code::Android;
  bool editor_ = false;
};

bool IsHex32(const std::string& s) {
  if (s.size() != 32) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

TEST_F(DeviceTest, DeviceIdByPlatform) {
  using AppFramework::SDKManager;
  On(engine::platform_code::OSXEditor, true);
  EXPECT_EQ(SDKManager::GetDeviceUniqueIdentifierID(), "headless-device");
  EXPECT_TRUE(Calls().empty());

  On(engine::platform_code::Android);
  RT().SetResult(android::kActivityClass, "GetDeviceUniqueIdentifierID", Value::String(std::string("a1b2")));
  EXPECT_EQ(Eval("SDKManager.GetDeviceUniqueIdentifierID()"), "ANDROID-a1b2");
  ASSERT_EQ(RT().Journal().size(), 1u);
  const auto& call = RT().Journal()[0];
  EXPECT_TRUE(call.isStatic);
  EXPECT_EQ(call.className, android::kActivityClass);
  ASSERT_EQ(call.args.size(), 1u);
  EXPECT_EQ(call.args[0].type, android::Type::Object);  // the activity itself
  EXPECT_FALSE(E().prefs().HasKey("Player_DeviceUniqueIdentifier"));

  // No id from the Android side (empty or null): a random one, stored once and reused.
  for (const Value& none : {Value::String(std::string()), Value::NullString()}) {
    SCOPED_TRACE(none.null ? "null" : "empty");
    On(engine::platform_code::Android);
    RT().SetResult(android::kActivityClass, "GetDeviceUniqueIdentifierID", none);
    const std::string first = SDKManager::GetDeviceUniqueIdentifierID();
    const std::string stored = E().prefs().GetString("Player_DeviceUniqueIdentifier");
    EXPECT_TRUE(IsHex32(stored)) << stored;
    EXPECT_EQ(first, "ANDROID-" + stored);
    EXPECT_EQ(SDKManager::GetDeviceUniqueIdentifierID(), first);
    E().prefs().Reload();  // written to the store's file
    EXPECT_EQ(E().prefs().GetString("Player_DeviceUniqueIdentifier"), stored);
  }

  // An id stored by an earlier run is reused as it is; a new install draws a different one.
  On(engine::platform_code::Android);
  RT().SetResult(android::kActivityClass, "GetDeviceUniqueIdentifierID", Value::String(std::string()));
  E().prefs().SetString("Player_DeviceUniqueIdentifier", "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(SDKManager::GetDeviceUniqueIdentifierID(), "ANDROID-0123456789abcdef0123456789abcdef");
  E().prefs().DeleteKey("Player_DeviceUniqueIdentifier");
  const std::string a = SDKManager::GetDeviceUniqueIdentifierID();
  E().prefs().DeleteKey("Player_DeviceUniqueIdentifier");
  EXPECT_NE(SDKManager::GetDeviceUniqueIdentifierID(), a);
}

TEST_F(DeviceTest, QueriesAnswerFixedInTheEditorAndAskTheActivityElsewhere) {
  On(engine::platform_code::WindowsEditor, true);
  EXPECT_EQ(Eval("SDKManager.GetTDDeviceID()"), "isnot in mobilePhone");
  EXPECT_EQ(Eval("SDKManager.GetCountry()"), "cn");
  EXPECT_EQ(Eval("SDKManager.isShowConsent()"), "true");
  EXPECT_EQ(Eval("SDKManager.isPreRegister()"), "true");
  ASSERT_TRUE(Run("SDKManager.showConsent(); SDKManager.SetPreGoodsGoogleID('com.k7.pre2')"));
  EXPECT_EQ(Eval("SDKManager.GetPreGoodsGoogleID()"), "com.k7.pre2");
  EXPECT_TRUE(log_.Contains("show consent"));
  EXPECT_TRUE(Calls().empty());

  On(engine::platform_code::Android);
  RT().SetResult(android::kActivityClass, "getCountry", Value::String(std::string("kr")));
  RT().SetResult(android::kActivityClass, "isPreRegister", Value::Bool(true));
  EXPECT_EQ(Eval("SDKManager.GetCountry()"), "kr");
  EXPECT_EQ(Eval("SDKManager.isShowConsent()"), "false");
  EXPECT_EQ(Eval("SDKManager.isPreRegister()"), "true");
  ASSERT_TRUE(Run("SDKManager.SetPreGoodsGoogleID('com.k7.pre3'); sdk:OpenMarket('com.k7.other'); sdk:StoreRating();"
                  "sdk:showVideo('ad1', 'info'); sdk:TarnCheckSelfPermission(); sdk:getAIHelpRedCount(Hit('red'))"));
  const std::string s = "com.android.vending";
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         Activity("getCountry", {}),
                         Activity("getIsShowConsent", {}),
                         Activity("isPreRegister", {}),
                         Activity("setPreGoodsGoogleID", {Value::String(std::string("com.k7.pre3"))}),
                         Activity("openMarket", {Value::String(std::string("com.k7.other")), Value::String(s)}),
                         Activity("storeRating", {Value::String(std::string("com.k7.quenra")), Value::String(s)}),
                         Activity("showVideo", {Value::String(std::string("ad1")), Value::String(std::string("info"))}),
                         Activity("tarnCheckSelfPermission", {}),
                         Activity("getAIHelpRedCount", {}),
                     }));
  Notify(R"({"callbackType":"AIHelpRedCount","code":0,"data":"4"})");
  EXPECT_EQ(Hits(), "red(4)");
}

TEST_F(DeviceTest, OnIosTheAndroidOnlyCallsDoNothingAndTheOthersRaise) {
  On(engine::platform_code::IPhonePlayer);
  EXPECT_EQ(RunError("sdk:OpenMarket('p'); sdk:StoreRating(); sdk:RestartGame(); sdk:SendEventToVell('e', 'k', 'v')"), "");
  EXPECT_EQ(Eval("sdk:GetSystemVersionIOS()"), "false");
  for (const char* call : {"sdk:showVideo('a', 'b')", "sdk:TarnCheckSelfPermission()", "SDKManager.GetCountry()"}) {
    SCOPED_TRACE(call);
    EXPECT_NE(RunError(call).find("no Android bridge"), std::string::npos);
  }
  EXPECT_TRUE(RT().Journal().empty());
  EXPECT_EQ(RT().LiveReferences(), 0);
}

TEST_F(DeviceTest, SharesByPlatform) {
  // Android: the activity shares; the answer comes as "zuShare".
  On(engine::platform_code::Android);
  ASSERT_TRUE(Run("sdk:zuShareWithLink('https://k7.example/i', 'invite', Hit('link'))"));
  ASSERT_TRUE(Run("sdk:zuShareWithPhotoPath('\\137PNG', 'photo', Hit('img'))"));
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         Activity("zuShareWithLink", {Value::String(std::string("https://k7.example/i")),
                                                      Value::String(std::string("invite"))}),
                         Activity("zuShareWithLocalImg", {Value::Bytes(std::string("\x89PNG")),
                                                          Value::String(std::string("photo"))}),
                     }));
  EXPECT_EQ(Hits(), "");
  Notify(R"({"callbackType":"zuShare","code":"1"})");
  EXPECT_EQ(Hits(), "img(1)");  // the share stored last

  // iOS: the image is left in the data folder, replacing an older one; nobody answers.
  On(engine::platform_code::IPhonePlayer);
  const auto file = std::filesystem::path(E().device().persistentDataPath) / "screenshot.png";
  testing_support::WriteFile(file.string(), "an older and longer image");
  ASSERT_TRUE(Run("sdk:zuShareWithLocalImg('new', 'tag', Hit('img')); sdk:zuShareWithLink('u', 't', Hit('link'))"));
  EXPECT_EQ(testing_support::ReadFile(file.string()), "new");
  EXPECT_EQ(Hits(), "");
  EXPECT_TRUE(sdk_->_onShare);

  // The editor answers at once with 1.
  On(engine::platform_code::OSXEditor, true);
  ASSERT_TRUE(Run("sdk:zuShareWithLink('u', 't', Hit('link')); sdk:zuShareWithLocalImg('x', 't', Hit('local'));"
                  "sdk:zuShareWithPhotoPath('x', 't', Hit('photo'))"));
  EXPECT_EQ(Hits(), "link(1) local(1) photo(1)");
  EXPECT_TRUE(log_.Contains("Editor zu分享成功"));
  EXPECT_EQ(log_.Count("Editor zuShareWithLocalImg 分享成功"), 2);
  EXPECT_TRUE(RT().Journal().empty());
}

// PNG header: width, height and colour type (2 RGB, 6 RGBA).
struct PngInfo {
  uint32_t width = 0, height = 0;
  int colourType = -1;
};
PngInfo InfoOf(const std::string& png) {
  PngInfo info;
  if (png.size() < 26 || png.compare(1, 3, "PNG") != 0) return info;
  auto u32 = [&](size_t at) {
    return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
           (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
  };
  info.width = u32(16);
  info.height = u32(20);
  info.colourType = uint8_t(png[25]);
  return info;
}

TEST_F(DeviceTest, CapturesReadTheFrameBufferAndEachAnswersItsOwnFunction) {
  On(engine::platform_code::Android);
  ASSERT_TRUE(Run(R"(
    shots = {}
    sdk:StartScreenShotTexture(function(png) shots.full = png end)
    sdk:StartScreenCaptureRect({x = 10, y = 20, width = 100.7, height = 50.2}, function(png) shots.rect = png end)
  )"));
  EXPECT_EQ(Eval("shots.full"), "nil");  // at the end of the frame, not before
  E().Step();
  lua_State* L = Lua().L();
  auto bytes = [L](const char* name) {
    lua_getglobal(L, "shots");
    lua_getfield(L, -1, name);
    size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    std::string out = s ? std::string(s, n) : std::string();
    lua_pop(L, 2);
    return out;
  };
  PngInfo full = InfoOf(bytes("full")), rect = InfoOf(bytes("rect"));
  EXPECT_EQ(full.width, 320u);
  EXPECT_EQ(full.height, 200u);
  EXPECT_EQ(full.colourType, 6);
  EXPECT_EQ(rect.width, 100u);
  EXPECT_EQ(rect.height, 50u);
  EXPECT_EQ(rect.colourType, 2);
  EXPECT_FALSE(sdk_->_onCapture);
  EXPECT_TRUE(log_.Contains("ScreenShotTexture:" + std::to_string(bytes("full").size())));
  EXPECT_TRUE(log_.Contains("ScreenCaptureRect:" + std::to_string(bytes("rect").size())));

  // The capture holds what the buffer holds.
  std::string before = bytes("rect");
  E().frameBuffer().SetPixel(15, 200 - 20 - 50 + 5, 255, 0, 0);
  ASSERT_TRUE(Run("sdk:StartScreenCaptureRect({x = 10, y = 20, width = 100.7, height = 50.2}, function(png) shots.rect = png end)"));
  E().Step();
  EXPECT_NE(bytes("rect"), before);
  EXPECT_EQ(InfoOf(bytes("rect")).width, 100u);

  EXPECT_NE(RunError("sdk:StartScreenCaptureRect(nil, function() end)"), "");
}

TEST_F(DeviceTest, ClipboardAndBackKey) {
  On(engine::platform_code::Android);
  ASSERT_TRUE(Run("SDKManager.CopyToBuffer('invite-code 7')"));
  EXPECT_EQ(Eval("SDKManager.GetCopyBuffer()"), "invite-code 7");

  for (int platform : {engine::platform_code::Android, engine::platform_code::IPhonePlayer}) {
    SCOPED_TRACE(platform);
    TearDown();
    platform_ = platform;
    SetUp();
    log_.Clear();
    UseKind(1);
    StartSdk();
    engine::Input::PressKey(engine::KeyCode::Escape);
    E().RunFrames(2);
    const bool android = platform == engine::platform_code::Android;
    EXPECT_EQ(log_.Count("[SDK]退出游戏接口"), android ? 1 : 0);
  }
}

}  // namespace
}  // namespace sdk_test
