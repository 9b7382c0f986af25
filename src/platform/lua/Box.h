// Userdata boxes that carry C++ objects into Lua, and the per-type class records the binder fills.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/lua/LuaApi.h"

namespace engine {
class Object;
}

namespace luab {

// What the binder knows about one C++ class (shared by every state; metatables are per state).
struct ClassInfo {
  std::string name;  // plain name, used in messages ("attempt to use a destroyed GameObject")
  std::string path;  // namespace path, such as "AppFramework.Util"
  struct BaseLink {
    ClassInfo* base;
    void* (*up)(void*);  // this class's pointer -> the base's pointer
  };
  std::vector<BaseLink> bases;
  const std::type_info* type = nullptr;
};

template <class T>
ClassInfo& InfoOf() {
  static ClassInfo info;
  return info;
}

namespace detail {

constexpr unsigned kBoxMagic = 0x6c756162;  // "luab"

struct Box {
  unsigned magic = 0;
  const ClassInfo* cls = nullptr;       // class of *ptr
  void* ptr = nullptr;
  const engine::Object* engineObject = nullptr;  // engine objects: destroyed ones are refused
  std::shared_ptr<void> owner;          // handles and shared objects: keeps the memory valid
  void (*destroyValue)(void*) = nullptr;  // objects owned by Lua: runs their destructor
};

// Our box at idx, or nullptr for any other value.
Box* ToBox(lua_State* L, int idx);
bool BoxAlive(const Box* b);
// "number expected, got string" (our objects are named by their class).
std::string Expected(lua_State* L, int idx, const char* what);
// Walks the registered base links from `from` to `to`; nullptr when `to` is not reached.
void* CastTo(const ClassInfo* from, void* p, const ClassInfo* to);

// The object at idx as `want`. Throws ArgError for a wrong value, Error for a destroyed object.
// nil gives nullptr when allowNil.
void* CheckObject(lua_State* L, int idx, const ClassInfo& want, bool allowNil);
// Whether idx holds an object usable as `want` (nil excluded).
bool IsObject(lua_State* L, int idx, const ClassInfo& want);
// The box of an object usable as `want`, for handle conversions; nil gives nullptr.
Box* CheckBox(lua_State* L, int idx, const ClassInfo& want, void** cast);

// Pushes the metatable of cls in this state; false (nothing pushed) when cls is not registered here.
bool PushMetatable(lua_State* L, const ClassInfo* cls);
// Class registered for a dynamic type, or nullptr.
ClassInfo* FindByType(const std::type_info& t);
void RememberType(const std::type_info& t, ClassInfo* info);
[[noreturn]] void ThrowUnregistered(const std::type_info& t);

// Pushes a box for ptr (of class cls, with fallback class/pointer when cls is not registered here);
// staticType names the class in the error when neither is.
void PushBox(lua_State* L, const ClassInfo* cls, void* ptr, const ClassInfo* fallback, void* fallbackPtr,
             const engine::Object* engineObject, std::shared_ptr<void> owner, const std::type_info& staticType);
// Makes a box whose object lives inside the userdata; returns the storage to construct into.
// Call FinishValueBox after construction succeeded.
void* NewValueBox(lua_State* L, const ClassInfo* cls, std::size_t size, std::size_t align,
                  const std::type_info& staticType);
void FinishValueBox(lua_State* L, void* object, void (*destroy)(void*));

// The most derived registered class of *p usable as T, and the pointer for it.
template <class T>
void PushResolved(lua_State* L, T* p, const engine::Object* engineObject, std::shared_ptr<void> owner) {
  using U = std::remove_cv_t<T>;
  const ClassInfo* cls = &InfoOf<U>();
  void* ptr = const_cast<U*>(p);
  if constexpr (std::is_polymorphic_v<U>) {
    if (ClassInfo* dyn = FindByType(typeid(*p)); dyn && dyn != cls) {
      void* most = dynamic_cast<void*>(const_cast<U*>(p));
      if (CastTo(dyn, most, cls) == ptr) {
        PushBox(L, dyn, most, cls, ptr, engineObject, std::move(owner), typeid(U));
        return;
      }
    }
  }
  PushBox(L, cls, ptr, cls, ptr, engineObject, std::move(owner), typeid(U));
}

}  // namespace detail
}  // namespace luab
