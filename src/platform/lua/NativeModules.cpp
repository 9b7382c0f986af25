// Registers the native modules: lua-cjson's openers (linked statically against LuaJIT), bit, pb.
#include "platform/lua/NativeModules.h"

extern "C" {
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
}

namespace luab {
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

void OpenPb(lua_State* L) { Preload(L, "pb", OpenPbModule); }

}  // namespace luab
