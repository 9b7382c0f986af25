// The SDK manager driven by scripts in the real Lua host, over a fresh simulated Android side; the
// scripts reach the manager as the global "sdk". Calls() is the journal without the "getInstance"
// steps, one JSON line per call.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/android/GameServices.h"
#include "platform/android/Runtime.h"
#include "platform/lua/Stack.h"
#include "script_host/LuaHostFixture.h"
#include "sdk/QoGameSdk.h"
#include "sdk/SDKAdapters.h"
#include "sdk/SDKManager.h"

namespace sdk_test {

class SDKScriptTest : public script_host_test::LuaHostTest {
 protected:
  void SetUp() override {
    LuaHostTest::SetUp();
    AppFramework::QoGameSdk::ResetForTests();
    android::ResetGameServices(AppFramework::QoConfig::SDK_JAVA_CLASS);
  }
  void TearDown() override {
    AppFramework::QoGameSdk::ResetForTests();
    AppFramework::SDKAdapters::SetFactoryForTests(nullptr);
    LuaHostTest::TearDown();
    android::ResetGameServices();
  }
  void UseKind(int kind) { Settings().SDK = static_cast<AppFramework::SDKType>(kind); }
  // The host, then the manager and its first frame; the manager as the scripts' global "sdk".
  engine::Ptr<AppFramework::SDKManager> StartSdk() {
    if (!host_) AddHost();
    sdk_ = AppFramework::AppFacade::Instance().AddManager<AppFramework::SDKManager>();
    E().Step();
    lua_State* L = Lua().L();
    luab::Stack<engine::Ptr<AppFramework::SDKManager>>::Push(L, sdk_);
    lua_setglobal(L, "sdk");
    return sdk_;
  }
  android::Runtime& RT() { return android::Runtime::Get(); }
  std::vector<std::string> Calls() const {
    std::vector<std::string> out;
    for (const auto& e : android::Runtime::Get().Journal())
      if (e.method != "getInstance") out.push_back(android::Runtime::JournalLine(e));
    return out;
  }
  // Runs code in the host; the error text, or "" when it ran.
  std::string RunError(const std::string& code) {
    lua_State* L = Lua().L();
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
      std::string err = lua_tostring(L, -1);
      lua_pop(L, 1);
      return err.empty() ? "<empty error>" : err;
    }
    return "";
  }
  // A native message from the Android side, delivered between frames.
  void Notify(const std::string& json) {
    E().PostMessage("GameManager", "ReceiveNotifyFromSDK", json);
    E().Step();
  }

  engine::Ptr<AppFramework::SDKManager> sdk_;
};

}  // namespace sdk_test
