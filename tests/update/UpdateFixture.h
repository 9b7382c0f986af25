// A scene for the loading panel and the hot-update manager: the UI root "Canvas" holding
// "Group_Default_Node", the "GameManager" object, and a view that records every message it hears.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "../sdk/RecordingSDK.h"
#include "framework/AppFacade.h"
#include "framework/GameSettingsAsset.h"
#include "framework/Localization.h"
#include "framework/NotiConst.h"
#include "framework/View.h"
#include "platform/android/GameServices.h"
#include "sdk/SDKAdapters.h"
#include "sdk/SDKManager.h"
#include "services/Lua_NetworkManager.h"
#include "services/ResourceManager.h"
#include "support/EngineFixture.h"
#include "update/Lua_AppView.h"
#include "update/Lua_GameManager.h"

namespace update_test {

// The language table the tests install through Localization's lookup (the boot library, which loads
// the real one, sits above this folder).
inline std::unordered_map<std::string, std::string>& LanguageTable() {
  static std::unordered_map<std::string, std::string> table;
  return table;
}
inline std::string TableText(const std::string& dWord, const std::string& key) {
  auto it = LanguageTable().find(key);
  return it != LanguageTable().end() ? it->second : dWord;
}

class Recorder : public AppFramework::View {
 public:
  void Listen(const std::vector<std::string>& names) {
    for (auto& n : names) RegisterMessage(this, n);
  }
  void OnMessage(AppFramework::IMessage& m) override { got.emplace_back(m.Name(), m.Body().ToString()); }
  int Count(const std::string& name) const {
    int n = 0;
    for (auto& g : got) n += g.first == name;
    return n;
  }
  std::vector<std::pair<std::string, std::string>> got;
};

class UpdateTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    ResetStatics();
    EngineTest::SetUp();
    // The network family probe resolves a name the test machine answers without a network.
    AppFramework::GameSettingsAsset::Get().NetworkProbeHost = "127.0.0.1";
    BuildScene();
  }
  void TearDown() override {
    EngineTest::TearDown();
    adapters.reset();
    ResetStatics();
  }
  static void ResetStatics() {
    AppFramework::AppFacade::ResetForTests();
    AppFramework::ResourceManager::SetIsLoadSAssets(false);
    AppFramework::Lua_GameManager::downNormalTime = 0;
    AppFramework::Lua_NetworkManager::LogStrBuilder.clear();
    AppFramework::Localization::SetLookup(nullptr);
    LanguageTable().clear();
    AppFramework::SDKAdapters::SetFactoryForTests(nullptr);
    android::ResetGameServices();
  }
  void BuildScene() {
    canvas = E().CreateObject("Canvas");
    defaultNode = E().CreateObject("Group_Default_Node", canvas);
    gameManager = E().CreateObject("GameManager");
    recorder = E().CreateObject("Recorder")->AddComponent<Recorder>();
    recorder->Listen({AppFramework::NotiConst::UPDATE_MESSAGE, AppFramework::NotiConst::UPDATE_END,
                      AppFramework::NotiConst::UPDATE_ISLOADSASSET,
                      AppFramework::NotiConst::GAME_STARTUP_CHILD_FRAMEWORK});
  }
  // The loading panel as the start-up command makes it.
  engine::Ptr<AppFramework::Lua_AppView> AddView() { return defaultNode->AddComponent<AppFramework::Lua_AppView>(); }
  void Send(const char* name, AppFramework::MessageBody body = {}) {
    AppFramework::AppFacade::Instance().SendMessageCommand(name, std::move(body));
  }
  // Installs the language table lookup with these entries.
  void UseTable(const std::vector<std::pair<std::string, std::string>>& entries) {
    for (auto& [k, v] : entries) LanguageTable()[k] = v;
    AppFramework::Localization::SetLookup(&TableText);
  }
  // A release build of SDK kind 4 with its SDK manager added; the manager installs a recording
  // adapter (adapters->last) when it starts, on the next frame.
  void UseLumoraSDK() {
    auto& s = AppFramework::GameSettingsAsset::Get();
    s.DebugMode = false;
    s.SDK = AppFramework::SDKType::Lumora;
    adapters = std::make_unique<sdk_test::AdapterHook>();
    AppFramework::AppFacade::Instance().AddManager<AppFramework::SDKManager>();
  }
  double Step() { return 1.0 / E().targetFrameRate(); }

  engine::Ptr<engine::GameObject> canvas, defaultNode, gameManager;
  engine::Ptr<Recorder> recorder;
  std::unique_ptr<sdk_test::AdapterHook> adapters;
};

// A scene whose built-in folder holds the settings but no loading panel.
class MissingPanelTest : public UpdateTest {
 protected:
  void Configure(engine::EngineOptions& o) override {
    auto dir = tmp_ / "builtin";
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(testing_support::SourceDir() / "content/builtin/GameSettingsAsset.json",
                               dir / "GameSettingsAsset.json");
    o.builtinDir = dir.string();
  }
};

}  // namespace update_test
