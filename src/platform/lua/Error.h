// Errors of the binding layer and the guard that turns C++ exceptions into Lua errors.
#pragma once
#include <cxxabi.h>

#include <stdexcept>
#include <string>

#include "platform/lua/LuaApi.h"

namespace luab {

// Thrown by conversions and bound code; becomes a script error of the calling script.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A bad argument: reported like Lua's own "bad argument #n to 'f' (...)".
class ArgError : public Error {
 public:
  ArgError(int arg, const std::string& message) : Error(message), arg_(arg) {}
  int arg() const { return arg_; }

 private:
  int arg_;
};

// A script error met while C++ called into Lua; what() holds the message with its traceback.
class ScriptError : public Error {
 public:
  using Error::Error;
};

namespace detail {

// Runs body (returns the number of results) and raises any C++ exception as a Lua error once every
// C++ object of the body is gone, so a Lua error never unwinds through live C++ frames of ours.
// Lua's own errors (foreign exceptions) pass through untouched.
template <class Body>
int Protect(lua_State* L, Body&& body) {
  int results = -1;
  int badArg = 0;
  try {
    results = body();
  } catch (const ArgError& e) {
    badArg = e.arg();
    lua_pushstring(L, e.what());
  } catch (const std::exception& e) {
    luaL_where(L, 1);
    lua_pushstring(L, e.what());
    lua_concat(L, 2);
  } catch (...) {
    if (!abi::__cxa_current_exception_type()) throw;  // a Lua error on its way out
    luaL_where(L, 1);
    lua_pushliteral(L, "unknown C++ exception");
    lua_concat(L, 2);
  }
  if (results >= 0) return results;
  if (badArg > 0) return luaL_argerror(L, badArg, lua_tostring(L, -1));
  return lua_error(L);
}

// Pushes the text of the error value at idx, the one form every report of the binding layer uses:
// a string or number as it stands, else its __tostring text when that gives one, else
// "(error object is a <type> value)". __tostring runs in a protected call; never raises itself
// beyond an out-of-memory error.
void PushErrorText(lua_State* L, int idx);

// lua_CFunction (co, err): logs the error err of the coroutine co with co's traceback, so the report
// names the script's own location, not the line that resumed it.
int LogCoroutineError(lua_State* L);

// A lua_CFunction that runs F under Protect.
template <int (*F)(lua_State*)>
int Guarded(lua_State* L) {
  return Protect(L, [L] { return F(L); });
}

}  // namespace detail
}  // namespace luab
