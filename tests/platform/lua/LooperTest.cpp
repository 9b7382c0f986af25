// Tests of the per-frame looper and the routine bridge on the engine's manual clock.
#include <gtest/gtest.h>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/lua/Looper.h"
#include "platform/lua/RoutineBridge.h"
#include "platform/lua/State.h"

namespace {

// An empty component is enough here: the bridge only needs something on a GameObject to run its
// routines, and they stop when it is destroyed.
struct Host : engine::Component {};

// The fixture ties a Lua state to an engine with a manual clock. Routines work as soon as SetUp is
// done, since the bridge runs them on host_, but the per-frame events stay silent until a test
// calls StartLooper.
class ScriptFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::EngineOptions o;
    o.manualClock = true;
    engine_ = std::make_unique<engine::Engine>(o);
    // Ten frames make one simulated second, so a wait of 3 s lasts about 30 frames and no real
    // time passes.
    engine_->set_manualFrameStep(0.1);
    go_ = engine::GameObject::Create("GameManager");
    host_ = go_->AddComponent<Host>();
    // The state must be running before the bridge registers its functions in it; the ASSERT ends
    // SetUp if it is not.
    ASSERT_TRUE(lua_.Start());
    luab::RegisterRoutineBridge(lua_, host_);
  }
  void TearDown() override {
    // The state closes while the engine still exists, so routines and handles held by scripts are
    // let go before their host disappears. Tests that closed the state themselves reach this call
    // a second time.
    lua_.Close();
    engine_.reset();
  }
  // A failed ASSERT leaves only this helper and the test continues, so the last log line is added
  // to show the script's error.
  void Run(const std::string& code) { ASSERT_TRUE(lua_.DoString(code)) << log_.Lines().back().text; }
  // Results are compared as text through Lua's tostring, so nil, false and numbers can all be
  // checked the same way, and a failed call gives "<error>".
  std::string Eval(const std::string& expr) {
    lua_State* L = lua_.L();
    luaL_loadstring(L, ("return tostring(" + expr + ")").c_str());
    if (!lua_.PCall(0, 1)) return "<error>";
    // The text is copied before the pop, because the pointer from lua_tostring is good only while
    // the value stays on the stack.
    std::string out = lua_tostring(L, -1);
    lua_pop(L, 1);
    return out;
  }
  void StartLooper() {
    looper_ = go_->AddComponent<luab::Looper>();
    looper_->SetState(lua_);
  }

  // Being declared first, the capture is built before the engine and destroyed after everything
  // else, so it sees messages from the whole life of both.
  engine::LogCapture log_;
  std::unique_ptr<engine::Engine> engine_;
  luab::State lua_;
  engine::Ptr<engine::GameObject> go_;
  engine::Ptr<Host> host_;
  engine::Ptr<luab::Looper> looper_;
};

TEST_F(ScriptFrameTest, UpdateListenersAreCalledOncePerFrame) {
  // Listeners are added in two forms: with a colon and a function alone, and with a dot, a
  // function and the object to pass as self. The hits counter proves that self arrives.
  Run(R"(
    a, b, late, fixed = 0, 0, 0, 0
    local obj = { hits = 0 }
    function obj:Tick(dt) self.hits = self.hits + 1; lastDt = dt end
    holder = obj
    UpdateBeat:Add(function() a = a + 1 end)
    UpdateBeat.Add(obj.Tick, obj)
    LateUpdateBeat:Add(function() late = late + 1 end)
    FixedUpdateBeat:Add(function(step) fixed = fixed + 1; fixedStep = step end)
  )");
  engine_->RunFrames(2);
  EXPECT_EQ(Eval("a"), "0");  // nothing before the looper is started
  StartLooper();
  // This step already raises the first update, so with the three frames after it each listener has
  // run four times.
  engine_->Step();  // the looper's Start runs before its first Update
  engine_->RunFrames(3);
  EXPECT_EQ(Eval("a"), "4");
  EXPECT_EQ(Eval("holder.hits"), "4");
  EXPECT_EQ(Eval("late"), "4");
  EXPECT_EQ(Eval("lastDt"), "0.1");
  EXPECT_EQ(Eval("fixed"), "20");  // 0.4 s in steps of 0.02
  EXPECT_EQ(Eval("fixedStep"), "0.02");
}

TEST_F(ScriptFrameTest, ListenersCanRemoveThemselvesAndOthers) {
  // The functions are global so that one can name another defined further down; the name is looked
  // up when the listener runs, not when it is defined.
  Run(R"(
    log = {}
    local function note(s) log[#log + 1] = s end
    function once() note('once'); UpdateBeat:Remove(once) end
    function second() note('second'); UpdateBeat:Remove(third) end
    function third() note('third') end
    function adder() note('adder'); UpdateBeat:Remove(adder); UpdateBeat:Add(fresh) end
    function fresh() note('fresh') end
    UpdateBeat:Add(once); UpdateBeat:Add(second); UpdateBeat:Add(third); UpdateBeat:Add(adder)
  )");
  StartLooper();
  engine_->RunFrames(2);
  // frame 1: third was removed before its turn; fresh was added during the raise and waits a frame
  EXPECT_EQ(Eval("table.concat(log, ',')"), "once,second,adder,second,fresh");
  // second and fresh are left: once and adder removed themselves, and third was removed by second.
  EXPECT_EQ(Eval("UpdateBeat.Count()"), "2");
  // Removing a function that is no longer listed returns false and raises no error.
  EXPECT_EQ(Eval("UpdateBeat:Remove(once)"), "false");
}

TEST_F(ScriptFrameTest, FailingListenerIsLoggedAndOthersRun) {
  Run("n = 0; UpdateBeat:Add(function() error('listener broke') end); UpdateBeat:Add(function() n = n + 1 end)");
  StartLooper();
  engine_->RunFrames(3);  // the looper starts in the first frame, so it is raised three times
  EXPECT_EQ(Eval("n"), "3");
  // One message per frame shows that a failing listener stays registered and is called again.
  EXPECT_EQ(log_.Count("listener broke"), 3);
  EXPECT_TRUE(log_.Contains("stack traceback:"));
}

TEST_F(ScriptFrameTest, ShutdownAndClosedStateStopTheEvents) {
  Run("n = 0; UpdateBeat:Add(function() n = n + 1 end)");
  StartLooper();
  engine_->RunFrames(2);
  looper_->Shutdown();
  engine_->RunFrames(2);
  EXPECT_EQ(Eval("n"), "2");
  // Shutdown isn't final: giving the looper a state again makes the next frame raise the events,
  // with the listener from before still registered.
  looper_->SetState(lua_);
  engine_->Step();
  EXPECT_EQ(Eval("n"), "3");
  lua_.Close();
  engine_->RunFrames(2);  // nothing to call any more, and no crash
  EXPECT_FALSE(looper_->Running());
}

TEST_F(ScriptFrameTest, WaitForSecondsResumesAfterSimulatedSeconds) {
  Run(R"(
    steps = {}
    co = StartCoroutine(function(tag)
      steps[#steps + 1] = tag .. '@' .. 0
      WaitForSeconds(3)
      steps[#steps + 1] = 'after3'
      WaitForSeconds(1)
      steps[#steps + 1] = 'after4'
    end, 'start')
  )");
  EXPECT_EQ(Eval("#steps"), "1");  // the first step ran inside StartCoroutine
  EXPECT_EQ(Eval("type(co)"), "thread");
  // 29 frames leave the wait just short of its end, and the next frame completes it.
  engine_->RunFor(2.9);
  EXPECT_EQ(Eval("#steps"), "1");
  engine_->RunFor(0.1);
  EXPECT_EQ(Eval("steps[2]"), "after3");
  // The second wait counts from the moment the first one ended, so it is over at 4 s.
  engine_->RunFor(1.0);
  EXPECT_EQ(Eval("table.concat(steps, ',')"), "start@0,after3,after4");
  EXPECT_EQ(Eval("coroutine.status(co)"), "dead");
}

TEST_F(ScriptFrameTest, WaitWithFunctionCallsItAfterTheWait) {
  Run("called = 0; h = WaitForSeconds(3, function() called = called + 1 end)");
  engine_->RunFor(2.9);
  EXPECT_EQ(Eval("called"), "0");
  EXPECT_EQ(Eval("h:IsDone()"), "false");
  // This goes slightly past 3 s, so the check doesn't depend on how the sums of 0.1 round.
  engine_->RunFor(0.2);
  EXPECT_EQ(Eval("called"), "1");
  EXPECT_EQ(Eval("h:IsDone()"), "true");
  // The long run afterwards shows that the function is called once and not every 3 s.
  engine_->RunFor(5);
  EXPECT_EQ(Eval("called"), "1");
}

TEST_F(ScriptFrameTest, StopCoroutineStopsAStartedWait) {
  Run(R"(
    called, after = 0, 0
    h = WaitForSeconds(3, function() called = called + 1 end)
    co = StartCoroutine(function() WaitForSeconds(3); after = after + 1 end)
  )");
  engine_->RunFor(1);
  // StopCoroutine takes both the handle of a wait with a function and a Lua coroutine. Both waits
  // are 1 s in at this point, so each would have ended within the next 5 s.
  Run("StopCoroutine(h); StopCoroutine(co)");
  engine_->RunFor(5);
  EXPECT_EQ(Eval("called"), "0");
  EXPECT_EQ(Eval("after"), "0");
  EXPECT_EQ(Eval("h:IsDone()"), "true");
  // a coroutine may stop itself
  Run("selfStop = 0; me = StartCoroutine(function() StopCoroutine(me or coroutine.running()); WaitForSeconds(1); selfStop = 1 end)");
  // During its first step the routine runs inside StartCoroutine, before me is assigned, so it
  // finds itself through coroutine.running(). The wait it then begins must never resume it.
  engine_->RunFor(2);
  EXPECT_EQ(Eval("selfStop"), "0");
}

TEST_F(ScriptFrameTest, EveryKindOfWait) {
  Run(R"(
    marks = {}
    local function mark(s) marks[#marks + 1] = s .. ':' .. frame end
    frame = 0
    UpdateBeat:Add(function() frame = frame + 1 end)
    flag = false
    StartCoroutine(function()
      Yield(nil); mark('yield')
      WaitForEndOfFrame(); mark('end')
      WaitForFixedUpdate(); mark('fixed')
      WaitUntil(function() return flag end); mark('until')
    end)
  )");
  StartLooper();
  // The looper starts only now, so the counter is still 0 when the routine makes its first yield.
  // Each mark records how many updates had run when its wait ended.
  engine_->RunFrames(4);
  // the fixed step of frame 2 comes before its update
  EXPECT_EQ(Eval("table.concat(marks, ' ')"), "yield:1 end:1 fixed:1");
  // Six updates have run with flag still false, so WaitUntil keeps waiting.
  engine_->RunFrames(2);
  EXPECT_EQ(Eval("#marks"), "3");
  Run("flag = true");
  engine_->Step();
  // The seventh update raises frame to 7 before the condition is tested in that same frame.
  EXPECT_EQ(Eval("marks[4]"), "until:7");
}

TEST_F(ScriptFrameTest, YieldOnAnotherCoroutineWaitsForItsEnd) {
  Run(R"(
    order = {}
    worker = StartCoroutine(function() WaitForSeconds(1); order[#order + 1] = 'worker' end)
    StartCoroutine(function() Yield(worker); order[#order + 1] = 'waiter' end)
  )");
  engine_->RunFor(0.5);
  EXPECT_EQ(Eval("#order"), "0");
  // The worker ends at 1 s and writes first; the waiter can go on only after that, which fixes the
  // order of the two entries.
  engine_->RunFor(1.0);
  EXPECT_EQ(Eval("table.concat(order, ',')"), "worker,waiter");
}

TEST_F(ScriptFrameTest, CoroutinesTheScriptResumesItselfAlsoWait) {
  Run(R"(
    done = false
    local co = coroutine.create(function() WaitForSeconds(2); done = true end)
    coroutine.resume(co)
    resumed = false
    local co2 = coroutine.create(function() WaitForSeconds(1); resumed = true end)
    WaitForSeconds(0.5, co2)  -- a coroutine as the callback is resumed after the wait
  )");
  engine_->RunFor(1.4);  // co2 started at 0.5 s and waits until 1.5 s
  EXPECT_EQ(Eval("done"), "false");
  EXPECT_EQ(Eval("resumed"), "false");
  // At 1.9 s co2 has passed its end at 0.5 + 1 = 1.5 s, while the first coroutine still waits for
  // 2 s.
  engine_->RunFor(0.5);
  EXPECT_EQ(Eval("resumed"), "true");
  EXPECT_EQ(Eval("done"), "false");
  engine_->RunFor(0.2);
  EXPECT_EQ(Eval("done"), "true");
  EXPECT_EQ(Eval("resumed"), "true");
}

TEST_F(ScriptFrameTest, ErrorsAreScriptErrors) {
  // The main chunk isn't a coroutine, so it has nothing to suspend, and without a function the
  // wait would have nothing to call.
  EXPECT_FALSE(lua_.DoString("WaitForSeconds(1)"));
  EXPECT_TRUE(log_.Contains("WaitForSeconds must run inside a coroutine (StartCoroutine) or be given a function"));
  EXPECT_FALSE(lua_.DoString("WaitForSeconds('x', function() end)"));
  EXPECT_TRUE(log_.Contains("WaitForSeconds: number expected, got string"));
  EXPECT_FALSE(lua_.DoString("StartCoroutine(5)"));
  EXPECT_TRUE(log_.Contains("StartCoroutine: function expected, got number"));
  // an error inside a coroutine is logged with its traceback; the others go on
  Run("ok = false; StartCoroutine(function() WaitForSeconds(1); error('inside routine') end)");
  Run("StartCoroutine(function() WaitForSeconds(2); ok = true end)");
  engine_->RunFor(3);
  EXPECT_TRUE(log_.Contains("inside routine"));
  EXPECT_EQ(Eval("ok"), "true");
  // a failing condition ends its wait with the error logged
  Run("reached = false; StartCoroutine(function() WaitUntil(function() error('bad predicate') end); reached = true end)");
  engine_->RunFrames(3);
  // One message in three frames shows that the failed condition isn't tried again, and the routine
  // never gets past its wait.
  EXPECT_EQ(log_.Count("bad predicate"), 1);
  EXPECT_EQ(Eval("reached"), "false");
}

// Every error value that ends a routine is reported as the host reports it (its __tostring text, else
// its type) with the traceback of the failing coroutine, which names the script's own line.
TEST_F(ScriptFrameTest, RoutineErrorsOfEveryValueNameTheScriptsLine) {
  // Each case sets an error value against a way of running the function. Text raised by error gets
  // the position in front, while error(42, 0) asks for none and is logged as "42".
  struct Case {
    const char* name;
    const char* raise;   // the error call, on line 3 of game/fight.lua
    const char* start;   // how the failing function runs: a driven routine or a nested coroutine
    const char* logged;
  } cases[] = {
      {"table in a routine", "error({})", "StartCoroutine(f)", "(error object is a table value)"},
      {"tostring in a routine", "error(named)", "StartCoroutine(f)", "boss fight failed"},
      {"failing tostring", "error(broken)", "StartCoroutine(f)", "(error object is a table value)"},
      {"nil in a routine", "error()", "StartCoroutine(f)", "(error object is a nil value)"},
      {"number in a routine", "error(42, 0)", "StartCoroutine(f)", "42"},
      {"text in a routine", "error('out of mana')", "StartCoroutine(f)", "game/fight.lua:3: out of mana"},
      {"table in a nested coroutine", "error({})", "coroutine.resume(coroutine.create(f))",
       "(error object is a table value)"},
      {"tostring in a nested coroutine", "error(named)", "coroutine.resume(coroutine.create(f))",
       "boss fight failed"},
      {"coroutine as a callback", "error(named)", "WaitForSeconds(0.5, coroutine.create(f))", "boss fight failed"},
  };
  Run(R"(
    named = setmetatable({}, { __tostring = function() return 'boss fight failed' end })
    broken = setmetatable({}, { __tostring = function() error('no text') end })
  )");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is emptied for each case so that the count of errors below covers this one alone.
    log_.Clear();
    std::string code = "local f = function()\n  WaitForSeconds(1)\n  " + std::string(c.raise) + "\nend\n" + c.start;
    ASSERT_TRUE(lua_.DoString(code, "@game/fight.lua"));
    // Two seconds cover the longest case, 0.5 s before the callback plus 1 s inside it.
    engine_->RunFor(2);
    ASSERT_EQ(log_.CountLevel(engine::LogLevel::Error), 1);
    std::string err;
    for (const auto& line : log_.Lines())
      if (line.level == engine::LogLevel::Error) err = line.text;
    // rfind with position 0 can match only at the very start, so the message must begin with the
    // expected text.
    EXPECT_EQ(err.rfind(c.logged, 0), 0u) << err;
    EXPECT_NE(err.find("game/fight.lua:3:"), std::string::npos) << err;
    // This text would mean that the reporting itself failed on an error value that isn't a string.
    EXPECT_EQ(err.find("bad argument"), std::string::npos) << err;
  }
  Run("ok = true");  // the state goes on
}

TEST_F(ScriptFrameTest, DestroyedHostStopsRoutines) {
  Run("n = 0; StartCoroutine(function() while true do WaitForSeconds(1); n = n + 1 end end)");
  // The extra 0.05 s keeps the second wake-up at 2 s clear of rounding.
  engine_->RunFor(2.05);
  EXPECT_EQ(Eval("n"), "2");
  // The routine loops forever, so only the loss of its host can end it.
  host_->Destroy();
  engine_->Step();
  engine_->RunFor(3);
  EXPECT_EQ(Eval("n"), "2");
  EXPECT_FALSE(lua_.DoString("StartCoroutine(function() end)"));
  EXPECT_TRUE(log_.Contains("the routine host component is destroyed or inactive"));
}

TEST_F(ScriptFrameTest, ClosedStateWhileWaiting) {
  // Two kinds of routine are left waiting: a wrapped coroutine that was started and a wait that
  // would call a function. Both are globals, so they can be fetched by name below.
  Run("driven = WrapLuaCoroutine(function() WaitForSeconds(1); x = 1 end); StartCoroutine(driven);"
      "waiting = WaitForSeconds(1, function() y = 1 end)");
  // Weak pointers watch the shared state of the routines without keeping it alive, which would
  // defeat the check after the close.
  std::vector<std::weak_ptr<luab::detail::RoutineShared>> routines;
  for (const char* name : {"driven", "waiting"}) {
    lua_getglobal(lua_.L(), name);
    routines.push_back(luab::Stack<luab::ScriptRoutine>::Get(lua_.L(), -1).shared());
    lua_pop(lua_.L(), 1);
  }
  // The count is taken before the close, so a message from the close itself or from the later
  // frames makes the test fail.
  size_t logged = log_.Lines().size();
  lua_.Close();
  engine_->RunFor(2);  // the routines find their state gone and end quietly
  for (auto& r : routines) EXPECT_TRUE(r.expired()) << "a routine outlived its state";
  EXPECT_EQ(log_.Lines().size(), logged) << log_.Lines().back().text;
}

TEST_F(ScriptFrameTest, WrappedCoroutineRunsAsAnEngineRoutine) {
  Run("ticks = 0; wrapped = WrapLuaCoroutine(function(step) for i = 1, 3 do ticks = ticks + step; coroutine.yield() end end, 10)");
  lua_getglobal(lua_.L(), "wrapped");
  // The reference points into a value owned by Lua. It stays valid after the pop because the
  // global wrapped still holds that value.
  auto& routine = luab::Stack<luab::ScriptRoutine>::Get(lua_.L(), -1);
  lua_pop(lua_.L(), 1);
  auto other = go_->AddComponent<Host>();
  // The routine runs on a host other than the one given to the bridge. Its first step runs inside
  // this call, adding the 10 that was passed along when wrapping.
  other->StartCoroutine(routine.TakeRoutine());
  EXPECT_EQ(Eval("ticks"), "10");
  EXPECT_FALSE(routine.TakeRoutine().Valid());  // once
  // Five frames are more than the two steps left, so ticks stops at 3 * 10 = 30 and the routine
  // ends.
  engine_->RunFrames(5);
  EXPECT_EQ(Eval("ticks"), "30");
  EXPECT_TRUE(routine.IsDone());
  // The script gets an error as well, because the routine was already handed out by TakeRoutine
  // and can be started only once.
  EXPECT_FALSE(lua_.DoString("StartCoroutine(wrapped)"));
  EXPECT_TRUE(log_.Contains("was started before"));
}

}  // namespace
