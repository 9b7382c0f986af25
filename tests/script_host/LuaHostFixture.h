// A manual-clock engine with a "GameManager" object, settings for a release build, and helpers to
// write script files where the Lua host looks for them.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "framework/AppFacade.h"
#include "framework/GameSettingsAsset.h"
#include "framework/NotiConst.h"
#include "framework/View.h"
#include "platform/lua/State.h"
#include "script_host/Lua_LuaManager.h"
#include "script_host/MD5Tools.h"
#include "script_host/Util.h"
#include "support/EngineFixture.h"

namespace script_host_test {

// Counts one message name and remembers the frames it came in.
class MessageProbe : public AppFramework::View {
 public:
  explicit MessageProbe(std::string name) : name_(std::move(name)) {}
  void Awake() override { RegisterMessage(this, name_); }
  void OnMessage(AppFramework::IMessage& message) override {
    if (message.Name() == name_) frames.push_back(engine::Time::frameCount());
  }
  std::vector<long long> frames;

 private:
  std::string name_;
};

class LuaHostTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    AppFramework::AppFacade::ResetForTests();
    EngineTest::SetUp();
    auto& s = AppFramework::GameSettingsAsset::Get();
    s.AppName = "QuenraGame";
    s.DebugMode = false;
    s.LuaByteMode = false;
    s.LuaBundleMode = false;
    AppFramework::Lua_LuaManager::IsLoadSAssets = {};
    AppFramework::Lua_LuaManager::GetSystemLanguage = [] { return std::string("CN"); };
    AppFramework::Lua_LuaManager::PrintSink = {};
    gm_ = engine::GameObject::Create("GameManager");
  }
  void TearDown() override {
    engine_.reset();
    AppFramework::AppFacade::ResetForTests();
    AppFramework::Lua_LuaManager::IsLoadSAssets = {};
    AppFramework::Lua_LuaManager::GetSystemLanguage = {};
    AppFramework::Lua_LuaManager::PrintSink = {};
  }
  AppFramework::GameSettingsAsset& Settings() { return AppFramework::GameSettingsAsset::Get(); }

  // The host as the start-up command adds it.
  engine::Ptr<AppFramework::Lua_LuaManager> AddHost() {
    host_ = AppFramework::AppFacade::Instance().AddManager<AppFramework::Lua_LuaManager>();
    return host_;
  }
  engine::Ptr<MessageProbe> ProbeStartLuaEnd() {
    return gm_->AddComponent<MessageProbe>(AppFramework::NotiConst::STARTLUA_END);
  }

  // The folder the host searches in a release build: <writable data folder>lua/.
  std::string ScriptDir() const { return AppFramework::Util::PersistDataPath() + "lua/"; }
  // Writes a script as a release build stores it: scrambled unless raw.
  void WriteScript(const std::string& rel, const std::string& text, bool raw = false) {
    testing_support::WriteFile(ScriptDir() + rel, raw ? text : AppFramework::MD5Tools::MD5Encrypt(std::string_view(text)));
  }

  luab::State& Lua() { return *host_->Lua(); }
  // tostring(expr) in the host's interpreter; "<error: ...>" when it fails.
  std::string Eval(const std::string& expr) {
    lua_State* L = Lua().L();
    const std::string code = "return tostring(" + expr + ")";
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
      std::string err = "<error: " + std::string(lua_tostring(L, -1)) + ">";
      lua_pop(L, 1);
      return err;
    }
    std::string out = lua_tostring(L, -1);
    lua_pop(L, 1);
    return out;
  }
  bool Run(const std::string& code) { return Lua().DoString(code); }
  // Index of the first log line containing part; -1 when none.
  int LineOf(const std::string& part) const {
    auto lines = log_.Lines();
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].text.find(part) != std::string::npos) return static_cast<int>(i);
    return -1;
  }
  bool ErrorContains(const std::string& part) const {
    for (const auto& line : log_.Lines())
      if (line.level == engine::LogLevel::Error && line.text.find(part) != std::string::npos) return true;
    return false;
  }

  engine::Ptr<engine::GameObject> gm_;
  engine::Ptr<AppFramework::Lua_LuaManager> host_;
};

}  // namespace script_host_test
