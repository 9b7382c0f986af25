// The native Lua modules the host opens: cjson and cjson.safe (lua-cjson), bit (LuaJIT's), pb (ours).
#pragma once
#include "platform/lua/LuaApi.h"

namespace luab {

// Makes "cjson" and "cjson.safe" available to require (package.preload).
void OpenCjson(lua_State* L);
// Opens LuaJIT's bit library: the global bit and package.loaded.bit (every State has it already;
// opening it again keeps the same table).
void OpenBit(lua_State* L);
// Makes "pb" available to require (package.preload).
void OpenPb(lua_State* L);
// The pb module's opener: pushes the module table.
//   pb.load(descriptorSetBytes)  -> true | nil, error   (a serialized FileDescriptorSet)
//   pb.encode(typeName, table)   -> bytes | nil, error
//   pb.decode(typeName, bytes)   -> table | nil, error
// Bad data (unknown type, wrong field value, unparsable bytes) gives nil and the error text;
// arguments of the wrong Lua type raise a script error.
int OpenPbModule(lua_State* L);

}  // namespace luab
