// The start road of the Lua host: "main.lua" and Main one step per frame, then the looper and
// "StartLuaEnd"; failures stop the road and leave the process running.
#include <gtest/gtest.h>

#include "LuaHostFixture.h"
#include "platform/engine/SettingsStore.h"
#include "script_host/Lua_ChildGameView.h"

namespace script_host_test {
namespace {

using AppFramework::NotiConst;

constexpr const char* kMainScript = R"(
loaded = true
function Main(...)
  mainArgs = select('#', ...)
  mainArg = ...
  langAtMain = langProbe and langProbe() or ""
  ticks = 0
  UpdateBeat:Add(function() ticks = ticks + 1 end)
end
)";

TEST_F(LuaHostTest, StartRoadTakesOneStepPerFrame) {
  WriteScript("main.lua", kMainScript);
  auto probe = ProbeStartLuaEnd();
  AddHost();
  E().Step();
  const long long started = E().frameCount();

  host_->InitStart();
  EXPECT_GE(LineOf("StartMain Start:"), 0);
  EXPECT_LT(LineOf("StartMain Start:"), LineOf("LuaManager.InitStart End:"));
  EXPECT_LT(LineOf("LuaManager.InitStart Start:"), LineOf("StartMain Start:"));
  EXPECT_EQ(Eval("loaded"), "nil");

  E().Step();  // "main.lua" at the end of this frame
  EXPECT_EQ(E().frameCount(), started + 1);
  EXPECT_EQ(Eval("loaded"), "true");
  EXPECT_EQ(Eval("mainArgs"), "nil");
  EXPECT_EQ(engine::PlayerPrefs::GetString("LangType"), "");

  E().Step();  // Main one frame later, with one nil argument
  EXPECT_EQ(Eval("mainArgs"), "1");
  EXPECT_EQ(Eval("mainArg"), "nil");
  EXPECT_EQ(engine::PlayerPrefs::GetString("LangType"), "CN");
  EXPECT_GE(LineOf("StartMain End:"), 0);
  EXPECT_TRUE(probe->frames.empty());
  EXPECT_EQ(host_->Loop(), nullptr);

  E().Step();  // looper and "StartLuaEnd" one frame after that
  ASSERT_EQ(probe->frames.size(), 1u);
  EXPECT_EQ(probe->frames[0], started + 3);
  EXPECT_NE(host_->Loop(), nullptr);
  EXPECT_TRUE(host_->StartRoutine().IsDone());

  E().RunFrames(3);  // the scripts' per-frame events run from here
  EXPECT_EQ(Eval("ticks"), "3");
  EXPECT_EQ(probe->frames.size(), 1u);
}

TEST_F(LuaHostTest, LangTypeHoldingATextIsKept) {
  engine::PlayerPrefs::SetString("LangType", "EN");
  WriteScript("main.lua", kMainScript);
  AddHost();
  host_->InitStart();
  E().RunFrames(3);
  EXPECT_EQ(Eval("mainArgs"), "1");
  EXPECT_EQ(engine::PlayerPrefs::GetString("LangType"), "EN");
}

TEST_F(LuaHostTest, MainSeesAnEmptyLangTypeOnTheFirstLaunch) {
  WriteScript("main.lua", kMainScript);
  AddHost();
  // The scripts cannot read the store here; give them a probe.
  lua_State* L = Lua().L();
  lua_pushcfunction(L, [](lua_State* l) -> int {
    lua_pushstring(l, engine::PlayerPrefs::GetString("LangType").c_str());
    return 1;
  });
  lua_setglobal(L, "langProbe");
  host_->InitStart();
  E().RunFrames(3);
  EXPECT_EQ(Eval("langAtMain"), "");
  EXPECT_EQ(engine::PlayerPrefs::GetString("LangType"), "CN");
}

TEST_F(LuaHostTest, UnsetLanguageAnswerStoresEnglish) {
  AppFramework::Lua_LuaManager::GetSystemLanguage = {};
  WriteScript("main.lua", kMainScript);
  AddHost();
  host_->InitStart();
  E().RunFrames(3);
  EXPECT_EQ(engine::PlayerPrefs::GetString("LangType"), "EN");
}

TEST_F(LuaHostTest, ScriptCallingInitStartPassesItsArrayToMain) {
  WriteScript("main.lua", R"(
function Main(...)
  mainArgs = select('#', ...)
  local p = ...
  first = p and p[1]
end
)");
  AddHost();
  lua_State* L = Lua().L();
  luab::Push(L, host_);
  lua_setglobal(L, "host");
  ASSERT_TRUE(Run("host:InitStart({'a', 'b'})"));
  E().RunFrames(2);
  EXPECT_EQ(Eval("mainArgs"), "1");
  EXPECT_EQ(Eval("tostring(host.Lua):match('^LuaState') ~= nil"), "true") << Eval("host.Lua");
  EXPECT_EQ(Eval("first"), "a");
}

struct FailureCase {
  const char* name;
  const char* mainScript;  // nullptr: no "main.lua"
  const char* errorPart;
  bool traceback;  // the error line carries the script stack
  bool mainLoaded;
};

class StartFailureTest : public LuaHostTest, public testing::WithParamInterface<FailureCase> {
 protected:
  bool ErrorLineHas(const std::string& part, bool traceback) const {
    for (const auto& line : log_.Lines())
      if (line.level == engine::LogLevel::Error && line.text.find(part) != std::string::npos &&
          (!traceback || line.text.find("stack traceback") != std::string::npos))
        return true;
    return false;
  }
};

TEST_P(StartFailureTest, StopsTheStartRoutineAndKeepsRunning) {
  const FailureCase& c = GetParam();
  if (c.mainScript) WriteScript("main.lua", c.mainScript);
  auto probe = ProbeStartLuaEnd();
  AddHost();
  host_->InitStart();
  E().RunFrames(6);

  EXPECT_TRUE(ErrorLineHas(c.errorPart, c.traceback)) << c.errorPart;
  EXPECT_TRUE(host_->StartRoutine().IsDone());
  EXPECT_TRUE(probe->frames.empty());
  EXPECT_EQ(host_->Loop(), nullptr);
  EXPECT_EQ(LineOf("StartMain End:"), -1);
  EXPECT_EQ(engine::PlayerPrefs::GetString("LangType"), "");
  EXPECT_EQ(Eval("loadedBeforeError"), c.mainLoaded ? "true" : "nil");
  // The interpreter and the engine go on.
  E().RunFrames(2);
  EXPECT_EQ(Eval("1 + 1"), "2");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartFailureTest,
    testing::Values(
        FailureCase{"ScriptError", "loadedBeforeError = true\nlocal function f() error('boom in main') end\nf()\n",
                    "boom in main", true, true},
        FailureCase{"SyntaxError", "loadedBeforeError = = true\n", "main.lua", true, false},
        FailureCase{"MissingMainLua", nullptr, "main.lua", true, false},
        FailureCase{"MissingMain", "loadedBeforeError = true\n", "'Main' does not exist", false, true},
        FailureCase{"MainRaises", "loadedBeforeError = true\nfunction Main() error('main failed') end\n",
                    "main failed", true, true},
        FailureCase{"MainRaisesATable",
                    "loadedBeforeError = true\n"
                    "function Main() error(setmetatable({}, {__tostring = function() return 'main object' end})) end\n",
                    "main object", true, true},
        FailureCase{"MainRaisesAPlainTable", "loadedBeforeError = true\nfunction Main() error({}) end\n",
                    "(error object is a table value)", true, true}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A derived view, as the boot view is: its own preparation runs just before the host starts.
class PreparingView : public AppFramework::Lua_ChildGameView {
 public:
  void OnChildFrameWorkStartUp() override {
    prepared++;
    if (log && log->Contains("LuaManager.InitStart Start:")) startedBefore = true;
  }
  int prepared = 0;
  bool startedBefore = false;
  const engine::LogCapture* log = nullptr;
};

TEST_F(LuaHostTest, ChildGameViewStartsTheHostOnItsMessage) {
  WriteScript("main.lua", kMainScript);
  auto probe = ProbeStartLuaEnd();
  AddHost();
  auto view = gm_->AddComponent<PreparingView>();
  view->log = &log_;
  E().Step();

  AppFramework::AppFacade::Instance().SendMessageCommand(NotiConst::GAME_STARTUP_CHILD_FRAMEWORK);
  EXPECT_EQ(view->prepared, 1);
  EXPECT_FALSE(view->startedBefore);
  EXPECT_GE(LineOf("LuaManager.InitStart Start:"), 0);
  EXPECT_NE(host_->LuaPath(), "");
  E().RunFrames(3);
  EXPECT_EQ(probe->frames.size(), 1u);
  EXPECT_EQ(Eval("mainArgs"), "1");
}

TEST_F(LuaHostTest, ChildGameViewIsSubscribedOnce) {
  AddHost();
  auto view = gm_->AddComponent<PreparingView>();
  view->Awake();  // a second creation step must not subscribe twice
  AppFramework::AppFacade::Instance().SendMessageCommand(NotiConst::GAME_STARTUP_CHILD_FRAMEWORK);
  EXPECT_EQ(view->prepared, 1);
  EXPECT_EQ(log_.Count("LuaManager.InitStart Start:"), 1);
}

TEST_F(LuaHostTest, ChildGameViewWithoutHostDoesNothing) {
  auto view = gm_->AddComponent<PreparingView>();
  AppFramework::AppFacade::Instance().SendMessageCommand(NotiConst::GAME_STARTUP_CHILD_FRAMEWORK);
  EXPECT_EQ(view->prepared, 1);
  EXPECT_EQ(LineOf("LuaManager.InitStart Start:"), -1);
}

}  // namespace
}  // namespace script_host_test
