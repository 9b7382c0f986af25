// Helpers shared by the binding-layer tests: a state with a log capture and one-line script runners.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Log.h"
#include "platform/lua/State.h"

namespace luab_test {

class LuaTest : public ::testing::Test {
 protected:
  // Runs code and expects it to succeed.
  void Run(const std::string& code) { ASSERT_TRUE(lua_.DoString(code)) << LastError(); }
  // The global's value after running `name = <expr>`-style code, as text ("nil" for nil).
  std::string Eval(const std::string& expr) {
    lua_State* L = lua_.L();
    int top = lua_gettop(L);
    if (luaL_loadstring(L, ("return tostring(" + expr + ")").c_str()) != 0 || !lua_.PCall(0, 1)) {
      lua_settop(L, top);
      return "<error: " + LastError() + ">";
    }
    std::string out = lua_tostring(L, -1);
    lua_settop(L, top);
    return out;
  }
  // The error text of a pcall of code ("" when it succeeded).
  std::string ErrorOf(const std::string& code) {
    return Eval("select(2, pcall(function() " + code + " end))");
  }
  // Puts bytes into a global string.
  void SetBytes(const char* name, const std::string& bytes) {
    lua_pushlstring(lua_.L(), bytes.data(), bytes.size());
    lua_setglobal(lua_.L(), name);
  }
  // The bytes of a global string ("" when it is not one).
  std::string GetBytes(const char* name) {
    lua_getglobal(lua_.L(), name);
    size_t len = 0;
    const char* s = lua_tolstring(lua_.L(), -1, &len);
    std::string out = s ? std::string(s, len) : std::string();
    lua_pop(lua_.L(), 1);
    return out;
  }
  std::string LastError() const {
    auto lines = log_.Lines();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
      if (it->level == engine::LogLevel::Error) return it->text;
    return "";
  }

  engine::LogCapture log_;
  luab::State lua_;
};

}  // namespace luab_test
