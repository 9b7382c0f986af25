/*
 * Turns fields of a script table into JSON members: each read puts one value on the Lua stack,
 * copies it out and pops it, and Json writes the collected members. The stack is back at its old
 * height before a field error is thrown, so a failed read leaves nothing behind.
 */
#include "sdk/SDKPayload.h"

#include <cmath>

#include "platform/lua/Error.h"
#include "platform/lua/LuaApi.h"

namespace AppFramework {

namespace {

// Pushes table[key] (raw) on L; returns L or throws when there is no table.
lua_State* PushField(const luab::TableRef& table, const std::string& key) {
  lua_State* L = table.MainState();
  if (!L || table.Type() != LUA_TTABLE) throw luab::Error("payload: a table is required, got nil");
  table.Push(L);
  lua_pushlstring(L, key.data(), key.size());
  // A raw read skips metatables, so a value supplied through __index counts as nil. The caller
  // must pop the one value left.
  lua_rawget(L, -2);
  lua_remove(L, -2);
  return L;
}

}  // namespace

// Only a reference to the table is kept, so the TableRef must outlive the payload.
SDKPayload::SDKPayload(const luab::TableRef& table) : table_(table) {
  if (!table_.MainState() || table_.Type() != LUA_TTABLE) throw luab::Error("payload: a table is required, got nil");
}

std::optional<std::string> SDKPayload::Text(const std::string& scriptKey) const {
  lua_State* L = PushField(table_, scriptKey);
  std::optional<std::string> out;
  const int type = lua_type(L, -1);
  if (type == LUA_TSTRING || type == LUA_TNUMBER) {
    lua_pushvalue(L, -1);  // convert a copy: the field itself stays a number
    size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    // Copied before the pop, since Lua owns the characters; the length keeps embedded zero bytes.
    out = std::string(s, len);
    lua_pop(L, 2);
    return out;
  }
  const char* name = lua_typename(L, type);
  lua_pop(L, 1);
  if (type == LUA_TNIL) return out;
  throw luab::Error("payload field '" + scriptKey + "' must be a string or a number, got " + name);
}

SDKPayload& SDKPayload::Add(const std::string& jsonKey, const std::string& scriptKey) {
  auto text = Text(scriptKey);
  if (text) members_[jsonKey] = *text;
  else members_[jsonKey] = nullptr;
  return *this;
}

std::optional<std::string> SDKPayload::Optional(const std::string& jsonKey, const std::string& scriptKey) {
  auto text = Text(scriptKey);
  if (text) members_[jsonKey] = *text;
  return text;
}

SDKPayload& SDKPayload::AddInteger(const std::string& jsonKey, const std::string& scriptKey) {
  lua_State* L = PushField(table_, scriptKey);
  if (lua_type(L, -1) != LUA_TNUMBER) {
    const char* name = lua_typename(L, lua_type(L, -1));
    lua_pop(L, 1);
    throw luab::Error("payload field '" + scriptKey + "' must be a number, got " + name);
  }
  const lua_Number n = lua_tonumber(L, -1);
  lua_pop(L, 1);
  // Written as a negated range so that NaN is rejected too. A fraction is cut toward zero: 3.9
  // gives 3.
  if (!(n >= -2147483648.0 && n <= 2147483647.0)) throw luab::Error("payload field '" + scriptKey + "' is out of range");
  members_[jsonKey] = static_cast<int32_t>(std::trunc(n));
  return *this;
}

SDKPayload& SDKPayload::AddPayload(const std::string& jsonKey, const SDKPayload& inner) {
  // Takes the inner text as it is now; members added to inner later do not appear.
  members_[jsonKey] = inner.Json();
  return *this;
}

std::string SDKPayload::Json() const { return members_.dump(); }

}  // namespace AppFramework
