// The interpreter state: opening, closing, running chunks and files, protected calls, lookups.
#include "platform/lua/State.h"

#include <cstdio>
#include <stdexcept>

#include "platform/engine/Log.h"
#include "platform/lua/Error.h"
#include "platform/lua/Reader.h"

namespace luab {
namespace detail {
extern const char* const kStartupScript;
}

namespace {

// (value) -> what its __tostring gives, or nothing.
int CallToString(lua_State* L) { return luaL_callmeta(L, 1, "__tostring") ? 1 : 0; }

// Error handler of every protected call: the error's text with the stack traceback.
int Traceback(lua_State* L) {
  detail::PushErrorText(L, 1);
  luaL_traceback(L, L, lua_tostring(L, -1), 1);
  return 1;
}

// Logs the text at the top of the stack as an error.
int LogTop(lua_State* L) {
  return detail::Protect(L, [L] {
    size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    engine::Log::Error(s ? std::string(s, len) : std::string());
    return 0;
  });
}

// logError(err): the start-up script's report of a failing listener.
int LogError(lua_State* L) {
  detail::PushErrorText(L, 1);
  return LogTop(L);
}

char kFfiAnchor;

struct InitArgs {
  detail::StateCore* core;
};

int Init(lua_State* L) {
  auto* args = static_cast<InitArgs*>(lua_touserdata(L, 1));
  static const luaL_Reg libs[] = {
      {"", luaopen_base},         {LUA_LOADLIBNAME, luaopen_package}, {LUA_TABLIBNAME, luaopen_table},
      {LUA_IOLIBNAME, luaopen_io}, {LUA_OSLIBNAME, luaopen_os},         {LUA_STRLIBNAME, luaopen_string},
      {LUA_MATHLIBNAME, luaopen_math}, {LUA_DBLIBNAME, luaopen_debug},  {LUA_BITLIBNAME, luaopen_bit},
      {LUA_JITLIBNAME, luaopen_jit},
  };
  for (const auto& lib : libs) {
    lua_pushcfunction(L, lib.func);
    lua_pushstring(L, lib.name);
    lua_call(L, 1, 0);
  }
  // ffi stays closed, but the first 64-bit literal (1LL) a script compiles would load it and publish
  // it in package.loaded: load it now and unpublish it, so literals and 64-bit values never open it.
  // The library stays anchored under a private registry key: its data types live on.
  lua_pushlightuserdata(L, &kFfiAnchor);
  lua_pushcfunction(L, luaopen_ffi);
  lua_call(L, 0, 1);
  lua_rawset(L, LUA_REGISTRYINDEX);
  lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
  lua_pushnil(L);
  lua_setfield(L, -2, LUA_FFILIBNAME);
  lua_pop(L, 1);
  detail::SetCore(L, args->core);
  lua_pushcfunction(L, Traceback);
  args->core->tracebackRef = luaL_ref(L, LUA_REGISTRYINDEX);
  detail::InstallReaderHooks(L);
  return 0;
}

// Pushes the value at a dotted name, walking from the globals (metamethods apply).
int LookupPath(lua_State* L) {
  size_t len = 0;
  const char* name = lua_tolstring(L, 1, &len);
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  size_t start = 0;
  while (start <= len) {
    size_t end = start;
    while (end < len && name[end] != '.') ++end;
    if (!lua_istable(L, -1) && !lua_isuserdata(L, -1)) {
      lua_pushnil(L);
      return 1;
    }
    lua_pushlstring(L, name + start, end - start);
    lua_gettable(L, -2);
    lua_remove(L, -2);
    start = end + 1;
  }
  return 1;
}

}  // namespace

namespace detail {

void PushErrorText(lua_State* L, int idx) {
  if (idx < 0 && idx > LUA_REGISTRYINDEX) idx = lua_gettop(L) + idx + 1;
  if (lua_type(L, idx) == LUA_TSTRING || lua_type(L, idx) == LUA_TNUMBER) {
    lua_pushvalue(L, idx);
    lua_tostring(L, -1);  // a number becomes its text in the copy only
    return;
  }
  if (lua_checkstack(L, 3)) {
    lua_pushcfunction(L, CallToString);
    lua_pushvalue(L, idx);
    if (lua_pcall(L, 1, 1, 0) == 0 && lua_isstring(L, -1)) {
      lua_tostring(L, -1);
      return;
    }
    lua_pop(L, 1);
  }
  lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, idx));
}

int LogCoroutineError(lua_State* L) {
  lua_State* co = lua_tothread(L, 1);
  PushErrorText(L, 2);
  if (co) luaL_traceback(L, co, lua_tostring(L, -1), 0);
  return LogTop(L);
}

}  // namespace detail

State::State() : core_(std::make_shared<detail::StateCore>()) {
  lua_State* L = luaL_newstate();
  if (!L) throw std::runtime_error("cannot create the Lua interpreter");
  core_->owner = this;
  InitArgs args{core_.get()};
  if (lua_cpcall(L, Init, &args) != 0) {
    std::string msg = lua_tostring(L, -1) ? lua_tostring(L, -1) : "unknown error";
    lua_close(L);
    throw std::runtime_error("cannot open the Lua interpreter: " + msg);
  }
  core_->L = L;
}

State::~State() { Close(); }

void State::Close() {
  lua_State* L = core_->L;
  if (!L) return;
  for (auto& b : beats_) b.Release();
  detail::AdjustLiveRefs(*core_, -core_->liveRefs);
  core_->L = nullptr;  // every reference is unset from here on, also during the collection below
  lua_close(L);
  core_->owner = nullptr;
}

State* State::From(lua_State* L) {
  detail::StateCore* core = detail::TryCoreOf(L);
  return core ? core->owner : nullptr;
}

bool State::Start() {
  if (started_ || !IsOpen()) return started_;
  lua_State* L = core_->L;
  int top = lua_gettop(L);
  if (luaL_loadbuffer(L, detail::kStartupScript, std::char_traits<char>::length(detail::kStartupScript),
                      "=luab.startup") != 0) {
    engine::Log::Error(lua_tostring(L, -1));
    lua_settop(L, top);
    return false;
  }
  lua_pushcfunction(L, LogError);
  lua_rawgeti(L, LUA_REGISTRYINDEX, core_->tracebackRef);
  if (!PCall(2, 3)) return false;
  for (int i = 0; i < 3; ++i) beats_[i] = FunctionRef(L, top + 1 + i);
  lua_settop(L, top);
  started_ = true;
  return true;
}

bool State::PCall(int nargs, int nresults, std::string* error) {
  lua_State* L = core_->L;
  if (!L) return false;
  int base = lua_gettop(L) - nargs;  // the function
  lua_rawgeti(L, LUA_REGISTRYINDEX, core_->tracebackRef);
  lua_insert(L, base);
  if (!detail::FinishCall(L, base, nargs, nresults, error)) return false;
  lua_remove(L, base);
  return true;
}

bool State::DoString(std::string_view code, const std::string& chunkName) {
  lua_State* L = core_->L;
  if (!L) return false;
  if (luaL_loadbuffer(L, code.data(), code.size(), chunkName.c_str()) != 0) {
    engine::Log::Error(lua_tostring(L, -1));
    lua_pop(L, 1);
    return false;
  }
  return PCall(0, 0);
}

bool State::DoFile(const std::string& fileName) {
  lua_State* L = core_->L;
  if (!L) return false;
  std::string error;
  if (!detail::LoadScriptFile(L, ScriptFileName(fileName), &error)) {
    engine::Log::Error(error);
    return false;
  }
  return PCall(0, 0);
}

bool State::Lookup(const std::string& name) const {
  lua_State* L = core_->L;
  lua_pushcfunction(L, LookupPath);
  lua_pushlstring(L, name.data(), name.size());
  std::string error;
  if (lua_pcall(L, 1, 1, 0) != 0) {
    engine::Log::Error("lookup of '" + name + "' failed: " + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?"));
    lua_pop(L, 1);
    lua_pushnil(L);
    return false;
  }
  return true;
}

FunctionRef State::GetFunction(const std::string& name) const {
  lua_State* L = core_->L;
  if (!L) return {};
  Lookup(name);
  FunctionRef f;
  if (lua_isfunction(L, -1)) f = FunctionRef(L, -1);
  else engine::Log::Error("Lua function '" + name + "' does not exist");
  lua_pop(L, 1);
  return f;
}

TableRef State::GetTable(const std::string& name) const {
  lua_State* L = core_->L;
  if (!L) return {};
  Lookup(name);
  TableRef t;
  if (lua_istable(L, -1)) t = TableRef(L, -1);
  lua_pop(L, 1);
  return t;
}

TableRef State::NewTable() const {
  lua_State* L = core_->L;
  if (!L) return {};
  lua_newtable(L);
  TableRef t(L, -1);
  lua_pop(L, 1);
  return t;
}

void State::Collect() {
  if (core_->L) lua_gc(core_->L, LUA_GCCOLLECT, 0);
}

std::string State::ToString() const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "LuaState(%p)", static_cast<const void*>(core_->L));
  return buf;
}

}  // namespace luab
