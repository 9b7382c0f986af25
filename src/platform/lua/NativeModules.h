// The native Lua modules the host opens: cjson and cjson.safe (lua-cjson), bit (LuaJIT's), pb (ours),
// socket (LuaSocket).
#pragma once
#include "platform/lua/LuaApi.h"

namespace luab {

// Makes "cjson" and "cjson.safe" available to require (package.preload).
void OpenCjson(lua_State* L);
// Opens LuaJIT's bit library: the global bit and package.loaded.bit (every State has it already;
// opening it again keeps the same table).
void OpenBit(lua_State* L);
// Makes "socket" and "socket.core" available to require (package.preload): LuaSocket.
void OpenSocket(lua_State* L);
// Makes "pb" available to require (package.preload).
void OpenPb(lua_State* L);
// The pb module's opener: pushes the module table.
//   pb.load(descriptorSetBytes)  -> true | nil, error   (a serialized FileDescriptorSet)
//   pb.encode(typeName, table)   -> bytes | nil, error
//   pb.decode(typeName, bytes)   -> table | nil, error
// Bad data (unknown type, wrong field value, unparsable bytes) gives nil and the error text, which
// names the field; arguments of the wrong Lua type raise a script error.
//
// Messages as Lua tables:
// - A field is keyed by its name, an extension by its full name ("pkg.name"); unknown keys are ignored.
// - Repeated fields are arrays. Map fields are tables from key to value both ways; on decoding, the
//   last entry of a key wins and a missing key or value takes its default. Encoding writes map
//   entries in key order, so a table always gives the same bytes; two Lua keys naming one map key
//   (5 and 5LL) are an error.
// - 64-bit integers decode to a number when a double holds the value exactly, else to a LuaJIT
//   64-bit integer (int64_t or uint64_t cdata). Every integer field encodes from an integral number
//   or a 64-bit integer within the field's range.
// - A proto3 string field must hold valid UTF-8 (bytes fields hold anything).
// - Setting two members of one oneof is an error.
// - pb.load of a file name already loaded: the same content is accepted and changes nothing; a
//   changed content is refused with an error (nothing of that set is loaded) and the schema loaded
//   first stays in use. A new interpreter state starts with no schemas.
// libprotobuf's own messages go to the engine log.
int OpenPbModule(lua_State* L);

}  // namespace luab
