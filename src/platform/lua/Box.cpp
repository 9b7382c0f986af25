// Userdata boxes: recognising ours, checking class and liveness, and creating them.
#include "platform/lua/Box.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <unordered_map>

#include "platform/engine/Object.h"
#include "platform/lua/Error.h"

namespace luab::detail {
namespace {

// The map is never deleted, so lookups still work while other statics are torn down at exit. One
// map serves every state, so it leads to the ClassInfo and not to a metatable.
std::unordered_map<std::type_index, ClassInfo*>& TypeMap() {
  static auto* map = new std::unordered_map<std::type_index, ClassInfo*>();
  return *map;
}

std::string TypeNameAt(lua_State* L, int idx) {
  if (Box* b = ToBox(L, idx)) return b->cls->name;
  return luaL_typename(L, idx);
}

}  // namespace

// The size is tested before magic is read, because a smaller userdata from another library would
// be read past its end. A value box whose object is still being constructed has magic 0 and is
// refused too.
Box* ToBox(lua_State* L, int idx) {
  if (lua_type(L, idx) != LUA_TUSERDATA) return nullptr;
  if (lua_objlen(L, idx) < sizeof(Box)) return nullptr;
  auto* b = static_cast<Box*>(lua_touserdata(L, idx));
  return b->magic == kBoxMagic ? b : nullptr;
}

std::string Expected(lua_State* L, int idx, const char* what) {
  return std::string(what) + " expected, got " + TypeNameAt(L, idx);
}

bool BoxAlive(const Box* b) { return !b->engineObject || !b->engineObject->IsDestroyed(); }

// Depth-first search in which the first path that reaches `to` wins. Each up call may shift the
// address, as for a second base class, so the pointer has to pass through every link on the way.
void* CastTo(const ClassInfo* from, void* p, const ClassInfo* to) {
  if (from == to) return p;
  for (const auto& link : from->bases)
    if (void* r = CastTo(link.base, link.up(p), to)) return r;
  return nullptr;
}

// The class is tested before liveness, so a destroyed object of the wrong class is reported as a
// bad argument.
void* CheckObject(lua_State* L, int idx, const ClassInfo& want, bool allowNil) {
  if (Box* b = ToBox(L, idx)) {
    void* p = b->cls == &want ? b->ptr : CastTo(b->cls, b->ptr, &want);
    if (!p) throw ArgError(idx, want.name + " expected, got " + b->cls->name);
    if (!BoxAlive(b)) throw Error("attempt to use a destroyed " + b->cls->name);
    return p;
  }
  if (allowNil && lua_isnoneornil(L, idx)) return nullptr;
  throw ArgError(idx, want.name + " expected, got " + TypeNameAt(L, idx));
}

bool IsObject(lua_State* L, int idx, const ClassInfo& want) {
  Box* b = ToBox(L, idx);
  return b && CastTo(b->cls, b->ptr, &want);
}

// Liveness is not tested here, unlike in CheckObject, so a handle to a destroyed object still
// converts. For nil, *cast is left untouched.
Box* CheckBox(lua_State* L, int idx, const ClassInfo& want, void** cast) {
  if (Box* b = ToBox(L, idx)) {
    void* p = CastTo(b->cls, b->ptr, &want);
    if (!p) throw ArgError(idx, want.name + " expected, got " + b->cls->name);
    *cast = p;
    return b;
  }
  if (lua_isnoneornil(L, idx)) return nullptr;
  throw ArgError(idx, want.name + " expected, got " + TypeNameAt(L, idx));
}

// The registry key is the address of the ClassInfo, which InfoOf keeps fixed for the whole run.
bool PushMetatable(lua_State* L, const ClassInfo* cls) {
  lua_pushlightuserdata(L, const_cast<ClassInfo*>(cls));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_istable(L, -1)) return true;
  lua_pop(L, 1);
  return false;
}

ClassInfo* FindByType(const std::type_info& t) {
  auto& map = TypeMap();
  auto it = map.find(std::type_index(t));
  return it == map.end() ? nullptr : it->second;
}

void RememberType(const std::type_info& t, ClassInfo* info) { TypeMap()[std::type_index(t)] = info; }

void ThrowUnregistered(const std::type_info& t) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : t.name();
  std::free(demangled);
  throw Error("class " + name + " is not registered with the script binder");
}

void PushBox(lua_State* L, const ClassInfo* cls, void* ptr, const ClassInfo* fallback, void* fallbackPtr,
             const engine::Object* engineObject, std::shared_ptr<void> owner, const std::type_info& staticType) {
  if (!PushMetatable(L, cls)) {
    cls = fallback;
    ptr = fallbackPtr;
    if (!PushMetatable(L, cls)) ThrowUnregistered(staticType);
  }
  // The fields are filled before the metatable is attached. The closing lua_remove drops the
  // metatable from under the box, leaving one new value on the stack.
  auto* b = new (lua_newuserdata(L, sizeof(Box))) Box();
  b->cls = cls;
  b->ptr = ptr;
  b->engineObject = engineObject;
  b->owner = std::move(owner);
  b->magic = kBoxMagic;
  lua_pushvalue(L, -2);
  lua_setmetatable(L, -2);
  lua_remove(L, -2);
}

void* NewValueBox(lua_State* L, const ClassInfo* cls, std::size_t size, std::size_t align,
                  const std::type_info& staticType) {
  if (!PushMetatable(L, cls)) ThrowUnregistered(staticType);
  auto* b = new (lua_newuserdata(L, sizeof(Box) + align - 1 + size)) Box();
  b->cls = cls;
  lua_pushvalue(L, -2);
  lua_setmetatable(L, -2);
  lua_remove(L, -2);
  // Rounds up to the next multiple of align: with align 16, 0x1038 becomes 0x1040. The align - 1
  // spare bytes requested above cover the largest possible shift.
  auto addr = reinterpret_cast<std::uintptr_t>(b) + sizeof(Box);
  addr = (addr + align - 1) / align * align;
  return reinterpret_cast<void*>(addr);
}

// Expects the new box on top of the stack. ToBox would still refuse it, hence the raw
// lua_touserdata. Setting magic last makes the box usable only once its object and destructor are
// in place.
void FinishValueBox(lua_State* L, void* object, void (*destroy)(void*)) {
  auto* b = static_cast<Box*>(lua_touserdata(L, -1));
  b->ptr = object;
  b->destroyValue = destroy;
  b->magic = kBoxMagic;
}

}  // namespace luab::detail
