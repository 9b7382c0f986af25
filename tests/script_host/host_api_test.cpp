// What the rest of the system and the scripts call on the host: CallFunction, LuaGC, Close, the
// destruction call of AppQuit, the native modules, print, and reference bookkeeping.
#include <gtest/gtest.h>

#include "LuaHostFixture.h"
#include "platform/lua/Reference.h"
#include "script_host/Lua_ChildGameView.h"

namespace script_host_test {
namespace {

using luab::Value;

// Scripts are loaded with Run, or from a main.lua started by InitStart, and then called from C++.
// CallFunction accepts a global's name or a dotted path to a table member. It returns a list with
// all results, or an empty optional if the function is missing, fails, or the host is closed.
TEST_F(LuaHostTest, CallFunctionReachesGlobalsAndTableMembers) {
  AddHost();
  ASSERT_TRUE(Run(R"(
function Add(a, b) return a + b, 'sum' end
Network = { OnSocket = function(key, text) lastSocket = key .. ':' .. text; return true end }
)"));
  auto r = host_->CallFunction("Add", {Value(2), Value(3)});
  ASSERT_TRUE(r);
  ASSERT_EQ(r->size(), 2u);
  EXPECT_EQ((*r)[0].AsNumber(), 5);
  EXPECT_EQ((*r)[1].AsString(), "sum");

  auto s = host_->CallFunction("Network.OnSocket", {Value(7), Value("hi")});
  ASSERT_TRUE(s);
  EXPECT_TRUE((*s)[0].AsBool());
  EXPECT_EQ(Eval("lastSocket"), "7:hi");

  auto none = host_->CallFunction("Add", {Value(1), Value(1)});
  ASSERT_TRUE(none);
  EXPECT_EQ((*none)[0].AsNumber(), 2);
}

TEST_F(LuaHostTest, CallFunctionOfAMissingFunctionReturnsNothing) {
  AddHost();
  ASSERT_TRUE(Run("Tbl = {}"));
  // Three ways to be missing: no such global, a table without that member, and no table at all.
  // None of them may raise an error in C++.
  for (const char* name : {"Nowhere", "Tbl.Nowhere", "NoTable.Fn"}) {
    SCOPED_TRACE(name);
    // Without this, an error logged for an earlier name could satisfy the check for a later one.
    log_.Clear();
    EXPECT_FALSE(host_->CallFunction(name, {}).has_value());
    EXPECT_TRUE(ErrorContains(name));
  }
}

TEST_F(LuaHostTest, CallFunctionErrorIsLoggedWithTraceback) {
  AddHost();
  ASSERT_TRUE(Run("function Bad() error('bad call') end"));
  // The caller sees the same empty result as for a missing function; only the log tells the two
  // apart.
  EXPECT_FALSE(host_->CallFunction("Bad", {}).has_value());
  EXPECT_TRUE(ErrorContains("bad call"));
  EXPECT_TRUE(ErrorContains("stack traceback"));
}

// The host's routines report an error value as Main's errors are reported, at the script's own line.
TEST_F(LuaHostTest, RoutineErrorsAreReportedLikeMainErrors) {
  AddHost();
  ASSERT_TRUE(Lua().DoString(R"(
local err = setmetatable({}, { __tostring = function() return 'quest object' end })
StartCoroutine(function() WaitForSeconds(1); error(err) end)
local nested = coroutine.create(function() WaitForEndOfFrame(); error({}) end)
coroutine.resume(nested)
)", "@game/quest.lua"));
  // Two seconds cover both the one-second wait and the wait for the end of the frame.
  E().RunFor(2);
  std::vector<std::string> errors;
  for (const auto& line : log_.Lines())
    if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
  ASSERT_EQ(errors.size(), 2u);
  // The nested routine was created second but fails first, because it waits only until the end of
  // the frame. Its plain table has no text form, so a general description is logged; the other
  // error supplies its text through __tostring.
  EXPECT_EQ(errors[0].rfind("(error object is a table value)\nstack traceback:", 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find("game/quest.lua:4:"), std::string::npos) << errors[0];
  EXPECT_EQ(errors[1].rfind("quest object\nstack traceback:", 0), 0u) << errors[1];
  EXPECT_NE(errors[1].find("game/quest.lua:3:"), std::string::npos) << errors[1];
}

TEST_F(LuaHostTest, UtilCallMethodGoesThroughTheHost) {
  AddHost();
  ASSERT_TRUE(Run("Game = { Twice = function(n) return n * 2 end }"));
  // The table and function names are passed separately, and a plain C++ integer serves as the
  // argument.
  auto r = AppFramework::Util::CallMethod("Game", "Twice", 21);
  ASSERT_TRUE(r);
  EXPECT_EQ((*r)[0].AsNumber(), 42);
}

TEST_F(LuaHostTest, ScriptCallFunctionReturnsAnArrayAndRaisesErrors) {
  AddHost();
  lua_State* L = Lua().L();
  // The host itself is handed to the script, so the calls below go through its script binding and
  // not directly through C++.
  luab::Push(L, host_);
  lua_setglobal(L, "host");
  ASSERT_TRUE(Run(R"(
function Pair(a, b) return b, a end
function Bad() error('inner failure') end
local r = host:CallFunction('Pair', {1, 'x'})
pairText = r[1] .. r[2] .. #r
missing = host:CallFunction('NoSuch', {})
local ok, err = pcall(host.CallFunction, host, 'Bad', {})
badOk, badErr = ok, err
noArgs = host:CallFunction('Pair')[1] == nil
)"));
  // Pair(1, 'x') returns its arguments swapped, so r[1] is 'x', r[2] is 1 and the length #r is 2,
  // which joins to "x12".
  EXPECT_EQ(Eval("pairText"), "x12");
  EXPECT_EQ(Eval("missing"), "nil");
  // An error inside the called function is raised again in the calling script, where pcall can
  // catch it. The C++ call only logs it and returns an empty optional.
  EXPECT_EQ(Eval("badOk"), "false");
  EXPECT_EQ(Eval("badErr:find('inner failure', 1, true) ~= nil"), "true");
  // The argument table may be left out. Pair then returns two nils, so the first entry is nil.
  EXPECT_EQ(Eval("noArgs"), "true");
}

TEST_F(LuaHostTest, CloseIsSafeToRepeatAndSilencesTheHost) {
  WriteScript("main.lua", "function Main() UpdateBeat:Add(function() end) end\nfunction AppQuit() end\n");
  AddHost();
  host_->InitStart();
  // The start-up runs over several frames, so the loop is checked only after them.
  E().RunFrames(3);
  ASSERT_NE(host_->Loop(), nullptr);
  // Closing drops the interpreter, the loader and the loop together. A second Close and a later
  // LuaGC must then cope without them.
  host_->Close();
  EXPECT_EQ(host_->Lua(), nullptr);
  EXPECT_EQ(host_->Loader(), nullptr);
  EXPECT_EQ(host_->Loop(), nullptr);
  host_->Close();
  host_->LuaGC();
  // main.lua does define AppQuit, so the empty result comes from the host being closed and not
  // from an unknown name.
  EXPECT_FALSE(host_->CallFunction("AppQuit", {}).has_value());
  // The host object still exists and takes part in these frames without an interpreter.
  E().RunFrames(2);
}

TEST_F(LuaHostTest, LuaGCCollectsGarbage) {
  AddHost();
  ASSERT_TRUE(Run("junk = {} for i = 1, 20000 do junk[i] = {i} end junk = nil"));
  // Lua reports this count in kilobytes. The 20000 small tables are already unreachable here, so a
  // full collection must bring it down.
  const int before = lua_gc(Lua().L(), LUA_GCCOUNT, 0);
  host_->LuaGC();
  EXPECT_LT(lua_gc(Lua().L(), LUA_GCCOUNT, 0), before);
}

struct QuitCase {
  const char* name;
  bool closeFirst;
  bool appQuitCalled;
};

class AppQuitTest : public LuaHostTest, public testing::WithParamInterface<QuitCase> {};

TEST_P(AppQuitTest, DestructionCallsAppQuitWhileOpen) {
  AddHost();
  // Lua takes a plain function pointer, so the lambda below cannot capture anything; a static can
  // be used without a capture. It outlives a single run, hence the reset for each parameter.
  static int quits;
  quits = 0;
  lua_State* L = Lua().L();
  lua_pushcfunction(L, [](lua_State*) -> int {
    ++quits;
    return 0;
  });
  lua_setglobal(L, "AppQuit");
  // Closing first removes the interpreter, so the later destruction has no AppQuit left to call
  // and the count stays 0.
  if (GetParam().closeFirst) host_->Close();
  AppFramework::AppFacade::Instance().RemoveManager<AppFramework::Lua_LuaManager>();
  E().Step();
  // After the step the handle tests false because the component is destroyed.
  EXPECT_FALSE(static_cast<bool>(host_));
  EXPECT_EQ(quits, GetParam().appQuitCalled ? 1 : 0);
  EXPECT_EQ(host_->Lua(), nullptr);  // nothing of the interpreter outlives the component
}

INSTANTIATE_TEST_SUITE_P(Cases, AppQuitTest,
                         testing::Values(QuitCase{"Open", false, true}, QuitCase{"ClosedFirst", true, false}),
                         [](const testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

TEST_F(LuaHostTest, ScriptCloseWaitsForTheEndOfTheFrame) {
  AddHost();
  lua_State* L = Lua().L();
  luab::Push(L, host_);
  lua_setglobal(L, "host");
  // A script that closes the host is still running inside its interpreter. The closing is put off
  // until the frame ends, so the statement after Close can still run.
  ASSERT_TRUE(Run("host:Close() stillRunning = true"));
  EXPECT_EQ(Eval("stillRunning"), "true");
  E().Step();
  EXPECT_EQ(host_->Lua(), nullptr);
}

TEST_F(LuaHostTest, LiveReferencesReturnToTheirStartAfterClose) {
  // Taken before the host exists, so the host's own references count towards the difference too.
  const int start = luab::LiveReferenceCount();
  // Functions are registered with all three beats, so the loop holds script references that Close
  // has to release.
  WriteScript("main.lua", R"(
function Main()
  UpdateBeat:Add(function() end)
  LateUpdateBeat:Add(function() end)
  FixedUpdateBeat:Add(function() end)
  keep = {}
end
function Keep() return keep, Keep end
)");
  AddHost();
  host_->InitStart();
  E().RunFrames(4);
  ASSERT_NE(host_->Loop(), nullptr);
  // References held by C++ while the host runs.
  auto held = host_->CallFunction("Keep", {});
  ASSERT_TRUE(held);
  luab::FunctionRef f = Lua().GetFunction("Keep");
  EXPECT_GT(luab::LiveReferenceCount(), start);

  host_->Close();
  // The count is back at its start although held and f are still in scope: closing also releases
  // references that C++ code keeps, and those objects must cope with being emptied.
  EXPECT_EQ(luab::LiveReferenceCount(), start);
  EXPECT_FALSE(f.IsSet());
  EXPECT_FALSE(f.Call());  // a released reference is never called
}

TEST_F(LuaHostTest, StartRoadLeavesNoReferenceBehind) {
  const int start = luab::LiveReferenceCount();
  // Main registers nothing here, so a surplus would come from the start-up itself and not from the
  // beats.
  WriteScript("main.lua", "function Main() end");
  AddHost();
  host_->InitStart();
  E().RunFrames(3);
  host_->Close();
  EXPECT_EQ(luab::LiveReferenceCount(), start);
}

TEST_F(LuaHostTest, NativeModulesAreThere) {
  AddHost();
  EXPECT_EQ(Eval("require('cjson').encode({1, 2})"), "[1,2]");
  // The safe variant returns nil for malformed text where the plain module would raise an error.
  EXPECT_EQ(Eval("require('cjson.safe').decode('{') == nil"), "true");
  EXPECT_EQ(Eval("package.loaded['cjson'] ~= nil"), "true");
  EXPECT_EQ(Eval("type(require('pb').encode)"), "function");
  // bit is there on every platform (game scripts rely on it), ffi on none
  EXPECT_EQ(Eval("bit.bxor(5, 3)"), "6");
  EXPECT_EQ(Eval("ffi == nil and package.loaded.ffi == nil"), "true");
}

class EditorHostTest : public LuaHostTest {
  // The platform is an engine option, so it is chosen here, through the fixture's configuration
  // hook, and not in the test body.
  void Configure(engine::EngineOptions& o) override { o.device.platform = engine::platform_code::OSXEditor; }
};

TEST_F(EditorHostTest, MacEditorOpensBit) {
  AddHost();
  EXPECT_EQ(Eval("bit.band(6, 3)"), "2");
  // The global and the required module are the same table, so scripts may use either.
  EXPECT_EQ(Eval("require('bit') == bit"), "true");
  EXPECT_EQ(Eval("ffi"), "nil");
}

TEST_F(LuaHostTest, PrintGoesToTheSinkOrTheLog) {
  AddHost();
  ASSERT_TRUE(Run("print('to the log', 1, nil, true)"));
  // The arguments are joined with tabs, and nil and booleans appear as text, as in Lua's own
  // print.
  EXPECT_GE(LineOf("to the log\t1\tnil\ttrue"), 0);

  std::vector<std::string> printed;
  // The sink refers to this test's local vector; TearDown resets it so that later tests do not
  // print into it.
  AppFramework::Lua_LuaManager::PrintSink = [&](const std::string& s) { printed.push_back(s); };
  ASSERT_TRUE(Run("print('to stdout') print()"));
  // A print without arguments still counts as one line.
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_EQ(printed[0], "to stdout");
  EXPECT_EQ(printed[1], "");
  // The sink replaces the log: once it is set, printed text no longer appears there.
  EXPECT_EQ(LineOf("to stdout"), -1);
}

TEST_F(LuaHostTest, RoutineBridgeWaitsRunOnTheHost) {
  WriteScript("main.lua", R"(
function Main()
  StartCoroutine(function()
    WaitForSeconds(1)
    waited = true
  end)
  WaitForEndOfFrame(function() endOfFrame = true end)
end
)");
  AddHost();
  host_->InitStart();
  E().RunFrames(3);
  // Three frames are enough for the end-of-frame callback but not for the one-second wait. The
  // further 1.2 seconds below let that routine finish.
  EXPECT_EQ(Eval("waited"), "nil");
  EXPECT_EQ(Eval("endOfFrame"), "true");
  E().RunFor(1.2);
  EXPECT_EQ(Eval("waited"), "true");
}


TEST_F(LuaHostTest, DestroyingTheRunningHostObjectQuitsOnce) {
  WriteScript("main.lua", R"(
quits = 0
function Main() UpdateBeat:Add(function() end) end
function AppQuit() quits = quits + 1; quitLog('quit') end
)");
  AddHost();
  lua_State* L = Lua().L();
  // The interpreter is gone by the time the result is checked, so the script's own counter could
  // not be read. This function passes the call on to the engine log, which survives.
  lua_pushcfunction(L, [](lua_State* l) -> int {
    engine::Log::Info(std::string("AppQuit says ") + lua_tostring(l, 1));
    return 0;
  });
  lua_setglobal(L, "quitLog");
  host_->InitStart();
  E().RunFrames(3);
  ASSERT_NE(host_->Loop(), nullptr);
  // The whole object is destroyed while the loop is running, not just the manager removed as in
  // the cases above. AppQuit must still run exactly once.
  gm_->Destroy();
  E().RunFrames(2);
  EXPECT_EQ(log_.Count("AppQuit says quit"), 1);
  EXPECT_EQ(host_->Lua(), nullptr);
  // The script reader that was installed globally must go as well, or it would outlast its host.
  EXPECT_EQ(luab::ScriptReader::Installed(), nullptr);
}


// Records what reaches the view before handing the message to the base class. The body is stored
// only if it arrives as a std::string, which shows how a Lua string is converted.
class CountingView : public AppFramework::Lua_ChildGameView {
 public:
  void OnDeleteLocalData() override { ++deletes; }
  void OnMessage(AppFramework::IMessage& m) override {
    heard.push_back(m.ToString());
    if (auto* text = m.Body().As<std::string>()) textBody = *text;
    Lua_ChildGameView::OnMessage(m);
  }
  int deletes = 0;
  std::vector<std::string> heard;
  std::string textBody;
};

TEST_F(LuaHostTest, ScriptsReachTheHostAndTheViewByPathAndName) {
  AddHost();
  auto view = gm_->AddComponent<CountingView>();
  lua_State* L = Lua().L();
  // The handle is converted to the base type, the one scripts know. The call is virtual, so the
  // script still reaches the counting override.
  luab::Push(L, engine::Ptr<AppFramework::Lua_ChildGameView>(view));
  lua_setglobal(L, "view");
  luab::Push(L, host_);
  lua_setglobal(L, "host");
  ASSERT_TRUE(Run("view:OnDeleteLocalData()"));
  EXPECT_EQ(view->deletes, 1);
  // Both names must give the same class table, so additions made through one are seen through the
  // other.
  EXPECT_EQ(Eval("AppFramework.Lua_LuaManager == Lua_LuaManager"), "true");
  EXPECT_EQ(Eval("AppFramework.Lua_ChildGameView == Lua_ChildGameView"), "true");
  EXPECT_EQ(Eval("host.Lua ~= nil"), "true");
  ASSERT_TRUE(Run("junk = {} junk = nil host:LuaGC()"));
}

// Scripts build a view's message themselves: name, body and type as the system's own messages have.
TEST_F(LuaHostTest, ScriptsBuildMessagesForAView) {
  AddHost();
  auto view = gm_->AddComponent<CountingView>();
  lua_State* L = Lua().L();
  luab::Push(L, engine::Ptr<AppFramework::Lua_ChildGameView>(view));
  lua_setglobal(L, "view");
  // Four messages reach the view, the last being m after its fields were rewritten. Clearing its
  // body happens after that delivery and affects only the ToString check. A table body comes back
  // as the same table, not as a copy.
  ASSERT_TRUE(Run(R"(
    view:OnMessage(Message.New("UpdateMessage", "Go to Login"))
    view:OnMessage(AppFramework.Message.New("count", 3, "num"))
    view:OnMessage(Message.New("bare"))
    local t = {}
    local m = Message.New("table", t)
    assert(m.Body == t and m.Name == "table" and m.Type == "")
    m.Name, m.Body, m.Type = "renamed", 2.5, "kind"
    view:OnMessage(m)
    m.Body = nil
    assert(m:ToString() == "Notification Name: renamed\nBody:null\nType:kind", m:ToString())
    assert(Message.New("b", true).Body == true)
  )"));
  ASSERT_EQ(view->heard.size(), 4u);
  EXPECT_EQ(view->textBody, "Go to Login");
  EXPECT_EQ(view->heard[0], "Notification Name: UpdateMessage\nBody:Go to Login\nType:null");
  EXPECT_EQ(view->heard[1], "Notification Name: count\nBody:3\nType:num");
  // With only a name given, both the body and the type are printed as null.
  EXPECT_EQ(view->heard[2], "Notification Name: bare\nBody:null\nType:null");
  EXPECT_EQ(view->heard[3], "Notification Name: renamed\nBody:2.5\nType:kind");
  // A string is not accepted in place of a message: the binding raises an error and Run returns
  // false.
  EXPECT_FALSE(Run("view:OnMessage('not a message')"));
}

}  // namespace
}  // namespace script_host_test
