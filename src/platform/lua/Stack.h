// Conversions between C++ values and the Lua stack, used by the binder and by references.
#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ptr.h"
#include "platform/lua/Box.h"
#include "platform/lua/Error.h"
#include "platform/lua/LuaApi.h"
#include "platform/lua/Reference.h"

namespace luab {

namespace detail {

// Converts between C++ values and Lua stack slots with one Stack specialization per kind of type,
// and builds the calls of FunctionRef and the field access of TableRef on them. Get throws
// ArgError on a mismatch, Is answers without converting and is often stricter than Get, and Push
// returns how many values it added. CheckNumber takes numeric text as Lua does and looks at the
// type only when the result is 0, since lua_tonumber gives 0 for anything that is no number.
// Script calls go through RunCall, which puts the traceback handler below the function; after a
// success its caller must take the handler off again.
inline lua_Number CheckNumber(lua_State* L, int idx) {
  lua_Number n = lua_tonumber(L, idx);
  if (n == 0 && !lua_isnumber(L, idx)) throw ArgError(idx, Expected(L, idx, "number"));
  return n;
}

// For a 32-bit int the test is n > -2147483649 and n < 2147483648, so -2147483648.5 passes and is
// cut to -2147483648. For unsigned types it is n > -1, so -0.5 becomes 0. NaN fails every
// comparison, and the negated form then refuses it.
template <class T>
T CheckInteger(lua_State* L, int idx) {
  lua_Number n = CheckNumber(L, idx);
  // This is 2 to the power of digits. It is made by doubling because uint64_t has 64 digits, and
  // shifting a 64-bit value by 64 is undefined.
  constexpr double hi = static_cast<double>(std::uint64_t{1} << (std::numeric_limits<T>::digits - 1)) * 2.0;
  constexpr double lo = std::is_signed_v<T> ? -hi : -1.0;
  if (!(n > lo - (std::is_signed_v<T> ? 1.0 : 0.0) && n < hi))
    throw ArgError(idx, "number out of range for an integer argument");
  // Cuts towards zero, so 2.7 reads as 2. The range test has to come first, as converting a double
  // that does not fit is undefined.
  return static_cast<T>(n);
}

// Tests the type itself, so the text "3" is refused here although CheckInteger takes it. 2.5 is
// refused too, which leaves it to an overload with a floating-point parameter.
inline bool IsIntegral(lua_State* L, int idx) {
  if (lua_type(L, idx) != LUA_TNUMBER) return false;
  lua_Number n = lua_tonumber(L, idx);
  return std::floor(n) == n;
}
}  // namespace detail

// Stack<T>: Get(L, idx) reads an argument (throws ArgError), Is(L, idx) is the strict check used to
// pick overloads, Push(L, v) pushes and returns the number of values pushed.
// The primary template handles classes registered with the binder (objects owned by Lua when pushed
// by value).
template <class T, class Enable = void>
struct Stack {
  // A type without a specialization ends up here; int*, for example, stops the build with this
  // message.
  static_assert(std::is_class_v<T>, "no Lua conversion for this type");
  static constexpr bool kBoundClass = true;
  // Gives a reference to the bound object itself, not a copy, so it must not be kept beyond the
  // life of that object.
  static T& Get(lua_State* L, int idx) { return *static_cast<T*>(detail::CheckObject(L, idx, InfoOf<T>(), false)); }
  static bool Is(lua_State* L, int idx) { return detail::IsObject(L, idx, InfoOf<T>()); }
  static int Push(lua_State* L, T value) {
    void* mem = detail::NewValueBox(L, &InfoOf<T>(), sizeof(T), alignof(T), typeid(T));
    T* obj = new (mem) T(std::move(value));
    // The destructor is handed over only after the constructor has returned, so it is never
    // registered for an object that was not built.
    detail::FinishValueBox(L, obj, [](void* p) { static_cast<T*>(p)->~T(); });
    return 1;
  }
};

template <>
struct Stack<bool> {
  // Stricter than Lua truth: nil and 0 are refused, not read as false and true.
  static bool Get(lua_State* L, int idx) {
    if (!lua_isboolean(L, idx)) throw ArgError(idx, detail::Expected(L, idx, "boolean"));
    return lua_toboolean(L, idx) != 0;
  }
  static bool Is(lua_State* L, int idx) { return lua_isboolean(L, idx); }
  static int Push(lua_State* L, bool v) {
    lua_pushboolean(L, v);
    return 1;
  }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static T Get(lua_State* L, int idx) { return detail::CheckInteger<T>(L, idx); }
  static bool Is(lua_State* L, int idx) { return detail::IsIntegral(L, idx); }
  // Lua numbers are doubles here, so integers beyond 2 to the power 53 may be rounded:
  // 9007199254740993 arrives as 9007199254740992.
  static int Push(lua_State* L, T v) {
    lua_pushnumber(L, static_cast<lua_Number>(v));
    return 1;
  }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_enum_v<T>>> {
  using U = std::underlying_type_t<T>;
  // Only the range of the underlying type is checked, so a number that matches no enumerator
  // converts as well.
  static T Get(lua_State* L, int idx) { return static_cast<T>(detail::CheckInteger<U>(L, idx)); }
  static bool Is(lua_State* L, int idx) { return detail::IsIntegral(L, idx); }
  static int Push(lua_State* L, T v) {
    lua_pushnumber(L, static_cast<lua_Number>(static_cast<U>(v)));
    return 1;
  }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  // Numeric text converts here, while Is accepts real numbers only.
  static T Get(lua_State* L, int idx) { return static_cast<T>(detail::CheckNumber(L, idx)); }
  static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TNUMBER; }
  static int Push(lua_State* L, T v) {
    lua_pushnumber(L, static_cast<lua_Number>(v));
    return 1;
  }
};

// Strings are byte strings: embedded NULs survive both ways. Numbers convert to their text, as in Lua.
template <>
struct Stack<std::string_view> {
  // The view points into the Lua string and is good only while that string stays reachable, for
  // instance in its slot. lua_tolstring changes a number in the slot into a string in place, so
  // this must not be used on a key during lua_next.
  static std::string_view Get(lua_State* L, int idx) {
    size_t len = 0;
    const char* s = lua_tolstring(L, idx, &len);
    if (!s) throw ArgError(idx, detail::Expected(L, idx, "string"));
    return {s, len};
  }
  // Numbers are refused although Get converts them, so that an overload taking a number can be
  // picked for them.
  static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING; }
  static int Push(lua_State* L, std::string_view v) {
    lua_pushlstring(L, v.data(), v.size());
    return 1;
  }
};

template <>
struct Stack<std::string> {
  // Copies the bytes, so the result does not depend on the stack slot.
  static std::string Get(lua_State* L, int idx) { return std::string(Stack<std::string_view>::Get(L, idx)); }
  static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING; }
  static int Push(lua_State* L, const std::string& v) {
    lua_pushlstring(L, v.data(), v.size());
    return 1;
  }
};

template <>
struct Stack<const char*> {
  // Lua ends its strings with a NUL, so data() works as a C string, but a reader stops at the
  // first embedded NUL. The pointer lasts no longer than the view would.
  static const char* Get(lua_State* L, int idx) { return Stack<std::string_view>::Get(L, idx).data(); }
  static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING; }
  static int Push(lua_State* L, const char* v) {
    if (v) lua_pushstring(L, v);
    else lua_pushnil(L);
    return 1;
  }
};

template <>
struct Stack<std::nullptr_t> {
  static int Push(lua_State* L, std::nullptr_t) {
    lua_pushnil(L);
    return 1;
  }
};

template <>
struct Stack<std::nullopt_t> {
  static int Push(lua_State* L, std::nullopt_t) {
    lua_pushnil(L);
    return 1;
  }
};

// nil (or a missing argument) is nullopt.
template <class T>
struct Stack<std::optional<T>> {
  // Only nil or a missing argument gives nullopt; a value of the wrong type still throws.
  static std::optional<T> Get(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return std::nullopt;
    return std::optional<T>(Stack<T>::Get(L, idx));
  }
  static bool Is(lua_State* L, int idx) { return lua_isnoneornil(L, idx) || Stack<T>::Is(L, idx); }
  static int Push(lua_State* L, const std::optional<T>& v) {
    if (!v) {
      lua_pushnil(L);
      return 1;
    }
    return Stack<T>::Push(L, *v);
  }
};

// Arrays are tables with elements 1..n.
template <class T>
struct Stack<std::vector<T>> {
  static std::vector<T> Get(lua_State* L, int idx) {
    if (!lua_istable(L, idx)) throw ArgError(idx, detail::Expected(L, idx, "table"));
    // lua_objlen gives a border, so in a table with holes elements beyond it may be left out. A
    // hole before it is read as nil, which throws unless T accepts nil.
    int n = static_cast<int>(lua_objlen(L, idx));
    std::vector<T> out;
    out.reserve(n);
    for (int i = 1; i <= n; ++i) {
      lua_rawgeti(L, idx, i);
      try {
        // The absolute index stays right while a nested Get pushes values of its own.
        out.push_back(Stack<T>::Get(L, lua_gettop(L)));
      } catch (const Error& e) {
        // The element is popped before the throw, so the stack is as high as on entry. The new
        // error carries the index of the table argument, and for nested vectors the element
        // prefixes chain up.
        lua_pop(L, 1);
        throw ArgError(idx, "element " + std::to_string(i) + ": " + e.what());
      }
      lua_pop(L, 1);
    }
    return out;
  }
  static bool Is(lua_State* L, int idx) { return lua_istable(L, idx); }
  static int Push(lua_State* L, const std::vector<T>& v) {
    lua_createtable(L, static_cast<int>(v.size()), 0);
    int i = 0;
    for (const auto& e : v) {
      Stack<T>::Push(L, e);
      // lua_rawseti pops the element and expects the table just below it, so an element type must
      // push exactly one value. An empty vector leaves an empty table.
      lua_rawseti(L, -2, ++i);
    }
    return 1;
  }
};

// Several results.
template <class... T>
struct Stack<std::tuple<T...>> {
  // The count starts at 0, so an empty tuple pushes nothing and returns 0, while a tuple of an int
  // and a bool returns 2.
  static int Push(lua_State* L, const std::tuple<T...>& v) {
    return std::apply([L](const auto&... e) { return (0 + ... + Stack<std::decay_t<decltype(e)>>::Push(L, e)); }, v);
  }
};

template <>
struct Stack<Ref> {
  static Ref Get(lua_State* L, int idx) { return Ref(L, idx); }
  // Matches anything, so this parameter never rules out an overload.
  static bool Is(lua_State*, int) { return true; }
  // An unset reference pushes nil, so the count is 1 either way.
  static int Push(lua_State* L, const Ref& r) {
    r.Push(L);
    return 1;
  }
};

// nil is an unset reference.
template <>
struct Stack<FunctionRef> {
  static FunctionRef Get(lua_State* L, int idx) {
    // Tested before the constructor, which would throw a plain luab::Error, so that the script is
    // told which argument was wrong.
    if (!lua_isnoneornil(L, idx) && !lua_isfunction(L, idx)) throw ArgError(idx, detail::Expected(L, idx, "function"));
    return FunctionRef(L, idx);
  }
  static bool Is(lua_State* L, int idx) { return lua_isnoneornil(L, idx) || lua_isfunction(L, idx); }
  static int Push(lua_State* L, const FunctionRef& r) {
    r.Push(L);
    return 1;
  }
};

template <>
struct Stack<TableRef> {
  static TableRef Get(lua_State* L, int idx) {
    if (!lua_isnoneornil(L, idx) && !lua_istable(L, idx)) throw ArgError(idx, detail::Expected(L, idx, "table"));
    return TableRef(L, idx);
  }
  static bool Is(lua_State* L, int idx) { return lua_isnoneornil(L, idx) || lua_istable(L, idx); }
  static int Push(lua_State* L, const TableRef& r) {
    r.Push(L);
    return 1;
  }
};

template <>
struct Stack<Value> {
  static Value Get(lua_State* L, int idx) { return Value::From(L, idx); }
  static bool Is(lua_State*, int) { return true; }
  static int Push(lua_State* L, const Value& v) {
    v.Push(L);
    return 1;
  }
};

// Pointers to registered classes: nil is nullptr; pushing nullptr pushes nil. A pointer to an engine
// object is pushed as its handle, so it tests destroyed later; other pointers are borrowed.
template <class T>
struct Stack<T*, std::enable_if_t<std::is_class_v<T>>> {
  using U = std::remove_cv_t<T>;
  // Passes true where the by-value Get passes false: here nil is allowed and gives nullptr.
  static T* Get(lua_State* L, int idx) { return static_cast<T*>(detail::CheckObject(L, idx, InfoOf<U>(), true)); }
  static bool Is(lua_State* L, int idx) { return lua_isnoneornil(L, idx) || detail::IsObject(L, idx, InfoOf<U>()); }
  static int Push(lua_State* L, T* p) {
    if (!p) {
      lua_pushnil(L);
      return 1;
    }
    if constexpr (std::is_base_of_v<engine::Object, U>) {
      auto* obj = static_cast<const engine::Object*>(p);
      // The owner is empty when no shared_ptr manages the object. The const_cast is needed because
      // shared_ptr<void> cannot take a pointer to const.
      std::shared_ptr<void> owner = const_cast<engine::Object*>(obj)->weak_from_this().lock();
      detail::PushResolved<T>(L, p, obj, std::move(owner));
    } else {
      // No owner is passed, so C++ must keep the object alive for as long as scripts may use it.
      detail::PushResolved<T>(L, p, nullptr, nullptr);
    }
    return 1;
  }
};

namespace detail {
// Takes the owner kept in the box, or else asks an engine object for its own shared pointer. Any
// other object has no shared owner to hand out, so the last line throws.
template <class T>
std::shared_ptr<T> SharedFromBox(lua_State* L, int idx) {
  void* cast = nullptr;
  Box* b = CheckBox(L, idx, InfoOf<T>(), &cast);
  if (!b) return nullptr;
  auto* p = static_cast<T*>(cast);
  // The aliasing constructor shares the owner's count but points at p, whose address may differ
  // from the owner's after the cast to T.
  if (b->owner) return std::shared_ptr<T>(b->owner, p);
  if constexpr (std::is_base_of_v<engine::Object, T>) {
    if (auto sp = static_cast<engine::Object*>(p)->weak_from_this().lock()) return std::shared_ptr<T>(sp, p);
  }
  throw ArgError(idx, InfoOf<T>().name + " handle expected, got an object owned by the script");
}
}  // namespace detail

// Engine handles. A destroyed object still converts (the handle then tests false); nil is an empty handle.
template <class T>
struct Stack<engine::Ptr<T>> {
  static engine::Ptr<T> Get(lua_State* L, int idx) { return engine::Ptr<T>(detail::SharedFromBox<T>(L, idx)); }
  static bool Is(lua_State* L, int idx) { return lua_isnoneornil(L, idx) || detail::IsObject(L, idx, InfoOf<T>()); }
  static int Push(lua_State* L, const engine::Ptr<T>& p) {
    if (p.IsNull()) {
      lua_pushnil(L);
      return 1;
    }
    detail::PushResolved<T>(L, p.get(), static_cast<const engine::Object*>(p.get()), p.shared());
    return 1;
  }
};

template <class T>
struct Stack<std::shared_ptr<T>> {
  static std::shared_ptr<T> Get(lua_State* L, int idx) { return detail::SharedFromBox<T>(L, idx); }
  static bool Is(lua_State* L, int idx) { return lua_isnoneornil(L, idx) || detail::IsObject(L, idx, InfoOf<T>()); }
  static int Push(lua_State* L, const std::shared_ptr<T>& p) {
    if (!p) {
      lua_pushnil(L);
      return 1;
    }
    const engine::Object* obj = nullptr;
    // obj stays null for classes that are not engine objects; p itself is passed as the owner in
    // both cases.
    if constexpr (std::is_base_of_v<engine::Object, T>) obj = p.get();
    detail::PushResolved<T>(L, p.get(), obj, p);
    return 1;
  }
};

// Pushes any C++ value with its conversion.
template <class T>
int Push(lua_State* L, T&& value) {
  // decay drops const and references and turns a literal such as "abc" into const char*, so that
  // the matching specialization is found.
  return Stack<std::decay_t<T>>::Push(L, std::forward<T>(value));
}

// ---- reference templates ----

namespace detail {
// Used in error messages: the key 3 gives [3] and "hp" gives 'hp'. Floating-point keys show six
// decimals, so 1.5 gives [1.500000].
template <class K>
std::string KeyText(const K& key) {
  using D = std::decay_t<K>;
  if constexpr (std::is_arithmetic_v<D>) return "[" + std::to_string(key) + "]";
  else return "'" + std::string(key) + "'";
}

// Pushes the arguments; returns how many values they made. On a failed conversion the stack goes back to base - 1.
template <class... A>
int PushAll(lua_State* L, int base, A&&... args) {
  try {
    return (0 + ... + Push(L, std::forward<A>(args)));
  } catch (const std::exception&) {
    // base is the index of the handler, so this drops the handler, the function and the arguments
    // pushed so far. With 5 values before the call, the handler is at 6 and the function at 7;
    // RunCall passes 7 - 1 = 6 and the stack goes back to 5.
    lua_settop(L, base - 1);
    throw;
  }
}
// Argument types that push exactly one value and never throw: a call with only these needs no
// stack mark to undo a failed conversion.
template <class T>
inline constexpr bool kOneValue =
    std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
    std::is_same_v<T, std::string_view> || std::is_same_v<T, const char*> || std::is_same_v<T, std::nullptr_t> ||
    std::is_same_v<T, std::nullopt_t> || std::is_same_v<T, Ref> || std::is_same_v<T, FunctionRef> ||
    std::is_same_v<T, TableRef>;

// Calls the referenced function; true with the handler below nresults results on top, false when
// it failed (stack as before).
template <class... A>
bool RunCall(const StateCore& core, int ref, int nresults, std::string* error, A&&... args) {
  // This is the main thread of the state, even when a coroutine called into C++; the function does
  // not run on that coroutine's stack.
  lua_State* L = core.L;
  BeginCall(core, ref);
  int nargs = static_cast<int>(sizeof...(A));
  // With no arguments the fold is true and nargs stays 0. Other types may throw, or push several
  // values as a tuple does, so there PushAll counts them and undoes a failure.
  if constexpr ((kOneValue<std::decay_t<A>> && ...)) {
    (Push(L, std::forward<A>(args)), ...);
  } else {
    nargs = PushAll(L, lua_gettop(L) - 1, std::forward<A>(args)...);
  }
  return CallAbove(L, nargs, nresults, error);
}
}  // namespace detail

// The calls use only locals once the function runs: it may release or destroy this reference.
template <class... A>
bool FunctionRef::Call(A&&... args) const {
  if (!IsSet()) return false;
  lua_State* L = core_->L;
  if (!detail::RunCall(*core_, ref_, 0, nullptr, std::forward<A>(args)...)) return false;
  lua_pop(L, 1);  // the handler
  return true;
}

template <class R, class... A>
std::optional<R> FunctionRef::Invoke(A&&... args) const {
  if (!IsSet()) return std::nullopt;
  lua_State* L = core_->L;
  // Exactly one result is asked for: Lua drops extra ones and supplies nil when the function
  // returns none.
  if (!detail::RunCall(*core_, ref_, 1, nullptr, std::forward<A>(args)...)) return std::nullopt;
  const int result = lua_gettop(L);
  std::optional<R> out;
  try {
    out = Stack<R>::Get(L, result);
  } catch (const Error& e) {
    // A wrong result type is logged and not thrown, so the caller gets the same nullopt as after a
    // failed call and the stack is still restored below.
    engine::Log::Error(std::string("script function result: ") + e.what());
  }
  // Drops the result and the handler below it. With 5 values before the call they are at 6 and 7,
  // so result is 7 and the stack goes back to 5.
  lua_settop(L, result - 2);
  return out;
}

template <class... A>
bool FunctionRef::CallTruth(A&&... args) const {
  if (!IsSet()) return false;
  lua_State* L = core_->L;
  if (!detail::RunCall(*core_, ref_, 1, nullptr, std::forward<A>(args)...)) return false;
  // Reads Lua truth without a conversion: 0 is true, and a function that returns nothing gives nil
  // and so false.
  bool truth = lua_toboolean(L, -1) != 0;
  // The result and the handler.
  lua_pop(L, 2);
  return truth;
}

template <class... A>
bool FunctionRef::CallChecked(A&&... args) const {
  if (!IsSet()) return false;
  lua_State* L = core_->L;
  std::string error;
  // Passing &error stores the message with its traceback instead of logging it. The failed call
  // has already removed the handler, so nothing is popped before the throw.
  if (!detail::RunCall(*core_, ref_, 0, &error, std::forward<A>(args)...)) throw ScriptError(error);
  lua_pop(L, 1);
  return true;
}

template <class... A>
bool FunctionRef::CallOnce(A&&... args) {
  if (!IsSet()) return false;
  // Moving out first leaves this reference unset while the function runs, so a nested CallOnce
  // returns false, and a new function that the callee stores here is kept.
  FunctionRef self = std::move(*this);  // released when this call ends, whatever the callee does
  return self.Call(std::forward<A>(args)...);
}

template <class T, class K>
T TableRef::Get(const K& key) const {
  static_assert(!std::is_same_v<T, std::string_view> && !std::is_same_v<T, const char*>,
                "a field's text must be copied out: use std::string");
  if (!IsSet()) throw Error("table reference is not set");
  lua_State* L = core_->L;
  int top = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
  luab::Push(L, key);
  // lua_rawget replaces the key with the field's value; a missing field gives nil, which throws
  // below unless T accepts nil.
  lua_rawget(L, -2);
  try {
    // Converted while the value is still on the stack, as it may be collected once settop has
    // removed it.
    T out = Stack<T>::Get(L, lua_gettop(L));
    lua_settop(L, top);
    return out;
  } catch (const Error& e) {
    lua_settop(L, top);
    // Thrown again with the key in the message, because a stack index alone would not tell the
    // caller which field was wrong.
    throw Error(std::string("field ") + detail::KeyText(key) + ": " + e.what());
  }
}

template <class K, class V>
void TableRef::Set(const K& key, V&& value) const {
  if (!IsSet()) throw Error("table reference is not set");
  lua_State* L = core_->L;
  int top = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
  try {
    luab::Push(L, key);
    // Pushing nullptr or nullopt makes nil here, so setting a field to either removes it.
    luab::Push(L, std::forward<V>(value));
  } catch (...) {
    // The value's conversion can throw when the table and key are already pushed; this takes them
    // off again.
    lua_settop(L, top);
    throw;
  }
  // Expects the table at -3, so key and value must push one value each. The key must not be nil or
  // NaN, for which Lua raises an error of its own.
  lua_rawset(L, -3);
  lua_settop(L, top);
}

template <class K>
bool TableRef::Has(const K& key) const {
  if (!IsSet()) return false;
  lua_State* L = core_->L;
  int top = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
  luab::Push(L, key);
  lua_rawget(L, -2);
  // A field that holds false is present; only nil means it is missing.
  bool has = !lua_isnil(L, -1);
  lua_settop(L, top);
  return has;
}

}  // namespace luab
