// Registers the native modules: lua-cjson's and LuaSocket's openers (linked statically against
// LuaJIT), bit, pb.
#include "platform/lua/NativeModules.h"

#include <cstddef>

extern "C" {
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
int luaopen_socket_core(lua_State* L);
}

namespace luab {
namespace detail {
extern const unsigned char kSocketScript[];
extern const std::size_t kSocketScriptSize;
}  // namespace detail

namespace {
void Preload(lua_State* L, const char* name, lua_CFunction opener) {
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "preload");
  lua_pushcfunction(L, opener);
  lua_setfield(L, -2, name);
  lua_pop(L, 2);
}
}  // namespace

void OpenCjson(lua_State* L) {
  Preload(L, "cjson", luaopen_cjson);
  Preload(L, "cjson.safe", luaopen_cjson_safe);
}

void OpenBit(lua_State* L) {
  lua_pushcfunction(L, luaopen_bit);
  lua_pushstring(L, LUA_BITLIBNAME);
  lua_call(L, 1, 0);
}

namespace {
// The loader of "socket": runs LuaSocket's Lua half, which requires "socket.core".
int LoadSocket(lua_State* L) {
  if (luaL_loadbuffer(L, reinterpret_cast<const char*>(detail::kSocketScript), detail::kSocketScriptSize,
                      "=socket.lua") != 0)
    return lua_error(L);
  lua_pushstring(L, "socket");
  lua_call(L, 1, 1);
  return 1;
}
}  // namespace

void OpenSocket(lua_State* L) {
  Preload(L, "socket.core", luaopen_socket_core);
  Preload(L, "socket", LoadSocket);
}

void OpenPb(lua_State* L) { Preload(L, "pb", OpenPbModule); }

}  // namespace luab
