// The whole debug road on the manual clock, from the boot component's creation: the nine managers,
// "Go to Login" and "UpdateEnd", the bar pulse, "gameStartUpChildFrameWork" half a second later,
// the timer manager gone, "main.lua" and Main, "StartLuaEnd", and the loading panel closed.
#include <gtest/gtest.h>

#include <map>

#include "../sdk/RecordingSDK.h"
#include "boot/LocalizationManager.h"
#include "boot/Lua_FrameworkStartup.h"
#include "boot/QN_Game.h"
#include "framework/AppFacade.h"
#include "framework/GameSettingsAsset.h"
#include "framework/Localization.h"
#include "framework/NotiConst.h"
#include "framework/View.h"
#include "script_host/Lua_LuaManager.h"
#include "sdk/SDKManager.h"
#include "services/Lua_NetworkManager.h"
#include "services/Lua_TimerManager.h"
#include "services/ResourceManager.h"
#include "support/EngineFixture.h"
#include "update/Lua_AppView.h"
#include "update/Lua_GameManager.h"

using namespace AppFramework;

namespace {

// Remembers the frame of every message it hears, with its body.
class Journal : public View {
 public:
  void Listen(std::initializer_list<const char*> names) {
    for (auto* n : names) RegisterMessage(this, n);
  }
  void OnMessage(IMessage& m) override {
    entries.push_back({m.Name(), m.Body().ToString(), engine::Time::frameCount(), engine::Time::time()});
  }
  struct Entry {
    std::string name, body;
    long long frame;
    double time;
  };
  std::vector<Entry> Of(const std::string& name) const {
    std::vector<Entry> out;
    for (auto& e : entries)
      if (e.name == name) out.push_back(e);
    return out;
  }
  std::vector<Entry> entries;
};

class DebugRoadTest : public testing_support::EngineTest {
 protected:
  void Configure(engine::EngineOptions& o) override { o.device.dataPath = (tmp_ / "project").string(); }
  void SetUp() override {
    ResetStatics();
    EngineTest::SetUp();
    auto& s = GameSettingsAsset::Get();
    s.DebugMode = true;
    s.SDK = SDKType::Lumora;  // a debug build still runs as kind NONE
    s.GameFrameRate = 30;
    AppFramework::GameSettingsAsset::Get().NetworkProbeHost = "127.0.0.1";
    Localization::SetLookup(&LocalizationManager::GetLanKeyWord);
    Lua_LuaManager::IsLoadSAssets = [] { return ResourceManager::IsLoadSAssets(); };
    // Debug builds read the scripts as stored from the project's script folder.
    testing_support::WriteFile(tmp_ / "project/Lua/main.lua", R"(
      ran_main_file = true
      function Main(...)
        main_calls = (main_calls or 0) + 1
        main_argc = select('#', ...)
        main_arg = ...
      end
    )");
  }
  void TearDown() override {
    EngineTest::TearDown();
    ResetStatics();
  }
  static void ResetStatics() {
    AppFacade::ResetForTests();
    Quenra::QN_Game::IsFetching = false;
    Quenra::QN_Game::IsSplashOK = false;
    Quenra::QN_Game::ObbDownloader.reset();
    Localization::SetLookup(nullptr);
    Lua_LuaManager::IsLoadSAssets = {};
    Lua_NetworkManager::LogStrBuilder.clear();
    ResourceManager::SetIsLoadSAssets(false);
  }

  // The first scene: camera, "GameManager" with the boot view and its UI root "Canvas" holding
  // "Group_Default_Node", and the boot component with its logo.
  void BuildScene() {
    auto camera = E().CreateObject("Main Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<engine::Camera>();
    gameManager = E().CreateObject("GameManager");
    auto canvas = E().CreateObject("Canvas", gameManager);
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::CanvasScaler>();
    defaultNode = E().CreateObject("Group_Default_Node", canvas);
    journal = E().CreateObject("Journal")->AddComponent<Journal>();
    journal->Listen({NotiConst::UPDATE_MESSAGE, NotiConst::UPDATE_END, NotiConst::GAME_STARTUP_CHILD_FRAMEWORK,
                     NotiConst::STARTLUA_END});
    gameManager->AddComponent<Quenra::QN_Game>();

    auto logo = E().CreateObject("Logo", canvas);
    Lua_FrameworkStartup::SceneRefs refs;
    refs.TitleCGroup = logo->AddComponent<engine::CanvasGroup>();
    E().CreateObject("LogoImage", logo)->AddComponent<engine::Image>();
    refs.IsStartup = true;
    E().CreateObject("FrameworkStartup")->AddComponent<Lua_FrameworkStartup>(refs);
  }
  int LuaInt(const char* global) {
    auto host = AppFacade::Instance().GetManager<Lua_LuaManager>();
    lua_State* L = host->Lua()->L();
    lua_getglobal(L, global);
    int v = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return v;
  }
  double Step() { return 1.0 / E().targetFrameRate(); }

  engine::Ptr<engine::GameObject> gameManager, defaultNode;
  engine::Ptr<Journal> journal;
};

TEST_F(DebugRoadTest, FromBootToRunningScripts) {
  sdk_test::AdapterHook adapters;
  BuildScene();

  // Per frame: the bar's value at the end of the frame, and when the view and the panel go away.
  engine::Ptr<Lua_AppView> view;
  engine::Ptr<engine::GameObject> panel;
  std::map<long long, float> bar;
  long long viewFrame = -1, gameManagerFrame = -1;
  E().AddFrameHook(engine::FramePhase::EndOfFrame, [&] {
    if (!view) view = defaultNode->GetComponent<Lua_AppView>();
    if (view && !panel) panel = view->loadingT;
    if (viewFrame < 0 && view) viewFrame = E().frameCount();
    if (gameManagerFrame < 0 && AppFacade::Instance().GetManager<Lua_GameManager>()) gameManagerFrame = E().frameCount();
    if (view && view->barSlider) bar[E().frameCount()] = view->barSlider->value();
  });

  ASSERT_TRUE(E().RunUntil([&] { return !journal->Of("StartLuaEnd").empty(); }, 10.0));
  E().RunFrames(2);

  // The framework starts 3 s after the boot component; the managers come one per frame.
  EXPECT_GE(viewFrame, 90);
  EXPECT_EQ(gameManagerFrame, viewFrame + 9);
  ASSERT_TRUE(panel.IsNull() == false);
  auto& f = AppFacade::Instance();
  EXPECT_TRUE(f.GetManager<SDKManager>());
  EXPECT_TRUE(f.GetManager<Lua_LuaManager>());
  EXPECT_TRUE(f.GetManager<ResourceManager>());
  EXPECT_TRUE(gameManager->dontDestroyOnLoad());

  // The debug finish: "Go to Login" then "UpdateEnd", in the frame Init ran.
  auto messages = journal->Of("UpdateMessage");
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().body, "Go to Login");
  auto ends = journal->Of("UpdateEnd");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].frame, gameManagerFrame);
  EXPECT_EQ(messages.back().frame, gameManagerFrame);
  EXPECT_EQ(Lua_NetworkManager::LogStrBuilder, "NetworkV4 end\t");

  // The bar pulses from the end of that frame, n/30, until the panel closes.
  int pulses = 0;
  for (long long fr = ends[0].frame; bar.count(fr); ++fr, ++pulses)
    EXPECT_FLOAT_EQ(bar[fr], static_cast<float>(pulses % 30 + 1) / 30.f) << "frame " << fr;
  EXPECT_GE(pulses, 15);

  // Half a second later, once: the scripts' framework, and the timer manager is gone.
  auto childStarts = journal->Of("gameStartUpChildFrameWork");
  ASSERT_EQ(childStarts.size(), 1u);
  EXPECT_NEAR(childStarts[0].time - ends[0].time, 0.5, Step() + 1e-6);
  EXPECT_FALSE(f.GetManager<Lua_TimerManager>());
  EXPECT_TRUE(gameManager->GetComponents<Lua_TimerManager>().empty());

  // "main.lua" at the end of that frame, Main one frame later with no argument, "StartLuaEnd" one after.
  EXPECT_EQ(LuaInt("main_calls"), 1);
  EXPECT_EQ(LuaInt("main_argc"), 1);
  auto luaEnds = journal->Of("StartLuaEnd");
  ASSERT_EQ(luaEnds.size(), 1u);
  EXPECT_EQ(luaEnds[0].frame, childStarts[0].frame + 2);

  // The panel closes one frame end later; the debug build runs as SDK kind NONE, so no numbered
  // step reaches the adapter.
  EXPECT_TRUE(log_.Contains("CloseLoadUI"));
  EXPECT_FALSE(view);
  EXPECT_FALSE(panel);
  ASSERT_EQ(adapters.kinds.size(), 1u);
  EXPECT_EQ(adapters.kinds[0], SDKType::NONE);
  EXPECT_TRUE(adapters.last->Named("SDKAdjustEvent").empty());
  EXPECT_EQ(adapters.last->calls.front().op, "SDKInit");
}

}  // namespace
