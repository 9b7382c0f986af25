// The hot-update manager: Init on the debug and the Android road, the network family probe, the
// finish, the start of the scripts' framework, the script hooks, the first-run reports and destruction.
#include <filesystem>

#include "framework/GameSettingsAsset.h"
#include "UpdateFixture.h"
#include "platform/engine/SettingsStore.h"
#include "platform/lua/State.h"
#include "script_host/Lua_LuaManager.h"
#include "sdk/SDKManager.h"
#include "support/TempDir.h"
#include "services/Lua_TimerManager.h"
#include "update/pipeline/HotUpdatePipeline.h"

using namespace AppFramework;
using update_test::UpdateTest;

namespace {

class GameManagerTest : public UpdateTest {
 protected:
  engine::Ptr<Lua_GameManager> AddGameManager() { return AppFacade::Instance().AddManager<Lua_GameManager>(); }
};

TEST_F(GameManagerTest, DebugInitFinishesAtOnce) {
  auto& s = GameSettingsAsset::Get();
  s.DebugMode = true;
  s.GameFrameRate = 60;
  auto gm = AddGameManager();
  gm->Init();
  EXPECT_EQ(recorder->got, (std::vector<std::pair<std::string, std::string>>{{"UpdateMessage", "Go to Login"},
                                                                             {"UpdateEnd", "null"}}));
  EXPECT_TRUE(gameManager->dontDestroyOnLoad());
  EXPECT_EQ(E().targetFrameRate(), 60);
  EXPECT_EQ(Lua_NetworkManager::LogStrBuilder, "NetworkV4 end\t");  // the probe still runs
  EXPECT_FALSE(std::filesystem::exists(E().device().persistentDataPath));
  EXPECT_FALSE(log_.Contains("No IPhone"));
}

TEST_F(GameManagerTest, FinishReportsStepsFourAndFiveAroundUpdateEnd) {
  UseLumoraSDK();
  E().Step();
  // "UpdateEnd" must come between the two steps: note the adapter's events when it arrives.
  size_t eventsAtEnd = 0;
  class EndWatch : public View {
   public:
    std::function<void()> onEnd;
    void Watch() { RegisterMessage(this, NotiConst::UPDATE_END); }
    void OnMessage(IMessage&) override { onEnd(); }
  };
  auto watch = E().CreateObject("Watch")->AddComponent<EndWatch>();
  watch->onEnd = [&] { eventsAtEnd = adapters->last->Named("SDKAdjustEvent").size(); };
  watch->Watch();

  class Finisher : public Lua_GameManager {
   public:
    using Lua_GameManager::OnResourceInited;
  };
  auto gm = gameManager->AddComponent<Finisher>();
  gm->OnResourceInited();
  auto events = adapters->last->Named("SDKAdjustEvent");
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1].args[0], SDKManager::StartStepRecord(TDStartGameStep::UpdateResOK));
  EXPECT_EQ(events[2].args[0], SDKManager::StartStepRecord(TDStartGameStep::ClientUpdateOk));
  EXPECT_EQ(eventsAtEnd, 2u);
  EXPECT_EQ(recorder->got.front(), (std::pair<std::string, std::string>{"UpdateMessage", "Go to Login"}));
}

TEST_F(GameManagerTest, FinishTextComesFromTheLanguageTable) {
  UseTable({{"StartLogin", "前往登录"}});
  AddGameManager()->Init();
  EXPECT_EQ(recorder->got.front(), (std::pair<std::string, std::string>{"UpdateMessage", "前往登录"}));
}

TEST_F(GameManagerTest, AndroidRoadSwitchesToTheWritableFolder) {
  GameSettingsAsset::Get().DebugMode = false;
  ResourceManager::SetIsLoadSAssets(true);
  auto gm = AddGameManager();
  gm->Init();
  EXPECT_TRUE(log_.Contains("No IPhone"));
  EXPECT_FALSE(ResourceManager::IsLoadSAssets());
  EXPECT_TRUE(log_.Contains("isLoadSAssets:False"));
  ASSERT_FALSE(recorder->got.empty());
  EXPECT_EQ(recorder->got.front().first, "UpdateIsLoadSAsset");
  EXPECT_EQ(recorder->Count("UpdateEnd"), 0);
  EXPECT_EQ(E().targetFrameRate(), GameSettingsAsset::Get().GameFrameRate);
}

TEST_F(GameManagerTest, NetworkFamilyProbe) {
  struct Case {
    std::string host;
    bool online;
    std::string log, diary;
  };
  const Case cases[] = {
      {"127.0.0.1", true, "Connect InterNetwork", "NetworkV4 end\t"},
      {"::1", true, "Connect InterNetworkV6", "NetworkV6 end\t"},
      {"no-such-host.invalid", true, "local InterNetwork", "localNetwork end\t"},
      {"", true, "local InterNetwork", "localNetwork end\t"},
      {"127.0.0.1", false, "local InterNetwork", "localNetwork end\t"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.host + (c.online ? " online" : " offline"));
    Lua_NetworkManager::LogStrBuilder.clear();
    log_.Clear();
    AppFramework::GameSettingsAsset::Get().NetworkProbeHost = c.host;
    E().set_reachability(c.online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                  : engine::NetworkReachability::NotReachable);
    E().set_targetFrameRate(10);
    AddGameManager()->Init();
    EXPECT_EQ(Lua_NetworkManager::LogStrBuilder, c.diary);
    EXPECT_EQ(log_.Count(c.log), 1);
    EXPECT_EQ(E().targetFrameRate(), 30);  // set whatever the probe found
  }
}

TEST_F(GameManagerTest, StartingTheScriptsFrameworkRemovesTheTimerManager) {
  auto timer = AppFacade::Instance().AddManager<Lua_TimerManager>();
  auto gm = AddGameManager();
  gm->OnInitializeLuaStartup();
  EXPECT_EQ(recorder->Count("gameStartUpChildFrameWork"), 1);
  EXPECT_TRUE(log_.Contains("GAME_STARTUP_CHILD_FRAMEWORK:"));
  EXPECT_FALSE(AppFacade::Instance().GetManager<Lua_TimerManager>());
  E().Step();
  EXPECT_FALSE(timer);
  gm->OnInitializeLuaStartup();  // once more per call; no timer manager left to remove
  EXPECT_EQ(recorder->Count("gameStartUpChildFrameWork"), 2);
}

TEST_F(GameManagerTest, AddressHelpers) {
  EXPECT_EQ(Lua_GameManager::PersistPath2Url("/data/files.txt"), "file:///data/files.txt");
  EXPECT_EQ(Lua_GameManager::PersistPath2Url("file:///data/files.txt"), "file:///data/files.txt");
  EXPECT_EQ(Lua_GameManager::GetPlatformFolder(), "android/");

  auto gm = AddGameManager();
  auto& s = GameSettingsAsset::Get();
  s.UpdateWebUrl = "http://a/";
  struct Case {
    std::string backup;
    int downCount;
    std::string want;
  };
  const Case cases[] = {{"http://b/", 0, "http://b/android/"}, {"http://b/", 1, "http://a/android/"},
                        {"http://b/", 2, "http://b/android/"}, {"http://b/", 3, "http://a/android/"},
                        {"", 2, "http://a/android/"}};
  for (auto& c : cases) {
    s.BackUpWebUrl = c.backup;
    gm->downCount = c.downCount;
    EXPECT_EQ(gm->GetPlatformWebUrl(), c.want) << c.backup << " " << c.downCount;
  }
  // The folder set on the manager is the one the update's file addresses are built with.
  QuietUpdateHost host(gm.get());
  HotUpdatePipeline pipeline(host, gm->State());
  for (const char* dir : {"v1.0.0/r7/", "v1.0.1/r8/"}) {
    gm->SetServerResourceDir(dir);
    gm->downCount = 1;
    EXPECT_EQ(pipeline.GetUpdatePath("ui/a b.txt", "42"), "http://a/android/" + std::string(dir) + "ui/a%20b.txt?v=42");
  }
}

// ---- script hooks, with real Lua functions ----

class ScriptHookTest : public GameManagerTest {
 protected:
  void SetUp() override {
    GameManagerTest::SetUp();
    refsBefore = luab::LiveReferenceCount();
    lua = std::make_unique<luab::State>();
    ASSERT_TRUE(lua->DoString(R"(
      got = {}
      function check(state) got[#got + 1] = state end
      function check2(state) got[#got + 1] = 100 + state end
      ticks, ticks2 = 0, 0
      function tick() ticks = ticks + 1 end
      function tick2() ticks2 = ticks2 + 1 end
    )"));
    gm = AddGameManager();
  }
  void TearDown() override {
    gm.reset();
    lua.reset();
    GameManagerTest::TearDown();
  }
  luab::FunctionRef Fn(const std::string& name) { return lua->GetFunction(name); }
  std::vector<int> Got() {
    auto t = lua->GetTable("got");
    std::vector<int> out;
    for (int i = 1; i <= t.Length(); ++i) out.push_back(t.Get<int>(i));
    return out;
  }
  int Global(const char* name) {
    lua_getglobal(lua->L(), name);
    int v = static_cast<int>(lua_tointeger(lua->L(), -1));
    lua_pop(lua->L(), 1);
    return v;
  }
  int refsBefore = 0;
  std::unique_ptr<luab::State> lua;
  engine::Ptr<Lua_GameManager> gm;
};

TEST_F(ScriptHookTest, UpdateSwitchOffAnswersZeroOnce) {
  GameSettingsAsset::Get().UpdateMode = false;
  gm->reqCount = 2;
  gm->downCount = 5;
  gm->GetIsNeedUpdateRes(Fn("check"));
  EXPECT_EQ(Got(), (std::vector<int>{0}));
  EXPECT_FALSE(gm->_onIsNeedUpdateRes);
  EXPECT_EQ(gm->reqCount, 0);
  EXPECT_EQ(gm->downCount, 0);
  gm->ProcessIsNeedUpdateRes(1);  // nobody left to hear it
  EXPECT_EQ(Got(), (std::vector<int>{0}));
  EXPECT_EQ(luab::LiveReferenceCount(), refsBefore);
}

TEST_F(ScriptHookTest, ResourcesFromThePackageAnswerZero) {
  ResourceManager::SetIsLoadSAssets(true);
  gm->GetIsNeedUpdateRes(Fn("check"));
  EXPECT_EQ(Got(), (std::vector<int>{0}));
  EXPECT_FALSE(gm->_onIsNeedUpdateRes);
}

// Any number of 2s reach the function and keep it; the first 0 or 1 is the last thing it hears.
TEST_F(ScriptHookTest, ReportsKeepOrReleaseTheFunction) {
  struct Case {
    std::vector<int> reports;
    std::vector<int> heard;
    bool stored;
  };
  const Case cases[] = {
      {{2}, {2}, true},
      {{2, 2, 0, 1, 2}, {2, 2, 0}, false},
      {{1, 0}, {1}, false},
      {{0}, {0}, false},
  };
  for (auto& c : cases) {
    ASSERT_TRUE(lua->DoString("got = {}"));
    gm->_onIsNeedUpdateRes = Fn("check");
    for (int r : c.reports) gm->ProcessIsNeedUpdateRes(r);
    EXPECT_EQ(Got(), c.heard);
    EXPECT_EQ(static_cast<bool>(gm->_onIsNeedUpdateRes), c.stored);
  }
  gm->_onIsNeedUpdateRes.Release();
  EXPECT_EQ(luab::LiveReferenceCount(), refsBefore);
}

TEST_F(ScriptHookTest, NetErrShowsTheTextAndReportsTwo) {
  gm->_onIsNeedUpdateRes = Fn("check");
  gm->SendNetErr();
  EXPECT_EQ(recorder->got.back(),
            (std::pair<std::string, std::string>{"UpdateMessage", "Network Error! Please check your connection."}));
  EXPECT_EQ(Got(), (std::vector<int>{2}));
  EXPECT_TRUE(gm->_onIsNeedUpdateRes);
  gm->_onIsNeedUpdateRes.Release();
  gm->SendNetErr();  // the boot road: only the text goes out
  EXPECT_EQ(Got(), (std::vector<int>{2}));
  EXPECT_EQ(recorder->Count("UpdateMessage"), 2);
}

// The final answer may itself store a new check function; that one stays stored.
TEST_F(ScriptHookTest, ANewCheckStoredByTheAnswerStays) {
  lua_State* L = lua->L();
  lua_pushlightuserdata(L, gm.get());
  lua_pushcclosure(
      L,
      [](lua_State* L) -> int {
        auto* g = static_cast<Lua_GameManager*>(lua_touserdata(L, lua_upvalueindex(1)));
        g->_onIsNeedUpdateRes = luab::FunctionRef(L, 1);
        return 0;
      },
      1);
  lua_setglobal(L, "store_check");
  ASSERT_TRUE(lua->DoString("function check(state) got[#got + 1] = state; store_check(check2) end"));
  gm->_onIsNeedUpdateRes = Fn("check");
  gm->ProcessIsNeedUpdateRes(0);
  EXPECT_EQ(Got(), (std::vector<int>{0}));
  EXPECT_TRUE(gm->_onIsNeedUpdateRes);
  gm->ProcessIsNeedUpdateRes(1);
  EXPECT_EQ(Got(), (std::vector<int>{0, 101}));
  EXPECT_FALSE(gm->_onIsNeedUpdateRes);
}

TEST_F(ScriptHookTest, PerFrameFunctionIsCalledUntilReplacedOrReleased) {
  gm->RegisterUpdate(Fn("tick"));
  E().RunFrames(3);
  EXPECT_EQ(Global("ticks"), 3);
  gm->RegisterUpdate(Fn("tick2"));  // replaces the first
  E().RunFrames(2);
  EXPECT_EQ(Global("ticks"), 3);
  EXPECT_EQ(Global("ticks2"), 2);
  gm->m_luaUpdate.Release();
  E().RunFrames(2);
  EXPECT_EQ(Global("ticks2"), 2);
  EXPECT_EQ(luab::LiveReferenceCount(), refsBefore);
}

TEST_F(ScriptHookTest, PerFrameFunctionStopsWhenTheInterpreterCloses) {
  gm->RegisterUpdate(Fn("tick"));
  E().Step();
  lua->Close();
  E().RunFrames(2);  // nothing called, nothing raised
  EXPECT_FALSE(gm->m_luaUpdate);
}

// ---- first-run attribution reports ----

class Reporter : public Lua_GameManager {
 public:
  using Lua_GameManager::SendFirstRunReport;
};

TEST_F(GameManagerTest, FirstRunReportGoesOutOncePerFlag) {
  UseLumoraSDK();
  E().Step();
  auto gm = gameManager->AddComponent<Reporter>();
  for (int platform : {1, 3}) {
    SCOPED_TRACE(platform);
    GameSettingsAsset::Get().configPlatform = static_cast<PlatformSet>(platform);
    adapters->last->calls.clear();
    for (const char* flag : {"dorvfirstgetresdir", "dorvfirstupdatebegin", "dorvfirstupdateend"}) {
      engine::PlayerPrefs::SetInt(flag, 0);
      gm->SendFirstRunReport(flag);
      gm->SendFirstRunReport(flag);  // the flag is now 1
      EXPECT_EQ(engine::PlayerPrefs::GetInt(flag), 1);
    }
    auto sent = adapters->last->Named("SDKSubGameData");
    ASSERT_EQ(sent.size(), 3u);
    const auto& tokens = Lua_GameManager::AttributionTokens();
    EXPECT_EQ(sent[0].args[0], platform == 1 ? tokens.at("dorvfirstgetresdir").haiWai
                                             : tokens.at("dorvfirstgetresdir").other);
    for (auto& c : sent) EXPECT_EQ(c.args[0].size(), 6u);
  }
}

// The tokens are deployment settings: what the asset holds is what goes out.
TEST_F(GameManagerTest, AttributionTokensComeFromTheSettings) {
  UseLumoraSDK();
  E().Step();
  auto gm = gameManager->AddComponent<Reporter>();
  auto& s = GameSettingsAsset::Get();
  const GameSettingsAsset defaults;
  s.GetResDirToken = "aa11bb";
  s.UpdateBeginTokenHaiWai = "cc22dd";
  struct Row {
    int platform;
    const char* flag;
    std::string sent;
  };
  const Row rows[] = {{3, "dorvfirstgetresdir", "aa11bb"},
                      {1, "dorvfirstupdatebegin", "cc22dd"},
                      {1, "dorvfirstupdateend", defaults.UpdateEndTokenHaiWai},
                      {3, "dorvfirstupdateend", defaults.UpdateEndToken}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.flag);
    s.configPlatform = static_cast<PlatformSet>(r.platform);
    adapters->last->calls.clear();
    engine::PlayerPrefs::SetInt(r.flag, 0);
    gm->SendFirstRunReport(r.flag);
    auto sent = adapters->last->Named("SDKSubGameData");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].args[0], r.sent);
  }
  s.GetResDirToken = defaults.GetResDirToken;
  s.UpdateBeginTokenHaiWai = defaults.UpdateBeginTokenHaiWai;
}

// ---- destruction ----

TEST_F(GameManagerTest, DestructionClosesTheLuaHost) {
  auto host = AppFacade::Instance().AddManager<Lua_LuaManager>();
  auto gm = AddGameManager();
  ASSERT_TRUE(host->Lua());
  gm->Destroy();
  E().Step();
  EXPECT_FALSE(host->Lua());
  EXPECT_TRUE(log_.Contains("~GameManager was destroyed"));
}

TEST_F(GameManagerTest, DestructionWithoutLuaHost) {
  auto gm = AddGameManager();
  gm->Destroy();
  E().Step();
  EXPECT_TRUE(log_.Contains("~GameManager was destroyed"));
}

}  // namespace

namespace {

// ---- the download bookkeeping members ----

TEST_F(GameManagerTest, DownloadBookkeepingMembers) {
  auto gm = AddGameManager();
  struct Note {
    const char* name;
    const char* param;
    bool counted;
  };
  const Note notes[] = {{"UpdateDownload", "lua/main.lua", true},
                        {"UpdateExtract", "ui/panel", false},
                        {"updatedownload", "art/big", false},
                        {"UpdateDownload", "", true}};
  for (const auto& n : notes) {
    SCOPED_TRACE(n.name);
    gm->OnThreadCompleted(n.name, n.param);
    EXPECT_EQ(gm->IsDownOK(n.param), n.counted);
  }
  EXPECT_EQ(gm->downloadFiles, (std::vector<std::string>{"lua/main.lua", ""}));

  // WriteToVersionFile replaces the file at persistFile with the text.
  std::filesystem::path file = std::filesystem::path(E().device().persistentDataPath) / "t/files.txt";
  gm->persistFile = file.string();
  ASSERT_TRUE(gm->WriteToVersionFile("a|0123\nb|4567"));
  EXPECT_EQ(testing_support::ReadFile(file), "a|0123\nb|4567");
  ASSERT_TRUE(gm->WriteToVersionFile(""));
  EXPECT_EQ(testing_support::ReadFile(file), "");
  gm->persistFile = (file / "under-a-file").string();  // its folder is a file: refused, logged
  EXPECT_FALSE(gm->WriteToVersionFile("x"));
  EXPECT_TRUE(log_.Contains("SaveVersion:"));

  // OnUpdateResource logs, then ends after half a second.
  bool ended = false;
  gameManager->GetComponent<Lua_GameManager>()->StartCoroutine([](Lua_GameManager& m, bool& done) -> engine::Routine {
    co_await m.OnUpdateResource();
    done = true;
  }(*gm, ended));
  EXPECT_TRUE(log_.Contains("OnUpdateResource:"));
  E().RunFor(0.4);
  EXPECT_FALSE(ended);
  E().RunFor(0.2);
  EXPECT_TRUE(ended);
}

}  // namespace
