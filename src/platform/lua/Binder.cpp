// The binder's run-time part: class metatables and tables, member lookup, inheritance, enumerations.
#include "platform/lua/Binder.h"

#include <stdexcept>

#include "platform/lua/State.h"

namespace luab {
namespace detail {
namespace {

// Slots of an instance metatable and of a class table's metatable.
enum { kMethods = 1, kGetters = 2, kSetters = 3, kClassTable = 4 };
// kBaseTable stays nil until Inherit sets it. kInstanceMethods holds the same table as the
// instance metatable's kMethods, not a copy.
enum { kStaticGetters = 1, kStaticSetters = 2, kBaseTable = 3, kInstanceMethods = 4 };

// Only the address matters: it is a unique registry key for the shared Equal function.
char kEqKey;

// obj[key]: methods first, then property getters (called directly), then constants.
int InstanceIndex(lua_State* L) {
  // Upvalue 1 is the methods table and upvalue 2 the getters table, in the order RefreshIndex
  // pushes them.
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(1));
  if (!lua_isnil(L, -1)) return 1;
  lua_pop(L, 1);
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(2));
  if (lua_iscfunction(L, -1)) {
    lua_CFunction getter = lua_tocfunction(L, -1);
    // Leaves the object as the getter's only argument, as if the getter had been called with it
    // directly.
    lua_settop(L, 1);
    return getter(L);
  }
  // An unknown key reads as nil and raises no error.
  return 1;
}

// Upvalues are the setters, the getters and the class name. The setter runs inside this call with
// object, key and value at 1 to 3, so ThrowBadPropertyValue can still read the key at 2.
int InstanceNewIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(1));
  if (lua_iscfunction(L, -1)) {
    lua_CFunction setter = lua_tocfunction(L, -1);
    lua_settop(L, 3);
    setter(L);
    return 0;
  }
  // The write has failed by now; the getters are consulted only to choose between the read-only
  // and the unknown-property message.
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(2));
  const char* cls = lua_tostring(L, lua_upvalueindex(3));
  const char* key = lua_isstring(L, 2) ? lua_tostring(L, 2) : luaL_typename(L, 2);
  if (!lua_isnil(L, -1)) return luaL_error(L, "property '%s' of %s is read-only", key, cls);
  return luaL_error(L, "%s has no property '%s'", cls, key);
}

// Runs only for keys absent from the class table itself, so plain statics do not come here. The
// order is static getters and constants, instance methods, then the base class.
int StaticIndex(lua_State* L) {
  lua_rawgeti(L, lua_upvalueindex(1), kStaticGetters);
  lua_pushvalue(L, 2);
  lua_rawget(L, -2);
  if (lua_iscfunction(L, -1)) {
    lua_CFunction getter = lua_tocfunction(L, -1);
    lua_settop(L, 2);
    return getter(L);
  }
  // A value that is not a C function is a constant stored by AddConstant and is returned as it is.
  if (!lua_isnil(L, -1)) return 1;
  lua_settop(L, 2);
  // Lets a script name an instance method through its class and pass the object itself, as in
  // Class.Method(obj).
  lua_rawgeti(L, lua_upvalueindex(1), kInstanceMethods);
  lua_pushvalue(L, 2);
  lua_rawget(L, -2);
  if (!lua_isnil(L, -1)) return 1;
  lua_settop(L, 2);
  lua_rawgeti(L, lua_upvalueindex(1), kBaseTable);
  if (lua_isnil(L, -1)) return 1;
  lua_pushvalue(L, 2);
  lua_gettable(L, -2);  // the base's own lookup
  return 1;
}

int StaticNewIndex(lua_State* L) {
  lua_rawgeti(L, lua_upvalueindex(1), kStaticSetters);
  lua_pushvalue(L, 2);
  lua_rawget(L, -2);
  if (lua_iscfunction(L, -1)) {
    lua_CFunction setter = lua_tocfunction(L, -1);
    lua_settop(L, 3);
    setter(L);
    return 0;
  }
  // Checked before the raw write below, because a member stored in the class table would hide the
  // getter or constant of the same name from StaticIndex.
  lua_settop(L, 3);
  lua_rawgeti(L, lua_upvalueindex(1), kStaticGetters);
  lua_pushvalue(L, 2);
  lua_rawget(L, -2);
  if (!lua_isnil(L, -1)) {
    const char* key = lua_isstring(L, 2) ? lua_tostring(L, 2) : luaL_typename(L, 2);
    return luaL_error(L, "property '%s' of %s is read-only", key, lua_tostring(L, lua_upvalueindex(2)));
  }
  lua_settop(L, 3);
  lua_rawset(L, 1);  // scripts may add their own members to a class table
  return 0;
}

// Lua frees the userdata's memory but runs no C++ destructor, so the Box is destroyed here by
// hand. Size and magic are checked first because the argument may be some other userdata, and
// clearing the magic makes a second call do nothing.
int Collect(lua_State* L) {
  auto* b = static_cast<Box*>(lua_touserdata(L, 1));
  if (!b || lua_objlen(L, 1) < sizeof(Box) || b->magic != kBoxMagic) return 0;
  b->magic = 0;
  if (b->destroyValue) b->destroyValue(b->ptr);
  b->~Box();
  return 0;
}

int ToString(lua_State* L) {
  Box* b = ToBox(L, 1);
  if (!b) return 0;
  // Only the address is printed, so a destroyed object is not read.
  if (!BoxAlive(b)) lua_pushfstring(L, "%s: %p (destroyed)", b->cls->name.c_str(), b->ptr);
  else lua_pushfstring(L, "%s: %p", b->cls->name.c_str(), b->ptr);
  return 1;
}

// Two userdata for the same object are equal.
int Equal(lua_State* L) {
  Box* a = ToBox(L, 1);
  Box* b = ToBox(L, 2);
  // The owner case covers one object seen through two classes: a base part may lie at another
  // address than the whole, so a's pointer is cast to b's class before the comparison.
  bool same = a && b &&
              (a->ptr == b->ptr || (a->engineObject && a->engineObject == b->engineObject) ||
               (a->owner && b->owner && a->owner == b->owner && CastTo(a->cls, a->ptr, b->cls) == b->ptr));
  lua_pushboolean(L, same);
  return 1;
}

// Lua 5.1 calls __eq on two userdata with different metatables only when both hold the same
// function value. Each lua_pushcfunction makes a new one, so a single Equal is kept in the
// registry and shared by the classes.
void PushEq(lua_State* L) {
  lua_pushlightuserdata(L, &kEqKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (!lua_isnil(L, -1)) return;
  lua_pop(L, 1);
  lua_pushcfunction(L, Equal);
  lua_pushlightuserdata(L, &kEqKey);
  // The copy is consumed by the rawset, which leaves the function on top as the result.
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

// idx must be an absolute index, since the pushed nil shifts relative ones. Both exits leave the
// stack as it was.
bool Empty(lua_State* L, int idx) {
  lua_pushnil(L);
  if (lua_next(L, idx) == 0) return true;
  lua_pop(L, 2);
  return false;
}

// A class without properties indexes its methods table straight away (no C call per lookup).
void RefreshIndex(lua_State* L, int mt) {
  // The choice depends on whether getters exist now, so this must run again once getters are
  // added. New methods need no refresh, because both forms refer to the methods table itself.
  lua_rawgeti(L, mt, kGetters);
  bool plain = Empty(L, lua_gettop(L));
  lua_pop(L, 1);
  if (plain) {
    lua_rawgeti(L, mt, kMethods);
  } else {
    lua_rawgeti(L, mt, kMethods);
    lua_rawgeti(L, mt, kGetters);
    lua_pushcclosure(L, InstanceIndex, 2);
  }
  lua_setfield(L, mt, "__index");
}

// Pushes the metatable of a class registered here, or fails loudly: a registration-order mistake.
void PushRegistered(lua_State* L, const ClassInfo& info) {
  if (!PushMetatable(L, &info)) throw std::logic_error("class " + info.name + " is not registered in this state");
}

// Entries already in the target win, which lets a derived class keep its overrides. Both indices
// must be absolute.
void CopyMissing(lua_State* L, int from, int to) {
  lua_pushnil(L);
  while (lua_next(L, from) != 0) {
    lua_pushvalue(L, -2);
    lua_rawget(L, to);
    bool present = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (present) {
      lua_pop(L, 1);
      continue;
    }
    // Turns key, value into key, key, value: rawset takes the upper two, and the remaining key
    // lets lua_next continue.
    lua_pushvalue(L, -2);
    lua_insert(L, -2);
    lua_rawset(L, to);
  }
}

// "A.B.C" gives "C", and a path without dots comes back whole. The result points into the caller's
// characters.
std::string_view LastName(std::string_view path) {
  auto dot = path.rfind('.');
  return dot == std::string_view::npos ? path : path.substr(dot + 1);
}

}  // namespace

// Takes the value on top of the stack and pops it on every path. For "A.B.C" it walks from the
// globals through A and B, creating tables as needed, and stores the value as C in B.
void Place(lua_State* L, std::string_view path, Expose expose) {
  int value = lua_gettop(L);
  if (expose == Expose::None || path.empty()) {
    lua_pop(L, 1);
    return;
  }
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  size_t start = 0;
  for (;;) {
    size_t dot = path.find('.', start);
    std::string_view part = path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    lua_pushlstring(L, part.data(), part.size());
    if (dot == std::string_view::npos) {
      lua_pushvalue(L, value);
      lua_rawset(L, -3);
      break;
    }
    lua_pushvalue(L, -1);
    lua_rawget(L, -3);
    // Anything other than a table at this name, nil included, is replaced by a new table.
    if (!lua_istable(L, -1)) {
      lua_pop(L, 1);
      lua_newtable(L);
      // Copies of name and table go to the rawset, so the new table stays on top as the next
      // parent.
      lua_pushvalue(L, -2);
      lua_pushvalue(L, -2);
      lua_rawset(L, -5);
    }
    lua_remove(L, -2);  // the part name
    lua_remove(L, -2);  // the parent
    start = dot + 1;
  }
  lua_pop(L, 1);
  // A path without a dot has already been stored as a global above.
  if (expose == Expose::PathAndName && path.find('.') != std::string_view::npos) {
    std::string_view name = LastName(path);
    lua_pushlstring(L, name.data(), name.size());
    lua_pushvalue(L, value);
    lua_rawset(L, LUA_GLOBALSINDEX);
  }
  lua_settop(L, value - 1);
}

void RegisterClass(lua_State* L, ClassInfo& info, const std::type_info& type, std::string_view path, Expose expose) {
  // ClassInfo is shared by all states and filled once; the tables below are made for each state.
  if (info.type == nullptr) {
    info.type = &type;
    info.path = std::string(path);
    info.name = std::string(LastName(path));
    RememberType(type, &info);
  }
  int top = lua_gettop(L);
  if (PushMetatable(L, &info)) {  // registered before in this state: place it again only
    lua_rawgeti(L, -1, kClassTable);
    Place(L, path, expose);
    lua_settop(L, top);
    return;
  }
  lua_newtable(L);  // instance metatable
  int mt = lua_gettop(L);
  lua_newtable(L);
  lua_rawseti(L, mt, kMethods);
  lua_newtable(L);
  lua_rawseti(L, mt, kGetters);
  lua_newtable(L);
  lua_rawseti(L, mt, kSetters);

  // The push order sets the upvalue numbers that InstanceNewIndex reads.
  lua_rawgeti(L, mt, kSetters);
  lua_rawgeti(L, mt, kGetters);
  lua_pushstring(L, info.name.c_str());
  lua_pushcclosure(L, InstanceNewIndex, 3);
  lua_setfield(L, mt, "__newindex");
  lua_pushcfunction(L, Collect);
  lua_setfield(L, mt, "__gc");
  lua_pushcfunction(L, ToString);
  lua_setfield(L, mt, "__tostring");
  PushEq(L);
  lua_setfield(L, mt, "__eq");
  // There are no getters yet, so __index starts as the plain methods table; AddMember or Inherit
  // switches it when getters arrive.
  RefreshIndex(L, mt);

  lua_newtable(L);  // class table
  int ct = lua_gettop(L);
  lua_newtable(L);  // its metatable
  int cmt = lua_gettop(L);
  lua_newtable(L);
  lua_rawseti(L, cmt, kStaticGetters);
  lua_newtable(L);
  lua_rawseti(L, cmt, kStaticSetters);
  // Shared, so methods added later also show up in lookups through the class table.
  lua_rawgeti(L, mt, kMethods);
  lua_rawseti(L, cmt, kInstanceMethods);
  // The closure holds the metatable and reads its slots at each lookup, so a base linked later by
  // Inherit is found.
  lua_pushvalue(L, cmt);
  lua_pushcclosure(L, StaticIndex, 1);
  lua_setfield(L, cmt, "__index");
  lua_pushvalue(L, cmt);
  lua_pushstring(L, info.name.c_str());
  lua_pushcclosure(L, StaticNewIndex, 2);
  lua_setfield(L, cmt, "__newindex");
  lua_setmetatable(L, ct);
  lua_pushvalue(L, ct);
  lua_rawseti(L, mt, kClassTable);

  // Keyed by the address of info, which therefore has to stay in place for as long as the state
  // uses the class.
  lua_pushlightuserdata(L, &info);
  lua_pushvalue(L, mt);
  lua_rawset(L, LUA_REGISTRYINDEX);

  lua_pushvalue(L, ct);
  Place(L, path, expose);
  lua_settop(L, top);
}

void AddMember(lua_State* L, const ClassInfo& info, Member kind, const char* name, lua_CFunction f) {
  int top = lua_gettop(L);
  PushRegistered(L, info);
  int mt = lua_gettop(L);
  switch (kind) {
    case Member::Method: lua_rawgeti(L, mt, kMethods); break;
    case Member::Getter: lua_rawgeti(L, mt, kGetters); break;
    case Member::Setter: lua_rawgeti(L, mt, kSetters); break;
    case Member::Static: lua_rawgeti(L, mt, kClassTable); break;
    case Member::StaticGetter:
    case Member::StaticSetter:
      lua_rawgeti(L, mt, kClassTable);
      lua_getmetatable(L, -1);
      lua_rawgeti(L, -1, kind == Member::StaticGetter ? kStaticGetters : kStaticSetters);
      break;
  }
  lua_pushstring(L, name);
  lua_pushcfunction(L, f);
  // A raw write puts a static straight into the class table without running StaticNewIndex, and
  // replaces an earlier member of the same name and kind.
  lua_rawset(L, -3);
  // Only getters decide the form of __index.
  if (kind == Member::Getter) RefreshIndex(L, mt);
  lua_settop(L, top);
}

// Expects the value on top of the stack and pops it. Stored among the static getters, it is
// returned by StaticIndex and refused as read-only by StaticNewIndex.
void AddConstant(lua_State* L, const ClassInfo& info, const char* name) {
  int value = lua_gettop(L);
  PushRegistered(L, info);
  lua_rawgeti(L, -1, kClassTable);
  lua_getmetatable(L, -1);
  lua_rawgeti(L, -1, kStaticGetters);
  lua_pushstring(L, name);
  lua_pushvalue(L, value);
  lua_rawset(L, -3);
  lua_settop(L, value - 1);
}

// Instance members are copied once, so the base needs its members before this call; later
// additions do not reach the derived class. Static members are instead looked up in the base table
// at each access.
void Inherit(lua_State* L, ClassInfo& info, ClassInfo& base, void* (*up)(void*)) {
  int top = lua_gettop(L);
  bool linked = false;
  // info outlives a single state, so repeating the call for another state must not add the same
  // link twice.
  for (const auto& link : info.bases) linked |= link.base == &base;
  if (!linked) info.bases.push_back({&base, up});
  PushRegistered(L, info);
  int mt = lua_gettop(L);
  PushRegistered(L, base);
  int bmt = lua_gettop(L);
  for (int slot : {kMethods, kGetters, kSetters}) {
    lua_rawgeti(L, bmt, slot);
    lua_rawgeti(L, mt, slot);
    CopyMissing(L, lua_gettop(L) - 1, lua_gettop(L));
    lua_pop(L, 2);
  }
  // The copied getters may be the class's first, which changes the form __index needs.
  RefreshIndex(L, mt);
  lua_rawgeti(L, mt, kClassTable);
  lua_getmetatable(L, -1);
  lua_rawgeti(L, bmt, kClassTable);
  lua_rawseti(L, -2, kBaseTable);
  lua_settop(L, top);
}

// Level 0 is the C function now running, and its name comes from the calling code, or stays "?"
// when Lua cannot tell. Boxed arguments are listed by class name and others by Lua type, as in
// (number, string).
void ThrowNoOverload(lua_State* L, int firstArg) {
  std::string name = "?";
  lua_Debug ar;
  if (lua_getstack(L, 0, &ar) && lua_getinfo(L, "n", &ar) && ar.name) name = ar.name;
  std::string types;
  for (int i = firstArg; i <= lua_gettop(L); ++i) {
    if (!types.empty()) types += ", ";
    Box* b = ToBox(L, i);
    types += b ? b->cls->name : luaL_typename(L, i);
  }
  throw Error("no overload of '" + name + "' takes (" + types + ")");
}

void ThrowBadPropertyValue(lua_State* L, const ArgError& e) {
  const char* key = lua_isstring(L, 2) ? lua_tostring(L, 2) : "?";
  throw Error(std::string("bad value for property '") + key + "' (" + e.what() + ")");
}

}  // namespace detail

lua_State* LuaOf(State& state) { return state.L(); }

// Builds a plain table from name to number and hands it to Place, which pops it, so the stack ends
// as it began.
void Enum(lua_State* L, std::string_view path, std::initializer_list<std::pair<const char*, double>> values,
          Expose expose) {
  lua_createtable(L, 0, static_cast<int>(values.size()));
  for (const auto& [name, value] : values) {
    lua_pushnumber(L, value);
    lua_setfield(L, -2, name);
  }
  detail::Place(L, path, expose);
}

void Enum(State& state, std::string_view path, std::initializer_list<std::pair<const char*, double>> values,
          Expose expose) {
  Enum(state.L(), path, values, expose);
}

}  // namespace luab
