// Tests of the interpreter state and references: errors logged with traceback, reference lifetimes.
#include <gtest/gtest.h>

#include "LuaTestUtil.h"
#include "platform/lua/Binder.h"
#include "platform/lua/Reference.h"

namespace {

using luab_test::LuaTest;

TEST_F(LuaTest, ScriptErrorIsLoggedWithTracebackAndTheProcessGoesOn) {
  EXPECT_FALSE(lua_.DoString("local function deep() error('kaput') end\nlocal function outer() deep() end\nouter()",
                             "@game/main.lua"));
  ASSERT_EQ(log_.CountLevel(engine::LogLevel::Error), 1);
  std::string err = LastError();
  EXPECT_NE(err.find("game/main.lua:1: kaput"), std::string::npos) << err;
  EXPECT_NE(err.find("stack traceback:"), std::string::npos);
  EXPECT_NE(err.find("in function 'outer'"), std::string::npos) << err;
  EXPECT_EQ(lua_gettop(lua_.L()), 0);
  Run("x = 1 + 1");
  EXPECT_EQ(Eval("x"), "2");
}

TEST_F(LuaTest, ErrorsOfEveryKindAreReportedAsText) {
  struct Case {
    const char* code;
    const char* logged;
  } cases[] = {
      {"this is not lua", "'=' expected near 'is'"},
      {"error({})", "(error object is a table value)"},
      {"error(setmetatable({}, {__tostring = function() return 'custom' end}))", "custom"},
      {"local t = nil; return t.x", "attempt to index"},
      {"local function f() return f() + 1 end f()", "stack overflow"},
  };
  for (const auto& c : cases) {
    log_.Clear();
    EXPECT_FALSE(lua_.DoString(c.code)) << c.code;
    EXPECT_NE(LastError().find(c.logged), std::string::npos) << c.code << ": " << LastError();
    EXPECT_EQ(lua_gettop(lua_.L()), 0) << c.code;
  }
}

TEST_F(LuaTest, FunctionLookupByDottedName) {
  Run("Game = { Sub = { Hello = function(a) return 'hi ' .. a end } }; function Main() end");
  EXPECT_TRUE(lua_.GetFunction("Main").IsSet());
  EXPECT_EQ(lua_.GetFunction("Game.Sub.Hello").Invoke<std::string>("you"), "hi you");
  for (const char* missing : {"Nope", "Game.Nope", "Game.Sub.Hello.x", "Game..Sub"}) {
    log_.Clear();
    EXPECT_FALSE(lua_.GetFunction(missing).IsSet()) << missing;
    EXPECT_TRUE(log_.Contains(std::string("Lua function '") + missing + "' does not exist")) << missing;
  }
  // a lookup through a failing metamethod is an error in the log, not a crash
  Run("Bad = setmetatable({}, {__index = function() error('no way') end})");
  EXPECT_FALSE(lua_.GetFunction("Bad.Thing").IsSet());
  EXPECT_TRUE(log_.Contains("no way"));
  EXPECT_EQ(lua_gettop(lua_.L()), 0);
}

TEST_F(LuaTest, CallsPassArgumentsAndReturnResults) {
  Run("function Sum(a, b) return a + b end; function Many(...) return ... end; function Fail() error('bad call') end");
  EXPECT_EQ(lua_.GetFunction("Sum").Invoke<int>(2, 3), 5);
  EXPECT_EQ(lua_.GetFunction("Sum").Invoke<std::string>(2, 3), "5");
  auto results = lua_.GetFunction("Many").CallValues({luab::Value(1), luab::Value("two"), luab::Value(true), luab::Value()});
  ASSERT_TRUE(results);
  ASSERT_EQ(results->size(), 4u);
  EXPECT_EQ((*results)[0].AsNumber(), 1);
  EXPECT_EQ((*results)[1].AsString(), "two");
  EXPECT_TRUE((*results)[2].AsBool());
  EXPECT_TRUE((*results)[3].IsNil());
  auto fail = lua_.GetFunction("Fail");
  EXPECT_FALSE(fail.Call());
  EXPECT_NE(LastError().find("bad call"), std::string::npos);
  EXPECT_THROW(fail.CallChecked(), luab::ScriptError);
  EXPECT_FALSE(lua_.GetFunction("Fail").CallValues({}));
  log_.Clear();
  std::string error;
  EXPECT_FALSE(lua_.GetFunction("Fail").CallValues({}, &error));
  EXPECT_NE(error.find("bad call"), std::string::npos);
  EXPECT_NE(error.find("stack traceback:"), std::string::npos);
  EXPECT_EQ(log_.CountLevel(engine::LogLevel::Error), 0);  // left to the caller
  EXPECT_EQ(lua_gettop(lua_.L()), 0);
}

TEST_F(LuaTest, ReleasedFunctionIsNeverCalled) {
  Run("calls = 0; function Count() calls = calls + 1 end");
  auto f = lua_.GetFunction("Count");
  EXPECT_TRUE(f.Call());
  f.Release();
  EXPECT_FALSE(f.IsSet());
  EXPECT_FALSE(f.Call());
  EXPECT_FALSE(f.Invoke<int>());
  f.Release();  // once is enough; again does nothing
  auto once = lua_.GetFunction("Count");
  EXPECT_TRUE(once.CallOnce());
  EXPECT_FALSE(once.IsSet());
  EXPECT_FALSE(once.CallOnce());
  auto moved = lua_.GetFunction("Count");
  auto target = std::move(moved);
  EXPECT_FALSE(moved.Call());
  EXPECT_TRUE(target.Call());
  EXPECT_EQ(Eval("calls"), "3");
}

struct Holder {
  luab::FunctionRef callback;
};
Holder holder;
void DropCallback() { holder.callback.Release(); }

TEST_F(LuaTest, CalleeMayReleaseItsOwnReference) {
  luab::Class<Holder>(lua_, "Holder").Static<&DropCallback>("Drop");
  Run("ran = 0; function Cb() Holder.Drop(); ran = ran + 1 end");
  holder.callback = lua_.GetFunction("Cb");
  EXPECT_TRUE(holder.callback.Call());
  EXPECT_FALSE(holder.callback.Call());
  EXPECT_EQ(Eval("ran"), "1");
}

struct InnerCaller {};
luab::FunctionRef inner;
int CallInner(int x) { return inner.Invoke<int>(x).value_or(-1); }

// Calls address their handler from the top of the stack: whatever lies below stays untouched,
// however much there is, on success and on failure, from C++ and from inside a bound function.
TEST_F(LuaTest, CallsLeaveTheStackAsTheyFoundIt) {
  luab::Class<InnerCaller>(lua_, "Inner").Static<&CallInner>("Call");
  Run("function Twice(x) return 2 * x end; function Fail() error('broken') end; function Len(t) return #t end\n"
      "function Outer(x) return Inner.Call(x) + 1 end");
  inner = lua_.GetFunction("Twice");
  auto twice = lua_.GetFunction("Twice");
  auto fail = lua_.GetFunction("Fail");
  auto len = lua_.GetFunction("Len");
  auto outer = lua_.GetFunction("Outer");
  lua_State* L = lua_.L();
  for (int below : {0, 3, 9000}) {  // 9000: more than a C function may reserve at once
    SCOPED_TRACE(below);
    lua_settop(L, 0);
    for (int i = 0; i < below; ++i) lua_pushinteger(L, i);
    log_.Clear();
    EXPECT_TRUE(twice.Call(1));
    EXPECT_EQ(twice.Invoke<int>(21), 42);
    EXPECT_TRUE(twice.CallTruth(std::string("2")));
    EXPECT_EQ(len.Invoke<int>(std::vector<int>{1, 2, 3}), 3);  // a table argument
    EXPECT_EQ(outer.Invoke<int>(5), 11);                       // a call inside a call
    auto values = twice.CallValues({luab::Value(4)});
    ASSERT_TRUE(values);
    EXPECT_EQ(values->at(0).AsNumber(), 8);
    EXPECT_EQ(log_.CountLevel(engine::LogLevel::Error), 0);
    EXPECT_FALSE(fail.Call(1, "two"));
    EXPECT_FALSE(fail.Invoke<int>());
    EXPECT_FALSE(twice.Invoke<int>("x"));  // error inside: string arithmetic
    EXPECT_FALSE(fail.CallTruth());
    EXPECT_THROW(fail.CallChecked(), luab::ScriptError);
    EXPECT_EQ(log_.CountLevel(engine::LogLevel::Error), 4);
    EXPECT_NE(LastError().find("broken"), std::string::npos);
    EXPECT_NE(LastError().find("stack traceback:"), std::string::npos);
    EXPECT_FALSE(twice.Invoke<std::vector<int>>(1));  // wrong result type: logged, nothing
    ASSERT_EQ(lua_gettop(L), below);
    for (int i : {0, below / 2, below - 1})
      if (below > 0) EXPECT_EQ(lua_tointeger(L, i + 1), i);
  }
  lua_settop(L, 0);
  inner.Release();
}

TEST_F(LuaTest, TableReferencesReadAndWriteFields) {
  Run("info = { name = 'Ann', level = 12, vip = true, [1] = 'first' }");
  auto t = lua_.GetTable("info");
  ASSERT_TRUE(t.IsSet());
  EXPECT_EQ(t.Get<std::string>("name"), "Ann");
  EXPECT_EQ(t.Get<std::string>("level"), "12");  // a number reads as its text
  EXPECT_EQ(t.Get<int>("level"), 12);
  EXPECT_EQ(t.Get<std::string>(1), "first");
  EXPECT_EQ(t.Get<std::optional<std::string>>("missing"), std::nullopt);
  EXPECT_THROW(t.Get<std::string>("vip"), luab::Error);
  EXPECT_THROW(t.Get<int>("missing"), luab::Error);
  t.Set("score", 99);
  t.Set("tag", std::string("a\0b", 3));
  EXPECT_EQ(Eval("info.score"), "99");
  EXPECT_EQ(Eval("#info.tag"), "3");
  EXPECT_TRUE(t.Has("score"));
  EXPECT_FALSE(t.Has("nothing"));
  EXPECT_EQ(t.Length(), 1);
  auto fresh = lua_.NewTable();
  fresh.Set("k", "v");
  EXPECT_EQ(fresh.Get<std::string>("k"), "v");
  EXPECT_FALSE(lua_.GetTable("nothing").IsSet());
  EXPECT_EQ(lua_gettop(lua_.L()), 0);
}

TEST(LuaReferences, LiveCountReturnsToItsStartAfterClose) {
  int start = luab::LiveReferenceCount();
  luab::FunctionRef survivor;
  luab::TableRef table;
  {
    luab::State lua;
    ASSERT_TRUE(lua.DoString("function F() return 1 end; T = {}"));
    survivor = lua.GetFunction("F");
    table = lua.GetTable("T");
    auto temp = lua.GetFunction("F");
    EXPECT_EQ(luab::LiveReferenceCount(), start + 3);
    temp.Release();
    EXPECT_EQ(luab::LiveReferenceCount(), start + 2);
    EXPECT_TRUE(lua.Start());
    lua.Close();
    EXPECT_EQ(luab::LiveReferenceCount(), start);
    // references of a closed state are unset: calling them does nothing
    EXPECT_FALSE(survivor.IsSet());
    EXPECT_FALSE(survivor.Call());
    EXPECT_FALSE(table.IsSet());
    EXPECT_THROW(table.Get<int>("x"), luab::Error);
    lua.Close();  // a second close does nothing
  }
  survivor.Release();
  table.Release();
  EXPECT_EQ(luab::LiveReferenceCount(), start);
}

TEST(LuaReferences, StateDestroyedBeforeItsReferences) {
  int start = luab::LiveReferenceCount();
  std::vector<luab::FunctionRef> refs;
  {
    luab::State lua;
    ASSERT_TRUE(lua.DoString("function F() end"));
    for (int i = 0; i < 5; ++i) refs.push_back(lua.GetFunction("F"));
  }
  for (auto& r : refs) EXPECT_FALSE(r.Call());
  refs.clear();
  EXPECT_EQ(luab::LiveReferenceCount(), start);
}

}  // namespace
